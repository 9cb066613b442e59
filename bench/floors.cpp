// The physical floors: the least work a memory and a screen grid allow for
// what the operations do, timed the same way as the operations.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench.h"

namespace bench {
namespace {

constexpr uint8_t kAbsentByte = 1;  // no text holds it, so memchr reads everything
constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// Moves count bytes from offset from to offset to and, the next time, back,
// so that every call moves the same bytes.
void moveBytes(FloorWork& w, uint32_t from, uint32_t to, size_t count) {
  uint8_t* a = w.buffer.data() + from;
  uint8_t* b = w.buffer.data() + to;
  if (w.up) {
    std::memmove(b, a, count);
  } else {
    std::memmove(a, b, count);
  }
  w.up = !w.up;
  benchmark::ClobberMemory();
}

// The tail from pos moved by one byte, as typing or deleting there moves it.
void moveTail(FloorWork& w, uint32_t pos) { moveBytes(w, pos, pos + 1, w.v.text.size() - pos); }

void scan(FloorWork& w, size_t bytes) {
  const void* found = std::memchr(w.buffer.data(), kAbsentByte, bytes);
  benchmark::DoNotOptimize(found);
}

void copy(FloorWork& w, size_t bytes) {
  std::memcpy(w.copy.data(), w.buffer.data(), bytes);
  benchmark::ClobberMemory();
}

// Writes rows rows of the window's bytes into the grid's cells, character
// and colour, as the runtime's screen keeps them.
void writeCells(FloorWork& w, int rows) {
  const qadrel::Colour colour{255, 255, 255, 0, 0, 0, 0, 0};
  for (int r = 0; r < rows; ++r) {
    const uint8_t* bytes = w.rows.data() + static_cast<size_t>(r) * kWindowCols;
    qadrel::Cell* cells = w.grid.data() + static_cast<size_t>(kTop + r) * kScreenCols + kLeft;
    for (int c = 0; c < kWindowCols; ++c) {
      cells[c].ch = bytes[c];
      cells[c].colour = colour;
    }
  }
  benchmark::ClobberMemory();
}

}  // namespace

FloorWork makeFloorWork(const Variant& v) {
  FloorWork w{v,
              std::vector<uint8_t>(kBuffSize, ' '),
              std::vector<uint8_t>(kBuffSize),
              std::vector<qadrel::Cell>(kScreenRows * kScreenCols),
              std::vector<uint8_t>(static_cast<size_t>(kWindowRows) * kWindowCols),
              true};
  std::memcpy(w.buffer.data(), v.text.data(), v.text.size());
  for (size_t i = 0; i < w.rows.size(); ++i) w.rows[i] = static_cast<uint8_t>(v.text[i]);
  return w;
}

const std::vector<Floor>& floors() {
  static const std::vector<Floor> table = {
      {"memmove_start", "memmove of the whole text by one byte", [](FloorWork& w) { moveTail(w, 0); }},
      {"memmove_middle", "memmove of the bytes after the middle by one byte",
       [](FloorWork& w) { moveTail(w, w.v.middle); }},
      {"memmove_block", "memmove of the bytes after the block over it",
       [](FloorWork& w) { moveBytes(w, w.v.blockEnd, w.v.blockStart, w.v.text.size() - w.v.blockEnd); }},
      {"memchr_text", "memchr over the whole text", [](FloorWork& w) { scan(w, w.v.text.size()); }},
      {"memchr_block", "memchr over the block", [](FloorWork& w) { scan(w, w.v.block.size()); }},
      {"memcpy_text", "memcpy of the whole text", [](FloorWork& w) { copy(w, w.v.text.size()); }},
      {"memcpy_block", "memcpy of the block", [](FloorWork& w) { copy(w, w.v.block.size()); }},
      {"grid_window", "writing 78 x 23 cells into a screen grid",
       [](FloorWork& w) { writeCells(w, kWindowRows); }},
      {"grid_row", "writing 78 cells into a screen grid", [](FloorWork& w) { writeCells(w, 1); }},
  };
  return table;
}

}  // namespace bench
