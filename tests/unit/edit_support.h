// Helpers the editing tests share: the memo's text, seating the cursor,
// setting marks and a trace of what an operation painted. The invariant check
// after every editing case is expectSound of support.h with every check on:
// editing keeps the line table a full layout after every call, overwrite
// typing included.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "display/render.h"
#include "mark/anchor.h"
#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

namespace edit_support {

using testing_support::ScopedMemo;

// The memo's text as it stands.
inline std::string textOf(const Memo& memo) {
  const char* text = static_cast<const char*>(vmLock(memo.hText));
  std::string out(text, memo.nTextLen);
  vmUnlock(memo.hText);
  return out;
}

// Puts the cursor at pos as a cursor placement does: redraw, then the tracker
// set to the cursor's window column (turned on if it was off).
inline void seat(const ScopedMemo& m, uint16_t pos) {
  testing_support::placeCursor(*m, pos);
  m->nWantCol = m->nWinCol;
}

// Pushes an anchor of the given type at pos; the cursor goes back where it was.
inline void anchorAt(const ScopedMemo& m, uint16_t pos, int16_t type) {
  uint16_t cursor = m->nCursorPos;
  m->nCursorPos = pos;
  pushAnchor(*m, type);
  m->nCursorPos = cursor;
}

// Sets bookmarks 0, 1, ... to the given offsets.
inline void setBookmarks(const ScopedMemo& m, const std::vector<uint16_t>& marks) {
  for (size_t i = 0; i < marks.size(); ++i) m->aBookmarks[i] = marks[i];
}

inline std::vector<uint16_t> bookmarksOf(const Memo& memo, size_t count) {
  return std::vector<uint16_t>(memo.aBookmarks, memo.aBookmarks + count);
}

// What one operation did on the screen.
struct Traced {
  qadrel::Value result;
  std::set<int> rows;   // screen rows written
  int allocations = 0;  // hostAlloc calls
  bool painted() const { return !rows.empty(); }
};

// The rows written and the allocations made in a service trace.
inline void readTrace(Traced& out, const std::vector<std::string>& trace) {
  for (const std::string& entry : trace) {
    int row = 0;
    int col = 0;
    unsigned long count = 0;
    if (std::sscanf(entry.c_str(), "termWriteAt %d %d %lu", &row, &col, &count) == 3) out.rows.insert(row);
    if (entry.rfind("hostAlloc ", 0) == 0) ++out.allocations;
  }
}

// Calls op with the handle and args and records what it wrote and allocated.
inline Traced callTraced(const ScopedMemo& m, const std::string& op, std::vector<qadrel::Value> args = {}) {
  qadrel::runtime::traceStart();
  Traced out{m.call(op, std::move(args)), {}};
  readTrace(out, qadrel::runtime::traceStop());
  return out;
}

// What a redraw of the cursor's row alone writes and allocates.
inline Traced rowRedrawTraced(const ScopedMemo& m) {
  m->lRedrawAll = 0;
  qadrel::runtime::traceStart();
  memoRedraw(*m);
  Traced out;
  readTrace(out, qadrel::runtime::traceStop());
  return out;
}

// The screen rows top..bottom as characters.
inline std::vector<std::string> screenRows(int top, int bottom) {
  std::vector<std::string> rows;
  for (int r = top; r <= bottom; ++r) rows.push_back(qadrel::screenRow(r));
  return rows;
}

// "abcdefgh " repeated: with a wrap width of 19 every line holds two words
// (18 bytes); one or two characters more or less change no break.
inline std::string eightLetterWords(size_t bytes) {
  std::string text;
  while (text.size() + 9 <= bytes) text += "abcdefgh ";
  return text;
}

// Readable bytes for failure messages: CR and LF spelled out.
inline std::string shown(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r')
      out += "<CR>";
    else if (c == '\n')
      out += "<LF>";
    else if (c == '\t')
      out += "<TAB>";
    else
      out += c;
  }
  return out;
}

}  // namespace edit_support
