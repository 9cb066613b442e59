// Writing files so that neither a crash, a kill nor a failed write loses what
// was there: replacing a file whole, writing one beside it that replaces
// nothing, and clearing away the temporary files of runs that ended early.
//
// Temporary files are named ".NAME.qadrel-PID-XXXXXX" in the folder of NAME,
// PID being the process that writes them, so that a later run can tell one
// left by a process that is gone from one still being written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qadrel::cli {

// What a file on disk is, as far as telling it from another goes.
struct FileStamp {
  bool present = false;  // there is a file
  uint64_t device = 0;   // the file system it is on
  uint64_t inode = 0;    // its inode there
  uint64_t size = 0;     // its length in bytes
  int64_t modified = 0;  // its last modification, in nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path (symbolic links followed); present is false
// when there is none.
FileStamp fileStamp(const std::string& path);

// Why the existing file at path must not be written: this user may not write
// it, or its mode has no write bit at all (which stops the superuser too).
// "" when it may be written or does not exist.
std::string notWritable(const std::string& path);

// Replaces the file at path by bytes, never leaving half a file:
//  - normally a new file in the same folder is written, flushed, given the
//    old file's owner and mode bits (setuid and setgid too; newMode less the
//    umask for a new file) and renamed over path;
//  - when path has other hard links, or its folder cannot take a new file,
//    path is written in place, so that its inode and links stay, after a
//    copy of it is flushed to a backup beside it (".NAME.qadrel-backup-XXXXXX"),
//    or, where there is no room, to spareBackup with six random characters
//    added (none when it is ""); a failed write puts the old bytes back, and
//    the backup goes once the file is whole.
// stamp gets the written file's stamp. False with the reason in error; path is
// then as it was.
bool replaceFile(const std::string& path, std::string_view bytes, unsigned newMode,
                 const std::string& spareBackup, FileStamp& stamp, std::string& error);

// The first way of replaceFile alone: a new file renamed over path. For the
// editor's own small files.
bool writeAtomically(const std::string& path, std::string_view bytes, unsigned newMode, std::string& error);

// Writes bytes with mode to a new file named path, or path.2, path.3 ... up to
// path.99 where those exist: it never replaces a file. written gets the name
// used. False with the reason in error.
bool writeAside(const std::string& path, std::string_view bytes, unsigned mode, std::string& written,
                std::string& error);

// The backups of path that replaceFile left, beside it and by spareBackup:
// a crash came in the middle of writing path in place.
std::vector<std::string> backupsLeft(const std::string& path, const std::string& spareBackup);

// The names writeAside may have used for path that exist, in its order.
std::vector<std::string> filesAside(const std::string& path);

// Removes the temporary files that runs of this program left in folder for
// the file called name (for any file when name is ""), when they belong to
// this user and the process that made them is gone.
void removeStaleTemps(const std::string& folder, const std::string& name);

// The folder part of path ("." when it has none) and the name part.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

}  // namespace qadrel::cli
