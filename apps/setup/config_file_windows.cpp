// SETUP.CFG on Windows: the save of config_file.cpp in Windows' terms. The
// new contents go to a file of their own beside the target, held open
// (shared for nothing but the rename) while the save runs, reach the disk
// (FlushFileBuffers), and take the target's place in one MoveFileExW,
// written through. What differs from the POSIX save: the new file gets the
// directory's inherited permissions, not the old file's (Windows keeps them
// in the file's ACL, which a rename does not carry over); there are no
// ending signals to hold (the console front makes Ctrl-C and Ctrl-Break
// keys); the rename reaches the disk with MOVEFILE_WRITE_THROUGH instead of
// a sync of the directory.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "config_file.h"
#include "unfinished_save.h"

int (*save_fault)(SaveStep step) = nullptr;

namespace {

namespace fs = std::filesystem;

// As config_file.cpp names a save's new file: the target's name, this, and
// six letters and digits.
constexpr char kNewFileMark[] = ".new-";
constexpr std::size_t kUniqueLength = 6;

// The test seam's answer for the step, an errno value; 0 to go on.
int Injected(SaveStep step) { return save_fault != nullptr ? save_fault(step) : 0; }

// The system's message for an error, without its closing full stop.
std::string Message(DWORD error) {
  char text[256] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                 sizeof text, nullptr);
  std::string message(text, n);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(error) : message;
}

bool Failed(std::string& why, DWORD error) {
  why = Message(error);
  return false;
}

bool FailedInjected(std::string& why, int error) {
  why = std::strerror(error);
  return false;
}

// Where a save writes: SETUP.CFG itself, or its final target when it is a
// symbolic link, so that the link stays a link.
bool SaveTarget(fs::path& target, std::string& why) {
  target = kConfigFile;
  std::error_code error;
  if (!fs::is_symlink(target, error)) return true;
  target = fs::canonical(kConfigFile, error);
  if (error) why = error.message();
  return !error;
}

enum class Kind { Missing, Regular, Directory, Other, Unknown };

Kind KindOf(const fs::path& path, DWORD& error) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::Missing : Kind::Unknown;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Directory;
  if (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) return Kind::Other;
  return Kind::Regular;
}

std::string NotRegular(Kind kind) { return NotARegularFile(kind == Kind::Directory ? S_IFDIR : 0); }

std::wstring UniqueName(const fs::path& target) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::string unique;
  for (std::size_t i = 0; i < kUniqueLength; ++i) unique += kLetters[random() % (sizeof kLetters - 1)];
  return target.wstring() + fs::path(std::string(kNewFileMark) + unique).wstring();
}

bool WriteAll(HANDLE file, const std::string& contents) {
  const char* bytes = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
    if (!WriteFile(file, bytes, chunk, &written, nullptr)) return false;
    bytes += written;
    left -= written;
  }
  return true;
}

// Removes the file when it is a regular file that nobody holds open: the
// open, shared with no one, fails while a save still writes it.
void RemoveIfUnheld(const fs::path& file) {
  const HANDLE handle = CreateFileW(file.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info) &&
      !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
  }
  CloseHandle(handle);
}

}  // namespace

std::string NotARegularFile(unsigned mode) {
  return S_ISDIR(mode) ? std::strerror(EISDIR) : "not a regular file";
}

std::FILE* OpenConfig(Found& found, std::string& why) {
  found = Found::Unreadable;
  DWORD error = 0;
  const Kind kind = KindOf(kConfigFile, error);
  if (kind == Kind::Missing) {
    found = Found::Nothing;
    return nullptr;
  }
  if (kind == Kind::Directory || kind == Kind::Other) {
    why = NotRegular(kind);
    return nullptr;
  }
  const HANDLE handle = CreateFileW(fs::path(kConfigFile).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    why = Message(GetLastError());
    return nullptr;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    why = NotRegular(Kind::Other);
    CloseHandle(handle);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  std::FILE* file = fd >= 0 ? _fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    why = std::strerror(errno);
    fd >= 0 ? static_cast<void>(_close(fd)) : static_cast<void>(CloseHandle(handle));
    return nullptr;
  }
  found = Found::File;
  return file;
}

bool SaveConfig(const std::string& contents, SaveMode mode, std::string& why) {
  fs::path target;
  if (!SaveTarget(target, why)) return false;
  DWORD error = 0;
  if (const int injected = Injected(SaveStep::Stat)) return FailedInjected(why, injected);
  const Kind kind = KindOf(target, error);
  if (kind == Kind::Directory || kind == Kind::Other) {
    why = NotRegular(kind);
    return false;
  }
  const std::wstring temp = UniqueName(target);
  if (const int injected = Injected(SaveStep::Open)) return FailedInjected(why, injected);
  // Shared for the rename alone: the clean-up at start, which opens a file
  // shared with no one, leaves it alone while it is open here.
  const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed(why, GetLastError());
  // The steps in the POSIX save's order; the file itself is closed last,
  // after the rename, which it holds off the clean-up until then.
  int injected = 0;
  bool ok = true;
  for (const SaveStep step : {SaveStep::Write, SaveStep::Sync, SaveStep::Close, SaveStep::Rename}) {
    if (ok && (injected = Injected(step)) != 0) ok = false;
    if (ok && step == SaveStep::Write) ok = WriteAll(file, contents);
    if (ok && step == SaveStep::Sync) ok = FlushFileBuffers(file);
  }
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (mode == SaveMode::Replace ? MOVEFILE_REPLACE_EXISTING : 0);
  ok = ok && MoveFileExW(temp.c_str(), target.c_str(), flags);
  error = GetLastError();
  if (!ok) DeleteFileW(temp.c_str());  // shared for it: gone once closed
  if (!CloseHandle(file) && ok) ok = false, error = GetLastError();
  if (!ok) return injected != 0 ? FailedInjected(why, injected) : Failed(why, error);
  return true;
}

void RemoveUnfinishedSaves() {
  fs::path target;
  std::string why;
  if (!SaveTarget(target, why)) return;
  const fs::path parent = target.parent_path().empty() ? "." : target.parent_path();
  const std::string prefix = target.filename().string() + kNewFileMark;
  // A directory that cannot be read is no reason not to start.
  std::error_code error;
  for (fs::directory_iterator entry(parent, error), end; !error && entry != end; entry.increment(error))
    if (IsUnfinishedSave(entry->path().filename().string(), prefix, kUniqueLength)) RemoveIfUnheld(entry->path());
}
