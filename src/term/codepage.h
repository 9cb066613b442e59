// The DOS code pages a memo's bytes are read in: what each byte means as a
// character of text, the glyph the terminal draws for it, and the conversion
// of whole texts between UTF-8 and a code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qadrel::term {

enum class CodePage : uint8_t { k437, k850, k1252 };

constexpr uint32_t kNoChar = 0xFFFFFFFF;        // a byte or character with no counterpart
constexpr uint32_t kReplacementGlyph = 0xFFFD;  // drawn for a byte the page leaves undefined

// The code page named by text ("437", "850", "1252", also with a "cp" prefix); false for any other.
bool parseCodePage(std::string_view text, CodePage& page);
// The page's number as text: "437", "850" or "1252".
const char* codePageName(CodePage page);

// The Unicode character byte stands for in text of the page. Control bytes
// (0-31 and 127) stand for themselves; bytes the page leaves undefined stand
// for the C1 control of the same number.
uint32_t charOf(CodePage page, uint8_t byte);
// The glyph the terminal draws for byte: charOf for printable characters, the
// PC glyphs for the control bytes (4 is the diamond, 0 a blank) and
// kReplacementGlyph for undefined bytes. Never a control character.
uint32_t glyphOf(CodePage page, uint8_t byte);
// The byte that stands for the Unicode character ch in the page, or -1 when
// the page cannot hold it. The inverse of charOf.
int byteOf(CodePage page, uint32_t ch);

// Appends the UTF-8 form of ch (a scalar value) to out.
void appendUtf8(std::string& out, uint32_t ch);
// Decodes the UTF-8 character at the start of bytes into ch; returns its
// length, or 0 when bytes do not start with a whole, well-formed character
// (overlong forms, surrogates and values above 0x10FFFF are ill-formed).
size_t decodeUtf8(std::string_view bytes, uint32_t& ch);
// True when the whole of bytes is well-formed UTF-8 (plain ASCII included).
bool isUtf8(std::string_view bytes);

// The text of the page that utf8 (well-formed UTF-8) converts to. Characters
// the page cannot hold become substitute; their count goes to *missing.
std::string fromUtf8(std::string_view utf8, CodePage page, uint8_t substitute, size_t* missing);
// The UTF-8 form of text in the page.
std::string toUtf8(std::string_view text, CodePage page);

// The first of 437, 850 and 1252 that holds every character of utf8
// (well-formed UTF-8); 437 when none holds them all.
CodePage chooseCodePage(std::string_view utf8);

}  // namespace qadrel::term
