// Replacing a file keeps what the user had: its mode bits, its other hard
// links, the symbolic link that leads to it, its inode where the folder
// takes no new file, and the file itself when the write fails or when it may
// not be written.
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "cli/document.h"
#include "cli/filewrite.h"
#include "cli_files.h"

namespace {

using namespace qadrel::cli;
using qadrel::test::modeOf;
using qadrel::test::readBytes;
using qadrel::test::TempFolder;
using qadrel::test::writeBytes;

constexpr uid_t kNobody = 65534;
// The files whose mode is checked have 06755, so one that wrongly took this mode would show it.
constexpr unsigned kNewMode = 0666;

// Runs check in a child process, as the user nobody when this is the
// superuser (whose writes keep setuid bits and who may write anything), in
// folder, which that user then owns. Returns what check returns: "" when all
// was well, else what went wrong.
std::string asPlainUser(const TempFolder& folder, const std::function<std::string()>& check) {
  // The child works on its own copy of memory, so its findings can only come back through the
  // pipe. For the same reason a check must return its problems as text: a gtest failure recorded
  // in the child would not reach the parent.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  bool drop = geteuid() == 0;
  // Done before the fork, while still the superuser. The folder is made for its owner alone, so
  // nobody could not even enter it otherwise.
  if (drop && chown(folder.path.c_str(), kNobody, kNobody) != 0) return "cannot give the folder away";
  pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    // Stays the answer unless the change of user succeeds, so a check never runs with the wrong
    // rights.
    std::string result = "cannot become nobody";
    // The user goes last: after setuid the process may no longer change its groups.
    if (!drop || (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0)) {
      // Fixes the modes of files the check makes, whatever umask the tests were started with.
      umask(022);
      result = check();
    }
    if (write(pipeFds[1], result.data(), result.size()) < 0) _exit(2);
    // Leaves at once. Returning would run the test's remaining code in the child, and its copy of
    // the TempFolder would remove the folder.
    _exit(0);
  }
  // The read below ends only when no write end is open, and the parent's own copy would keep it
  // waiting for ever.
  close(pipeFds[1]);
  std::string result;
  char chunk[256];
  ssize_t n;
  while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0) result.append(chunk, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  // Waits only after the pipe is drained; a child with more to say than the pipe holds would
  // otherwise block, and so would the parent.
  waitpid(child, &status, 0);
  // A child that crashed may have written nothing, which would read as success without this
  // addition.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the check's process failed)";
  return result;
}

// Follows symbolic links, and gives "0" for a path that cannot be read.
std::string inodeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return std::to_string(info.st_ino);
}

// "" when path holds bytes, else what it holds.
std::string holds(const std::string& path, const std::string& bytes) {
  // A missing file reads as empty, so bytes should not be empty or its absence would go unnoticed.
  std::string now = readBytes(path);
  return now == bytes ? "" : path + " holds \"" + now + "\", not \"" + bytes + "\"; ";
}

// Looks at the folder's own entries only, not into subfolders.
std::string leftovers(const TempFolder& dir) {
  std::string left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    if (entry.path().filename().string().find(".qadrel-") != std::string::npos)
      left += entry.path().filename().string() + " was left; ";
  }
  return left;
}

// Gives "" on success, so that the caller can join the results of several steps and compare the
// whole with "".
std::string replace(const std::string& path, const std::string& bytes, std::string& error) {
  FileStamp stamp;
  return replaceFile(path, bytes, kNewMode, "", stamp, error) ? "" : "not written: " + error + "; ";
}

TEST(FileReplace, KeepsTheSetuidAndSetgidBits) {
  TempFolder dir;
  EXPECT_EQ(asPlainUser(dir,
                        [&] {
                          std::string file = dir / "tool", error;
                          writeBytes(file, "old");
                          // Set after the bytes are written, because a plain user's write clears
                          // these bits.
                          chmod(file.c_str(), 06755);
                          std::string problems = replace(file, "new bytes", error);
                          problems += holds(file, "new bytes");
                          if (modeOf(file) != 06755) problems += "mode " + std::to_string(modeOf(file));
                          return problems + leftovers(dir);
                        }),
            "");
}

TEST(FileReplace, AFileWithOtherHardLinksIsWrittenInPlace) {
  TempFolder dir;
  EXPECT_EQ(asPlainUser(dir,
                        [&] {
                          std::string file = dir / "name", other = dir / "other name", error;
                          writeBytes(file, "old text");
                          // A new file renamed over the first name would leave the old text under
                          // this one.
                          link(file.c_str(), other.c_str());
                          std::string inode = inodeOf(file);
                          // The new text is shorter than the old: without a cut to the new length
                          // the file would read "new text".
                          std::string problems = replace(file, "new", error);
                          problems += holds(other, "new");
                          if (inodeOf(file) != inode) problems += "the inode changed; ";
                          return problems + leftovers(dir);
                        }),
            "");
}

// The backup copy goes to the spare name then, and goes again once the file is whole.
TEST(FileReplace, AFolderThatTakesNoNewFileHasItsFileWrittenInPlace) {
  TempFolder dir;
  EXPECT_EQ(asPlainUser(dir,
                        [&] {
                          std::string file = dir / "notes", spare = dir / "spare", error;
                          writeBytes(file, "old text, longer than the new");
                          mkdir(spare.c_str(), 0700);
                          // No entry can be made or renamed in the folder now, but the file itself
                          // is still writable.
                          chmod(dir.path.c_str(), 0555);
                          FileStamp stamp;
                          std::string problems;
                          if (!replaceFile(file, "new", kNewMode, spare + "/notes-", stamp, error))
                            problems = error + "; ";
                          problems += holds(file, "new");
                          chmod(dir.path.c_str(), 0755);
                          // Checked separately because leftovers does not look inside this folder.
                          if (!std::filesystem::is_empty(spare)) problems += "the backup was left; ";
                          return problems + leftovers(dir);
                        }),
            "");
}

TEST(FileReplace, AFileThatIsNotWritableIsLeftAlone) {
  TempFolder dir;
  EXPECT_EQ(asPlainUser(dir,
                        [&] {
                          std::string file = dir / "locked", error;
                          writeBytes(file, "old");
                          // The folder stays writable, so a rename over the file would still work.
                          // The refusal has to come from looking at the file's own mode.
                          chmod(file.c_str(), 0444);
                          FileStamp stamp;
                          bool written = replaceFile(file, "new", kNewMode, "", stamp, error);
                          std::string problems = written ? "written; " : "";
                          if (error != "the file is not writable") problems += "error: " + error + "; ";
                          return problems + holds(file, "old") + leftovers(dir);
                        }),
            "");
}

// Under a file-size limit of 1,024 bytes a longer text cannot be written:
// the file keeps its bytes and its mode whether it is replaced or written in
// place.
TEST(FileReplace, AFailedWriteLeavesTheFileAsItWas) {
  // The second round adds a hard link, which forces the write in place.
  for (bool linked : {false, true}) {
    TempFolder dir;
    EXPECT_EQ(asPlainUser(dir,
                          [&] {
                            std::string file = dir / "big", error;
                            // Below the limit, so the old bytes can still be written back after a
                            // failure.
                            std::string old(1000, 'o');
                            writeBytes(file, old);
                            chmod(file.c_str(), 06755);
                            if (linked) link(file.c_str(), (dir / "big link").c_str());
                            // The signal would kill the child by default; ignored, it lets write
                            // fail with EFBIG, whose text is expected below.
                            signal(SIGXFSZ, SIG_IGN);
                            struct rlimit limit = {1024, 1024};
                            setrlimit(RLIMIT_FSIZE, &limit);
                            FileStamp stamp;
                            bool written =
                                replaceFile(file, std::string(3000, 'n'), kNewMode, "", stamp, error);
                            std::string problems = written ? "written; " : "";
                            if (error != "File too large") problems += "error: " + error + "; ";
                            // A write in place that got part of the way has already cleared the
                            // setuid bits, so they must be put back along with the bytes.
                            if (modeOf(file) != 06755)
                              problems += "mode " + std::to_string(modeOf(file)) + "; ";
                            return problems + holds(file, old) + leftovers(dir);
                          }),
              "")
        << (linked ? "in place" : "replaced");
  }
}

TEST(DocumentSave, ADanglingSymbolicLinkIsKeptAndItsFileMade) {
  TempFolder dir;
  std::string link = dir / "link";
  // The target is relative to the link's folder, and no such file exists yet.
  ASSERT_EQ(symlink("made/later.txt", link.c_str()), 0);
  std::filesystem::create_directory(dir / "made");
  Document doc;
  std::string text, error;
  // Loading succeeds although there is nothing to read: a missing file opens as a new document.
  ASSERT_TRUE(loadDocument(link, qadrel::term::CodePage::k437, doc, text, error)) << error;
  ASSERT_TRUE(saveDocument(doc, "text\n", kNewMode, "", error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readBytes(dir / "made/later.txt"), "text\n");
}

}  // namespace
