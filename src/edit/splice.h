// The one primitive that changes the text's length, the rules by which
// bookmarks and anchors follow an insertion, a removal and the undo of an
// insertion at the cursor, and the cursor-line upkeep around a re-layout.
#pragma once

#include <cstdint>

#include "memo/memo.h"

// Removes nDelete bytes at pos (a count above nTextLen is cut to nTextLen),
// then opens nInsert bytes there (cut to the free room) and copies them from
// source unless it is null. Sets lChanged; returns |removed - inserted|. A
// stretch outside the text (16156) or a point past its end (16157) ends the program.
uint16_t spliceText(Memo& memo, uint16_t nDelete, uint16_t nInsert, uint8_t* text, const uint8_t* source,
                    uint16_t pos);

// The cursor, its window row, the scroll position and the marks as they
// stand: what an edit taken back, or a step of the history, puts back.
struct MarkSnapshot {
  uint16_t cursor;                     // nCursorPos
  int16_t winRow;                      // nWinRow
  uint16_t topLine;                    // nTopLine
  int16_t leftCol;                     // nLeftCol
  uint16_t bookmarks[kBookmarkCount];  // aBookmarks
  uint16_t anchorPos[kAnchorCount];    // aAnchorPos
  int16_t anchorType[kAnchorCount];    // aAnchorType
};
MarkSnapshot takeSnapshot(const Memo& memo);
void putBack(Memo& memo, const MarkSnapshot& snap);
// Whether two snapshots hold the same values (the record has no padding).
bool sameSnapshot(const MarkSnapshot& a, const MarkSnapshot& b);

// Moves the bookmarks that lie after the cursor by delta; when delta is
// negative none moves to before the cursor. Bookmarks at the cursor stay.
void shiftBookmarks(Memo& memo, int32_t delta);

// The insertion rule for count bytes going in at the cursor: the bookmarks
// after it, and the top anchor when it lies after it, move on by count.
void followInsertion(Memo& memo, uint16_t count);
// Undo of an insertion of count bytes at the cursor: every bookmark and the
// top anchor go back to where they were before followInsertion.
void followUndo(Memo& memo, uint16_t count);
// The removal rule for count bytes going at the cursor: every anchor in use
// and every bookmark after it moves back by count, none to before the cursor.
void followRemoval(Memo& memo, uint16_t count);

// What removeText did.
struct Removed {
  uint16_t count;  // bytes removed; 0 when nothing was removed or it was all put back
  bool refused;    // the line limit made the removal be put back
};

// Removes count bytes at pos (count <= nTextLen - pos) with the cursor moved
// to pos and the removal rule applied (popTop also pops the top anchor, as a
// removed block does), then lays the lines out with the cursor's line
// current. When the shorter text would need more
// than nMaxLines lines (a word that wraps anew can make it so), bytes,
// marks, cursor and table are put back as they were.
Removed removeText(Memo& memo, uint8_t* text, uint16_t pos, uint16_t count, bool popTop);

// count, plus one when a stretch of count bytes at pos would end between a
// CR and its LF (so that removing it never leaves a lone LF).
uint32_t wholePairs(const Memo& memo, const uint8_t* text, uint32_t pos, uint32_t count);

// Makes nTopLine + nWinRow name the line that holds the cursor in the current
// line table, without scrolling: nWinRow may lie outside the window until the
// next redraw places it.
void seatCursorLine(Memo& memo);
