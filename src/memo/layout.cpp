#include "memo/layout.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "memo/lanes.h"
#include "memo/memo.h"

namespace {

// Lines re-broken above the last line that starts before the first changed
// byte: that line's predecessor can take a word from it or give one to it.
constexpr uint32_t kResumeBack = 1;

constexpr uint32_t kNeverInStep = 0xFFFFFFFFu;  // sync position of a full layout
constexpr uint32_t kNoSync = 0xFFFFFFFFu;       // syncTail found no old entry to follow
constexpr uint32_t kKeptOld = 512;              // old entries a layout keeps as it overwrites them
constexpr int16_t kWidestWrap = 0x7FFF;         // wrap width that no text needs more lines at

// The CRs and tabs of the text, one bit per byte, 64 bytes to a mask, made
// as a layout reaches them: a layout moves forward through the text, and
// each line looks for its first CR or tab among bits already made.
constexpr uint32_t kChunkBytes = 64;
constexpr uint32_t kMostChunks = (0xFFFFu + kChunkBytes) / kChunkBytes;  // enough for any text
struct CrTabs {
  const uint8_t* text;
  uint32_t len;
  uint32_t first;  // the chunk of mask[0]
  uint32_t made;   // masks made: chunks first to first + made - 1
  uint64_t mask[kMostChunks];
};

void startCrTabs(CrTabs& crTabs, const uint8_t* text, uint32_t len, uint32_t from) {
  crTabs.text = text;
  crTabs.len = len;
  crTabs.first = from / kChunkBytes;
  crTabs.made = 0;
}

// Makes the masks from the next to be made up to chunk k, and up to
// kChunksAhead more that the text holds whole, so that one call serves some
// lines. A CR and a TAB differ only in bit 2, so one compare finds both; the
// bytes of a last chunk that reach past the text are tested one by one.
constexpr uint32_t kChunksAhead = 3;
[[gnu::noinline]] void makeCrTabMasks(CrTabs& crTabs, uint32_t k) {
  const Lanes keep = spreadLanes(static_cast<uint8_t>(~(kCR ^ kTab)));
  const Lanes tabs = spreadLanes(kTab);
  uint32_t at = (crTabs.first + crTabs.made) * kChunkBytes;
  const uint32_t whole = std::min(crTabs.len / kChunkBytes, k + 1 + kChunksAhead) * kChunkBytes;
  for (; at < whole; at += kChunkBytes) {
    crTabs.mask[crTabs.made++] =
        chunkMask(crTabs.text + at, [&](Lanes b) { return (Lanes)((b & keep) == tabs); });
  }
  if (crTabs.first + crTabs.made > k) return;
  uint64_t mask = 0;
  for (uint32_t i = 0; at + i < crTabs.len; ++i) {
    const uint8_t byte = crTabs.text[at + i];
    if (byte == kCR || byte == kTab) mask |= uint64_t{1} << i;
  }
  crTabs.mask[crTabs.made++] = mask;
}

// The mask of chunk k (k at or after first, and starting inside the text),
// made when it is not yet.
inline uint64_t crTabMask(CrTabs& crTabs, uint32_t k) {
  if (k - crTabs.first >= crTabs.made) makeCrTabMasks(crTabs, k);
  return crTabs.mask[k - crTabs.first];
}

// nextCrOrTab from the masks: the first CR or TAB from p on, below most.
uint32_t nextCrOrTab(CrTabs& crTabs, uint32_t p, uint32_t most) {
  while (p < most) {
    const uint32_t k = p / kChunkBytes;
    const uint64_t bits = crTabMask(crTabs, k) >> (p % kChunkBytes);
    if (bits != 0) return std::min(most, p + static_cast<uint32_t>(std::countr_zero(bits)));
    p = (k + 1) * kChunkBytes;
  }
  return most;
}

// Where one line ends: the next line's start, or the text end for the last line.
struct LineBreak {
  uint32_t next;  // start of the next line; the text length for the last line
  bool last;      // the line runs to the end of the text
};

// The widest wrap width whose line and the byte after it fit in two masks,
// and the text a quick break needs from the line start on (the two masks
// and the chunk the second ends in).
constexpr uint32_t kQuickWidth = 2 * kChunkBytes - 1;
constexpr uint32_t kQuickSpan = 3 * kChunkBytes;

// The 64 mask bits from position p on; chunks p / 64 and p / 64 + 1 are made.
uint64_t crTabsFrom(const CrTabs& crTabs, uint32_t p) {
  const uint32_t k = p / kChunkBytes - crTabs.first;
  const uint32_t r = p % kChunkBytes;
  return (crTabs.mask[k] >> r) | ((crTabs.mask[k + 1] << 1) << (kChunkBytes - 1 - r));
}

// Breaks the common lines as lineBreak does, from two masks that start at s
// and the 16 bytes before the wrap point. It takes a wrap width from
// kLaneBytes to kQuickWidth and at least kQuickSpan bytes of text from s on,
// and a line whose first CR or TAB before the wrap point is a CR, or that
// has none there, an ordinary byte at the wrap point and a space among the
// 16 bytes before it (or starts among them). Returns false, leaving line as
// it was, for any other line.
bool quickBreak(CrTabs& crTabs, uint32_t s, int width, LineBreak& line) {
  if (width < static_cast<int>(kLaneBytes) || static_cast<uint32_t>(width) > kQuickWidth ||
      s + kQuickSpan > crTabs.len) {
    return false;
  }
  const uint32_t ready = (s + kChunkBytes) / kChunkBytes + 1;  // the last chunk crTabsFrom reads
  if (ready - crTabs.first >= crTabs.made) makeCrTabMasks(crTabs, ready);
  const uint8_t* text = crTabs.text;
  const uint32_t w = static_cast<uint32_t>(width);
  const uint32_t reach = s + w;
  const uint64_t low = crTabsFrom(crTabs, s) & (w < kChunkBytes ? (uint64_t{1} << w) - 1 : ~uint64_t{0});
  const uint64_t high =
      w < kChunkBytes ? 0 : crTabsFrom(crTabs, s + kChunkBytes) & ((uint64_t{1} << (w - kChunkBytes)) - 1);
  if ((low | high) != 0) {  // the line's first CR or TAB
    const uint32_t p = low != 0 ? s + static_cast<uint32_t>(std::countr_zero(low))
                                : s + kChunkBytes + static_cast<uint32_t>(std::countr_zero(high));
    if (text[p] != kCR) return false;
    line = {p + 1 + (text[p + 1] == kLF ? 1u : 0u), false};
    return true;
  }
  const uint8_t atWrap = text[reach];
  if (atWrap == kSpace || atWrap == kCR || atWrap == kTab) return false;
  const uint32_t from = reach - kLaneBytes;
  uint32_t blanks = laneMask((Lanes)(loadLanes(text + from) == spreadLanes(kSpace)));
  if (s > from) blanks &= ~0u << (s - from);
  if (blanks != 0) {
    line = {from + kLaneBytes - static_cast<uint32_t>(std::countl_zero(blanks << kLaneBytes)), false};
  } else if (s >= from) {
    line = {reach, false};  // one word fills the line and is split at the wrap point
  } else {
    return false;
  }
  return true;
}

// Breaks the line that starts at s by the wrap rules: bytes fit while their end
// column is at most width (none fits when width < 1); spaces at the wrap point
// stay on the line however many; a word that does not fit moves to the next
// line whole unless it is the line's only word, which is split where it stops
// fitting; a CR, with its LF, ends the line. Looks at nothing before s.
//
// Up to the first CR or TAB every byte is one column wide, so the first byte
// that does not fit stands width bytes on unless one of them comes first;
// only from there are columns counted byte by byte.
LineBreak lineBreak(CrTabs& crTabs, uint32_t s, int width, int tabWidth) {
  LineBreak quick;
  if (quickBreak(crTabs, s, width, quick)) return quick;
  const uint8_t* text = crTabs.text;
  const uint32_t len = crTabs.len;
  const uint32_t reach = width > 0 ? std::min<uint32_t>(len, s + static_cast<uint32_t>(width)) : s;
  uint32_t p = nextCrOrTab(crTabs, s, reach);
  int col = static_cast<int>(p - s);
  while (p < reach && p < len && text[p] != kCR) {
    col = nextColumn(col, text[p], tabWidth);
    if (col > width) break;
    ++p;
  }
  while (p < len && text[p] == kSpace) ++p;
  if (p < len && text[p] != kCR) {
    const uint32_t stop = p;
    while (p > s && text[p - 1] != kSpace && text[p - 1] != kTab) --p;
    if (p == s) p = stop;
  }
  if (p >= len) return {len, true};
  if (text[p] == kCR) {
    ++p;
    if (p < len && text[p] == kLF) ++p;
  }
  return {p, false};
}

// Adds delta to entry n and every entry after it up to the first kNoPos or the
// table's end; returns the index where it stopped.
uint32_t shiftTail(uint16_t* table, uint32_t size, uint32_t n, int32_t delta) {
  for (; n < size && table[n] != kNoPos; ++n) table[n] = static_cast<uint16_t>(table[n] + delta);
  return n;
}

// Index of the first entry from `from` on that is not below pos. Valid entries
// increase and kNoPos (above every offset) fills the rest, so the table is
// sorted throughout.
uint32_t firstEntryAtOrAfter(const uint16_t* table, uint32_t from, uint32_t size, uint32_t pos) {
  uint32_t lo = from;
  uint32_t hi = size;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (table[mid] < pos)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// The old entries a layout has overwritten, the last kKeptOld of them: old
// entry i is kept[i % kKeptOld], for first <= i below the next entry to fill.
struct OldEntries {
  uint32_t first;  // the first entry the layout fills
  uint16_t kept[kKeptOld];
};

// Old entry n + d (d > 0) equals the new entry n: the d old lines from n on
// are gone, and the old entries from n + d on, moved by delta, are the rest of
// the table. Returns the valid entry count.
uint32_t pullTail(uint16_t* table, uint32_t size, uint32_t n, uint32_t d, int32_t delta) {
  uint32_t k = n;
  for (; k + d < size && table[k + d] != kNoPos; ++k) table[k] = static_cast<uint16_t>(table[k + d] + delta);
  const uint32_t valid = k;
  for (; k < size && table[k] != kNoPos; ++k) table[k] = kNoPos;
  return valid;
}

// Old entry n - d (d > 0, kept in old) equals the new entry n: d lines are new,
// and the old entries from n - d on, moved by delta, are the rest of the table,
// as far as it reaches. Returns the valid entry count (size when the rest does
// not fit).
uint32_t pushTail(uint16_t* table, uint32_t size, uint32_t n, uint32_t d, int32_t delta,
                  const OldEntries& old) {
  uint32_t keptValid = 0;  // old entries n - d ... that are lines; all d of them unless the old table ended
  while (keptValid < d && old.kept[(n - d + keptValid) % kKeptOld] != kNoPos) ++keptValid;
  uint32_t end = n;
  while (keptValid == d && end < size && table[end] != kNoPos) ++end;
  const uint32_t valid = std::min(size, n + keptValid + (end - n));
  for (uint32_t k = valid; k-- > n + d;) table[k] = static_cast<uint16_t>(table[k - d] + delta);
  for (uint32_t t = 0; t < keptValid && n + t < valid; ++t) {
    table[n + t] = static_cast<uint16_t>(old.kept[(n - d + t) % kKeptOld] + delta);
  }
  return valid;
}

// When new entry n is next (past the edited bytes, before the text end) and
// an old entry equals next - delta, the rest of the text breaks as that old
// line and those after it did, moved by delta: the tail is moved instead of
// recomputed. The old entry is looked for at index n, after it (lines gone)
// and among the kept ones before it (lines added). Returns the valid entry
// count, or kNoSync when no old entry matches.
uint32_t syncTail(uint16_t* table, uint32_t size, uint32_t n, uint32_t next, int32_t delta,
                  const OldEntries& old) {
  const int32_t target = static_cast<int32_t>(next) - delta;
  if (target < 0 || target >= kNoPos) return kNoSync;
  if (table[n] == target) return shiftTail(table, size, n, delta);
  const uint32_t after = firstEntryAtOrAfter(table, n, size, static_cast<uint32_t>(target));
  if (after < size && table[after] == target) return pullTail(table, size, n, after - n, delta);
  uint32_t lo = std::max(old.first, n > kKeptOld ? n - kKeptOld : 0);
  uint32_t hi = n;
  while (lo < hi) {  // the kept entries rise with their index
    const uint32_t mid = lo + (hi - lo) / 2;
    if (old.kept[mid % kKeptOld] < target)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < n && old.kept[lo % kKeptOld] == target) return pushTail(table, size, n, n - lo, delta, old);
  return kNoSync;
}

// Lays lines out from the line starting at s, filling entries from n on.
// Past syncFrom the tail may be moved instead of recomputed (syncTail).
// Returns the valid entry count.
uint32_t layoutFrom(Memo& memo, const uint8_t* text, uint32_t n, uint32_t s, uint32_t syncFrom,
                    int32_t delta) {
  uint16_t* const table = memo.pLineTable;
  const uint32_t size = memo.nMaxLines + 2u;
  const uint32_t len = memo.nTextLen;
  const int width = wrapWidth(memo);
  const int tabWidth = memo.nTabWidth;
  OldEntries old;
  old.first = n;
  CrTabs crTabs;
  startCrTabs(crTabs, text, len, s);
  while (n < size) {
    const LineBreak line = lineBreak(crTabs, s, width, tabWidth);
    if (line.last) {
      table[n++] = static_cast<uint16_t>(len);
      break;
    }
    if (line.next >= syncFrom && line.next < len) {
      const uint32_t valid = syncTail(table, size, n, line.next, delta, old);
      if (valid != kNoSync) return valid;
    }
    old.kept[n % kKeptOld] = table[n];
    table[n++] = static_cast<uint16_t>(line.next);
    s = line.next;
  }
  for (uint32_t i = n; i < size && table[i] != kNoPos; ++i) table[i] = kNoPos;
  return n;
}

}  // namespace

// Sixteen bytes are tested at a time: a byte is a CR or a TAB exactly when it
// equals 9 once bit 2 is cleared. The last bytes, when fewer than sixteen
// remain of a stretch of at least sixteen, are tested by the sixteen that end
// at most, the earlier of which are known to hold none.
uint32_t nextCrOrTab(const uint8_t* text, uint32_t p, uint32_t most) {
  const Lanes keep = spreadLanes(static_cast<uint8_t>(~(kCR ^ kTab)));
  const Lanes tabs = spreadLanes(kTab);
  const auto crTabsAt = [&](uint32_t at) { return laneMask((Lanes)((loadLanes(text + at) & keep) == tabs)); };
  if (p + kLaneBytes > most) {
    while (p < most && text[p] != kCR && text[p] != kTab) ++p;
    return p;
  }
  for (; p + kLaneBytes <= most; p += kLaneBytes) {
    const uint32_t bits = crTabsAt(p);
    if (bits != 0) return p + static_cast<uint32_t>(std::countr_zero(bits));
  }
  if (p == most) return most;
  const uint32_t bits = crTabsAt(most - kLaneBytes);
  return bits != 0 ? most - kLaneBytes + static_cast<uint32_t>(std::countr_zero(bits)) : most;
}

int nextColumn(int col, uint8_t byte, int tabWidth) {
  if (byte != kTab) return col + 1;
  if (tabWidth < 1) tabWidth = 1;
  return col + tabWidth - ((col + 1) % tabWidth);
}

int wrapWidth(const Memo& memo) {
  if (memo.nLineWidth != 0) return memo.nLineWidth;
  return static_cast<int>(memo.nRight) - static_cast<int>(memo.nLeft);
}

// The incremental path, after an edit whose first changed offset is c. The
// edit is found from the cursor, not from nTopLine + nWinRow (stale after a
// block was replaced above the cursor's line): a deletion leaves the cursor on
// c; an insertion of delta bytes leaves it on c or c + delta. The result is the
// table a full layout gives, provided the old table was the full layout of the
// text before the edit, for two reasons:
//
// 1. Breaking the line at entry i looks at no offset beyond entry i + 2 (tests
//    against the text end included). When the scan stops on a blank or a CR,
//    looking ends where the next line starts (or on the LF it takes). When it
//    stops inside a word, the word starts line i + 1 and fits there up to the
//    stop, so line i + 1 ends at the stop or later. So with t the last line
//    starting before c, the lines before t - 1 look at unchanged bytes only
//    and keep their breaks: the layout resumes at line t - 1.
// 2. A break depends only on the line's start and the bytes after it. A new
//    line start s' past the edited bytes that equals an old entry m plus
//    delta opens the same remaining text that old line m did, so every later
//    line breaks as before, shifted by delta, at an index moved by the number
//    of lines the edit added (m < n) or removed (m > n).
uint32_t layout(Memo& memo, const uint8_t* text, int32_t delta) {
  memo.lRedrawAll = 1;
  uint16_t* const table = memo.pLineTable;
  if (delta == 0 || memo.lStaleLines) {
    memo.lStaleLines = 0;
    table[0] = 0;
    return layoutFrom(memo, text, 1, 0, kNeverInStep, 0);
  }
  const uint32_t size = memo.nMaxLines + 2u;
  const uint32_t cursor = memo.nCursorPos < memo.nTextLen ? memo.nCursorPos : memo.nTextLen;
  const uint32_t editLow = delta > 0 ? (cursor > static_cast<uint32_t>(delta) ? cursor - delta : 0) : cursor;
  const uint32_t syncFrom = delta > 0 ? cursor + delta : cursor;
  // Entries before `below` are line starts before editLow; t is below - 1.
  const uint32_t below = firstEntryAtOrAfter(table, 0, size, editLow);
  const uint32_t resume = below > kResumeBack + 1 ? below - 1 - kResumeBack : 0;
  table[0] = 0;
  return layoutFrom(memo, text, resume + 1, table[resume], syncFrom, delta);
}

// The line end that closed the last kept line goes with the lines after it:
// a CR LF, or a lone CR (a text cut at capacity right after it), which would
// otherwise open one more, empty, line. A fresh full layout then makes the
// table that of the shortened text also where a width below 1 filled it with
// empty lines.
void cutToMaxLines(Memo& memo, const uint8_t* text) {
  uint16_t end = memo.pLineTable[memo.nMaxLines];
  if (end >= 2 && text[end - 1] == kLF)
    end = static_cast<uint16_t>(end - 2);
  else if (end >= 1 && text[end - 1] == kCR)
    end = static_cast<uint16_t>(end - 1);
  memo.nTextLen = end;
  layout(memo, text, 0);
}

// The text fitted at the width of every line of its table, and a line laid out
// wider from a start no sooner ends no sooner: columns only fall when a line
// starts later, and a word that fitted still fits. So the widest layout needs
// no more lines than the table had.
void layoutUnchanged(Memo& memo, const uint8_t* text) {
  if (layout(memo, text, 0) <= memo.nMaxLines + 1u) return;
  const int16_t width = memo.nLineWidth;
  memo.nLineWidth = kWidestWrap;
  layout(memo, text, 0);
  memo.nLineWidth = width;
  memo.lStaleLines = 1;
}
