// The editor's files: what loading reads and refuses, and what saving writes
// and keeps of the file it replaces.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "cli/document.h"
#include "cli_files.h"

namespace {

using namespace qadrel::cli;
using qadrel::test::TempFolder;

constexpr auto kPage = qadrel::term::CodePage::k437;

TEST(DocumentLoad, AFileTooLargeForAnyMemoIsRefusedUnread) {
  TempFolder dir;
  std::string path = dir / "huge.txt";
  int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);  // a sparse GiB
  close(fd);
  Document doc;
  std::string text, error;
  uint64_t before = qadrel::test::bytesReadSoFar();
  EXPECT_FALSE(loadDocument(path, kPage, doc, text, error));
  EXPECT_LT(qadrel::test::bytesReadSoFar() - before, kMaxFileBytes);
  EXPECT_EQ(error, path + " is too large for a memo: 1073741824 bytes, at most 65500");
  EXPECT_TRUE(text.empty());
}

TEST(DocumentLoad, ReadsNoMoreThanTheLimitAndOnlyRegularFiles) {
  TempFolder dir;
  std::string bytes, error;
  qadrel::test::writeBytes(dir / "ten", "0123456789");
  EXPECT_TRUE(readSmallFile(dir / "ten", 10, bytes, error)) << error;
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_FALSE(readSmallFile(dir / "ten", 9, bytes, error));
  EXPECT_EQ(error, dir / "ten" + " is too large for a memo: 10 bytes, at most 65500");
  EXPECT_TRUE(bytes.empty());
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(readSmallFile(dir / "fifo", 10, bytes, error));  // returns at once: nobody writes the FIFO
  EXPECT_EQ(error, dir / "fifo" + " is not a regular file");
  EXPECT_FALSE(readSmallFile(dir / "none", 10, bytes, error));
}

TEST(DocumentChanged, OtherBytesOfTheSameSizeAndTimeAreAChange) {
  TempFolder dir;
  std::string path = dir / "c.txt";
  qadrel::test::writeBytes(path, "original\n");
  Document doc;
  std::string text, error;
  ASSERT_TRUE(loadDocument(path, kPage, doc, text, error)) << error;
  EXPECT_FALSE(changedOnDisk(doc));
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  int fd = open(path.c_str(), O_WRONLY);  // rewritten in place, as dd conv=notrunc does
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "ORIGINAL\n", 9), 9);
  close(fd);
  const timespec times[2] = {before.st_atim, before.st_mtim};  // the old time put back
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_TRUE(changedOnDisk(doc));
  qadrel::test::writeBytes(path, "original\n");  // the same bytes again, at another time
  EXPECT_FALSE(changedOnDisk(doc));
}

}  // namespace
