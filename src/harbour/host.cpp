// The host services over Harbour's C API: arguments and results of the
// current Harbour call, fixed memory from Harbour's allocator, segments in a
// SegmentTable (host/segments.h) over hb_xalloc, the GT (Harbour's terminal)
// and Harbour's error system. With QADREL_VM_MOVE segments move at every
// last unlock.
#include "harbour/harbour.h"

#include <algorithm>
#include <cstdlib>

#include "display/colour.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/saturate.h"
#include "host/segments.h"

extern "C" {
#include "hbapi.h"
#include "hbapierr.h"
#include "hbapigt.h"
#include "hbapiitm.h"
#include "hbgtinfo.ch"
}

namespace {

// ---------------------------------------------------------------- calls

// The result of the Harbour call in progress: the engine may set it before it
// raises an error, and the application's handler, a Harbour call of its own,
// leaves its answer in the VM's return item; so the result is kept apart
// and returned when the operation ends.
struct CallResult {
  PHB_ITEM item = nullptr;  // null until the operation sets a result
};

CallResult* gResult = nullptr;  // the innermost call in progress

PHB_ITEM resultItem() {
  if (gResult == nullptr) return nullptr;
  if (gResult->item == nullptr) gResult->item = hb_itemNew(nullptr);
  return gResult->item;
}

// The argument n of the current call, references followed; null when absent.
PHB_ITEM argument(int n) { return n >= 1 && n <= hb_pcount() ? hb_param(n, HB_IT_ANY) : nullptr; }

// ---------------------------------------------------------------- segments

#ifdef QADREL_VM_MOVE
constexpr bool kMoveOnUnlock = true;
#else
constexpr bool kMoveOnUnlock = false;
#endif

void releaseBlock(void* block) { hb_xfree(block); }

// hb_xalloc gives null when memory runs out, which vmAlloc reports as 0. The
// table itself is never freed.
SegmentTable& gSegments = *new SegmentTable{hb_xalloc, releaseBlock, kMoveOnUnlock, {}};

Segment& segment(uint16_t handle) {
  Segment* seg = segmentOf(gSegments, handle);
  if (seg == nullptr) hb_errInternal(HB_EI_ERRUNRECOV, "Invalid virtual-memory handle", nullptr, nullptr);
  return *seg;
}

// ---------------------------------------------------------------- colours

// GT colour attribute bits: foreground 0-2 (blue, green, red), 3 bright,
// background 4-6, 7 blink or bright background.
constexpr int kAttrBlue = 0x1;
constexpr int kAttrGreen = 0x2;
constexpr int kAttrRed = 0x4;
constexpr int kAttrBright = 0x08;
constexpr int kAttrBackShift = 4;
constexpr int kAttrBlink = 0x80;
constexpr uint8_t kFull = 255;

constexpr int kGtColour = -1;  // gAttr while the colour is the GT's own

int gAttr = kGtColour;  // the colour the library set, as a GT attribute

int halfToAttr(const uint8_t* rgb) {
  return (rgb[2] ? kAttrBlue : 0) | (rgb[1] ? kAttrGreen : 0) | (rgb[0] ? kAttrRed : 0);
}

void attrToHalf(int bits, uint8_t* rgb) {
  rgb[0] = bits & kAttrRed ? kFull : 0;
  rgb[1] = bits & kAttrGreen ? kFull : 0;
  rgb[2] = bits & kAttrBlue ? kFull : 0;
}

int currentAttr() { return gAttr != kGtColour ? gAttr : hb_gtGetCurrColor(); }

// ---------------------------------------------------------------- platform

uint8_t shiftFlagsOfGt() {
  HB_GT_INFO info{};
  hb_gtInfo(HB_GTI_KBDSHIFTS, &info);
  int gt = info.pResult != nullptr ? hb_itemGetNI(info.pResult) : 0;
  if (info.pResult != nullptr) hb_itemRelease(info.pResult);
  return shiftFlagsFromGt(gt);
}

uint8_t (*gShiftSource)() = shiftFlagsOfGt;

constexpr uint32_t kMouseVector = 0xC800'0010;  // stands for the driver's entry point when a mouse is present

}  // namespace

uint8_t shiftFlagsFromGt(int gt) {
  uint8_t flags = 0;
  if (gt & HB_GTI_KBD_RSHIFT) flags |= kRightShiftKey;
  if (gt & HB_GTI_KBD_LSHIFT) flags |= kLeftShiftKey;
  // A GT that cannot tell the two Shift keys apart reports the left one.
  if ((gt & HB_GTI_KBD_SHIFT) && !(gt & (HB_GTI_KBD_LSHIFT | HB_GTI_KBD_RSHIFT))) flags |= kLeftShiftKey;
  if (gt & (HB_GTI_KBD_CTRL | HB_GTI_KBD_LCTRL | HB_GTI_KBD_RCTRL)) flags |= kCtrlKey;
  if (gt & (HB_GTI_KBD_ALT | HB_GTI_KBD_LALT | HB_GTI_KBD_RALT)) flags |= kAltKey;
  return flags;
}

int colourToAttr(const ColourPair& pair) {
  int attr = halfToAttr(pair.bytes) | halfToAttr(pair.bytes + 4) << kAttrBackShift;
  if (pair.bytes[3] & kColourBright) attr |= kAttrBright;
  if ((pair.bytes[3] & kColourBlink) || (pair.bytes[7] & kColourBright)) attr |= kAttrBlink;
  return attr;
}

ColourPair attrToColour(int attr) {
  ColourPair pair{};
  attrToHalf(attr, pair.bytes);
  attrToHalf(attr >> kAttrBackShift, pair.bytes + 4);
  if (attr & kAttrBright) pair.bytes[3] |= kColourBright;
  if (attr & kAttrBlink) {
    pair.bytes[3] |= kColourBlink;
    pair.bytes[7] |= kColourBright;
  }
  return pair;
}

void harbourSetShiftSource(uint8_t (*source)()) {
  gShiftSource = source != nullptr ? source : shiftFlagsOfGt;
}

void harbourCall(const HostOperation& op) {
  CallResult result;
  CallResult* outer = gResult;
  gResult = &result;
  runOperation(op);
  gResult = outer;
  if (result.item != nullptr) {
    hb_itemReturnRelease(result.item);
  } else {
    hb_ret();
  }
}

// ---------------------------------------------------------------- arguments

int hostArgCount() { return hb_pcount(); }

unsigned hostArgType(int n) {
  PHB_ITEM item = argument(n);
  if (item == nullptr) return 0;
  unsigned ref = (hb_parinfo(n) & HB_IT_BYREF) ? unsigned{kHostByRef} : 0u;
  if (HB_IS_NIL(item)) return ref;
  if (HB_IS_STRING(item)) return kHostCharacter | ref;
  if (HB_IS_NUMERIC(item)) return kHostNumeric | ref;
  if (HB_IS_LOGICAL(item)) return kHostLogical | ref;
  if (HB_IS_DATE(item)) return kHostDate | ref;
  if (HB_IS_ARRAY(item)) return kHostArray | ref;
  return kHostOther | ref;
}

int16_t hostArgInt(int n) {
  PHB_ITEM item = argument(n);
  return item != nullptr && HB_IS_NUMERIC(item) ? saturate<int16_t>(hb_itemGetND(item)) : 0;
}

int32_t hostArgLong(int n) {
  PHB_ITEM item = argument(n);
  return item != nullptr && HB_IS_NUMERIC(item) ? saturate<int32_t>(hb_itemGetND(item)) : 0;
}

const uint8_t* hostArgString(int n) {
  PHB_ITEM item = argument(n);
  if (item == nullptr || !HB_IS_STRING(item)) return nullptr;
  return reinterpret_cast<const uint8_t*>(hb_itemGetCPtr(item));
}

uint32_t hostArgLength(int n) {
  PHB_ITEM item = argument(n);
  if (item == nullptr || !HB_IS_STRING(item)) return 0;
  return static_cast<uint32_t>(hb_itemGetCLen(item));
}

int hostArgLogical(int n) {
  PHB_ITEM item = argument(n);
  return item != nullptr && HB_IS_LOGICAL(item) && hb_itemGetL(item) ? 1 : 0;
}

// ---------------------------------------------------------------- results

void hostReturnInt(int16_t value) {
  if (PHB_ITEM item = resultItem()) hb_itemPutNI(item, value);
}

void hostReturnLong(int32_t value) {
  if (PHB_ITEM item = resultItem()) hb_itemPutNL(item, value);
}

void hostReturnLogical(int value) {
  if (PHB_ITEM item = resultItem()) hb_itemPutL(item, value != 0);
}

void hostReturnString(const char* text) {
  if (PHB_ITEM item = resultItem()) hb_itemPutC(item, text);
}

void hostReturnBytes(const void* bytes, size_t count) {
  if (PHB_ITEM item = resultItem()) hb_itemPutCL(item, static_cast<const char*>(bytes), count);
}

// ---------------------------------------------------------------- memory

// hb_xgrab ends the program with Harbour's own memory error when it fails;
// it refuses a size of 0, and hb_xfree a null pointer.
void* hostAlloc(size_t size) { return hb_xgrab(size == 0 ? 1 : size); }

void hostFree(void* block) {
  if (block != nullptr) hb_xfree(block);
}

uint16_t vmAlloc(uint32_t size) { return segmentAlloc(gSegments, size); }

void* vmLock(uint16_t handle) {
  Segment& seg = segment(handle);
  ++seg.locks;
  return seg.data;
}

void vmUnlock(uint16_t handle) { segmentUnlock(gSegments, segment(handle)); }

int vmLockCount(uint16_t handle) { return segment(handle).locks; }

void vmFree(uint16_t handle) { segmentFree(gSegments, segment(handle)); }

// ---------------------------------------------------------------- terminal

void termBatchBegin() { hb_gtDispBegin(); }

void termBatchEnd() { hb_gtDispEnd(); }

// hb_gtPutText leaves the cursor alone and stops at the right edge; the
// part left of column 0 is cut off here.
void termWriteAt(int row, int col, const uint8_t* bytes, size_t count) {
  int rows = hb_gtMaxRow() + 1;
  int cols = hb_gtMaxCol() + 1;
  if (row < 0 || row >= rows || col >= cols) return;
  if (col < 0) {
    size_t skip = static_cast<size_t>(-static_cast<int64_t>(col));
    if (skip >= count) return;
    bytes += skip;
    count -= skip;
    col = 0;
  }
  count = std::min(count, static_cast<size_t>(cols - col));
  hb_gtPutText(row, col, reinterpret_cast<const char*>(bytes), count, currentAttr());
}

void termSetCursorPos(int row, int col) { hb_gtSetPos(row, col); }

int termGetCursorShape() {
  int shape = 0;
  hb_gtGetCursor(&shape);
  return shape;
}

void termSetCursorShape(int shape) { hb_gtSetCursor(shape); }

void termGetSize(int* rows, int* cols) {
  *rows = hb_gtMaxRow() + 1;
  *cols = hb_gtMaxCol() + 1;
}

void termGetColour(ColourPair* colour) { *colour = attrToColour(currentAttr()); }

// The library's colour is kept here, not in the GT: setting the GT's colour
// would change the application's SetColor(). Setting the GT's own colour
// back hands the colour to the GT again.
void termSetColour(const ColourPair* colour) {
  int attr = colourToAttr(*colour);
  gAttr = attr == hb_gtGetCurrColor() ? kGtColour : attr;
}

// ---------------------------------------------------------------- errors

struct HostError {
  PHB_ITEM item;  // Harbour's error object
};

HostError* hostErrorNew() {
  auto* error = static_cast<HostError*>(hostAlloc(sizeof(HostError)));
  error->item = hb_errNew();
  // Every answer of the handler lets the operation go on: with these flags
  // Harbour accepts a default (.F.) and a substitution (any other value).
  hb_errPutFlags(error->item, EF_CANDEFAULT | EF_CANSUBSTITUTE);
  hb_errPutGenCode(error->item, 0);
  return error;
}

void hostErrorSetOperation(HostError* error, const char* operation) {
  hb_errPutOperation(error->item, operation);
}

void hostErrorSetSubCode(HostError* error, int code) {
  hb_errPutSubCode(error->item, static_cast<HB_ERRCODE>(code));
}

void hostErrorSetSeverity(HostError* error, int severity) {
  hb_errPutSeverity(error->item, static_cast<HB_USHORT>(severity));
}

void hostErrorSetSubSystem(HostError* error, const char* subSystem) {
  hb_errPutSubSystem(error->item, subSystem);
}

void hostErrorSetDescription(HostError* error, const char* description) {
  hb_errPutDescription(error->item, description);
}

// A BREAK out of the handler is a request that Harbour carries out when the
// operation returns; the operation finishes first.
void hostErrorLaunch(HostError* error) {
  PHB_ITEM answer = hb_errLaunchSubst(error->item);
  if (answer != nullptr) hb_itemRelease(answer);
}

void hostErrorRelease(HostError* error) {
  hb_errRelease(error->item);
  hostFree(error);
}

void hostInternalError(int number) {
  hb_errInternal(static_cast<HB_ERRCODE>(number), "Qadrel internal fault", nullptr, nullptr);
  std::abort();  // hb_errInternal ends the program; its declaration does not say so to C++
}

// ---------------------------------------------------------------- platform

uint32_t hostMouseVector() { return hb_mouseIsPresent() ? kMouseVector : 0; }

void hostMouseCall(int function) {
  if (function == kMouseShowPointer || function == kMouseHidePointer)
    hb_mouseSetCursor(function == kMouseShowPointer);
}

uint8_t hostShiftFlags() { return gShiftSource(); }
