// The launcher's information box: title, version and a beta-test notice over
// a red backdrop, until a key is pressed.
#pragma once

// Returns once the key is read and the screen is as it was.
int about_box();
