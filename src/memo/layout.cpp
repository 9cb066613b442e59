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

// The CRs and tabs and the spaces of the text, one bit per byte, 64 bytes to
// a mask, made as a layout reaches them: a layout moves forward through the
// text, and each line reads the bits from its start to its wrap point. The
// masks of the last kRingChunks chunks made are kept. The chunks made reach
// at most kLaterBatch + 2 past the last one a line reads, so its first one is
// still kept for a wrap width up to kQuickMost.
constexpr uint32_t kChunkBytes = kMaskChunk;
constexpr uint32_t kRingChunks = 64;
constexpr uint32_t kFirstBatch = 4;   // chunks made at the first call, few for a layout of a few lines
constexpr uint32_t kLaterBatch = 16;  // chunks made at each later one
constexpr uint32_t kQuickMost = (kRingChunks - kLaterBatch - 4) * kChunkBytes;
enum : uint32_t { kCrTabClass, kSpaceClass, kClassCount };
// A CR and a TAB differ only in bit 2, so one class holds both.
constexpr ByteClass kLineClasses[kClassCount] = {{static_cast<uint8_t>(~(kCR ^ kTab)), kTab}, {0xFF, kSpace}};

struct LineMasks {
  const uint8_t* text;
  uint32_t len;
  uint32_t batch;                           // chunks the next call makes beyond the one asked for
  uint64_t mask[kClassCount][kRingChunks];  // chunk k at k % kRingChunks
};

// Where a layout stands in the masks; kept apart from them, so that it stays
// in registers.
struct MaskState {
  uint32_t made;   // chunks up to made - 1 are made
  uint32_t crTab;  // the first CR or TAB from some line start before on, or the end of the chunks made then
};

MaskState startMasks(LineMasks& masks, const uint8_t* text, uint32_t len, uint32_t from) {
  masks.text = text;
  masks.len = len;
  masks.batch = kFirstBatch;
  return {from / kChunkBytes, from};
}

// Makes the masks from chunk made up to chunk k (which starts inside the
// text), and up to batch more that the text holds whole; returns the chunks
// made now. The bytes of a last chunk that reach past the text are tested
// one by one.
[[gnu::noinline]] uint32_t makeMasks(LineMasks& masks, uint32_t made, uint32_t k) {
  const uint32_t whole = std::min(masks.len / kChunkBytes, k + 1 + masks.batch);
  masks.batch = kLaterBatch;
  while (made < whole) {
    const uint32_t slot = made % kRingChunks;
    const uint32_t chunks = std::min({whole - made, kRingChunks - slot, kMostMaskChunks});
    classMasks(masks.text + made * kChunkBytes, chunks, kLineClasses, kClassCount, &masks.mask[0][slot],
               kRingChunks);
    made += chunks;
  }
  if (made > k) return made;
  uint64_t crTabs = 0;
  uint64_t spaces = 0;
  const uint32_t at = made * kChunkBytes;
  for (uint32_t i = 0; at + i < masks.len; ++i) {
    const uint8_t byte = masks.text[at + i];
    if (byte == kCR || byte == kTab) crTabs |= uint64_t{1} << i;
    if (byte == kSpace) spaces |= uint64_t{1} << i;
  }
  masks.mask[kCrTabClass][made % kRingChunks] = crTabs;
  masks.mask[kSpaceClass][made % kRingChunks] = spaces;
  return made + 1;
}

// The steps of a quick break below are forced inline: they make up the loop
// of quickLines, where each line waits on the one before.

// The masks of chunk k, made before (k below the chunks made, and no more
// than kRingChunks below).
inline __attribute__((always_inline)) uint64_t maskOf(const LineMasks& masks, uint32_t k, uint32_t c) {
  return masks.mask[c][k % kRingChunks];
}

// The first CR or TAB from s on among the made chunks; the end of the last
// of them when none is.
inline __attribute__((always_inline)) uint32_t firstCrTab(const LineMasks& masks, uint32_t made, uint32_t s) {
  uint32_t k = s / kChunkBytes;
  uint64_t bits = maskOf(masks, k, kCrTabClass) & (~uint64_t{0} << (s % kChunkBytes));
  while (bits == 0) {
    if (++k == made) return k * kChunkBytes;
    bits = maskOf(masks, k, kCrTabClass);
  }
  return k * kChunkBytes + static_cast<uint32_t>(std::countr_zero(bits));
}

// The position after the last space from s on below e (s below e), or e
// when none is.
inline __attribute__((always_inline)) uint32_t afterLastSpace(const LineMasks& masks, uint32_t s,
                                                              uint32_t e) {
  constexpr uint32_t kTopBit = kChunkBytes - 1;
  uint32_t k = (e - 1) / kChunkBytes;
  uint64_t bits = maskOf(masks, k, kSpaceClass) << (kTopBit - (e - 1) % kChunkBytes);
  uint32_t top = e - 1;  // the position of the top bit of bits
  while (bits == 0) {
    if (k * kChunkBytes <= s) return e;
    bits = maskOf(masks, --k, kSpaceClass);
    top = k * kChunkBytes + kTopBit;
  }
  const uint32_t p = top - static_cast<uint32_t>(std::countl_zero(bits));
  return p >= s ? p + 1 : e;
}

// Where one line ends: the next line's start, or the text end for the last line.
struct LineBreak {
  uint32_t next;  // start of the next line; the text length for the last line
  bool last;      // the line runs to the end of the text
};

// p + 1: the position after a CR at p that no LF follows. Out of line, so
// that the test for the LF is a jump, which the processor guesses, rather
// than a step every line waits on.
[[gnu::noinline]] uint32_t afterLoneCr(uint32_t p) { return p + 1; }

// The position after a CR at p and the LF after it, if any.
inline __attribute__((always_inline)) uint32_t afterCr(const uint8_t* text, uint32_t len, uint32_t p) {
  if (p + 1 >= len || text[p + 1] != kLF) return afterLoneCr(p);
  return p + 2;
}

constexpr uint32_t kNotQuick = 0xFFFFFFFFu;  // quickBreak leaves the line to lineBreak

// The start of the line after the one that starts at s, as lineBreak finds
// it, from the masks; kNotQuick for a line it leaves to lineBreak. It takes a
// wrap width from 1 to kQuickMost (checked by the caller) whose wrap point
// and the byte after it lie inside the text, and a line that holds no TAB
// before the wrap point and is not the last.
//
// Without a CR or TAB before the wrap point every byte up to it is one column
// wide, so the wrap point is the first byte that does not fit.
inline __attribute__((always_inline)) uint32_t quickBreak(const uint8_t* text, uint32_t len, LineMasks& masks,
                                                          MaskState& state, uint32_t s, uint32_t width) {
  const uint32_t reach = s + width;
  if (reach + 1 >= len) return kNotQuick;
  const uint32_t ready = (reach - 1) / kChunkBytes;  // the last chunk read
  if (ready >= state.made) state.made = makeMasks(masks, state.made, ready);
  // state.crTab, looked for from a start at or before s, is the first CR or
  // TAB from s on when it is not before s and is one: none lies between.
  if (state.crTab < reach) {
    uint32_t& crTab = state.crTab;
    if (crTab < s || (text[crTab] != kCR && text[crTab] != kTab)) {
      crTab = firstCrTab(masks, state.made, std::max(s, crTab));
    }
    if (crTab < reach) return text[crTab] == kCR ? afterCr(text, len, crTab) : kNotQuick;
  }
  const uint8_t atWrap = text[reach];
  if (atWrap == kCR) return afterCr(text, len, reach);
  if (atWrap != kSpace) return afterLastSpace(masks, s, reach);  // a word that does not fit moves on whole
  uint32_t p = reach + 1;  // the spaces at the wrap point stay on the line
  while (p < len && text[p] == kSpace) ++p;
  if (p >= len) return kNotQuick;
  return text[p] == kCR ? afterCr(text, len, p) : p;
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
LineBreak lineBreak(const uint8_t* text, uint32_t len, uint32_t s, int width, int tabWidth) {
  const uint32_t reach = width > 0 ? std::min<uint32_t>(len, s + static_cast<uint32_t>(width)) : s;
  uint32_t p = nextCrOrTab(text, s, reach);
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

// Where quickLines stopped: at the line starting at s, to be filled into
// entry n, which breaks before next (kNotQuick when quickBreak leaves it to
// lineBreak).
struct QuickStop {
  uint32_t n;
  uint32_t s;
  uint32_t next;
};

// Lays out from the line starting at s, filling entries from n on, the lines
// quickBreak breaks whose next line starts below until, while the table has
// room; keeps the entries it overwrites in old. The lines of a layout are
// mostly of this kind, and the loop has little else to hold.
QuickStop quickLines(const uint8_t* text, uint32_t len, LineMasks& masks, MaskState& state, uint32_t width,
                     uint16_t* table, uint32_t size, OldEntries& old, uint32_t n, uint32_t s,
                     uint32_t until) {
  for (; n < size; ++n) {
    const uint32_t next = quickBreak(text, len, masks, state, s, width);
    if (next == kNotQuick || next >= until) return {n, s, next};
    old.kept[n % kKeptOld] = table[n];
    table[n] = static_cast<uint16_t>(next);
    s = next;
  }
  return {n, s, kNotQuick};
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
  const bool quick = width >= 1 && static_cast<uint32_t>(width) <= kQuickMost;
  LineMasks masks;
  MaskState state = startMasks(masks, text, len, s);
  while (n < size) {
    uint32_t next = kNotQuick;
    if (quick) {
      const QuickStop stop =
          quickLines(text, len, masks, state, static_cast<uint32_t>(width), table, size, old, n, s, syncFrom);
      n = stop.n;
      s = stop.s;
      next = stop.next;
      if (n >= size) break;
    }
    if (next == kNotQuick) {
      const LineBreak line = lineBreak(text, len, s, width, tabWidth);
      if (line.last) {
        table[n++] = static_cast<uint16_t>(len);
        break;
      }
      next = line.next;
    }
    if (next >= syncFrom && next < len) {
      const uint32_t valid = syncTail(table, size, n, next, delta, old);
      if (valid != kNoSync) return valid;
    }
    old.kept[n % kKeptOld] = table[n];
    table[n++] = static_cast<uint16_t>(next);
    s = next;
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

// The incremental path, after an edit whose first changed offset is c. layout
// finds the edit from the cursor, not from nTopLine + nWinRow (stale after a
// block was replaced above the cursor's line): a deletion leaves the cursor on
// c; an insertion of delta bytes leaves it on c or c + delta. layoutInsertion
// is given c. The result is the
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
//
// editLow is at or before c, and syncFrom at or past the edited bytes.
namespace {
uint32_t layoutEdit(Memo& memo, const uint8_t* text, int32_t delta, uint32_t editLow, uint32_t syncFrom) {
  uint16_t* const table = memo.pLineTable;
  const uint32_t size = memo.nMaxLines + 2u;
  // Entries before `below` are line starts before editLow; t is below - 1.
  const uint32_t below = firstEntryAtOrAfter(table, 0, size, editLow);
  const uint32_t resume = below > kResumeBack + 1 ? below - 1 - kResumeBack : 0;
  table[0] = 0;
  return layoutFrom(memo, text, resume + 1, table[resume], syncFrom, delta);
}
}  // namespace

uint32_t layout(Memo& memo, const uint8_t* text, int32_t delta) {
  memo.lRedrawAll = 1;
  uint16_t* const table = memo.pLineTable;
  if (delta == 0 || memo.lStaleLines) {
    memo.lStaleLines = 0;
    table[0] = 0;
    return layoutFrom(memo, text, 1, 0, kNeverInStep, 0);
  }
  const uint32_t cursor = memo.nCursorPos < memo.nTextLen ? memo.nCursorPos : memo.nTextLen;
  const uint32_t editLow = delta > 0 ? (cursor > static_cast<uint32_t>(delta) ? cursor - delta : 0) : cursor;
  const uint32_t syncFrom = delta > 0 ? cursor + delta : cursor;
  return layoutEdit(memo, text, delta, editLow, syncFrom);
}

uint32_t layoutInsertion(Memo& memo, const uint8_t* text, uint32_t pos, uint32_t count) {
  if (count == 0 || memo.lStaleLines) return layout(memo, text, static_cast<int32_t>(count));
  memo.lRedrawAll = 1;
  return layoutEdit(memo, text, static_cast<int32_t>(count), pos, pos + count);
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
