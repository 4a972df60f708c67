#include "setup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "config_file.h"
#include "toolkit/console/scr.h"
#include "toolkit/console/writesln.h"
#include "toolkit/dialog/checkcha.h"
#include "toolkit/input/getkey.h"

char call_buf[10];
char comport_buf[4];

InputFields fields[kSetupFields] = {
    {11, 1, "", 11, 42, call_buf, 8, CT_ANY | CT_UPPER, nullptr, nullptr},
    {15, 1, "", 15, 42, comport_buf, 3, CT_DIGIT, nullptr, nullptr},
};

namespace {

// The name it is installed and started under, which the terminal front's
// messages give too (program_invocation_short_name): one name in all of them.
constexpr char kProgramName[] = "SETUP.EXE";
constexpr char kDefaultCall[] = "QQ0QQ";
constexpr char kDefaultPort[] = "4";
constexpr int kLongestRead = 78;  // a longer line is read as several
constexpr int kNoticeColour = 0x4F;  // bright white on red

// The next line of at most kLongestRead characters into the value of `size`
// bytes, cut to size - 1 characters. The value is all zeros after its text
// (a NUL byte in the line ends it), as the line editor needs. At the end of
// the file the value stays empty.
void ReadValue(std::FILE* file, char* value, std::size_t size) {
  std::memset(value, 0, size);
  char line[kLongestRead + 1];
  if (std::fgets(line, sizeof line, file) == nullptr) return;
  std::memcpy(value, line, strnlen(line, size - 1));
  remove_cr(value);
}

std::string Contents() { return std::string(call_buf) + "\n" + comport_buf + "\n"; }

// What the load found: a file read, nothing (the defaults are then written,
// and `why` says why not when that failed), or something it cannot read,
// which no save replaces (`why` says what).
struct Loaded {
  Found found = Found::Nothing;
  std::string why;
};

Loaded Load() {
  Loaded loaded;
  std::FILE* file = OpenConfig(loaded.found, loaded.why);
  if (file != nullptr) {
    ReadValue(file, call_buf, sizeof call_buf);
    ReadValue(file, comport_buf, sizeof comport_buf);
    if (std::ferror(file)) loaded = {Found::Unreadable, std::strerror(errno)};
    std::fclose(file);
  } else if (loaded.found == Found::Nothing) {
    std::strcpy(call_buf, kDefaultCall);
    std::strcpy(comport_buf, kDefaultPort);
    loaded.why.clear();
    SaveConfig(Contents(), SaveMode::CreateOnly, loaded.why);
  }
  return loaded;
}

void PaintForm() { ScrPutWindow(scr, 0, 0, 24, 79, 0, 0); }

// The launcher looks at no exit status: a failed save is told on the form's
// bottom row until a key is pressed, and on stderr, which the terminal
// front shows once the terminal is restored.
void ShowNotSaved(const std::string& reason) {
  const std::string notice = std::string(" ") + kConfigFile + " not saved: " + reason;
  WriteScreenLen(kNoticeColour, 24, 0, 80, notice.c_str());
  GetKey();
  std::fprintf(stderr, "%s: %s not saved: %s\n", kProgramName, kConfigFile, reason.c_str());
}

}  // namespace

void remove_cr(char* text) {
  for (char* p = text; *p != 0; ++p)
    if (*p == '\n') *p = 0;
}

int SetupMain() {
  SetupReset();
  RemoveUnfinishedSaves();
  const Loaded loaded = Load();

  ScrClear(0, 0, 24, 79);
  PaintForm();
  ScrSetCur(25, 80, 0);  // out of sight
  if (loaded.found == Found::Nothing && !loaded.why.empty()) {
    ShowNotSaved(loaded.why);  // the defaults; the form shows them all the same
    PaintForm();
  }

  if (Fields(0x70, 0x70, kSetupFields, fields, 0x4400, 0x3B00) != 1) return 255;
  // Something of the name that could not be read is not the program's to
  // replace: the save is refused for the reason it was not read.
  std::string why = loaded.why;
  if (loaded.found == Found::Unreadable || !SaveConfig(Contents(), SaveMode::Replace, why)) {
    ShowNotSaved(why);
    return 1;
  }
  return 0;
}

void SetupReset() {
  std::memset(call_buf, 0, sizeof call_buf);
  std::memset(comport_buf, 0, sizeof comport_buf);
}
