// The code page tables: what each byte means as text, the glyph drawn for it,
// and whole texts between UTF-8 and a page.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "term/codepage.h"

namespace {

using qadrel::term::CodePage;
namespace term = qadrel::term;

constexpr CodePage kPages[] = {CodePage::k437, CodePage::k850, CodePage::k1252};

TEST(CodePage, EveryByteStandsForItsOwnCharacter) {
  for (CodePage page : kPages) {
    // A new set for each page, since different pages share many characters.
    std::set<uint32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
      uint32_t ch = term::charOf(page, static_cast<uint8_t>(byte));
      if (byte < 128) {
        EXPECT_EQ(ch, static_cast<uint32_t>(byte));
      }
      // The insertion fails when an earlier byte already had this character. Such a pair could not
      // be turned back into two different bytes, so the bytes that a page leaves undefined need
      // characters of their own too.
      EXPECT_TRUE(seen.insert(ch).second) << term::codePageName(page) << " byte " << byte << " repeats";
      EXPECT_EQ(term::byteOf(page, ch), byte) << term::codePageName(page) << " byte " << byte;
    }
  }
}

TEST(CodePage, KnownCharacters) {
  struct Point {
    CodePage page;
    uint8_t byte;
    uint32_t ch;
  };
  // Some bytes appear under two pages to show that the tables differ: 0x9B is the cent sign in 437
  // and the o with a stroke in 850.
  const Point points[] = {
      {CodePage::k437, 0x80, 0x00C7},  {CodePage::k437, 0x82, 0x00E9},  {CodePage::k437, 0x9B, 0x00A2},
      {CodePage::k437, 0x9E, 0x20A7},  {CodePage::k437, 0xB3, 0x2502},  {CodePage::k437, 0xC4, 0x2500},
      {CodePage::k437, 0xC9, 0x2554},  {CodePage::k437, 0xDB, 0x2588},  {CodePage::k437, 0xE1, 0x00DF},
      {CodePage::k437, 0xE3, 0x03C0},  {CodePage::k437, 0xFB, 0x221A},  {CodePage::k437, 0xFE, 0x25A0},
      {CodePage::k437, 0xFF, 0x00A0},  {CodePage::k850, 0x9B, 0x00F8},  {CodePage::k850, 0x9D, 0x00D8},
      {CodePage::k850, 0xB8, 0x00A9},  {CodePage::k850, 0xC4, 0x2500},  {CodePage::k850, 0xD5, 0x0131},
      {CodePage::k850, 0xE7, 0x00FE},  {CodePage::k850, 0xF2, 0x2017},  {CodePage::k1252, 0x80, 0x20AC},
      {CodePage::k1252, 0x85, 0x2026}, {CodePage::k1252, 0x8C, 0x0152}, {CodePage::k1252, 0x96, 0x2013},
      {CodePage::k1252, 0x99, 0x2122}, {CodePage::k1252, 0x9F, 0x0178}, {CodePage::k1252, 0xE9, 0x00E9},
  };
  for (const Point& p : points) {
    // The cast prints the byte as a number; a uint8_t would be written as a raw character.
    EXPECT_EQ(term::charOf(p.page, p.byte), p.ch) << term::codePageName(p.page) << " " << int(p.byte);
  }
}

TEST(CodePage, GlyphsOfControlBytesAreThePcs) {
  for (CodePage page : kPages) {
    EXPECT_EQ(term::glyphOf(page, 4), 0x2666u);  // the diamond, the end-of-text mark
    // A zero byte is drawn as a blank.
    EXPECT_EQ(term::glyphOf(page, 0), 0x0020u);
    EXPECT_EQ(term::glyphOf(page, 1), 0x263Au);
    EXPECT_EQ(term::glyphOf(page, 10), 0x25D9u);  // a line feed drawn alone
    EXPECT_EQ(term::glyphOf(page, 27), 0x2190u);
    EXPECT_EQ(term::glyphOf(page, 127), 0x2302u);
    EXPECT_EQ(term::glyphOf(page, 'A'), uint32_t{'A'});
    for (int byte = 0; byte < 256; ++byte) {
      uint32_t glyph = term::glyphOf(page, static_cast<uint8_t>(byte));
      // These ranges are the control characters, including DEL at 0x7F. Sent to a terminal, they
      // could be acted on instead of drawn.
      EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph <= 0x9F))
          << term::codePageName(page) << " draws byte " << byte << " as a control character";
    }
  }
  // As text this byte still has a character of its own, so it survives a round trip; the
  // replacement concerns the drawing.
  EXPECT_EQ(term::glyphOf(CodePage::k1252, 0x81), term::kReplacementGlyph);  // undefined in 1252
}

TEST(CodePage, CharactersAPageCannotHold) {
  // The result is an int because all values from 0 to 255 are real bytes, which leaves -1 to say
  // that there is none.
  EXPECT_EQ(term::byteOf(CodePage::k437, 0x20AC), -1);   // the euro sign
  EXPECT_EQ(term::byteOf(CodePage::k850, 0x03C0), -1);   // pi
  EXPECT_EQ(term::byteOf(CodePage::k1252, 0x2500), -1);  // box drawing
  for (CodePage page : kPages) EXPECT_EQ(term::byteOf(page, 0x65E5), -1);
}

TEST(CodePage, NamesAreRead) {
  CodePage page = CodePage::k437;
  EXPECT_TRUE(term::parseCodePage("850", page));
  EXPECT_EQ(page, CodePage::k850);
  EXPECT_TRUE(term::parseCodePage("cp1252", page));
  EXPECT_EQ(page, CodePage::k1252);
  EXPECT_FALSE(term::parseCodePage("866", page));
  EXPECT_FALSE(term::parseCodePage("", page));
  // The two refused names must leave the earlier choice in place.
  EXPECT_EQ(page, CodePage::k1252);
}

TEST(Utf8, WellAndIllFormed) {
  EXPECT_TRUE(term::isUtf8(""));
  EXPECT_TRUE(term::isUtf8("plain"));
  // One sequence each of two, three and four bytes.
  EXPECT_TRUE(term::isUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
  // In order: three overlong forms, a surrogate, a value above 0x10FFFF, a sequence cut short, a
  // lone continuation byte, a byte that UTF-8 does not use, and a lead byte at the end of the
  // text.
  const char* bad[] = {"\xc0\x80", "\xc1\xbf", "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                       "\xe2\x82", "\x80",     "\xff",         "a\xc3"};
  for (const char* bytes : bad) EXPECT_FALSE(term::isUtf8(bytes)) << bytes;
}

TEST(Utf8, EveryCharacterOfThePagesRoundTrips) {
  for (CodePage page : kPages) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    std::string utf8 = term::toUtf8(all, page);
    EXPECT_TRUE(term::isUtf8(utf8));
    // Starts at a wrong value, so the 0 expected below must have been written by the call.
    size_t missing = 99;
    EXPECT_EQ(term::fromUtf8(utf8, page, '?', &missing), all) << term::codePageName(page);
    EXPECT_EQ(missing, 0u);
  }
}

TEST(Utf8, WhatThePageCannotHoldIsCountedAndReplaced) {
  size_t missing = 0;
  std::string text =
      term::fromUtf8("5 \xe2\x82\xac, caf\xc3\xa9 \xe6\x97\xa5", CodePage::k437, '?', &missing);
  EXPECT_EQ(text, "5 ?, caf\x82 ?");
  EXPECT_EQ(missing, 2u);
  text = term::fromUtf8("5 \xe2\x82\xac", CodePage::k1252, '?', &missing);
  EXPECT_EQ(text, "5 \x80");
  // The count was 2 before this call, so 0 shows that it is set anew and not added to.
  EXPECT_EQ(missing, 0u);
}

}  // namespace
