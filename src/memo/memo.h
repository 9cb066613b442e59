// The memo record: one editable text with its buffer, line table, cursor,
// window, anchors, bookmarks, colours and display settings. Fields keep the
// order and widths of the saved-state image, which is written field by field.
#pragma once

#include <cstdint>

#include "host/host.h"

constexpr uint16_t kNoPos = 0xFFFF;    // "none" in the line table, bookmarks and anchors
constexpr int16_t kTrackerOff = -999;  // nWantCol value: the column tracker is off
constexpr int kBookmarkCount = 32;
constexpr int kAnchorCount = 8;
constexpr uint16_t kMaxBuffSize = 65500;   // largest text buffer
constexpr uint16_t kMaxLineLimit = 32765;  // largest line limit

constexpr uint8_t kTab = 9;
constexpr uint8_t kLF = 10;
constexpr uint8_t kCR = 13;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kSoftCR = 141;

struct History;

struct Memo {
  int16_t nLeft;                        // screen column of the window's left edge
  int16_t nTop;                         // screen row of the window's top edge
  int16_t nRight;                       // screen column of the right edge (inclusive)
  int16_t nBottom;                      // screen row of the bottom edge (inclusive)
  int16_t nLineWidth;                   // wrap width; 0 means nRight - nLeft
  uint16_t nCursorPos;                  // cursor offset, 0..nTextLen
  int16_t nWinRow;                      // cursor row in the window
  int16_t nWinCol;                      // cursor column in the window
  int16_t lKeepRow;                     // next scroll-into-view keeps the cursor's window row
  int16_t nWantCol;                     // column vertical motion aims at; kTrackerOff = off
  int16_t nEofMark;                     // character drawn after the end of the text
  int16_t nCrMark;                      // character drawn for a hard line end
  int16_t nTabFill;                     // character drawn in a tab's first cell
  uint16_t nBuffSize;                   // buffer capacity in bytes, 1..kMaxBuffSize
  uint16_t* pLineTable;                 // nMaxLines + 2 line starts; kNoPos after the end
  uint16_t nMaxLines;                   // line limit, 1..kMaxLineLimit
  uint16_t hText;                       // virtual-memory handle of the text buffer
  uint16_t nTextLen;                    // text length, 0..nBuffSize
  int16_t lChanged;                     // 1 once the text was edited
  int16_t lInsert;                      // 1 insert mode, 0 overwrite mode
  int16_t nTabWidth;                    // tab stop width
  uint16_t aBookmarks[kBookmarkCount];  // bookmark offsets; kNoPos = free
  uint16_t aAnchorPos[kAnchorCount];    // anchor stack, entry 0 on top; kNoPos = empty
  int16_t aAnchorType[kAnchorCount];    // block type of each anchor; -1 = empty
  uint16_t nTopLine;                    // first line shown in the window
  int16_t nPanCols;                     // horizontal pan step
  int16_t nLeftCol;                     // first text column shown
  ColourPair aColor1;                   // text colour
  ColourPair aColor2;                   // block colour
  int16_t lRedrawAll;                   // next draw repaints the whole window
  int16_t nDispCount;                   // display suspension count; drawn only at 0
  int16_t lStaleLines;                  // the table may keep older breaks; the next layout is a full one
  History* pHistory;                    // steps that undo and redo take; null records nothing
  uint32_t nRedraws;                    // redraws so far: typed keys with none between them merge
};

// The cursor's line index as of the last scroll-into-view.
inline uint16_t cursorLine(const Memo& memo) { return static_cast<uint16_t>(memo.nTopLine + memo.nWinRow); }
