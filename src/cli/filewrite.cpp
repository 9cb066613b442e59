#include "cli/filewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace qadrel::cli {

namespace {

constexpr unsigned kPermissionBits = 07777;
constexpr unsigned kAnyWriteBit = 0222;
constexpr const char* kTempTag = ".qadrel-";           // between the file's name and the process id
constexpr const char* kBackupTag = ".qadrel-backup-";  // a backup is never a stale temporary file
constexpr size_t kTempRandom = 6;                      // the XXXXXX of mkstemp
constexpr size_t kNameKept = 200;                      // of a long name, what a temporary name keeps
constexpr int kMostAside = 99;                         // path.2 ... path.99
constexpr size_t kCopyChunk = 65536;

std::string reason() { return std::strerror(errno); }

// The hidden name of a temporary file for name in folder, for mkstemp.
std::string tempPattern(const std::string& folder, const std::string& name, const char* tag, bool withPid) {
  std::string pid = withPid ? std::to_string(getpid()) + "-" : "";
  return folder + "/." + name.substr(0, kNameKept) + tag + pid + std::string(kTempRandom, 'X');
}

int makeTemp(std::string& pattern) {
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) pattern.clear();
  return fd;
}

bool writeFully(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    at += n;
  }
  return true;
}

// Copies all of from over the start of to and cuts to at its end; false on an error.
bool copyContents(int from, int to) {
  char chunk[kCopyChunk];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(from, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!writeFully(to, std::string_view(chunk, static_cast<size_t>(n)), at)) return false;
    at += n;
  }
  return ftruncate(to, at) == 0 && fsync(to) == 0;
}

FileStamp stampOf(const struct stat& info) {
  return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
          static_cast<uint64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

unsigned currentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

void syncFolder(const std::string& folder) {
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

// Writes bytes into the new file fd, gives it the owner and mode of old (or
// mode), and flushes it. The owner goes first: changing it may clear the
// setuid and setgid bits, and so may the write itself.
bool fillNewFile(int fd, std::string_view bytes, const struct stat* old, unsigned mode) {
  if (!writeFully(fd, bytes, 0)) return false;
  if (old != nullptr) {
    if (fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Only the superuser may give a file away: it keeps this user as its owner.
    }
    mode = old->st_mode & kPermissionBits;
  }
  fchmod(fd, mode & kPermissionBits);
  return fsync(fd) == 0;
}

// Makes a flushed copy of the open file fd for path: beside it, else named
// spareBackup and six random characters.
std::string backUp(int fd, const std::string& path, const std::string& spareBackup, std::string& error) {
  std::string backup = tempPattern(folderOf(path), nameOf(path), kBackupTag, false);
  int copy = makeTemp(backup);
  if (copy < 0 && !spareBackup.empty()) {
    backup = spareBackup + std::string(kTempRandom, 'X');
    copy = makeTemp(backup);
  }
  if (copy < 0) {
    error = "no room for a backup copy: " + reason();
    return "";
  }
  bool ok = copyContents(fd, copy);
  ok = close(copy) == 0 && ok;
  if (!ok) {
    error = "the backup copy failed: " + reason();
    unlink(backup.c_str());
    return "";
  }
  return backup;
}

// Writes path in place after a backup copy; see replaceFile.
bool writeInPlace(const std::string& path, std::string_view bytes, const std::string& spareBackup,
                  FileStamp& stamp, std::string& error) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  struct stat before;
  if (fd < 0 || fstat(fd, &before) != 0) {
    error = reason();
    if (fd >= 0) close(fd);
    return false;
  }
  std::string backup = backUp(fd, path, spareBackup, error);
  if (backup.empty()) {
    close(fd);
    return false;
  }
  bool ok = writeFully(fd, bytes, 0) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  if (!ok) {
    error = reason();
    int old = open(backup.c_str(), O_RDONLY | O_CLOEXEC);
    bool restored = old >= 0 && copyContents(old, fd);
    if (old >= 0) close(old);
    if (!restored) {
      error += "; the earlier text is in " + backup;
      backup.clear();
    }
  }
  // Writing clears the setuid and setgid bits; they are put back.
  if (fchmod(fd, before.st_mode & kPermissionBits) != 0 && ok) {
    ok = false;
    error = reason();
  }
  if (ok && fsync(fd) != 0) {
    ok = false;
    error = reason();
  }
  struct stat after;
  if (ok && fstat(fd, &after) == 0) stamp = stampOf(after);
  if (close(fd) != 0 && ok) {
    ok = false;
    error = reason();
  }
  if (!backup.empty()) unlink(backup.c_str());
  return ok;
}

// Whether process pid may still be running (it is, or it belongs to someone else).
bool processLives(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// The process id in a temporary file's name ".NAME.qadrel-PID-XXXXXX", or -1
// when entry is not one for name ("" for any name).
long tempOwner(const std::string& entry, const std::string& name) {
  size_t tag = entry.rfind(kTempTag);
  if (entry.empty() || entry[0] != '.' || tag == std::string::npos) return -1;
  if (!name.empty() && entry.compare(1, tag - 1, name.substr(0, kNameKept)) != 0) return -1;
  size_t digits = tag + std::strlen(kTempTag);
  size_t dash = entry.find('-', digits);
  if (dash == std::string::npos || dash == digits || entry.size() != dash + 1 + kTempRandom) return -1;
  long pid = 0;
  for (size_t i = digits; i < dash; ++i) {
    if (entry[i] < '0' || entry[i] > '9' || pid > 1000000000) return -1;
    pid = pid * 10 + (entry[i] - '0');
  }
  return pid;
}

// Gives the finished file temp the name path unless path exists; false with
// errno EEXIST when it does.
bool nameWithoutReplacing(const std::string& temp, const std::string& path) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link fails the same way.
  if (link(temp.c_str(), path.c_str()) != 0) return false;
  unlink(temp.c_str());
  return true;
}

// Writes bytes to a new file beside path and renames it over path; see
// replaceFile. fd stays -1 when the new file could not be made at all.
bool renameOver(const std::string& path, std::string_view bytes, const struct stat* old, unsigned newMode,
                FileStamp& stamp, std::string& error, int& fd) {
  std::string folder = folderOf(path);
  std::string temp = tempPattern(folder, nameOf(path), kTempTag, true);
  fd = makeTemp(temp);
  if (fd < 0) {
    error = "cannot make a file in " + folder + ": " + reason();
    return false;
  }
  bool ok = fillNewFile(fd, bytes, old, newMode & ~currentUmask());
  struct stat written;
  if (ok && fstat(fd, &written) == 0) stamp = stampOf(written);
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    error = reason();
    unlink(temp.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

std::string asideName(const std::string& path, int n) {
  return n == 1 ? path : path + "." + std::to_string(n);
}

}  // namespace

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileStamp fileStamp(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? stampOf(info) : FileStamp{};
}

std::string notWritable(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return "";
  if (access(path.c_str(), W_OK) != 0 || (info.st_mode & kAnyWriteBit) == 0)
    return "the file is not writable";
  return "";
}

bool replaceFile(const std::string& path, std::string_view bytes, unsigned newMode,
                 const std::string& spareBackup, FileStamp& stamp, std::string& error) {
  struct stat old;
  bool exists = stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    error = "not a regular file";
    return false;
  }
  error = exists ? notWritable(path) : "";
  if (!error.empty()) return false;
  if (exists && old.st_nlink > 1) return writeInPlace(path, bytes, spareBackup, stamp, error);
  int fd = -1;
  if (renameOver(path, bytes, exists ? &old : nullptr, newMode, stamp, error, fd)) return true;
  // Only a folder that takes no new file leaves fd unmade: then in place.
  if (fd < 0 && exists) return writeInPlace(path, bytes, spareBackup, stamp, error);
  return false;
}

bool writeAtomically(const std::string& path, std::string_view bytes, unsigned newMode, std::string& error) {
  struct stat old;
  bool exists = stat(path.c_str(), &old) == 0;
  FileStamp ignored;
  int fd = -1;
  return renameOver(path, bytes, exists ? &old : nullptr, newMode, ignored, error, fd);
}

bool writeAside(const std::string& path, std::string_view bytes, unsigned mode, std::string& written,
                std::string& error) {
  std::string folder = folderOf(path);
  std::string temp = tempPattern(folder, nameOf(path), kTempTag, true);
  int fd = makeTemp(temp);
  if (fd < 0) {
    error = "cannot make a file in " + folder + ": " + reason();
    return false;
  }
  bool ok = fillNewFile(fd, bytes, nullptr, mode);
  ok = close(fd) == 0 && ok;
  for (int n = 1; ok && n <= kMostAside; ++n) {
    written = asideName(path, n);
    if (nameWithoutReplacing(temp, written)) {
      syncFolder(folder);
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = ok && errno == EEXIST ? "all of its names are taken" : reason();
  written.clear();
  unlink(temp.c_str());
  return false;
}

std::vector<std::string> backupsLeft(const std::string& path, const std::string& spareBackup) {
  std::string beside = "." + nameOf(path).substr(0, kNameKept) + kBackupTag;
  std::vector<std::string> found;
  for (const auto& [folder, prefix] :
       {std::pair{folderOf(path), beside}, std::pair{folderOf(spareBackup), nameOf(spareBackup)}}) {
    DIR* dir = prefix.empty() ? nullptr : opendir(folder.c_str());
    if (dir == nullptr) continue;
    while (const dirent* entry = readdir(dir)) {
      std::string_view name = entry->d_name;
      if (name.size() == prefix.size() + kTempRandom && name.starts_with(prefix)) {
        found.push_back(folder + "/" + std::string(name));
      }
    }
    closedir(dir);
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> filesAside(const std::string& path) {
  std::vector<std::string> names;
  for (int n = 1; n <= kMostAside; ++n) {
    struct stat info;
    std::string name = asideName(path, n);
    if (lstat(name.c_str(), &info) == 0) names.push_back(name);
  }
  return names;
}

void removeStaleTemps(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    long pid = tempOwner(entry->d_name, name);
    if (pid < 0 || processLives(pid)) continue;
    std::string path = folder + "/" + entry->d_name;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid()) {
      unlink(path.c_str());
    }
  }
  closedir(dir);
}

}  // namespace qadrel::cli
