// Creating memos from host arguments and taking them apart again.
#pragma once

#include <cstdint>

struct Memo;

// Host operation QDCREATE, template "N,N,N,N,C,N,N,.L,C": returns the new
// memo's handle, -1 when it cannot be made, NIL when the arguments are refused.
void qdCreate();
// Host operation QDDESTROY, template "N": frees the memo and its handle.
void qdDestroy(Memo& memo);

// What a new memo is made from: the accepted arguments of the create call.
struct MemoSetup {
  int16_t nTop;   // window edges, inclusive, nTop <= nBottom
  int16_t nLeft;  // and nLeft <= nRight
  int16_t nBottom;
  int16_t nRight;
  const uint8_t* pText;     // initial text, any line ends, owned by the caller
  uint32_t nTextBytes;      // its length in bytes
  uint16_t nBuffSize;       // buffer capacity, 1..kMaxBuffSize
  uint16_t nMaxLines;       // line limit, 1..kMaxLineLimit
  bool lDisplay;            // false: created with display suspended
  const uint8_t* pColours;  // colour text "text pair,block pair", owned by the caller
  uint32_t nColourBytes;    // its length in bytes
};

// Fills a new record from setup: its text buffer (the text normalised, cut at
// the capacity and then at the line limit), line table, fields and colours.
// False, with nothing allocated, when the host has no text buffer to give.
bool memoInit(Memo& memo, const MemoSetup& setup);

// Frees the text buffer and the line table of a record; a locked buffer is an
// internal fault.
void memoRelease(Memo& memo);
