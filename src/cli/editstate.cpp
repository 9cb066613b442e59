#include "cli/editstate.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/document.h"

namespace qadrel::cli {

namespace {

constexpr size_t kStateSize = 166;
constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;
constexpr const char* kHeader = "qadrel-state 1\n";
constexpr size_t kSpareNameKept = 200;  // of a long file name, what a name in the state folder keeps

std::string hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const struct passwd* user = getpwuid(getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// Makes folder and the folders above it; true when it exists afterwards.
bool makeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The state file of target: named by the hash of the path, it names the path
// and the text's hash inside, then holds the state string.
std::string stateFile(const std::string& folder, const std::string& target) {
  return folder + "/" + hex(textHash(target)) + ".state";
}

std::string stateRecord(const std::string& target, uint64_t hash, std::string_view state) {
  return kHeader + target + "\n" + hex(hash) + "\n" + std::string(state);
}

// The state folder, made when missing; "" when it cannot be.
std::string spareFolder() {
  std::string folder = stateFolder();
  return !folder.empty() && makeFolders(folder) ? folder : "";
}

// A name in the state folder for what belongs to target: its hash, its name, then tail.
std::string spareName(const std::string& target, const std::string& lead, const std::string& tail) {
  std::string folder = spareFolder();
  std::string name = nameOf(target).substr(0, kSpareNameKept);
  return folder.empty() ? "" : folder + "/" + lead + hex(textHash(target)) + "-" + name + tail;
}

}  // namespace

std::string stateFolder() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/qadrel";
  std::string home = homeFolder();
  return home.empty() ? "" : home + "/.local/state/qadrel";
}

std::string spareSaveName(const std::string& target) { return spareName(target, "", ".save"); }

std::string spareBackupName(const std::string& target) { return spareName(target, ".", ".qadrel-backup-"); }

std::string loadEditState(const std::string& target, uint64_t hash) {
  std::string folder = stateFolder();
  if (folder.empty()) return "";
  removeStaleTemps(folder, "");
  // The record has one size: a file of any other size, or anything but a
  // regular file, is not read.
  std::string expected = stateRecord(target, hash, "");
  std::string record, error;
  if (!readSmallFile(stateFile(folder, target), expected.size() + kStateSize, record, error)) return "";
  if (record.size() != expected.size() + kStateSize || record.compare(0, expected.size(), expected) != 0) {
    return "";
  }
  return record.substr(expected.size());
}

bool saveEditState(const std::string& target, uint64_t hash, std::string_view state) {
  std::string folder = stateFolder();
  if (folder.empty() || state.size() != kStateSize || !makeFolders(folder)) return false;
  std::string error;
  return writeAtomically(stateFile(folder, target), stateRecord(target, hash, state), kFileMode, error);
}

}  // namespace qadrel::cli
