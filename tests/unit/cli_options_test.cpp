// The editor's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/editor.h"

namespace qadrel::cli {
namespace {

TEST(EditOptions, WordsInAnyOrderAndWhatIsRefused) {
  using term::CodePage;
  // In rows that are refused only ok is compared; their other values are never looked at.
  struct Case {
    std::vector<const char*> words;
    bool ok;
    CodePage page;
    bool pageGiven, mouse;
    const char* file;  // nullptr: none
  } cases[] = {
      {{}, true, CodePage::k437, false, true, nullptr},
      {{"notes.txt"}, true, CodePage::k437, false, true, "notes.txt"},
      {{"--codepage=1252", "a.txt"}, true, CodePage::k1252, true, true, "a.txt"},
      {{"a.txt", "--no-mouse", "--codepage=cp850"}, true, CodePage::k850, true, false, "a.txt"},
      {{"--codepage=437"}, true, CodePage::k437, true, true, nullptr},
      {{"--codepage=866", "a.txt"}, false, CodePage::k437, false, true, nullptr},
      {{"a.txt", "b.txt"}, false, CodePage::k437, false, true, nullptr},
      {{"--mouse"}, false, CodePage::k437, false, true, nullptr},
      {{""}, false, CodePage::k437, false, true, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<char*> words;
    std::string shown;
    for (const char* w : c.words) {
      // The parser takes words as main receives them, as plain char pointers ended by a null one,
      // hence the cast and the nullptr added after the loop.
      words.push_back(const_cast<char*>(w));
      shown += std::string(" ") + w;
    }
    words.push_back(nullptr);
    // Made anew for each row, so that no setting carries over and the defaults are tested too.
    EditOptions options;
    ASSERT_EQ(parseEditOptions(words.data(), options), c.ok) << "edit" << shown;
    if (!c.ok) continue;
    EXPECT_EQ(options.page, c.page) << shown;
    EXPECT_EQ(options.pageGiven, c.pageGiven) << shown;
    EXPECT_EQ(options.mouse, c.mouse) << shown;
    // Takes two null pointers as equal, which covers the rows without a file.
    EXPECT_STREQ(options.file, c.file) << shown;
  }
}

}  // namespace
}  // namespace qadrel::cli
