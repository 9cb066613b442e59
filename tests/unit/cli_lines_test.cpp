// Line ends of the editor's files: the memo form a file's text takes, and the
// file lines counted in it.
#include <gtest/gtest.h>

#include "cli/document.h"
#include "cli/filelines.h"

namespace qadrel::cli {
namespace {

TEST(FileLineEnds, EveryKindBecomesCrLfAndTheStyleIsTheMostCommon) {
  struct Case {
    const char* file;
    const char* memo;
    LineEnds style;
    bool mixed;
  } cases[] = {
      {"", "", LineEnds::kLF, false},
      {"a\nb\n", "a\r\nb\r\n", LineEnds::kLF, false},
      {"a\r\nb\r\n", "a\r\nb\r\n", LineEnds::kCRLF, false},
      {"a\rb\r", "a\r\nb\r\n", LineEnds::kCR, false},
      {"a\rb\r\nc\r", "a\r\nb\r\nc\r\n", LineEnds::kCR, true},
      {"a\r\nb\r\nc\n", "a\r\nb\r\nc\r\n", LineEnds::kCRLF, true},
      {"a\n\r\nb", "a\r\n\r\nb", LineEnds::kLF, true},  // one of each: LF wins a tie
  };
  for (const Case& c : cases) {
    // Left unset on purpose of the call: memoForm has to fill in both, even for an empty file.
    LineEnds style;
    bool mixed;
    EXPECT_EQ(memoForm(c.file, style, mixed), c.memo) << "file " << ::testing::PrintToString(c.file);
    EXPECT_EQ(style, c.style) << ::testing::PrintToString(c.file);
    EXPECT_EQ(mixed, c.mixed) << ::testing::PrintToString(c.file);
  }
}

TEST(FileLineEnds, EachStyleIsWrittenBackAsItWasRead) {
  // The last file ends in two CRs, so an empty line must survive the way there and back.
  for (const char* file : {"a\nb\n", "a\r\nb\r\n", "a\rb\r\r"}) {
    Document doc;
    doc.utf8 = false;
    bool mixed;
    std::string memo = memoForm(file, doc.ends, mixed);
    EXPECT_EQ(fileBytes(doc, term::CodePage::k437, memo), file) << ::testing::PrintToString(file);
  }
}

TEST(FileLines, CountedByHardLineEnds) {
  const std::string text = "one\r\ntwo\r\n\r\nfour";
  struct Case {
    size_t at, line;
  } cases[] = {{0, 1}, {3, 1}, {5, 2}, {9, 2}, {10, 3}, {12, 4}, {16, 4}, {99, 4}};
  for (const Case& c : cases) EXPECT_EQ(fileLineAt(text, c.at), c.line) << "offset " << c.at;
  EXPECT_EQ(fileLineCount(text), 4u);
  EXPECT_EQ(fileLineCount(""), 1u);
  EXPECT_EQ(fileLineCount("a\r\n"), 2u);  // the empty line after the last line end
  struct Start {
    size_t line, start;
  } starts[] = {{0, 0}, {1, 0}, {2, 5}, {3, 10}, {4, 12}, {5, 12}, {400, 12}};
  for (const Start& c : starts) EXPECT_EQ(fileLineStart(text, c.line), c.start) << "line " << c.line;
}

TEST(FileLines, ColumnsCountTheWholeLineWithItsTabs) {
  const std::string text = "abc\r\n\tx\r\n" + std::string(70, 'w');
  struct Case {
    // The tab at 5 puts the x at 6 in column 4. The long line starts at 9, so its last w, at 78,
    // is in column 70; the end of the text, at 79, is in column 71, and so is an offset beyond it.
    size_t at, column;
  } cases[] = {{0, 1}, {3, 4}, {5, 1}, {6, 4}, {7, 5}, {10, 2}, {9, 1}, {75, 67}, {78, 70}, {79, 71}, {999, 71}};
  for (const Case& c : cases) EXPECT_EQ(fileColumnAt(text, c.at, 4), c.column) << "offset " << c.at;
}

}  // namespace
}  // namespace qadrel::cli
