#include "nav/words.h"

#include <cstring>

#include "display/render.h"
#include "host/frame.h"
#include "host/host.h"
#include "memo/memo.h"
#include "nav/lines.h"

namespace {

constexpr int kDelimStore = 33;        // bytes the delimiter set can hold
constexpr uint32_t kDelimArgMax = 32;  // longest string qdSetWordDelim takes

// The library-wide word-delimiter set; only the first gDelimCount bytes count.
// Starts as blank , . ? ! ( ) [ ] { } ; : CR LF TAB.
uint8_t gDelims[kDelimStore] = {' ', ',', '.', '?', '!', '(', ')', '[',
                                ']', '{', '}', ';', ':', kCR, kLF, kTab};
int16_t gDelimCount = 16;

// The text as word motion sees it: the byte at pos is a delimiter. The end of
// the text counts as one, so the byte past it is never read.
struct WordScan {
  const uint8_t* text;
  uint16_t len;
  bool delimAt(uint16_t pos) const { return pos >= len || isWordDelim(text[pos]); }
};

WordScan lockScan(const Memo& memo) {
  return {static_cast<const uint8_t*>(vmLock(memo.hText)), memo.nTextLen};
}

// Moves pos back while it is above 0 and its byte's delimiter test equals
// delim; offset 0 itself is never tested.
uint16_t skipBack(const WordScan& scan, uint16_t pos, bool delim) {
  while (pos > 0 && scan.delimAt(pos) == delim) --pos;
  return pos;
}

// Moves pos on while it is inside the text and its byte's test equals delim.
uint16_t skipOn(const WordScan& scan, uint16_t pos, bool delim) {
  while (pos < scan.len && scan.delimAt(pos) == delim) ++pos;
  return pos;
}

// Stores the engines' result, stepping off the LF of a CR LF pair (a set that
// holds CR but not LF, or neither, can stop there), and unlocks.
void settle(Memo& memo, const WordScan& scan, uint16_t pos) {
  memo.nCursorPos = offLineFeed(memo, scan.text, pos);
  vmUnlock(memo.hText);
}

// The stored form of a delimiter string: its bytes, and an LF after each CR
// when the string holds no LF. Returns the stored length, or -1 when that
// needs more than the kDelimStore bytes of out.
int storedDelims(const uint8_t* bytes, uint32_t length, uint8_t* out) {
  const bool addLF = findByte(bytes, kLF, static_cast<uint16_t>(length)) == nullptr;
  int n = 0;
  for (uint32_t i = 0; i < length; ++i) {
    if (n == kDelimStore) return -1;
    out[n++] = bytes[i];
    if (addLF && bytes[i] == kCR) {
      if (n == kDelimStore) return -1;
      out[n++] = kLF;
    }
  }
  return n;
}

// Runs one word motion as a host operation: engine, redraw, tracker update.
void wordMotion(Memo& memo, void (*engine)(Memo&)) {
  engine(memo);
  memoRedraw(memo);
  trackerUpdate(memo);
}

}  // namespace

const uint8_t* findByte(const uint8_t* p, uint8_t c, uint16_t n) {
  if (n == 0) return nullptr;
  return static_cast<const uint8_t*>(std::memchr(p, c, n));
}

bool isWordDelim(uint8_t c) {
  return gDelimCount > 0 && findByte(gDelims, c, static_cast<uint16_t>(gDelimCount)) != nullptr;
}

void skipWordRight(Memo& memo) {
  if (gDelimCount <= 0) {
    memo.nCursorPos = memo.nTextLen;
    return;
  }
  const WordScan scan = lockScan(memo);
  uint16_t pos = skipOn(scan, memo.nCursorPos, false);
  settle(memo, scan, skipOn(scan, pos, true));
}

void skipWordEnd(Memo& memo) {
  if (gDelimCount <= 0) {
    memo.nCursorPos = memo.nTextLen;
    return;
  }
  const WordScan scan = lockScan(memo);
  uint16_t pos = memo.nCursorPos;
  if (pos < scan.len) {
    pos = skipOn(scan, skipOn(scan, pos, true), false);
    if (pos > 0 && scan.delimAt(pos)) --pos;
  }
  settle(memo, scan, pos);
}

void skipWordLeft(Memo& memo) {
  if (gDelimCount <= 0) {
    memo.nCursorPos = 0;
    return;
  }
  const WordScan scan = lockScan(memo);
  uint16_t pos = memo.nCursorPos;
  if (pos > 0) {
    pos = skipBack(scan, skipBack(scan, static_cast<uint16_t>(pos - 1), true), false);
    if (pos > 0) ++pos;
  }
  settle(memo, scan, pos);
}

void skipWordBegin(Memo& memo) {
  if (gDelimCount <= 0) {
    memo.nCursorPos = 0;
    return;
  }
  const WordScan scan = lockScan(memo);
  uint16_t pos = memo.nCursorPos;
  if (pos > 0) {
    pos = skipBack(scan, skipBack(scan, pos, true), false);
    if (scan.delimAt(pos)) ++pos;
  }
  settle(memo, scan, pos);
}

void qdWordRight(Memo& memo) { wordMotion(memo, skipWordRight); }

void qdWordLeft(Memo& memo) { wordMotion(memo, skipWordLeft); }

void qdWordEnd(Memo& memo) { wordMotion(memo, skipWordEnd); }

void qdWordBegin(Memo& memo) { wordMotion(memo, skipWordBegin); }

// Returns the set before the call; a string argument replaces it. A string
// longer than 32 bytes, or one whose added LFs would overflow the store,
// raises 7202 and leaves the set as it was.
void qdSetWordDelim() {
  hostReturnBytes(gDelims, static_cast<size_t>(gDelimCount));
  if (!(hostArgType(1) & kHostCharacter)) return;
  const uint32_t length = hostArgLength(1);
  uint8_t stored[kDelimStore];
  const int count = length > kDelimArgMax ? -1 : storedDelims(hostArgString(1), length, stored);
  if (count < 0) {
    raiseError(kErrArgument, currentOperation());
    return;
  }
  std::memcpy(gDelims, stored, static_cast<size_t>(count));
  gDelimCount = static_cast<int16_t>(count);
}
