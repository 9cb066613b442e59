// Searching a memo's text for a string, forward or backward from the cursor,
// with or without regard to case, in the whole text or inside the block.
#pragma once

#include <cstdint>

struct Memo;

// pos, or pos - 1 when pos is the LF of a CR LF pair of the locked text, so
// that a position placed there rests on the pair's CR.
uint16_t offPairLineFeed(const Memo& memo, const uint8_t* text, uint16_t pos);

// 1 when the findLen bytes at text equal pattern, else 0. Without lCase the
// capitals A-Z compare as their small letters; no other byte is mapped.
int16_t matchBytes(const uint8_t* text, const uint8_t* pattern, uint16_t findLen, bool lCase);

// Looks for pattern from the cursor on (lForward) or back from the byte before
// it, inside the block when lInBlock and one is marked. On a match the cursor
// goes to its first byte (the CR when that is the LF of a pair) and the memo is
// redrawn; returns 1. Returns 0 with nothing changed when there is none.
int16_t searchText(Memo& memo, const uint8_t* pattern, uint16_t findLen, bool lForward, bool lCase,
                   bool lInBlock);

// The builds of the scan, from the one for any processor up: a build runs
// only where the processor has its instructions.
enum class ScanBuild { kBase, kAvx2, kBest };

// Limits the scan to builds up to most (kBest, the default, takes the best
// the processor has). For tests and benchmarks.
void searchUseScan(ScanBuild most);

// Host operation QDSEARCH, template "N,C,.L,.L,.L": handle, pattern, forward
// (default true), case-sensitive (default true), inside the block (default
// false). Returns true when found; updates the column tracker either way.
void qdSearch(Memo& memo);
