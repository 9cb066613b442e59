// The physical floors: the least work a memory and a screen grid allow for
// what the operations do, timed the same way as the operations.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>

#include "bench.h"

namespace bench {
namespace {

constexpr uint8_t kAbsentByte = 1;  // no text holds it, so memchr reads everything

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

// Opening room for count bytes at pos and copying them in from elsewhere, as
// an insertion does: the tail bytes after pos moved up by count (and, the
// next time, back down, so that every call moves the same bytes), and count
// bytes copied to pos.
void openAndCopy(FloorWork& w, uint32_t pos, size_t count, size_t tail) {
  moveBytes(w, pos, static_cast<uint32_t>(pos + count), tail);
  std::memcpy(w.buffer.data() + pos, w.copy.data(), count);
  benchmark::ClobberMemory();
}

void writeCells(FloorWork& w, int rows, int cols) { writeCellRows(w.grid.data(), w.rows.data(), rows, cols); }

FloorWork makeFloorWork(const Variant& v) {
  FloorWork w{v,
              std::vector<uint8_t>(kBuffSize, ' '),
              std::vector<uint8_t>(kBuffSize),
              std::vector<qadrel::Cell>(kScreenRows * kScreenCols),
              std::vector<uint8_t>(static_cast<size_t>(kWideRows) * kWideCols),
              true};
  std::memcpy(w.buffer.data(), v.text.data(), v.text.size());
  std::memcpy(w.copy.data(), v.text.data(), v.text.size());
  for (size_t i = 0; i < w.rows.size(); ++i) w.rows[i] = static_cast<uint8_t>(v.text[i]);
  return w;
}

}  // namespace

__attribute__((noinline)) void writeCellRows(qadrel::Cell* grid, const uint8_t* bytes, int rows, int cols) {
  const qadrel::Colour colour{255, 255, 255, 0, 0, 0, 0, 0};
  for (int r = 0; r < rows; ++r) {
    const uint8_t* from = bytes + static_cast<size_t>(r) * cols;
    qadrel::Cell* cells = grid + static_cast<size_t>(kTop + r) * kScreenCols + kLeft;
    // The screen's own cell loop, unrolled as it is: unrolled, the loop
    // writes wide rows faster, and the floor is the least the cells take.
#pragma GCC unroll 8
    for (int c = 0; c < cols; ++c) {
      cells[c].ch = from[c];
      cells[c].colour = colour;
    }
  }
  benchmark::ClobberMemory();
}

FloorWork& floorWorkOf(const Variant& v) {
  static std::map<const Variant*, std::unique_ptr<FloorWork>> made;
  std::unique_ptr<FloorWork>& work = made[&v];
  if (work == nullptr) work = std::make_unique<FloorWork>(makeFloorWork(v));
  return *work;
}

const std::vector<Floor>& floors() {
  static const std::vector<Floor> table = {
      {"memmove_start", "memmove of the whole text by one byte", [](FloorWork& w) { moveTail(w, 0); }, 2},
      {"memmove_middle", "memmove of the bytes after the middle by one byte",
       [](FloorWork& w) { moveTail(w, w.v.middle); }, 4},
      {"memmove_block", "memmove of the bytes after the block over it",
       [](FloorWork& w) { moveBytes(w, w.v.blockEnd, w.v.blockStart, w.v.text.size() - w.v.blockEnd); }, 6},
      {"memchr_text", "memchr over the whole text", [](FloorWork& w) { scan(w, w.v.text.size()); }, 2},
      {"memchr_block", "memchr over the block", [](FloorWork& w) { scan(w, w.v.block.size()); }, 7},
      {"memcpy_text", "memcpy of the whole text", [](FloorWork& w) { copy(w, w.v.text.size()); }, 2},
      {"memcpy_block", "memcpy of the block", [](FloorWork& w) { copy(w, w.v.block.size()); }, 5},
      {"memmove_memcpy_1000", "memmove of the tail after the middle by 1,000 bytes, memcpy of 1,000",
       [](FloorWork& w) { openAndCopy(w, w.v.wordStart, kInsertBytes, w.v.text.size() - w.v.wordStart); }, 4},
      {"memmove_memcpy_block", "memmove of the tail after the block start by the block, memcpy of it",
       [](FloorWork& w) { openAndCopy(w, w.v.blockStart, w.v.block.size(), w.v.text.size() - w.v.blockEnd); },
       3},
      {"grid_window", "writing 78 x 23 cells into a screen grid",
       [](FloorWork& w) { writeCells(w, kWindowRows, kWindowCols); }, 2},
      {"grid_row", "writing 78 cells into a screen grid", [](FloorWork& w) { writeCells(w, 1, kWindowCols); },
       32},
      {"grid_window_wide", "writing 200 x 60 cells into a screen grid",
       [](FloorWork& w) { writeCells(w, kWideRows, kWideCols); }, 1},
  };
  return table;
}

}  // namespace bench
