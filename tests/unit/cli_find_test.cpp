// The editor's test for a match at the cursor compares as the library's search does.
#include <gtest/gtest.h>

#include "cli/find.h"

namespace qadrel::cli {
namespace {

TEST(EditorMatch, ComparesAsTheLibrarysSearch) {
  struct Case {
    const char* text;
    size_t at;
    const char* pattern;
    bool matchCase, matches;
  } cases[] = {
      {"one two one", 8, "one", true, true},
      {"one two one", 8, "ONE", true, false},
      {"one two one", 8, "ONE", false, true},
      {"one two one", 9, "one", false, false},  // would reach past the end
      {"one", 3, "one", false, false},
      {"abc", 0, "", false, false},         // an empty pattern never matches
      {"\xC4x", 0, "\xE4x", false, false},  // bytes above 127 are not folded
      {"[x]", 0, "{X}", false, false},      // nor are the signs next to the letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesAt(c.text, c.at, c.pattern, c.matchCase), c.matches)
        << "\"" << c.pattern << "\" at " << c.at << " of \"" << c.text << "\" case " << c.matchCase;
  }
}

}  // namespace
}  // namespace qadrel::cli
