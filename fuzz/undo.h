// The undo checks of the operation-sequence driver. Around every call it
// keeps a book of the steps the memo's history records: what the memo was
// before each step and after it (text, cursor, anchors, bookmarks, line
// table, scroll position, the window's cells and the hardware cursor). After
// an undo the memo must be exactly what it was before the step it took back;
// after a redo exactly what it was after the step; after a refused one what
// it was before the call.
//
// The line table, the scroll position and the screen are compared only where
// they can be: the display settings the same as then (window, wrap width,
// marks, tabs, pan step, colours, display on), no table that may keep older
// breaks, and for the screen a single memo on a screen nothing else has
// cleared or painted since.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "behaviour.h"
#include "checks.h"
#include "edit/history.h"

namespace fuzz {

// What a step must bring back.
struct UndoShot {
  std::string text;
  uint16_t cursor = 0;
  std::vector<uint16_t> marks;  // anchor positions and types, then bookmarks
  std::vector<uint16_t> lines;  // the line table's valid entries
  bool stale = false;           // lStaleLines: the table may keep older breaks
  std::string settings;         // the fields the layout and the drawing depend on
  uint16_t topLine = 0;
  int16_t leftCol = 0;
  std::vector<qadrel::Cell> screen;  // the window's cells and the hardware cursor
  bool screenKnown = false;          // the screen shows this memo alone, as it stands
  bool panSwings = false;            // a window narrower than its pan step pans anew at every redraw
  unsigned epoch = 0;                // screen epoch the shot was taken in
};

inline void addBytes(std::string& out, const void* field, size_t size) {
  out.append(static_cast<const char*>(field), size);
}

inline UndoShot undoShot(const Memo& memo, bool alone, unsigned epoch) {
  UndoShot s;
  s.text.assign(static_cast<const char*>(vmLock(memo.hText)), memo.nTextLen);
  vmUnlock(memo.hText);
  s.cursor = memo.nCursorPos;
  s.marks.assign(memo.aAnchorPos, memo.aAnchorPos + kAnchorCount);
  for (int16_t type : memo.aAnchorType) s.marks.push_back(static_cast<uint16_t>(type));
  s.marks.insert(s.marks.end(), memo.aBookmarks, memo.aBookmarks + kBookmarkCount);
  for (uint32_t i = 0; i < memo.nMaxLines + 2u && memo.pLineTable[i] != kNoPos; ++i)
    s.lines.push_back(memo.pLineTable[i]);
  s.stale = memo.lStaleLines != 0;
  const int16_t fields[] = {memo.nLeft,      memo.nTop,     memo.nRight,    memo.nBottom,
                            memo.nLineWidth, memo.nEofMark, memo.nCrMark,   memo.nTabFill,
                            memo.nTabWidth,  memo.nPanCols, memo.nDispCount};
  addBytes(s.settings, fields, sizeof fields);
  addBytes(s.settings, &memo.aColor1, sizeof memo.aColor1);
  addBytes(s.settings, &memo.aColor2, sizeof memo.aColor2);
  s.topLine = memo.nTopLine;
  s.leftCol = memo.nLeftCol;
  s.panSwings = memo.nRight - memo.nLeft + 1 < memo.nPanCols;
  // Cells are compared only while the screen shows the memo as it stands:
  // not after a change that draws nothing until the next redraw, nor once the
  // screen was cleared or another memo painted over the window.
  s.screenKnown = alone && memo.nDispCount == 0 && memo.lRedrawAll == 0 && screenShows(memo);
  s.epoch = epoch;
  if (s.screenKnown) {
    // the window's cells on the screen: a window may be far larger than it
    const int lastRow = std::min<int>(memo.nBottom, qadrel::screenRows() - 1);
    const int lastCol = std::min<int>(memo.nRight, qadrel::screenCols() - 1);
    for (int r = std::max<int>(memo.nTop, 0); r <= lastRow; ++r) {
      for (int c = std::max<int>(memo.nLeft, 0); c <= lastCol; ++c)
        s.screen.push_back(qadrel::screenCell(r, c));
    }
    // the hardware cursor, where the memo's cursor lies on the screen: the
    // runtime leaves it where it was when a redraw would place it off the screen
    const int row = memo.nTop + memo.nWinRow;
    const int col = memo.nLeft + memo.nWinCol;
    qadrel::Cell cursor;
    if (row >= 0 && row < qadrel::screenRows() && col >= 0 && col < qadrel::screenCols()) {
      cursor.ch = static_cast<uint8_t>(qadrel::cursorRow());
      cursor.colour[0] = static_cast<uint8_t>(qadrel::cursorCol());
    }
    s.screen.push_back(cursor);
  }
  return s;
}

inline bool sameCells(const std::vector<qadrel::Cell>& a, const std::vector<qadrel::Cell>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].ch != b[i].ch || a[i].colour != b[i].colour) return false;
  }
  return true;
}

// "" when the memo now (got) is what want was; else what differs. With
// marksOnly only the text, the cursor and the marks are compared.
inline std::string differs(const UndoShot& got, const UndoShot& want, bool marksOnly) {
  if (got.text != want.text)
    return "the text is " + shown(qadrel::Value::character(got.text)) + ", not " +
           shown(qadrel::Value::character(want.text));
  if (got.cursor != want.cursor) return "the cursor is " + num(got.cursor) + ", not " + num(want.cursor);
  if (got.marks != want.marks) return "the anchors or bookmarks differ";
  if (marksOnly || got.settings != want.settings || got.stale || want.stale) return "";
  if (got.lines != want.lines) return "the line table differs";
  if (got.panSwings)
    return got.topLine == want.topLine
               ? ""
               : "the window shows line " + num(got.topLine) + ", not line " + num(want.topLine);
  if (got.topLine != want.topLine || got.leftCol != want.leftCol)
    return "the window shows line " + num(got.topLine) + " column " + num(got.leftCol) + ", not line " +
           num(want.topLine) + " column " + num(want.leftCol);
  if (got.screenKnown && want.screenKnown && got.epoch == want.epoch && !sameCells(got.screen, want.screen))
    return "the window's cells or the hardware cursor differ";
  return "";
}

// The book of one run: the steps of each live memo by their serial numbers.
class UndoBook {
 public:
  // Before a call about memo (null: none), with alone true when it is the
  // only live memo.
  void before(const Memo* memo, bool alone) {
    memo_ = memo;
    if (memo == nullptr) return;
    pre_ = undoShot(*memo, alone, epoch_);
    changes_ = historyChanges(*memo);
    undoId_ = historyUndoId(*memo);
    redoId_ = historyRedoId(*memo);
  }

  // After the call: "" or the finding.
  std::string after(const std::string& symbol, int handle, const qadrel::Value& result, bool alone) {
    if (symbol == "QDCREATE" || symbol == "QDDESTROY") {
      ++epoch_;
      if (symbol == "QDDESTROY" && memo_ != nullptr) steps_.erase(handle);
      return "";
    }
    const Memo* memo = memo_;
    if (memo == nullptr || handleLookup(handle) != memo) return "";
    const UndoShot now = undoShot(*memo, alone, epoch_);
    const bool taken = result.type == qadrel::Type::Logical && result.logical;
    if (symbol == "QDUNDO" || symbol == "QDREDO") {
      const bool undo = symbol == "QDUNDO";
      if (!taken) return differsAs(now, pre_, true, "a refused " + symbol);
      const uint32_t id = undo ? undoId_ : redoId_;
      auto& steps = steps_[handle];
      auto found = steps.find(id);
      if (found == steps.end()) return symbol + " took step " + num(id) + ", which no call recorded";
      if ((undo ? historyRedoId(*memo) : historyUndoId(*memo)) != id)
        return symbol + " left step " + num(id) + " on the wrong side";
      return differsAs(now, undo ? found->second.before : found->second.after, false,
                       symbol + " of step " + num(id));
    }
    if (historyChanges(*memo) != changes_) {
      const uint32_t id = historyUndoId(*memo);
      if (id == 0) return "a step was recorded but undo has none";
      auto& steps = steps_[handle];
      auto found = steps.find(id);
      if (found == steps.end()) {
        steps[id] = {pre_, now};
      } else if (id != undoId_) {
        return "a new step reuses number " + num(id);
      } else {
        found->second.after = now;  // a key merged into the step
      }
    } else if (historyUndoId(*memo) != undoId_ && historyUndoId(*memo) != 0 && symbol != "QDSETUNDO") {
      return "the newest step changed without a step recorded";
    }
    return "";
  }

  // A screen resized or cleared: what it showed before is gone.
  void screenCleared() { ++epoch_; }

 private:
  struct Sides {
    UndoShot before;  // the memo before the step
    UndoShot after;   // and after it
  };

  static std::string differsAs(const UndoShot& got, const UndoShot& want, bool marksOnly,
                               const std::string& what) {
    const std::string diff = differs(got, want, marksOnly);
    return diff.empty() ? "" : what + ": " + diff;
  }

  std::map<int, std::map<uint32_t, Sides>> steps_;  // by handle, by step number
  const Memo* memo_ = nullptr;
  UndoShot pre_;
  uint32_t changes_ = 0;
  uint32_t undoId_ = 0;
  uint32_t redoId_ = 0;
  unsigned epoch_ = 0;
};

}  // namespace fuzz
