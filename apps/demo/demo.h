// The toolkit's demo: line editors, a list window over the files of the
// current directory, a scroll window over the lines of a text file, an option
// group, tag items, a calendar and push buttons in one dialog, worked by the
// keyboard and the mouse, with a status line that tells what each control
// returned.
#pragma once

// Runs the dialog until ESC, "OK" or "Quit"; returns 0.
int DemoMain();

// The demo's files, text, buffers and control records back to their start
// values (a run leaves what was typed in the buffers).
void DemoReset();
