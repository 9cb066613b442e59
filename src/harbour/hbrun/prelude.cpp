// The prelude's built-ins in C++: the runner's text of a value, and the
// screen and keyboard built-ins Harbour does not have (ScreenRow,
// ScreenColor, ShiftState).
#include <algorithm>
#include <cmath>
#include <string>

#include "cli/valuetext.h"
#include "display/colour.h"
#include "harbour/harbour.h"

extern "C" {
#include "hbapi.h"
#include "hbapicdp.h"
#include "hbapigt.h"
#include "hbapiitm.h"
}

namespace {

constexpr double kIntLimit = 1 << 30;  // numbers are clamped to +-this before use as positions
constexpr double kByteModulus = 256;
constexpr int kMaxDepth = 64;  // arrays nested deeper print as NIL

uint8_t gShiftFlags = 0;  // what ShiftState set

uint8_t shiftFlags() { return gShiftFlags; }

// The runner's value for a Harbour item; types the runner has not (code
// blocks, hashes...) are NIL.
qadrel::Value valueOf(PHB_ITEM item, int depth) {
  qadrel::Value v;
  if (HB_IS_STRING(item)) {
    v.type = qadrel::Type::Character;
    v.text.assign(hb_itemGetCPtr(item), hb_itemGetCLen(item));
  } else if (HB_IS_NUMERIC(item)) {
    v.type = qadrel::Type::Numeric;
    v.number = hb_itemGetND(item);
  } else if (HB_IS_LOGICAL(item)) {
    v.type = qadrel::Type::Logical;
    v.logical = hb_itemGetL(item);
  } else if (HB_IS_DATE(item)) {
    v.type = qadrel::Type::Date;
    v.date = static_cast<int32_t>(hb_itemGetDL(item));
  } else if (HB_IS_ARRAY(item) && depth < kMaxDepth) {
    v.type = qadrel::Type::Array;
    HB_SIZE n = hb_arrayLen(item);
    for (HB_SIZE i = 1; i <= n; ++i) v.items.push_back(valueOf(hb_arrayGetItemPtr(item, i), depth + 1));
  }
  return v;
}

// The byte of code page the GT shows as the character ch (the GT keeps
// characters in Unicode).
HB_UCHAR byteOf(HB_USHORT ch, HB_BYTE attr) {
  return hb_cdpGetChar((attr & HB_GT_ATTR_BOX) ? hb_gtBoxCP() : hb_gtHostCP(), ch);
}

// Argument n truncated toward 0 and clamped; fallback when it is not a number.
int integerArg(int n, int fallback) {
  if (!HB_ISNUM(n)) return fallback;
  double x = hb_parnd(n);
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::clamp(std::trunc(x), -kIntLimit, kIntLimit));
}

}  // namespace

// QADREL_VALUETEXT(xValue) --> the text `qadrel run` prints for xValue.
HB_FUNC(QADREL_VALUETEXT) {
  PHB_ITEM item = hb_param(1, HB_IT_ANY);
  qadrel::Value v = item != nullptr ? valueOf(item, 0) : qadrel::Value{};
  std::string text = qadrel::cli::valueText(v);
  hb_retclen(text.data(), text.size());
}

// ScreenRow(nRow [, nLeft [, nRight]]) --> the row's characters, or those of
// columns nLeft..nRight clipped to the row; "" outside the screen.
HB_FUNC(SCREENROW) {
  int row = integerArg(1, 0);
  int last = hb_gtMaxCol();
  int left = std::max(0, integerArg(2, 0));
  int right = std::min(last, integerArg(3, last));
  std::string text;
  if (row >= 0 && row <= hb_gtMaxRow()) {
    for (int col = left; col <= right; ++col) {
      int colour = 0;
      HB_BYTE attr = 0;
      HB_USHORT ch = ' ';
      hb_gtGetChar(row, col, &colour, &attr, &ch);
      text.push_back(static_cast<char>(byteOf(ch, attr)));
    }
  }
  hb_retclen(text.data(), text.size());
}

// ScreenColor(nRow, nCol) --> the cell's colour as colour text ("W+/B");
// "N/N" outside the screen.
HB_FUNC(SCREENCOLOR) {
  int row = integerArg(1, 0);
  int col = integerArg(2, 0);
  int colour = 0;
  if (row >= 0 && row <= hb_gtMaxRow() && col >= 0 && col <= hb_gtMaxCol()) {
    HB_BYTE attr = 0;
    HB_USHORT ch = 0;
    hb_gtGetChar(row, col, &colour, &attr, &ch);
  }
  ColourPair pair = attrToColour(colour);
  uint8_t text[kColourTextMax];
  size_t length = 0;
  formatColourPair(&pair, text, &length);
  hb_retclen(reinterpret_cast<const char*>(text), length);
}

// ScreenColo: the same under the ten-character name.
HB_FUNC(SCREENCOLO) { HB_FUNC_EXEC(SCREENCOLOR); }

// ShiftState([nFlags]) --> the keyboard flags qdIsShift, qdIsCtrl and qdIsAlt
// read, as they were; nFlags (modulo 256) replaces them.
HB_FUNC(SHIFTSTATE) {
  hb_retni(gShiftFlags);
  if (HB_ISNUM(1)) {
    double m = std::fmod(std::trunc(hb_parnd(1)), kByteModulus);
    if (!std::isfinite(m)) m = 0;
    gShiftFlags = static_cast<uint8_t>(m < 0 ? m + kByteModulus : m);
  }
  harbourSetShiftSource(shiftFlags);
}
