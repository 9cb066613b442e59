// The editor's saved states: what it reads back, and what it will not read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/editstate.h"
#include "cli_files.h"

namespace {

using namespace qadrel::cli;
using qadrel::test::TempFolder;

const std::string kState(166, 's');

// The state folder in a temporary folder, with one state saved in it; file is that state's file.
struct EditState : ::testing::Test {
  TempFolder dir;
  std::string file;
  void SetUp() override {
    setenv("XDG_STATE_HOME", dir.path.c_str(), 1);
    ASSERT_TRUE(saveEditState("/some/file.txt", 42, kState));
    for (const auto& entry : std::filesystem::directory_iterator(stateFolder())) file = entry.path();
    ASSERT_FALSE(file.empty());
  }
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }
};

TEST_F(EditState, ASavedStateComesBackForItsTextOnly) {
  EXPECT_EQ(loadEditState("/some/file.txt", 42), kState);
  EXPECT_EQ(loadEditState("/some/file.txt", 43), "");
  EXPECT_EQ(loadEditState("/other/file.txt", 42), "");
}

TEST_F(EditState, AFifoInPlaceOfTheStateIsNotWaitedOn) {
  ASSERT_EQ(unlink(file.c_str()), 0);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(loadEditState("/some/file.txt", 42), "");  // returns at once: nobody writes the FIFO
}

TEST_F(EditState, ALargeFileInPlaceOfTheStateIsNotRead) {
  std::string record = qadrel::test::readBytes(file);
  ASSERT_EQ(truncate(file.c_str(), 300 << 20), 0);  // the record, then 300 MB of zeros
  uint64_t before = qadrel::test::bytesReadSoFar();
  EXPECT_EQ(loadEditState("/some/file.txt", 42), "");
  EXPECT_LT(qadrel::test::bytesReadSoFar() - before, record.size() + 1024);
}

}  // namespace
