// The saved state of a memo: a 166-byte image of its record, written field by
// field (16-bit fields little-endian, colour records byte for byte), and
// putting a memo back into such a state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "memo/memo.h"

constexpr size_t kStateSize = 166;  // length of a state image in bytes

// The fields a restore takes from a state image, as read from it.
struct SavedState {
  int16_t nLeft;  // window edges
  int16_t nTop;
  int16_t nRight;
  int16_t nBottom;
  int16_t nLineWidth;                   // wrap width; 0 means the window's
  uint16_t nCursorPos;                  // cursor offset
  int16_t nWinRow;                      // cursor row in the window
  int16_t nWinCol;                      // cursor column in the window; also the new nWantCol
  int16_t lKeepRow;                     // keep-row flag for the next scroll-into-view
  int16_t nEofMark;                     // end-of-text mark
  int16_t nCrMark;                      // hard line end mark
  int16_t nTabFill;                     // tab mark
  int16_t lInsert;                      // insert mode flag
  int16_t nTabWidth;                    // tab stop width
  uint16_t aBookmarks[kBookmarkCount];  // bookmark offsets; kNoPos = free
  uint16_t nAnchorPos;                  // the top anchor's offset; kNoPos = no block
  int16_t nAnchorType;                  // the top anchor's block type
  uint16_t nTopLine;                    // first line shown
  int16_t nPanCols;                     // horizontal pan step
  int16_t nLeftCol;                     // first text column shown
  ColourPair aColor1;                   // text colour
  ColourPair aColor2;                   // block colour
};

// Writes the state image of memo into image (kStateSize bytes). The line
// table's address and the buffer's handle are written as zeros.
void saveState(const Memo& memo, uint8_t* image);

// Reads the restorable fields of the kStateSize bytes at image into state.
void readState(const uint8_t* image, SavedState& state);

// Puts memo into state: window, wrap width, marks, modes, scroll position,
// colours, cursor, the top anchor and bookmarks that lie within the text, then
// redraws. Returns 0, or -1 with the memo untouched when the saved cursor lies
// beyond the text or the text would need more than nMaxLines lines. Expects
// ordered window edges and a tab width and pan step of at least 1.
int restoreState(Memo& memo, const SavedState& state);

// Host operation QDSAVEMEMO, template "N": returns the memo's state image.
void qdSaveMemo(Memo& memo);
// Host operation QDRESTMEMO, template "N,C": restores a state image; returns 0,
// or -1 when refused. Error 7202 for a string not kStateSize bytes long or a
// tab width or pan step below 1, 7203 for window edges out of order.
void qdRestMemo(Memo& memo);
