/*
 * Converts between code-page bytes and Unicode through one 128-entry table per page, since bytes
 * below 128 mean the same in all of them. charOf indexes the table and byteOf searches it
 * backward, while glyphOf puts drawable glyphs over charOf's result for display. Whole texts go
 * through these one character at a time, with decodeUtf8 and appendUtf8 handling the UTF-8 side.
 * The tables are constant and nothing else is kept between calls, so the functions can be called
 * in any order.
 */
#include "term/codepage.h"

#include <array>

namespace qadrel::term {

namespace {

using HighHalf = std::array<uint16_t, 128>;  // the characters of bytes 128 to 255

// Code page 437, the original PC character set: accented letters, box drawing,
// block elements and Greek letters of mathematics.
constexpr HighHalf kPage437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Code page 850, the multilingual Latin-1 page: 437 with most of the double
// box drawing and the Greek letters traded for the rest of Latin-1.
constexpr HighHalf kPage850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Windows code page 1252: Latin-1 with typographic punctuation in 128 to 159.
// Its five undefined bytes (81, 8D, 8F, 90, 9D) stand for the C1 controls of
// the same number, as Windows reads them.
constexpr HighHalf kPage1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// The PC's glyphs for the control bytes 0 to 31, shown by every page; byte 0 is a blank.
constexpr std::array<uint16_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr uint16_t kDeleteGlyph = 0x2302;  // byte 127, the house

constexpr uint8_t kDelete = 127;
constexpr uint8_t kFirstHigh = 128;
// Of the three tables only 1252's holds values in this C1 range, at its undefined bytes, so
// glyphOf can tell such a byte by its character alone.
constexpr uint32_t kFirstC1 = 0x80;
constexpr uint32_t kLastC1 = 0x9F;

struct PageName {
  CodePage page;
  const char* name;
};
// Both parseCodePage and codePageName read this list, so a new page needs an entry here as well as
// a case in highHalf.
constexpr PageName kPageNames[] = {
    {CodePage::k437, "437"}, {CodePage::k850, "850"}, {CodePage::k1252, "1252"}};

// 437 leaves the switch to share the final return with any value outside the enumerators, so a
// table always comes back.
const HighHalf& highHalf(CodePage page) {
  switch (page) {
    case CodePage::k850: return kPage850;
    case CodePage::k1252: return kPage1252;
    case CodePage::k437: break;
  }
  return kPage437;
}

// Limits of the UTF-8 forms: the largest character of one to three bytes.
constexpr uint32_t kMax1 = 0x7F;
constexpr uint32_t kMax2 = 0x7FF;
constexpr uint32_t kMax3 = 0xFFFF;
constexpr uint32_t kMaxChar = 0x10FFFF;
// Surrogates are halves of UTF-16 pairs, not characters, so decodeUtf8 rejects the range.
constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kLastSurrogate = 0xDFFF;

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The match is exact after at most one prefix: "CP850" is cut to "850" and found, but "cp 850" is
// not. On false, page keeps its old value.
bool parseCodePage(std::string_view text, CodePage& page) {
  // The size test comes first so that text[0] and text[1] exist; a bare "cp" is left whole and
  // matches nothing.
  if (text.size() > 2 && (text[0] == 'c' || text[0] == 'C') && (text[1] == 'p' || text[1] == 'P')) {
    text.remove_prefix(2);
  }
  for (const PageName& entry : kPageNames) {
    if (text == entry.name) {
      page = entry.page;
      return true;
    }
  }
  return false;
}

const char* codePageName(CodePage page) {
  for (const PageName& entry : kPageNames) {
    if (entry.page == page) return entry.name;
  }
  // The same fallback as in highHalf, so the name agrees with the table used.
  return "437";
}

uint32_t charOf(CodePage page, uint8_t byte) {
  if (byte < kFirstHigh) return byte;
  return highHalf(page)[byte - kFirstHigh];
}

// The control bytes must be caught before charOf, which would hand them back as themselves. Byte
// 0x81 shows the last step: on 437 it is 0x00FC and is drawn, on 1252 it is the C1 control 0x81
// and becomes the replacement glyph.
uint32_t glyphOf(CodePage page, uint8_t byte) {
  if (byte < kControlGlyphs.size()) return kControlGlyphs[byte];
  if (byte == kDelete) return kDeleteGlyph;
  uint32_t ch = charOf(page, byte);
  if (ch >= kFirstC1 && ch <= kLastC1) return kReplacementGlyph;
  return ch;
}

// A linear search of up to 128 entries, run for each non-ASCII character. 0x00A2 is found at 0x9B
// on 437, 0xBD on 850 and 0xA2 on 1252. Glyphs of control bytes are not searched: 0x2666 gives -1
// although glyphOf draws it for byte 4.
int byteOf(CodePage page, uint32_t ch) {
  if (ch < kFirstHigh) return static_cast<int>(ch);
  const HighHalf& high = highHalf(page);
  for (size_t i = 0; i < high.size(); ++i) {
    if (high[i] == ch) return static_cast<int>(kFirstHigh + i);
  }
  return -1;
}

// The lead byte's high bits tell the length and each later byte carries six bits: 0x20AC becomes
// E2 82 AC. The range of ch is not checked here, so the caller must pass a scalar value.
void appendUtf8(std::string& out, uint32_t ch) {
  if (ch <= kMax1) {
    out.push_back(static_cast<char>(ch));
  } else if (ch <= kMax2) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch <= kMax3) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

// ch is written only on success, so callers must look at the length before using it. For E2 82 AC
// the value grows from 0x2 to 0x82 to 0x20AC.
size_t decodeUtf8(std::string_view bytes, uint32_t& ch) {
  if (bytes.empty()) return 0;
  uint8_t lead = static_cast<uint8_t>(bytes[0]);
  size_t length;
  uint32_t value;
  uint32_t least;  // the smallest character that needs this many bytes
  if (lead <= kMax1) {
    ch = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = kMax1 + 1;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = kMax2 + 1;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = kMax3 + 1;
  } else {
    // A continuation byte (0x80 to 0xBF) or 0xF8 and above cannot start a character.
    return 0;
  }
  // Must precede the loop, which reads up to length bytes; a character cut off at the end counts
  // as ill-formed.
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = static_cast<uint8_t>(bytes[i]);
    if (!isContinuation(next)) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms show up only once the value is whole: C0 80 decodes to 0, below the least of
  // 0x80 for two bytes.
  if (value < least || value > kMaxChar || (value >= kFirstSurrogate && value <= kLastSurrogate)) return 0;
  ch = value;
  return length;
}

bool isUtf8(std::string_view bytes) {
  // Testing for empty here leaves a length of 0 to mean ill-formed; empty text therefore passes.
  while (!bytes.empty()) {
    uint32_t ch;
    size_t length = decodeUtf8(bytes, ch);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

// Each character, or each ill-formed byte, gives one byte of output, so the result is never longer
// than utf8 and one reserve is enough. missing may be null when the count is not wanted.
std::string fromUtf8(std::string_view utf8, CodePage page, uint8_t substitute, size_t* missing) {
  std::string text;
  text.reserve(utf8.size());
  size_t lost = 0;
  while (!utf8.empty()) {
    uint32_t ch;
    size_t length = decodeUtf8(utf8, ch);
    // ch is unset when the length is 0, so byteOf must not be reached then.
    int byte = length == 0 ? -1 : byteOf(page, ch);
    if (byte < 0) {
      ++lost;
      byte = substitute;
    }
    text.push_back(static_cast<char>(byte));
    // Skipping one byte after a failure keeps the loop moving and lets decoding pick up at the
    // next good character. A cut-off E2 82 thus yields two substitutes and counts as two.
    utf8.remove_prefix(length == 0 ? 1 : length);
  }
  if (missing != nullptr) *missing = lost;
  return text;
}

// Tries a full conversion per page and keeps only the count. Plain ASCII or empty text gives 437,
// 0x00A9 gives 850, and 0x20AC gives 1252.
CodePage chooseCodePage(std::string_view utf8) {
  for (CodePage page : {CodePage::k437, CodePage::k850, CodePage::k1252}) {
    size_t missing = 0;
    fromUtf8(utf8, page, '?', &missing);
    if (missing == 0) return page;
  }
  // Also reached for ill-formed input, whose bytes count as missing on every page. The caller gets
  // no sign of the loss and has to take the count from fromUtf8.
  return CodePage::k437;
}

// Uses charOf rather than glyphOf, so CR, LF and other control bytes survive as themselves and
// fromUtf8 with the same page restores the text. The result outgrows the reserve when high bytes
// occur, as each takes two or three bytes.
std::string toUtf8(std::string_view text, CodePage page) {
  std::string utf8;
  utf8.reserve(text.size());
  for (char c : text) appendUtf8(utf8, charOf(page, static_cast<uint8_t>(c)));
  return utf8;
}

}  // namespace qadrel::term
