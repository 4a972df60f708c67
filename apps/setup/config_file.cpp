#include "config_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "unfinished_save.h"

int (*save_fault)(SaveStep step) = nullptr;

namespace {

// A save's new file is the target's name with this and mkstemp's six
// letters and digits after it: a name a user is not likely to give a file
// of their own, so that the clean-up at start takes only a save's.
constexpr char kNewFileMark[] = ".new-";
constexpr char kUniqueLetters[] = "XXXXXX";
constexpr std::size_t kUniqueLength = sizeof kUniqueLetters - 1;

// The save's fault seam: true when the test's function fails the step
// (errno then holds its answer).
bool Injected(SaveStep step) {
  if (save_fault == nullptr) return false;
  const int error = save_fault(step);
  if (error != 0) errno = error;
  return error != 0;
}

bool Failed(std::string& why, int error) {
  why = std::strerror(error);
  return false;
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

// The links a chain may hold, as the kernel's own limit.
constexpr int kMaxLinks = 40;

// The kernel's rule for links in a sticky directory anyone may write to
// (protected_symlinks), kept whatever the system's setting: such a link is
// followed only when it is the user's or the directory owner's, so that no
// one else can lead a save onto a file of the user's.
bool MayFollow(const std::filesystem::path& link, const struct stat& linkStat) {
  const std::filesystem::path parent = link.parent_path();
  struct stat dir;
  if (stat(parent.empty() ? "." : parent.c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || linkStat.st_uid == geteuid() || linkStat.st_uid == dir.st_uid;
}

// Where a save writes: SETUP.CFG itself, or its final target when it is a
// symbolic link, so that the link stays a link. False (errno set) for a link
// that leads nowhere, or one of the chain that may not be followed (EACCES,
// as the kernel's refusal).
bool SaveTarget(std::filesystem::path& target) {
  struct stat st;
  target = kConfigFile;
  int links = 0;
  for (; lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++links) {
    if (links == kMaxLinks) return errno = ELOOP, false;
    if (!MayFollow(target, st)) return errno = EACCES, false;
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) return errno = error.value(), false;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  if (links == 0) return true;
  std::error_code error;
  target = std::filesystem::canonical(target, error);
  if (error) errno = error.value();
  return !error;
}

// The target as a save finds it: its type, mode and owner, all a save
// needs (statx asks for no more). A mode that cannot be read is not
// guessed: the new file then keeps mkstemp's 0600, which widens nothing.
struct Old {
  bool exists = false;
  bool modeKnown = false;
  struct statx st {};
};
constexpr unsigned kOldFields = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID;

// The new file takes the old one's permission bits, and its owner and group
// where the process may set them; without an old file it gets the mode a
// created file gets.
bool KeepAttributes(int fd, const Old& old) {
  if (!old.modeKnown) return true;
  if (!old.exists) {
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0;
  }
  // Owner first: a change of owner clears the set-id bits.
  if (fchown(fd, old.st.stx_uid, old.st.stx_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st.stx_gid) != 0) {
    // Neither may be set: the new file is the process's.
  }
  return fchmod(fd, old.st.stx_mode & 07777) == 0;
}

// A file size limit fails the write (EFBIG) instead of ending the program
// with its new file left behind.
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

// The signals that end the program through the terminal front's handlers
// wait while a save runs, and take effect once its new file is renamed or
// removed. A write or fsync is not cut short by a caught signal either, so
// nothing waits longer than it would have.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&ending, sig);
    sigprocmask(SIG_BLOCK, &ending, &previous_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// The new file's name takes the target's place: over it, or only where
// there is none.
bool Replace(const std::string& from, const std::filesystem::path& to, SaveMode mode) {
  if (Injected(SaveStep::Rename)) return false;
  if (mode == SaveMode::Replace) return rename(from.c_str(), to.c_str()) == 0;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system without the flag (NFS): a hard link fails the same way
  // where the name is taken.
  if (errno != EINVAL || link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// The rename itself reaches the disk with the directory.
bool SyncDirectory(const std::filesystem::path& target) {
  const std::filesystem::path parent = target.parent_path();
  const int dir = Injected(SaveStep::OpenDir)
                      ? -1
                      : open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool ok = !Injected(SaveStep::SyncDir) && fsync(dir) == 0;
  const int error = errno;
  close(dir);
  errno = error;
  return ok;
}

// Removes the file when it is a regular file whose lock no one holds. Its
// mode is the old file's: it may be open for reading only or writing only.
void RemoveIfUnheld(const std::filesystem::path& file) {
  for (const int access : {O_RDONLY, O_WRONLY}) {
    const int fd = open(file.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(file.c_str());
    close(fd);
    return;
  }
}

}  // namespace

std::string NotARegularFile(unsigned mode) {
  return S_ISDIR(mode) ? std::strerror(EISDIR) : "not a regular file";
}

std::FILE* OpenConfig(Found& found, std::string& why) {
  found = Found::Unreadable;
  const int fd = open(kConfigFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0) {
    const int error = errno;
    if (lstat(kConfigFile, &st) != 0 && errno == ENOENT) {
      found = Found::Nothing;
      return nullptr;
    }
    // A socket, say, fails the open for being what it is.
    why = stat(kConfigFile, &st) == 0 && !S_ISREG(st.st_mode) ? NotARegularFile(st.st_mode) : std::strerror(error);
    return nullptr;
  }
  if (fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    why = NotARegularFile(st.st_mode);
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    why = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  found = Found::File;
  return file;
}

// The new contents go to a file of their own beside the target, locked
// while the save runs, reach the disk, and then take the target's place in
// one rename.
bool SaveConfig(const std::string& contents, SaveMode mode, std::string& why) {
  const EndingSignalsHeld held;
  std::filesystem::path target;
  if (!SaveTarget(target)) return Failed(why, errno);
  Old old;
  if (!Injected(SaveStep::Stat) && statx(AT_FDCWD, target.c_str(), 0, kOldFields, &old.st) == 0) {
    if (!S_ISREG(old.st.stx_mode)) {
      why = NotARegularFile(old.st.stx_mode);
      return false;
    }
    old.exists = old.modeKnown = true;
  } else {
    old.modeKnown = errno == ENOENT;
  }
  std::string temp = target.string() + kNewFileMark + kUniqueLetters;
  const int fd = Injected(SaveStep::Open) ? -1 : mkstemp(temp.data());
  if (fd < 0) return Failed(why, errno);
  // The lock marks the file as a save's in progress until after the rename;
  // a copy of the descriptor holds it, as the file is closed before. Where
  // the file system has no locks, the clean-up at start cannot take any
  // either, and leaves the file alone.
  const int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  (void)flock(fd, LOCK_EX);
  const FileSizeSignalIgnored noSignal;
  bool ok = KeepAttributes(fd, old) && !Injected(SaveStep::Write) && WriteAll(fd, contents.data(), contents.size()) &&
            !Injected(SaveStep::Sync) && fsync(fd) == 0;
  int error = errno;
  if ((close(fd) != 0 || Injected(SaveStep::Close)) && ok) ok = false, error = errno;
  if (ok && !Replace(temp, target, mode)) ok = false, error = errno;
  if (!ok) unlink(temp.c_str());
  if (lock >= 0) close(lock);
  if (!ok) return Failed(why, error);
  return SyncDirectory(target) || Failed(why, errno);
}

void RemoveUnfinishedSaves() {
  std::filesystem::path target;
  if (!SaveTarget(target)) return;
  const std::filesystem::path parent = target.parent_path().empty() ? "." : target.parent_path();
  const std::string prefix = target.filename().string() + kNewFileMark;
  // A directory that cannot be read is no reason not to start.
  std::error_code error;
  for (std::filesystem::directory_iterator entry(parent, error), end; !error && entry != end; entry.increment(error))
    if (IsUnfinishedSave(entry->path().filename().string(), prefix, kUniqueLength)) RemoveIfUnheld(entry->path());
}
