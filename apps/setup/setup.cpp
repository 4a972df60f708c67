#include "setup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "toolkit/console/scr.h"
#include "toolkit/console/writesln.h"
#include "toolkit/dialog/checkcha.h"
#include "toolkit/input/getkey.h"

int (*save_fault)(SaveStep step) = nullptr;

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
constexpr int kNoticeColour = 0x4F;  // bright white on red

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

// The save's fault seam: true when the test's function fails the step
// (errno then holds its answer).
bool Injected(SaveStep step) {
  if (save_fault == nullptr) return false;
  const int error = save_fault(step);
  if (error != 0) errno = error;
  return error != 0;
}

// Where a save writes: SETUP.CFG itself, or its final target when it is a
// symbolic link, so that the link stays a link. False (errno set) for a link
// that leads nowhere.
bool SaveTarget(std::filesystem::path& target) {
  struct stat st;
  target = kConfigFile;
  if (lstat(kConfigFile, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
  std::error_code error;
  target = std::filesystem::canonical(kConfigFile, error);
  if (error) errno = error.value();
  return !error;
}

// The new file keeps the old one's permission bits, and its owner and group
// where the process may set them; without an old file it gets the mode a
// created file gets.
bool KeepAttributes(int fd, const std::filesystem::path& target) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0;
  }
  // Owner first: a change of owner clears the set-id bits.
  if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Neither may be set: the new file is the process's.
  }
  return fchmod(fd, st.st_mode & 07777) == 0;
}

// A file size limit fails the write (EFBIG) instead of ending the program
// with its temporary file left behind.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// The new contents go to a file of their own beside the target, reach the
// disk, and then take the target's place in one rename: the old file stays
// whole until the new one is complete, and no new file stays behind when a
// step fails. False with errno set.
bool Save() {
  std::filesystem::path target;
  if (!SaveTarget(target)) return false;
  const std::string contents = std::string(call_buf) + "\n" + comport_buf + "\n";
  std::string temp = target.string() + ".XXXXXX";
  const int fd = Injected(SaveStep::Open) ? -1 : mkstemp(temp.data());
  if (fd < 0) return false;
  const FileSizeSignalIgnored noSignal;
  bool ok = KeepAttributes(fd, target) && !Injected(SaveStep::Write) &&
            WriteAll(fd, contents.data(), contents.size()) && !Injected(SaveStep::Sync) && fsync(fd) == 0;
  int error = errno;
  if ((close(fd) != 0 || Injected(SaveStep::Close)) && ok) ok = false, error = errno;
  if (ok && (Injected(SaveStep::Rename) || rename(temp.c_str(), target.c_str()) != 0)) ok = false, error = errno;
  if (!ok) {
    unlink(temp.c_str());
    errno = error;
    return false;
  }
  // The rename itself reaches the disk with the directory.
  const std::filesystem::path parent = target.parent_path();
  const int dir = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

// The launcher looks at no exit status: a failed save is told on the form's
// bottom row until a key is pressed.
void ShowNotSaved(const std::string& reason) {
  const std::string notice = std::string(" ") + kConfigFile + " not saved: " + reason;
  WriteScreenLen(kNoticeColour, 24, 0, 80, notice.c_str());
  GetKey();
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
    const std::string reason = std::strerror(errno);
    ShowNotSaved(reason);
    std::fprintf(stderr, "setup: %s not saved: %s\n", kConfigFile, reason.c_str());
    return 1;
  }
  return 0;
}

void SetupReset() {
  std::memset(call_buf, 0, sizeof call_buf);
  std::memset(comport_buf, 0, sizeof comport_buf);
}
