// Behaviour checks of the sequence driver, on top of the invariants of
// checks.h: what a call painted against the plain renderer of reference.h,
// every search against the plain scan, every line table against the plain
// layout, and metamorphic checks that need no model at all:
//
//   - a call changes no memo but the one it is about, and none when it
//     raised an error; a query or a get-only call changes no byte of its
//     memo; an operation that draws nothing writes no cell;
//   - an operation whose outcome does not depend on the pan position gives
//     the same outcome on a twin of the memo panned elsewhere (same text,
//     cursor, marks and window, a pan step of 1 and another first column);
//   - a saved state restored into a second memo with the same text shows the
//     same window.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "checks.h"
#include "reference.h"
#include "state/saved.h"

namespace fuzz {

inline const qadrel::Value& argAt(const std::vector<qadrel::Value>& args, size_t i) {
  static const qadrel::Value nil;
  return i < args.size() ? args[i] : nil;
}

// Everything of a memo that an operation may change: its state image, the
// flag the image leaves out, its text and its line table; and the record
// itself, for the models and for twins.
struct Snapshot {
  std::string state;
  int16_t lStaleLines = 0;
  std::string text;
  std::vector<uint16_t> table;
  Memo record{};

  bool operator==(const Snapshot& o) const {
    return state == o.state && lStaleLines == o.lStaleLines && text == o.text && table == o.table;
  }
  // The record over the snapshot's own table, for the models.
  Memo view() const {
    Memo m = record;
    m.pLineTable = const_cast<uint16_t*>(table.data());
    return m;
  }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(text.data()); }
};

inline Snapshot snapshotOf(const Memo& m) {
  Snapshot s;
  uint8_t image[kStateSize];
  saveState(m, image);
  s.state.assign(reinterpret_cast<const char*>(image), kStateSize);
  s.lStaleLines = m.lStaleLines;
  s.text.assign(static_cast<const char*>(vmLock(m.hText)), m.nTextLen);
  vmUnlock(m.hText);
  s.table.assign(m.pLineTable, m.pLineTable + m.nMaxLines + 2);
  s.record = m;
  return s;
}

// Where two snapshots of a memo differ, or "".
inline std::string difference(const Snapshot& before, const Snapshot& after) {
  if (before.text != after.text) return "the text changed";
  if (before.table != after.table) return "the line table changed";
  if (before.lStaleLines != after.lStaleLines) return "lStaleLines changed";
  for (size_t at = 0; at < kStateSize; at += 2) {
    if (before.state.compare(at, 2, after.state, at, 2) != 0)
      return "the state image changed at offset " + num(static_cast<long>(at));
  }
  return "";
}

// Operations that only answer: they change no byte of the memo and draw nothing.
inline bool isQuery(const std::string& symbol) {
  static const std::set<std::string> kQueries = {
      "QDBUFFSIZE", "QDTEXTLEN", "QDMAXLINES", "QDLINECOUN", "QDLINEPOS",  "QDCOLPOS",
      "QDWINROW",   "QDWINCOL",  "QDBOF",      "QDEOF",      "QDISMORE",   "QDGETTEXT",
      "QDGETLINE",  "QDISBLOCK", "QDBLOCKSIZ", "QDGETMARKE", "QDSAVEMEMO", "QDDISPCOUN",
      "QDERRCODE",  "QDERROP",   "QDISCTRL",   "QDISSHIFT",  "QDISALT"};
  return kQueries.count(symbol) != 0;
}

// A get/set operation called without its new value (absent, NIL, or for the
// end-of-text mark any type but a string or a number): a query as well.
inline bool isGetOnly(const std::string& symbol, const std::vector<qadrel::Value>& args) {
  static const std::set<std::string> kGetSet = {"QDSETLINEW", "QDSETTOP",   "QDSETLEFT", "QDSETBOTTO",
                                                "QDSETRIGHT", "QDSETINSER", "QDSETCOLTR"};
  if (symbol == "QDSETCOLOR") return argAt(args, 2).isNil();
  if (symbol == "QDSETEOFMA") {
    const qadrel::Type type = argAt(args, 1).type;
    return type != qadrel::Type::Character && type != qadrel::Type::Numeric;
  }
  return kGetSet.count(symbol) != 0 && argAt(args, 1).isNil();
}

// Operations documented to draw nothing, whatever they change.
inline bool drawsNothing(const std::string& symbol, const std::vector<qadrel::Value>& args,
                         const qadrel::Value& result) {
  static const std::set<std::string> kSilent = {"QDSETINSER", "QDDISPBEGI", "QDDESTROY",
                                                "QDSETBOOKM", "QDFREEBOOK", "QDSETWORDD"};
  if (symbol == "QDAPPLYKEY" && result == qadrel::Value::numeric(-2)) return true;  // a refused key
  return isQuery(symbol) || isGetOnly(symbol, args) || kSilent.count(symbol) != 0;
}

// Operations whose outcome (result, text, cursor, marks, modes, lines) the
// pan position does not enter. Vertical motion is not among them (the
// column tracker holds a window column), nor clicks, the window setters, the
// state and the display batching.
inline bool panFree(const std::string& symbol) {
  static const std::set<std::string> kPanFree = {
      "QDAPPLYKEY", "QDINSERTTE", "QDSETTEXT",  "QDBACKSPAC", "QDDELETE",   "QDDELEOL",   "QDDELLINE",
      "QDDELWORDR", "QDDELWORDL", "QDLEFT",     "QDRIGHT",    "QDHOME",     "QDEND",      "QDGOTOP",
      "QDGOBOTTOM", "QDGOTO",     "QDWORDRIGH", "QDWORDLEFT", "QDWORDEND",  "QDWORDBEGI", "QDSEARCH",
      "QDBLOCKON",  "QDBLOCKOFF", "QDDROPANCH", "QDRAISEANC", "QDBLOCKSWA", "QDGETMARKE", "QDBLOCKSIZ",
      "QDSETBOOKM", "QDGOTOBOOK", "QDFREEBOOK", "QDGETLINE",  "QDCOLPOS",   "QDLINEPOS",  "QDSETLINEW"};
  return kPanFree.count(symbol) != 0;
}

inline bool hasLine(const Memo& m, uint32_t line) {
  return line <= m.nMaxLines && m.pLineTable[line + 1] != kNoPos;
}

// The cells from..to-1 of window row r as the plain renderer paints them for
// the memo as it stands: the text's rows, blank rows below the text.
inline reference::Row plainWindowRow(const Memo& m, const uint8_t* text, int r, int from, int to) {
  const uint32_t line = m.nTopLine + static_cast<uint32_t>(r);
  if (!hasLine(m, line)) {
    return {std::string(static_cast<size_t>(to - from), ' '),
            std::string(static_cast<size_t>(to - from), 'T')};
  }
  const bool active = m.aAnchorPos[0] != kNoPos;
  const BlockRange range = active ? reference::plainRange(m, cursorLine(m)) : BlockRange{0, 0};
  return reference::plainRow(m, text, m.nLeftCol, line, active ? &range : nullptr, from, to);
}

inline qadrel::Colour colourOf(const ColourPair& pair) {
  qadrel::Colour colour;
  std::copy(pair.bytes, pair.bytes + 8, colour.begin());
  return colour;
}

// Window row r on the screen against the plain renderer's row for memo m
// over text; "" when they agree in every cell and colour.
inline std::string checkRow(const Memo& m, const uint8_t* text, int r) {
  const int from = std::max(0, -m.nLeft);
  const int to = std::min(reference::widthOf(m), qadrel::screenCols() - m.nLeft);
  if (from >= to) return "";
  const reference::Row want = plainWindowRow(m, text, r, from, to);
  const qadrel::Colour textColour = colourOf(m.aColor1);
  const qadrel::Colour blockColour = colourOf(m.aColor2);
  auto named = [&](const qadrel::Colour& c) {
    return std::string(c == textColour    ? "the text colour"
                       : c == blockColour ? "the block colour"
                                          : "another colour");
  };
  for (int k = from; k < to; ++k) {
    const qadrel::Cell cell = qadrel::screenCell(m.nTop + r, m.nLeft + k);
    const uint8_t ch = static_cast<uint8_t>(want.cells[k - from]);
    const qadrel::Colour& colour = want.colours[k - from] == 'B' ? blockColour : textColour;
    if (cell.ch != ch || cell.colour != colour)
      return "window row " + num(r) + " cell " + num(k) + " shows " + num(cell.ch) + " in " +
             named(cell.colour) + ", the plain renderer " + num(ch) + " in " + named(colour);
  }
  return "";
}

// Whether the screen shows every row of memo m's window that lies on it as
// the plain renderer paints the memo as it stands, with the hardware cursor
// on the memo's cursor. It does not when the screen was cleared or another
// memo painted over the window or placed the cursor since the memo's last
// full redraw, or after a change that draws nothing until the next redraw.
inline bool screenShows(const Memo& m) {
  if (qadrel::cursorRow() != m.nTop + m.nWinRow || qadrel::cursorCol() != m.nLeft + m.nWinCol) return false;
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(m.hText));
  const int rows = std::min(reference::heightOf(m), qadrel::screenRows() - m.nTop);
  bool shows = true;
  for (int r = std::max(0, -m.nTop); shows && r < rows; ++r) shows = checkRow(m, text, r).empty();
  vmUnlock(m.hText);
  return shows;
}

// The rows of memo m that the traced call wrote, against the plain renderer,
// and the hardware cursor where the call left it.
inline std::string checkPainted(const Memo& m, const std::vector<std::string>& trace) {
  std::set<int> rows;
  bool cursorPlaced = false;
  int cursorRow = 0;
  int cursorCol = 0;
  for (const std::string& entry : trace) {
    int row = 0;
    int col = 0;
    long count = 0;
    if (std::sscanf(entry.c_str(), "termWriteAt %d %d %ld", &row, &col, &count) == 3 && count > 0) {
      rows.insert(row - m.nTop);
    } else if (std::sscanf(entry.c_str(), "termSetCursorPos %d %d", &row, &col) == 2) {
      cursorPlaced = true;
      cursorRow = row;
      cursorCol = col;
    }
  }
  if (cursorPlaced && (cursorRow != m.nTop + m.nWinRow || cursorCol != m.nLeft + m.nWinCol))
    return "the hardware cursor at " + num(cursorRow) + "," + num(cursorCol) + ", the memo's cursor at " +
           num(m.nTop + m.nWinRow) + "," + num(m.nLeft + m.nWinCol);
  if (rows.empty()) return "";
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(m.hText));
  std::string fault;
  for (int r : rows) {
    fault = checkRow(m, text, r);
    if (!fault.empty()) break;
  }
  vmUnlock(m.hText);
  return fault;
}

// The memo's scroll position is where a redraw would leave it, unless the
// redraw has work pending (the keep-row flag) or the window is narrower than
// its pan step (every redraw then pans the other way).
inline std::string checkScrolled(const Memo& m) {
  if (m.lKeepRow != 0 || reference::widthOf(m) < m.nPanCols) return "";
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(m.hText));
  const reference::View x = reference::plainScroll(m, text);
  vmUnlock(m.hText);
  if (x.nTopLine != m.nTopLine || x.nWinRow != m.nWinRow || x.nWinCol != m.nWinCol ||
      x.nLeftCol != m.nLeftCol)
    return "scrolled to line " + num(m.nTopLine) + " row " + num(m.nWinRow) + " column " + num(m.nLeftCol) +
           "+" + num(m.nWinCol) + ", the plain scroll gives " + num(x.nTopLine) + " row " + num(x.nWinRow) +
           " column " + num(x.nLeftCol) + "+" + num(x.nWinCol);
  return "";
}

// The line table against the plain layout, unless the memo says it may keep
// older breaks.
inline std::string checkLaidOut(const Memo& m) {
  if (m.lStaleLines != 0) return "";
  const Snapshot s = snapshotOf(m);
  const int width = m.nLineWidth != 0 ? m.nLineWidth : m.nRight - m.nLeft;
  const std::vector<uint16_t> plain = reference::plainTable(s.text, width, m.nTabWidth, m.nMaxLines);
  for (size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] != s.table[i])
      return "line table entry " + num(static_cast<long>(i)) + " is " + num(s.table[i]) +
             ", the plain layout gives " + num(plain[i]);
  }
  return "";
}

// A search against the plain scan from the memo as it was before the call.
inline std::string checkSearch(const Snapshot& before, const std::vector<qadrel::Value>& args,
                               const qadrel::Value& result, const Memo& after) {
  auto flag = [&](size_t i, bool dflt) { return argAt(args, i).isNil() ? dflt : argAt(args, i).logical; };
  const bool lForward = flag(2, true);
  const bool lCase = flag(3, true);
  const bool lInBlock = flag(4, false);
  const Memo m = before.view();
  reference::InBlock block{};
  const bool inBlock = lInBlock && m.aAnchorPos[0] != kNoPos;
  if (inBlock) {
    const BlockRange range = reference::plainRange(m, cursorLine(m));
    block = {range.start, static_cast<size_t>(range.start) + reference::plainLength(m, range),
             m.aAnchorPos[0] <= m.nCursorPos};
  }
  const reference::Found want = reference::plainSearch(before.text, m.nCursorPos, argAt(args, 1).text,
                                                       lForward, lCase, inBlock ? &block : nullptr);
  if (result.type != qadrel::Type::Logical || result.logical != want.found || after.nCursorPos != want.cursor)
    return "search gives " + shown(result) + " with the cursor at " + num(after.nCursorPos) +
           ", the plain scan " + (want.found ? ".T." : ".F.") + " at " + num(static_cast<long>(want.cursor));
  return "";
}

// The parts of two memos that a pan-free operation must leave alike.
inline std::string panFreeDifference(const Memo& a, const Memo& b) {
  const Snapshot sa = snapshotOf(a);
  const Snapshot sb = snapshotOf(b);
  if (sa.text != sb.text) return "the text";
  if (sa.table != sb.table) return "the line table";
  if (a.nCursorPos != b.nCursorPos) return "the cursor, " + num(a.nCursorPos) + " and " + num(b.nCursorPos);
  if (a.nTopLine != b.nTopLine || a.nWinRow != b.nWinRow) return "the cursor's line";
  if (!std::equal(a.aBookmarks, a.aBookmarks + kBookmarkCount, b.aBookmarks)) return "the bookmarks";
  if (!std::equal(a.aAnchorPos, a.aAnchorPos + kAnchorCount, b.aAnchorPos) ||
      !std::equal(a.aAnchorType, a.aAnchorType + kAnchorCount, b.aAnchorType))
    return "the anchors";
  if (a.lInsert != b.lInsert || a.lChanged != b.lChanged || a.lStaleLines != b.lStaleLines ||
      a.nLineWidth != b.nLineWidth)
    return "the modes";
  return "";
}

}  // namespace fuzz
