// The code page a UTF-8 file opens in, and text on its way to and from the
// system clipboard.
#include <gtest/gtest.h>

#include "term/clipboard.h"
#include "term/codepage.h"

namespace qadrel::term {
namespace {

TEST(CodePageChoice, TheFirstOf437And850And1252ThatHoldsEveryCharacter) {
  struct Case {
    const char* utf8;
    CodePage page;
  } cases[] = {
      {"", CodePage::k437},
      {"plain ASCII", CodePage::k437},
      {"caf\xC3\xA9 \xE2\x94\x80", CodePage::k437},          // é and a box line: 437 has both
      {"\xC3\x98resund", CodePage::k850},                    // Ø: 850, not 437
      {"It\xE2\x80\x99s \xE2\x80\x93 ok", CodePage::k1252},  // ’ and –: 1252 only
      {"\xE2\x82\xAC and \xE2\x94\x80", CodePage::k437},  // € (1252) with ─ (437, 850): none holds both
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codePageName(chooseCodePage(c.utf8)), std::string(codePageName(c.page)))
        << ::testing::PrintToString(c.utf8);
  }
}

TEST(Clipboard, Base64OfEveryPaddingLength) {
  struct Case {
    const char* bytes;
    const char* encoded;
  } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE\x00", "//4A"}};
  for (const Case& c : cases) {
    std::string bytes(c.bytes, c.bytes[0] == '\xFF' ? 3 : std::char_traits<char>::length(c.bytes));
    EXPECT_EQ(base64(bytes), c.encoded) << ::testing::PrintToString(bytes);
  }
}

TEST(Clipboard, MemoTextGoesOutAsUtf8WithLfAndComesBackInThePage) {
  // 0x82 is é in 437; CR LF becomes LF, a lone CR stays.
  EXPECT_EQ(clipboardText("caf\x82\r\nline\rx", CodePage::k437), "caf\xC3\xA9\nline\rx");
  size_t missing = 9;
  EXPECT_EQ(pastedInPage("caf\xC3\xA9\n\xE2\x82\xAC", CodePage::k437, missing), "caf\x82\n?");
  EXPECT_EQ(missing, 1u);  // the euro sign is not in 437
  EXPECT_EQ(pastedInPage("\xE2\x82\xAC\xFF", CodePage::k1252, missing), "\x80?");
  EXPECT_EQ(missing, 1u);  // an ill-formed byte counts as a character the page lacks
}

}  // namespace
}  // namespace qadrel::term
