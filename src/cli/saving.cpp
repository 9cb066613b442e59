// Saving the text: to its file, under another name, and in an emergency;
// and, on opening, what an earlier emergency left.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/document.h"
#include "cli/editstate.h"
#include "cli/session.h"
#include "term/keys.h"

namespace qadrel::cli {

namespace {

constexpr unsigned kSaveMode = 0600;     // an emergency save holds the user's text: theirs alone
constexpr unsigned kNewFileMode = 0666;  // less the umask
constexpr const char* kScratchSave = "qadrel.save";
constexpr const char* kSaveSuffix = ".save";

std::string shownName(const Session& s) { return displayName(s.doc.path, s.page); }

// Writes the text to the document's file; false with the reason in the message.
bool writeText(Session& s) {
  std::string text = memoText(s.main);
  std::string bytes = fileBytes(s.doc, s.page, text);
  std::string error;
  if (!saveDocument(s.doc, bytes, kNewFileMode, spareBackupName(s.doc.target), error)) {
    s.message = "Not saved: " + shownName(s) + ": " + error;
    return false;
  }
  s.scratch = false;
  s.savedText = text;
  s.message = "Saved " + shownName(s) + ": " + byteCount(bytes.size());
  keepState(s);
  return true;
}

// After a failed save (the message says why): offers another name; false
// when the text stays unsaved.
bool offerSaveAs(Session& s) {
  std::string failure = s.message;
  if (ask(s, failure, "A save it under another name    Esc back to the text", "A") == 'A') return saveAs(s);
  s.message = failure;
  return false;
}

// Where an emergency save goes: FILE.save beside the file, qadrel.save for the scratch memo.
std::string emergencyName(const Session& s) {
  return s.doc.path.empty() ? std::string(kScratchSave) : s.doc.path + kSaveSuffix;
}

// The emergency saves of earlier sessions for the document: beside it, then
// in the state folder.
std::vector<std::string> earlierSaves(const Session& s) {
  std::vector<std::string> found = filesAside(emergencyName(s));
  std::string spare = spareSaveName(s.doc.target);
  if (!spare.empty()) {
    for (std::string& name : filesAside(spare)) found.push_back(std::move(name));
  }
  return found;
}

// Asks about file, which an earlier session left (what tells what it is):
// V shows it, D deletes it, Esc leaves it. False when it was deleted.
bool askAboutLeftover(Session& s, const std::string& file, const std::string& what) {
  // A file beside the document is named as the document is.
  std::string folder = folderOf(s.doc.target) + "/";
  std::string shown = file;
  if (file.starts_with(folder)) {
    shown = (s.doc.path.find('/') == std::string::npos ? "" : folderOf(s.doc.path) + "/") + nameOf(file);
  }
  std::string name = displayName(shown, s.page);
  int answer = ask(s, what + " " + name + ".", "V view it    D delete it    Esc go on to the text", "VD");
  if (answer == 'D') {
    bool gone = unlink(file.c_str()) == 0;
    s.message = gone ? "Deleted " + name : "Not deleted: " + name + ": " + std::strerror(errno);
    return !gone;
  }
  if (answer == 'V') {
    Document left;
    std::string text, error;
    if (!loadDocument(file, s.page, left, text, error)) {
      s.message = error;
      return true;
    }
    showPage(s, text, name + ": arrows and PgUp/PgDn scroll, Esc closes");
  }
  s.message = "Left by an earlier session: " + name;
  return true;
}

}  // namespace

bool saveAs(Session& s) {
  if (!s.doc.readOnly.empty()) {
    s.message = "Not saved: " + s.doc.readOnly;
    return false;
  }
  std::string name;
  if (!askLine(s, "Save as", name) || name.empty()) return false;
  std::string target = targetOf(name);
  if (fileStamp(target).present &&
      ask(s, "The file " + name + " exists. Replace it?", "Y yes    N no", "YN") != 'Y')
    return false;
  Document before = s.doc;
  s.doc.path = name;
  s.doc.target = target;
  s.doc.disk = FileStamp{};  // replacing it was agreed to
  if (writeText(s)) return true;
  s.doc = before;
  return offerSaveAs(s);
}

std::string byteCount(size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

bool saveText(Session& s) {
  if (!s.doc.readOnly.empty()) {
    s.message = "Not saved: " + s.doc.readOnly;
    return false;
  }
  if (s.doc.path.empty()) return saveAs(s);
  if (changedOnDisk(s.doc)) {
    int answer = ask(s, shownName(s) + " has changed on disk since it was read. Overwrite it?",
                     "O overwrite it    S save elsewhere    Esc do not save", "OS");
    if (answer == 'S') return saveAs(s);
    if (answer != 'O') {
      s.message = "Not saved: " + shownName(s) + " has changed on disk";
      return false;
    }
  }
  return writeText(s) || offerSaveAs(s);
}

std::string emergencySave(const Session& s) {
  if (s.main < 0 || !s.doc.readOnly.empty()) return "";
  std::string text = memoText(s.main);
  if (text == s.savedText) return "";
  std::string bytes = fileBytes(s.doc, s.page, text);
  std::string written, error;
  bool saved = writeAside(emergencyName(s), bytes, kSaveMode, written, error);
  // A folder that takes no new file: the state folder does.
  std::string spare = saved || s.doc.path.empty() ? "" : spareSaveName(s.doc.target);
  std::string ignored;
  if (!spare.empty()) saved = writeAside(spare, bytes, kSaveMode, written, ignored);
  if (saved) return "qadrel: the unsaved changes are saved in " + written + "\n";
  return "qadrel: the unsaved changes could not be saved: " + error + "\n";
}

void mentionEarlierSaves(Session& s) {
  if (s.doc.path.empty()) return;
  std::vector<std::string> backups = backupsLeft(s.doc.target, spareBackupName(s.doc.target));
  if (!backups.empty()) {
    askAboutLeftover(s, backups.back(), "Earlier text of an unfinished save:");
  }
  std::vector<std::string> saves = earlierSaves(s);
  if (saves.empty() || !askAboutLeftover(s, saves.back(), "Changes an earlier session did not save:")) return;
  if (saves.size() > 1) {
    s.message = std::to_string(saves.size()) +
                " earlier sessions left changes: " + displayName(saves.back(), s.page) + " is the last";
  }
}

}  // namespace qadrel::cli
