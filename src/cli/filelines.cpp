/*
 * Turns byte offsets into line and column numbers, and line numbers into offsets, by scanning for
 * CR LF pairs on each call; a lone CR or LF ends no line.
 */
#include "cli/filelines.h"

#include <algorithm>

namespace qadrel::cli {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

size_t fileLineAt(std::string_view text, size_t at) {
  std::string_view before = text.substr(0, std::min(at, text.size()));
  size_t line = 1;
  for (size_t pos = before.find(kLineEnd); pos != std::string_view::npos;
       pos = before.find(kLineEnd, pos + 2))
    ++line;
  return line;
}

size_t fileLineCount(std::string_view text) { return fileLineAt(text, text.size()); }

size_t fileLineStart(std::string_view text, size_t line) {
  size_t start = 0;
  for (size_t n = 1; n < line; ++n) {
    size_t end = text.find(kLineEnd, start);
    if (end == std::string_view::npos) break;
    start = end + kLineEnd.size();
  }
  return start;
}

size_t fileColumnAt(std::string_view text, size_t at, int tabWidth) {
  at = std::min(at, text.size());
  size_t start = text.rfind(kLineEnd, at == 0 ? 0 : at - 1);
  start = start == std::string_view::npos || start + kLineEnd.size() > at ? 0 : start + kLineEnd.size();
  size_t column = 0;
  // At least 1, since the TAB step takes a remainder by it.
  const size_t width = static_cast<size_t>(std::max(tabWidth, 1));
  for (size_t i = start; i < at; ++i) {
    // With width 8, a TAB at column 0 goes to 7, and one at 7 to 15.
    column = text[i] == '\t' ? column + width - (column + 1) % width : column + 1;
  }
  return column + 1;
}

}  // namespace qadrel::cli
