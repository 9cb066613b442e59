// Plain models of what the engine computes by cleverer means: the wrap rules,
// the scroll-into-view step, the block's extent, the cells a redraw paints,
// and the search. Each walks the text from the start, byte by byte, as the
// rules read, and shares no code with the engine but the record's layout and
// its constants. The unit tests and the fuzz drivers hold the engine to them.
//
// Header-only, like checks.h, so that both use the very same models.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "mark/anchor.h"
#include "memo/memo.h"

namespace reference {

constexpr int kMaxLeftCol = 0x7FFF;  // nLeftCol is 16 bits signed
constexpr int kMaxWinCol = 0x7FFF;   // so is nWinCol

inline int heightOf(const Memo& m) { return m.nBottom - m.nTop + 1; }
inline int widthOf(const Memo& m) { return m.nRight - m.nLeft + 1; }

// The column after a byte at column col: one on, or to the next tab stop.
inline int plainNext(int col, uint8_t byte, int tabWidth) {
  const int t = tabWidth < 1 ? 1 : tabWidth;
  return byte == kTab ? col + t - ((col + 1) % t) : col + 1;
}

// ------------------------------------------------------------ layout

// Where the line that starts at s ends, by the rules as they read: the scan,
// the blanks at the wrap point, the step back to the word's start. last is
// set when it is the text's last line.
inline uint32_t plainBreak(const std::string& t, uint32_t s, int width, int tabWidth, bool& last) {
  const uint32_t len = static_cast<uint32_t>(t.size());
  uint32_t p = s;
  int col = 0;
  while (p < len && t[p] != '\r') {
    col = plainNext(col, static_cast<uint8_t>(t[p]), tabWidth);
    if (col > width) break;
    ++p;
  }
  while (p < len && t[p] == ' ') ++p;
  if (p < len && t[p] != '\r') {
    const uint32_t stop = p;
    while (p > s && t[p - 1] != ' ' && t[p - 1] != '\t') --p;
    if (p == s) p = stop;
  }
  last = p >= len;
  if (last) return len;
  if (t[p] == '\r' && ++p < len && t[p] == '\n') ++p;
  return p;
}

// The line table of a full layout with room for lines lines: line starts,
// the text's length after the last line, kNoPos after that.
inline std::vector<uint16_t> plainTable(const std::string& t, int width, int tabWidth, uint16_t lines) {
  std::vector<uint16_t> table(lines + 2u, kNoPos);
  table[0] = 0;
  uint32_t s = 0;
  for (uint32_t n = 1; n < table.size(); ++n) {
    bool last = false;
    s = plainBreak(t, s, width, tabWidth, last);
    table[n] = static_cast<uint16_t>(s);
    if (last) break;
  }
  return table;
}

// ------------------------------------------------------------ search

inline uint8_t fold(uint8_t b) { return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + 32) : b; }

inline bool matchesAt(const std::string& text, size_t p, const std::string& pattern, bool lCase) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    uint8_t a = static_cast<uint8_t>(text[p + i]);
    uint8_t b = static_cast<uint8_t>(pattern[i]);
    if (lCase ? a != b : fold(a) != fold(b)) return false;
  }
  return true;
}

// A marked block searched inside: its bytes [start, end), and whether its
// anchor lies at or before the cursor (a forward search then finds nothing).
struct InBlock {
  size_t start;
  size_t end;
  bool anchorFirst;
};

struct Found {
  bool found;
  size_t cursor;  // where the search leaves the cursor
};

// What the plain scan finds, and where it leaves the cursor: on the match
// (its CR when the match starts on the LF of a pair), or where it was.
inline Found plainSearch(const std::string& text, size_t cursor, const std::string& pattern, bool lForward,
                         bool lCase, const InBlock* block = nullptr) {
  const size_t n = pattern.size();
  const Found none{false, cursor};
  if (n == 0 || text.size() < 2 || (!lForward && cursor < n) || (lForward && cursor + n > text.size()))
    return none;
  const long len = static_cast<long>(n);
  long s = 0;
  long e = static_cast<long>(text.size());
  long from = lForward ? static_cast<long>(cursor) : std::min(static_cast<long>(cursor) - 1, e - len);
  if (block != nullptr) {
    if (lForward && block->anchorFirst) return none;
    s = static_cast<long>(block->start);
    e = static_cast<long>(block->end);
    if (e - s < len) return none;
    from = lForward ? s : e - len;
  }
  const long step = lForward ? 1 : -1;
  for (long p = from; p >= s && p + len <= e; p += step) {
    if (!matchesAt(text, static_cast<size_t>(p), pattern, lCase)) continue;
    if (p > 0 && text[p] == '\n' && text[p - 1] == '\r') --p;
    return {true, static_cast<size_t>(p)};
  }
  return none;
}

// ------------------------------------------------------------ scroll and block

// The scroll position a redraw gives.
struct View {
  uint16_t nTopLine = 0;
  int16_t nWinRow = 0;
  int16_t nWinCol = 0;
  int16_t nLeftCol = 0;
  bool lRedrawAll = false;  // the redraw repaints every row
};

// The first line holding pos, or the last line.
inline unsigned lineOf(const Memo& m, uint16_t pos) {
  const uint16_t* t = m.pLineTable;
  unsigned line = 0;
  while (!(t[line] <= pos && pos < t[line + 1]) && t[line + 2] != kNoPos) ++line;
  return line;
}

inline int columnOf(const Memo& m, const uint8_t* text, unsigned line) {
  int c = 0;
  for (unsigned p = m.pLineTable[line]; p < m.nCursorPos && p < m.nTextLen; ++p) {
    c = plainNext(c, text[p], m.nTabWidth);
  }
  return c;
}

// The scroll-into-view step on the memo as it stands. The cursor keeps to the
// cells a 16-bit nWinCol names, and the pan stops at the last whole step a
// 16-bit nLeftCol holds.
inline View plainScroll(const Memo& m, const uint8_t* text) {
  View x;
  const int height = heightOf(m);
  const int span = std::min(widthOf(m), kMaxWinCol + 1);
  const int pan = m.nPanCols < 1 ? 1 : m.nPanCols;
  unsigned line = lineOf(m, m.nCursorPos);
  unsigned top = m.nTopLine;
  if (top < line && line - top > static_cast<unsigned>(height - 1)) {
    top = line - static_cast<unsigned>(height - 1);
  } else if (top > line) {
    top = line;
  }
  int row = static_cast<int>(line - top);
  if (m.lKeepRow) {
    int16_t kept = static_cast<int16_t>(line - static_cast<unsigned>(m.nWinRow));
    row = m.nWinRow;
    if (kept < 0) {
      row += kept;
      kept = 0;
    }
    top = static_cast<uint16_t>(kept);
  }
  int c = columnOf(m, text, line);
  int left = m.nLeftCol;
  if (c < left) {
    left = c - c % pan;
  } else if (c >= left + span) {
    left = std::min(c - span + pan, kMaxLeftCol);
    left -= left % pan;
  }
  x.nTopLine = static_cast<uint16_t>(top);
  x.nWinRow = static_cast<int16_t>(row);
  x.nLeftCol = static_cast<int16_t>(left);
  x.nWinCol = static_cast<int16_t>(std::min(std::max(c - left, 0), span - 1));
  x.lRedrawAll = m.lRedrawAll != 0 || left != m.nLeftCol || top != m.nTopLine;
  return x;
}

// The first line from `from` on that holds pos, or -1.
inline int lineHolding(const Memo& m, uint16_t pos, int from) {
  const uint16_t* t = m.pLineTable;
  for (int line = from; line <= m.nMaxLines && t[line] != kNoPos; ++line) {
    if (t[line] <= pos && pos < t[line + 1]) return line;
  }
  return -1;
}

// The block's extent: from the nearer of anchor and cursor to the farther,
// one byte further for the inclusive types, whole lines for line blocks.
inline BlockRange plainRange(const Memo& m, unsigned cursorLine) {
  uint16_t a = m.aAnchorPos[0];
  uint16_t c = m.nCursorPos;
  BlockRange r{a < c ? a : c, a < c ? c : a};
  int16_t type = m.aAnchorType[0];
  const uint16_t* t = m.pLineTable;
  if (type == kBlockInclusive || type == kBlockReplaceIncl) r.end = static_cast<uint16_t>(r.end + 1);
  if (type == kBlockLines && r.start == r.end) {
    r.start = t[cursorLine];
    r.end = static_cast<uint16_t>(t[cursorLine + 1] - 1);
  } else if (type == kBlockLines) {
    int first = lineHolding(m, r.start, 0);
    if (first >= 0) r.start = t[first];
    int last = lineHolding(m, r.end, std::max(first, 0));
    if (last >= 0 && t[last + 1] != kNoPos) r.end = static_cast<uint16_t>(t[last + 1] - 1);
  }
  return r;
}

// How many bytes the block holds.
inline uint16_t plainLength(const Memo& m, const BlockRange& r) {
  uint16_t span = static_cast<uint16_t>(r.end - r.start);
  switch (m.aAnchorType[0]) {
    case kBlockInclusive:
    case kBlockReplaceIncl:
      return m.nCursorPos == m.nTextLen || m.aAnchorPos[0] == m.nTextLen ? static_cast<uint16_t>(span - 1)
                                                                         : span;
    case kBlockLines: return r.end == m.nTextLen ? span : static_cast<uint16_t>(span + 1);
    default: return span;
  }
}

// ------------------------------------------------------------ painting

// Cells from..to-1 of the row that shows line (when it exists), with the
// view's pan position: the bytes, 'T' or 'B' for the text or block colour
// of each, and the window cells where the block starts and ends on the
// line (-1 when it does not).
struct Row {
  std::string cells;
  std::string colours;
  int startCol = -1;
  int endCol = -1;
};

inline Row plainRow(const Memo& m, const uint8_t* text, int leftCol, unsigned line, const BlockRange* block,
                    int from, int to) {
  const int width = widthOf(m);
  Row row{std::string(static_cast<size_t>(to - from), ' '), std::string(static_cast<size_t>(to - from), 'T')};
  auto put = [&](int col, int16_t byte) {
    const int cell = col - leftCol;
    if (cell >= from && cell < to) row.cells[cell - from] = static_cast<char>(byte & 0xFF);
  };
  int col = 0;
  bool walked = true;
  for (unsigned p = m.pLineTable[line]; p < m.pLineTable[line + 1]; ++p) {
    if (col >= leftCol + width) {
      walked = false;
      break;
    }
    if (block && p == block->start) row.startCol = std::max(col - leftCol, 0);
    if (block && p == block->end) row.endCol = std::max(col - leftCol, 0);
    if (text[p] == kCR) {
      put(col, m.nCrMark);
      walked = false;
      break;
    }
    put(col, text[p] == kTab ? m.nTabFill : text[p]);
    col = plainNext(col, text[p], m.nTabWidth);
  }
  if (walked && m.pLineTable[line + 2] == kNoPos) put(col, m.nEofMark);
  // colours: the row's, then the block's segment on the line
  const uint16_t s = m.pLineTable[line];
  const uint16_t e = m.pLineTable[line + 1];
  const bool lines = m.aAnchorType[0] == kBlockLines;
  char rowColour = 'T';
  if (block && s != e) {
    bool inside = block->start < s && s <= block->end;
    if (lines && s <= block->start && block->start < e) inside = true;
    if (inside) rowColour = 'B';
  }
  std::fill(row.colours.begin(), row.colours.end(), rowColour);
  auto paint = [&](int a, int b, char colour) {
    for (int k = std::max(a, from); k < std::min(b, to); ++k) row.colours[k - from] = colour;
  };
  if (!block || lines || (row.startCol < 0 && row.endCol < 0)) return row;
  if (s <= block->start && block->start < e) {
    paint(std::max(row.startCol, 0), row.endCol >= 0 && row.endCol <= width ? row.endCol : width, 'B');
  } else if (s <= block->end && block->end < e) {
    paint(row.endCol, width, 'T');
  }
  return row;
}

}  // namespace reference
