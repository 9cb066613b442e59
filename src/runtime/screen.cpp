// The text screen: a grid of cells, the hardware cursor, the current colour,
// output batching, and the application's colour setting.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/colour.h"
#include "host/host.h"
#include "qadrel/qadrel.h"
#include "runtime/internal.h"
#include "runtime/runtime.h"

// The loops that write cells start on a 64-byte boundary: where the compiler
// happens to put so short a loop changes its time by up to a third from
// build to build, and a redraw spends most of its time in it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("align-loops=64")
#endif

namespace {

constexpr const char* kDefaultSetting = "W/N,N/W,N,N,N/W";
constexpr int kStartRows = 25;
constexpr int kStartCols = 80;

struct Screen {
  int rows = 0;
  int cols = 0;
  std::vector<qadrel::Cell> cells;  // rows * cols, row by row
  int cursorRow = 0;
  int cursorCol = 0;
  int cursorShape = 1;
  ColourPair colour{};  // the terminal's current colour
  int batch = 0;        // open batches
  std::string setting = kDefaultSetting;
  std::function<void()> present;  // called at the outermost batch end
};

ColourPair firstPairOf(std::string_view setting) {
  std::string_view first = setting.substr(0, setting.find(','));
  ColourPair pair{};
  parseColourPair(&pair, reinterpret_cast<const uint8_t*>(first.data()), first.size());
  return pair;
}

Screen* gScreen = nullptr;  // the screen, once made

[[gnu::noinline, gnu::cold]] Screen& firstScreen() {
  static Screen s = [] {
    Screen init;
    init.colour = firstPairOf(kDefaultSetting);
    init.rows = kStartRows;
    init.cols = kStartCols;
    init.cells.assign(kStartRows * kStartCols, qadrel::Cell{' ', qadrel::runtime::fromPair(init.colour)});
    return init;
  }();
  gScreen = &s;
  return s;
}

// The screen, made at the first use. Every terminal service starts here, so
// the common case is one load and a test inline.
inline Screen& screen() { return gScreen != nullptr ? *gScreen : firstScreen(); }

std::string colourName(const ColourPair& pair) {
  uint8_t text[kColourTextMax];
  size_t length = 0;
  formatColourPair(&pair, text, &length);
  return std::string(reinterpret_cast<const char*>(text), length);
}

// Writes count bytes from column col of row in colour, clipped to the screen.
[[gnu::always_inline]] inline void writeCells(Screen& s, int row, int col, const uint8_t* bytes, size_t count,
                                              const qadrel::Colour& colour) {
  if (row < 0 || row >= s.rows) return;
  int64_t first = std::max<int64_t>(0, -static_cast<int64_t>(col));
  int64_t last = std::min<int64_t>(static_cast<int64_t>(count), static_cast<int64_t>(s.cols) - col);
  // The row's address and the colour are taken once: stores of bytes may
  // alias anything, so the compiler would otherwise load both again for every
  // cell.
  qadrel::Cell* cells = s.cells.data() + static_cast<size_t>(row) * s.cols;
  const qadrel::Colour fill = colour;
  // Unrolled eight cells a turn: alone the loop is bound by its two stores a
  // cell either way, but a redraw around the unrolled loop runs faster (the
  // benchmark's cell floor uses the same loop).
#pragma GCC unroll 8
  for (int64_t i = first; i < last; ++i) {
    cells[col + i].ch = bytes[i];
    cells[col + i].colour = fill;
  }
}

}  // namespace

namespace qadrel::runtime {

ColourPair toPair(const Colour& colour) {
  ColourPair pair;
  std::copy(colour.begin(), colour.end(), pair.bytes);
  return pair;
}

// A fixed-size copy: the row writes take their colour from here, and a copy
// of a run can become a library call.
Colour fromPair(const ColourPair& pair) {
  static_assert(sizeof(Colour) == sizeof pair.bytes);
  Colour colour;
  std::memcpy(colour.data(), pair.bytes, sizeof pair.bytes);
  return colour;
}

int batchDepth() { return screen().batch; }

Colour currentColour() { return fromPair(screen().colour); }

}  // namespace qadrel::runtime

void termBatchBegin() {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("termBatchBegin");
  ++screen().batch;
}

void termBatchEnd() {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("termBatchEnd");
  Screen& s = screen();
  if (s.batch > 0 && --s.batch == 0 && s.present) s.present();
}

// termWriteAt while tracing or before the screen is made, out of line so
// that the common write needs no frame of its own.
[[gnu::noinline, gnu::cold]] void termWriteAtSlowly(int row, int col, const uint8_t* bytes, size_t count) {
  if (qadrel::runtime::tracing()) {
    qadrel::runtime::traceCall("termWriteAt", row, col, static_cast<long long>(count));
  }
  Screen& s = screen();
  writeCells(s, row, col, bytes, count, qadrel::runtime::fromPair(s.colour));
}

void termWriteAt(int row, int col, const uint8_t* bytes, size_t count) {
  if (qadrel::runtime::tracing() || gScreen == nullptr) return termWriteAtSlowly(row, col, bytes, count);
  writeCells(*gScreen, row, col, bytes, count, qadrel::runtime::fromPair(gScreen->colour));
}

void termSetCursorPos(int row, int col) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("termSetCursorPos", row, col);
  Screen& s = screen();
  s.cursorRow = row;
  s.cursorCol = col;
}

int termGetCursorShape() {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("termGetCursorShape");
  return screen().cursorShape;
}

void termSetCursorShape(int shape) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("termSetCursorShape", shape);
  screen().cursorShape = shape;
}

void termGetSize(int* rows, int* cols) {
  *rows = screen().rows;
  *cols = screen().cols;
}

void termGetColour(ColourPair* colour) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("termGetColour");
  *colour = screen().colour;
}

namespace {

[[gnu::noinline, gnu::cold]] void traceSetColour(const ColourPair& colour) {
  qadrel::runtime::traceEvent("termSetColour " + colourName(colour));
}

}  // namespace

void termSetColour(const ColourPair* colour) {
  if (qadrel::runtime::tracing()) traceSetColour(*colour);
  screen().colour = *colour;
}

namespace qadrel {

void setScreenSize(int rows, int cols) {
  Screen& s = screen();
  s.rows = std::max(rows, 1);
  s.cols = std::max(cols, 1);
  s.cells.assign(static_cast<size_t>(s.rows) * s.cols, Cell{' ', standardColour()});
}

int screenRows() { return screen().rows; }

int screenCols() { return screen().cols; }

Cell screenCell(int row, int col) {
  const Screen& s = screen();
  if (row < 0 || row >= s.rows || col < 0 || col >= s.cols) return Cell{};
  return s.cells[static_cast<size_t>(row) * s.cols + col];
}

std::string screenRow(int row) {
  const Screen& s = screen();
  std::string text;
  if (row < 0 || row >= s.rows) return text;
  for (int col = 0; col < s.cols; ++col) text.push_back(static_cast<char>(screenCell(row, col).ch));
  return text;
}

void clearScreen(const Colour& colour) {
  Screen& s = screen();
  std::fill(s.cells.begin(), s.cells.end(), Cell{' ', colour});
}

void writeAt(int row, int col, std::string_view bytes, const Colour& colour) {
  writeCells(screen(), row, col, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), colour);
}

int cursorRow() { return screen().cursorRow; }

int cursorCol() { return screen().cursorCol; }

int cursorShape() { return screen().cursorShape; }

void setCursorShape(int shape) { screen().cursorShape = shape; }

void setPresentHook(std::function<void()> hook) { screen().present = std::move(hook); }

std::string colourSetting() { return screen().setting; }

void setColourSetting(std::string_view setting) {
  screen().setting.assign(setting);
  screen().colour = firstPairOf(setting);
}

Colour standardColour() { return runtime::fromPair(firstPairOf(screen().setting)); }

Colour parseColour(std::string_view pair) {
  ColourPair parsed{};
  parseColourPair(&parsed, reinterpret_cast<const uint8_t*>(pair.data()), pair.size());
  return runtime::fromPair(parsed);
}

std::string colourText(const Colour& colour) { return colourName(runtime::toPair(colour)); }

}  // namespace qadrel
