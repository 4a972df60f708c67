// SETUP.CFG in the current directory, on disk: opened for reading only when
// it is a regular file, saved whole through a new file that takes its place,
// and the new files of saves that never ended removed.
#pragma once

#include <cstdio>
#include <string>

inline constexpr char kConfigFile[] = "SETUP.CFG";

// What a load found at the name.
enum class Found { File, Nothing, Unreadable };

// SETUP.CFG for reading: the file, or null with `found` Nothing (nothing has
// the name, not even a link) or Unreadable, with `why` saying what stops it.
// The open never blocks (a FIFO of the name must not hang the program).
std::FILE* OpenConfig(Found& found, std::string& why);

// The reason for refusing something of the name that is not a regular file.
std::string NotARegularFile(unsigned mode);

enum class SaveMode {
  Replace,     // the target, if there is one, gives way to the new contents
  CreateOnly,  // fails where something took the name meanwhile
};

// Puts `contents` in the place of SETUP.CFG, or of the file its symbolic
// links lead to, so that the links stay links. The old file stays whole until
// the new one is complete and on the disk; false, with `why`, when a step
// fails or the target is not a regular file, and then no new file is left.
// Ending signals wait until the save is over, so that none ends the program
// with its new file left behind.
bool SaveConfig(const std::string& contents, SaveMode mode, std::string& why);

// Removes the new files of saves that ended before they were done (killed):
// the names a save gives them, that no save in progress holds locked.
void RemoveUnfinishedSaves();

// The steps of a save that can fail, for the test seam below.
enum class SaveStep { Stat, Open, Write, Sync, Close, Rename, OpenDir, SyncDir };
// Test seam: when set, asked at each step of a save (before it; the close
// after it, so the file is closed all the same);
// a non-zero answer fails the step with that errno.
extern int (*save_fault)(SaveStep step);
