#include "setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/scr.h"
#include "dialog/checkcha.h"

char call_buf[10];
char comport_buf[4];

InputFields fields[kSetupFields] = {
    {11, 1, "", 11, 42, call_buf, 8, CT_ANY | CT_UPPER, nullptr, nullptr},
    {15, 1, "", 15, 42, comport_buf, 3, CT_DIGIT, nullptr, nullptr},
};

namespace {

constexpr char kConfigFile[] = "SETUP.CFG";
constexpr char kDefaults[] = "QQ0QQ\n4\n";
constexpr int kLongestRead = 78;  // a longer line is read as several

// Opens the settings for reading, or null. Only a regular file counts, and
// the open never blocks (a FIFO of the name must not hang the program).
std::FILE* OpenConfig() {
  const int fd = open(kConfigFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

bool WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// A missing file is created with the defaults. Only a missing one: a file
// that exists but cannot be read is left as it is.
void CreateDefaults() {
  const int fd = open(kConfigFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return;
  WriteAll(fd, kDefaults, sizeof kDefaults - 1);
  close(fd);
}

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

void Load() {
  std::FILE* probe = OpenConfig();
  if (probe != nullptr)
    std::fclose(probe);
  else
    CreateDefaults();

  std::FILE* file = OpenConfig();
  if (file == nullptr) return;
  ReadValue(file, call_buf, sizeof call_buf);
  ReadValue(file, comport_buf, sizeof comport_buf);
  std::fclose(file);
}

// The new contents go to a file of their own in the same directory, reach
// the disk, and then take the old file's place in one rename: the old file
// stays whole until the new one is complete. False with errno set.
bool Save() {
  // A value is one line: a line feed typed into a field (the call sign takes
  // any character) ends it, as it does when the file is loaded, so the file
  // keeps its two lines and the port its place.
  remove_cr(call_buf);
  remove_cr(comport_buf);
  const std::string contents = std::string(call_buf) + "\n" + comport_buf + "\n";
  char temp[] = "SETUP.CFG.XXXXXX";
  const int fd = mkstemp(temp);
  if (fd < 0) return false;
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, contents.data(), contents.size()) &&
            fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && rename(temp, kConfigFile) != 0) ok = false, error = errno;
  if (!ok) {
    unlink(temp);
    errno = error;
    return false;
  }
  // The rename itself reaches the disk with the directory.
  const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace

void remove_cr(char* text) {
  for (char* p = text; *p != 0; ++p)
    if (*p == '\n') *p = 0;
}

int SetupMain() {
  SetupReset();
  Load();

  ScrClear(0, 0, 24, 79);
  ScrPutWindow(scr, 0, 0, 24, 79, 0, 0);
  ScrSetCur(25, 80, 0);  // out of sight

  if (Fields(0x70, 0x70, kSetupFields, fields, 0x4400, 0x3B00) != 1) return 255;
  if (!Save()) {
    std::fprintf(stderr, "setup: %s not saved: %s\n", kConfigFile, std::strerror(errno));
    return 1;
  }
  return 0;
}

void SetupReset() {
  std::memset(call_buf, 0, sizeof call_buf);
  std::memset(comport_buf, 0, sizeof comport_buf);
}
