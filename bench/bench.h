// What the benchmark program's files share: the texts under test, the memo a
// benchmark works on, the tables of operations and floors, the samples the
// report is made from, and the memory measurement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qadrel/qadrel.h"

namespace bench {

// The window and limits of every memo measured: 78 columns by 23 rows.
constexpr int kTop = 0;
constexpr int kLeft = 0;
constexpr int kBottom = 22;
constexpr int kRight = 77;
constexpr int kWindowRows = kBottom - kTop + 1;
constexpr int kWindowCols = kRight - kLeft + 1;
// The wide window of the operations that say so: 200 columns by 60 rows,
// from the same corner, on a screen that holds it.
constexpr int kWideRows = 60;
constexpr int kWideCols = 200;
constexpr int kScreenRows = kWideRows + 2;
constexpr int kScreenCols = kWideCols + 2;
constexpr int kLineLimitSmall = 2000;  // the second line limit the memory is measured at
constexpr int kBuffSize = 65500;
constexpr int kMaxLines = 32765;
constexpr size_t kBlockBytes = 30000;  // the marked block, about this long
constexpr size_t kInsertBytes = 1000;  // the string inserted in the middle

// One text under test and the places in it that the operations use.
struct Variant {
  std::string name;  // "wrapped" or "hard"
  std::string text;
  uint32_t middle;      // a letter near the middle with letters on both sides
  uint32_t wordStart;   // the first letter of a word near the middle
  uint32_t blockStart;  // a block of about kBlockBytes around the middle,
  uint32_t blockEnd;    // neither end inside a CR LF pair
  std::string block;    // text[blockStart, blockEnd)
};

// Builds a variant of text and finds its places.
Variant makeVariant(std::string name, std::string text);

// The memo one benchmark works on, with scratch room for its operations.
struct BenchMemo {
  const Variant& v;
  qadrel::Value h;                  // the memo's handle
  std::vector<qadrel::Value> args;  // arguments prepared outside the timed call
  qadrel::Value saved;              // a saved state, or a created memo's handle
  int line = 0;                     // a line number an operation goes to
  const char* arg = nullptr;        // the operation's own argument (Operation::arg)
  int rows = kWindowRows;           // the window's size
  int cols = kWindowCols;
};

// Creates the memo of v's text in the benchmark window (the wide one when
// wide); closeMemo destroys it.
BenchMemo openMemo(const Variant& v, bool wide = false);
void closeMemo(BenchMemo& m);
// Puts the cursor on byte offset pos with its line in the middle of the window.
void placeCursor(BenchMemo& m, uint32_t pos);
// Moves the cursor right over the characters of text[from, to) (a CR LF is one).
void moveRight(BenchMemo& m, uint32_t from, uint32_t to);
// "" when the memo holds v's text, the cursor is on cursor, the window shows
// what it showed before (rows), and the record's invariants hold.
std::string checkRestored(const BenchMemo& m, uint32_t cursor, const std::vector<std::string>& rows);
std::vector<std::string> windowRows(int rows);
uint32_t cursorOf(const BenchMemo& m);

// One operation measured through the API. Each iteration runs pre, timed and
// post; only timed is timed, and pre and post bring the memo back to where it
// was, so every iteration measures the same work.
struct Operation {
  const char* key;            // the benchmark's name after "VARIANT/"
  const char* label;          // the report's wording
  const char* floor;          // key of the matching floor, or "" for none
  void (*setup)(BenchMemo&);  // once, before the iterations
  void (*pre)(BenchMemo&);    // may be null
  void (*timed)(BenchMemo&);
  void (*post)(BenchMemo&);      // may be null
  const char* arg = nullptr;     // handed to the functions in BenchMemo::arg
  bool wide = false;             // the memo has the wide window
  const char* floor2 = nullptr;  // key of a second floor timed in the same iterations, or null
};
const std::vector<Operation>& operations();

// The searches for absent patterns, each pattern in four ways: the whole
// text or the block, case-sensitive or not. The keys are KEY_text_case,
// KEY_text_any, KEY_block_case and KEY_block_any.
struct SearchPattern {
  const char* key;
  const char* label;
  const char* pattern;
};
const std::vector<SearchPattern>& searchSet();
constexpr const char* kSearchWays[] = {"text_case", "text_any", "block_case", "block_any"};
const std::vector<Operation>& searchOperations();

// The operations timed with the memo's history on and off in the same
// iterations: samples under VARIANT/history_KEY and VARIANT/history_KEY#off.
constexpr const char* kHistoryPrefix = "history_";
constexpr const char* kHistoryOff = "#off";
constexpr const char* kHistoryMeasured[] = {"type_middle", "backspace_middle", "delete_block"};
bool historyMeasured(const std::string& key);

// Buffers that the floors work on, made from one variant.
struct FloorWork {
  const Variant& v;
  std::vector<uint8_t> buffer;     // the text in a buffer of kBuffSize bytes
  std::vector<uint8_t> copy;       // room to copy the text into
  std::vector<qadrel::Cell> grid;  // a screen of the runtime's cells
  std::vector<uint8_t> rows;       // kWideRows rows of kWideCols bytes to write
  bool up = true;                  // direction of the next tail move
};
// The floors' buffers of v, made once for the whole run: the first call for
// each variant (main makes them all before any benchmark, in a fixed order)
// allocates them, so that their addresses, and with them how the caches and
// the store-to-load checks meet them, do not depend on which benchmarks ran
// before.
FloorWork& floorWorkOf(const Variant& v);
// Writes rows rows of cols bytes (rows after rows) into the cells of a grid
// of kScreenRows x kScreenCols from the window's corner, character and
// colour, as the runtime's screen keeps them.
void writeCellRows(qadrel::Cell* grid, const uint8_t* bytes, int rows, int cols);

// The physical floor of some work, timed like an operation: in batches of
// runs timed together, so that no floor is the clock's cost. The batch is
// fixed, so that it does not change with the machine's state when it would
// be measured: as many runs as last about a microsecond on an undisturbed
// core of the machine the figures come from, and one for a floor as long as
// that, which then meets the caches as an operation does.
struct Floor {
  const char* key;
  const char* label;
  void (*timed)(FloorWork&);
  int batch;  // runs timed together
};
const std::vector<Floor>& floors();

// The machine's state. On a shared machine another program on the same
// physical core (a sibling hardware thread of the host) slows code that keeps
// the core's units busy far more than code that waits on memory, and at
// other times slows the writing of cells and not the units, so that an
// operation and its floor timed together still meet it differently. The
// probe, timed in every iteration just before the operation, shows that
// state: a fixed run of independent additions, and the cells of one window
// written into a grid of its own, each at its quiet time on an undisturbed
// core.
struct Probe {
  double units;   // seconds of the additions
  double stores;  // seconds of the cells
};
Probe timeProbe();
// Moves the process to the allowed CPU where the probe runs fastest now (the
// current one unless another is clearly faster) and keeps it there; returns
// that CPU, or -1 when it cannot be known.
int settleOnQuietCpu();
// Probes the machine for one iteration of a benchmark and keeps the benchmark
// on a quiet CPU: after kSlowRun disturbed probes in a row it moves the
// process to the quietest CPU now (not more often than every
// kLeastBetweenMoves), and the few iterations after a move count as
// disturbed, since their caches are cold. Returns the probe's time, or
// infinity for those iterations.
struct QuietWatch {
  int slowRun = 0;  // disturbed probes in a row
  int cold = 0;     // iterations still to count as disturbed after a move
};
Probe probeIteration(QuietWatch& watch);
// A part's quiet time in a benchmark is the kQuietQuantile of its times
// there, in the run the least of those. An iteration counts as quiet when
// its benchmark's quiet times are at most kQuietProbe times the run's (its
// CPU was not slowed throughout) and each part of its probe took at most
// kQuietProbe times the benchmark's. A benchmark's figures come from its quiet
// iterations when it has at least kLeastQuiet of them and they are at least
// kLeastQuietShare of all; else from the least disturbed of them, that
// share (at least kLeastQuiet) with the quickest probes, and the report
// marks it disturbed.
constexpr double kQuietProbe = 1.15;
constexpr double kQuietQuantile = 0.001;
constexpr size_t kLeastQuiet = 20;
constexpr double kLeastQuietShare = 0.1;

// Iteration times in seconds by benchmark name. The floors of an operation,
// timed in the same iterations, go under the name followed by kPairedFloor
// (and kSecondFloor), its probe's parts under the name followed by kProbe
// and kStoreProbe; the
// i-th sample of each belongs to the same iteration.
std::vector<double>& samplesOf(const std::string& name);
constexpr const char* kPairedFloor = "#floor";
constexpr const char* kSecondFloor = "#floor2";
constexpr const char* kProbe = "#probe";
constexpr const char* kStoreProbe = "#probe_stores";
// The median of a name's samples over its benchmark's quiet iterations (NaN
// when the name has none).
double medianOf(const std::string& name);

// Peak resident memory of many memos alive at once, measured in a child
// process; ok is false when the measurement could not be made. With full
// histories each memo's history is first filled to its default limit.
constexpr double kDefaultHistoryBytes = 65536;
struct MemoryResult {
  bool ok = false;
  int memos = 0;
  int maxLines = 0;            // the line limit of each
  bool fullHistories = false;  // each memo's history filled to its default limit first
  double payloadBytes = 0;     // their buffers and line tables, and the histories' limits
  double growthBytes = 0;      // peak resident memory less that before the first create
};
MemoryResult measureMemory(const std::string& text, int memos, int maxLines, bool fullHistories);

// Prints the medians, their ratios to the floors and the goals.
void printReport(const std::vector<Variant>& variants, const std::vector<MemoryResult>& memory);

}  // namespace bench
