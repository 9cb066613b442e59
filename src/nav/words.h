// Word motion and the library-wide word-delimiter set.
#pragma once

#include <cstdint>

struct Memo;

// Each sets only nCursorPos (locking the text itself); no redraw, no tracker
// update. None leaves the cursor on the LF of a CR LF pair (a stop there moves
// back onto the CR), and the end of the text counts as a delimiter.
void skipWordRight(Memo& memo);  // to the first character of the next word, or nTextLen
void skipWordEnd(Memo& memo);    // to the last character of the word at or after the cursor
void skipWordLeft(Memo& memo);   // to the first character of the previous (or current) word
void skipWordBegin(Memo& memo);  // to the first character of the current word

// The first of the n bytes at p equal to c, or null.
const uint8_t* findByte(const uint8_t* p, uint8_t c, uint16_t n);
// True when c is one of the current word delimiters.
bool isWordDelim(uint8_t c);

// Host operations: QDWORDRIGH, QDWORDLEFT, QDWORDEND, QDWORDBEGI (template "N"),
// and QDSETWORDD ".C", which returns the delimiter set before the call and
// replaces it with a string of at most 32 bytes (an LF is stored after each CR
// when the string has none; 7202 when that needs more than 33 bytes).
void qdWordRight(Memo& memo);
void qdWordLeft(Memo& memo);
void qdWordEnd(Memo& memo);
void qdWordBegin(Memo& memo);
void qdSetWordDelim();
