// The samples of every benchmark and the report made from them: medians,
// ratios to the floors, and the goals.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "bench.h"

namespace bench {
namespace {

constexpr double kMicro = 1e6;
constexpr double kMega = 1e6;
constexpr double kMemoryGoal = 1.05;

std::map<std::string, std::vector<double>>& samples() {
  static std::map<std::string, std::vector<double>> table;
  return table;
}

// The operation's median over that of its floor, timed in the same iterations.
double ratio(const Variant& v, const std::string& op) {
  const std::string name = v.name + "/" + op;
  return medianOf(name) / medianOf(name + kPairedFloor);
}

// The highest ratio of the search set over the ways of one case rule, the
// whole text and the block.
double worstSearch(const Variant& v, bool lCase) {
  double worst = NAN;
  for (const SearchPattern& p : searchSet()) {
    for (const char* way : kSearchWays) {
      if ((std::string(way).ends_with("_case")) != lCase) continue;
      const double r = ratio(v, std::string("search_") + p.key + "_" + way);
      if (std::isnan(worst) || r > worst) worst = r;
    }
  }
  return worst;
}

// A goal: a figure of each variant (a ratio of medians) at most `most`.
struct Goal {
  const char* label;
  double most;
  std::function<double(const Variant&)> figure;
};

std::function<double(const Variant&)> ratioOf(const char* op) {
  return [op](const Variant& v) { return ratio(v, op); };
}

// The median of a floor timed on its own.
double floorMedian(const Variant& v, const char* floor) { return medianOf(v.name + "/floor_" + floor); }

// Typing's median over its bound: five times the tail's memmove plus one and
// a half times writing the window's cells, from the floors timed on their own.
std::function<double(const Variant&)> typingOverBound(const char* op, const char* grid) {
  return [op, grid](const Variant& v) {
    const double bound = 5 * floorMedian(v, "memmove_middle") + 1.5 * floorMedian(v, grid);
    return medianOf(v.name + "/" + op) / bound;
  };
}

// The operation's median with the memo's history on (the default) over its
// median with the history off, timed in the same iterations.
double historyRatio(const Variant& v, const std::string& op) {
  const std::string name = v.name + "/" + kHistoryPrefix + op;
  return medianOf(name) / medianOf(name + kHistoryOff);
}

std::function<double(const Variant&)> costOfHistory(const char* op) {
  return [op](const Variant& v) { return historyRatio(v, op); };
}

const std::vector<Goal>& goals() {
  static const std::vector<Goal> table = {
      {"78 x 23: typing <= 5 x memmove_middle + 1.5 x grid", 1,
       typingOverBound("type_middle", "grid_window")},
      {"200 x 60: typing <= 5 x memmove_middle + 1.5 x grid", 1,
       typingOverBound("type_middle_wide", "grid_window_wide")},
      {"backspace in the middle <= 10 x memmove_middle", 10, ratioOf("backspace_middle")},
      {"delete in the middle <= 10 x memmove_middle", 10, ratioOf("delete_middle")},
      {"search set, worst, case-sensitive <= 3 x memchr", 3,
       [](const Variant& v) { return worstSearch(v, true); }},
      {"search set, worst, any case <= 3 x memchr", 3,
       [](const Variant& v) { return worstSearch(v, false); }},
      {"insert 30,000 bytes <= 10 x (memmove + memcpy)", 10, ratioOf("insert_block")},
      {"qdSetText <= 25 x memcpy_text", 25, ratioOf("set_text")},
      {"qdCreate (and qdDestroy) <= 25 x memcpy_text", 25, ratioOf("create_destroy")},
      {"78 x 23: full redraw <= 1.5 x grid_window", 1.5, ratioOf("redraw")},
      {"200 x 60: full redraw <= 1.5 x grid_window_wide", 1.5, ratioOf("redraw_wide")},
      {"typing, history on <= 1.1 x history off", 1.1, costOfHistory("type_middle")},
      {"backspace, history on <= 1.1 x history off", 1.1, costOfHistory("backspace_middle")},
      {"30,000-byte block deletion, history <= 1.1 x off", 1.1, costOfHistory("delete_block")},
  };
  return table;
}

void printOperations(const std::vector<Variant>& variants) {
  std::printf("\n%-52s", "operation (median us, ratio to the floor)");
  for (const Variant& v : variants) std::printf(" %9s %6s", v.name.c_str(), "ratio");
  std::printf("  floor\n");
  for (const Operation& op : operations()) {
    std::printf("%-52s", op.label);
    for (const Variant& v : variants) {
      std::printf(" %9.2f", medianOf(v.name + "/" + op.key) * kMicro);
      const double r = ratio(v, op.key);
      if (std::isnan(r)) {
        std::printf(" %6s", "-");
      } else {
        std::printf(" %6.2f", r);
      }
    }
    std::printf("  %s\n", *op.floor ? op.floor : "-");
  }
  std::printf("\n%-48s", "floor (median us)");
  for (const Variant& v : variants) std::printf(" %9s %6s", v.name.c_str(), "");
  std::printf("\n");
  for (const Floor& floor : floors()) {
    std::printf("%-48s", floor.key);
    for (const Variant& v : variants)
      std::printf(" %9.2f %6s", medianOf(v.name + "/floor_" + floor.key) * kMicro, "");
    std::printf("  %s\n", floor.label);
  }
}

// The operations timed with the memo's history on and off.
void printHistory(const std::vector<Variant>& variants) {
  std::printf("\n%-48s", "history (median us: on, off, ratio)");
  for (const Variant& v : variants) std::printf(" %20s", v.name.c_str());
  std::printf("\n");
  for (const char* key : kHistoryMeasured) {
    std::printf("%-48s", key);
    for (const Variant& v : variants) {
      const std::string name = v.name + "/" + kHistoryPrefix + key;
      std::printf(" %6.2f %6.2f %6.3f", medianOf(name) * kMicro, medianOf(name + kHistoryOff) * kMicro,
                  historyRatio(v, key));
    }
    std::printf("\n");
  }
}

// The search set: each pattern's ratio to memchr over the same bytes, in
// the four ways, for each variant.
void printSearchSet(const std::vector<Variant>& variants) {
  std::printf("\n%-40s", "search set (ratio to memchr)");
  for (const Variant& v : variants) {
    for (const char* way : kSearchWays) std::printf(" %11s", (v.name.substr(0, 4) + "/" + way).c_str());
  }
  std::printf("\n");
  for (const SearchPattern& p : searchSet()) {
    std::printf("%-40s", p.label);
    for (const Variant& v : variants) {
      for (const char* way : kSearchWays) {
        std::printf(" %11.2f", ratio(v, std::string("search_") + p.key + "_" + way));
      }
    }
    std::printf("\n");
  }
}

void printMemory(const MemoryResult& m) {
  if (!m.ok) {
    std::printf("memory, line limit %d: the measurement failed\n", m.maxLines);
    return;
  }
  double share = m.growthBytes / m.payloadBytes;
  std::printf(
      "memory: %d memos of %d bytes, line limit %d%s: peak resident memory grew by %.2f MB,\n"
      "        %.4f x their buffers and line tables%s (%.2f MB; goal <= %.2f x): %s\n",
      m.memos, kBuffSize, m.maxLines, m.fullHistories ? ", each history full" : "", m.growthBytes / kMega,
      share, m.fullHistories ? " and history limits" : "", m.payloadBytes / kMega, kMemoryGoal,
      share <= kMemoryGoal ? "met" : "MISSED");
}

void printGoals(const std::vector<Variant>& variants, const std::vector<MemoryResult>& memory) {
  std::printf("\n%-52s", "goal (ratio of medians; typing: of its bound)");
  for (const Variant& v : variants) std::printf(" %9s %6s", v.name.c_str(), "");
  std::printf("\n");
  for (const Goal& goal : goals()) {
    std::printf("%-52s", goal.label);
    for (const Variant& v : variants) {
      double r = goal.figure(v);
      std::printf(" %9.2f %6s", r, std::isnan(r) ? "-" : r <= goal.most ? "met" : "MISSED");
    }
    std::printf("\n");
  }
  for (const MemoryResult& m : memory) printMemory(m);
}

}  // namespace

std::vector<double>& samplesOf(const std::string& name) { return samples()[name]; }

bool historyMeasured(const std::string& key) {
  for (const char* measured : kHistoryMeasured) {
    if (key == measured) return true;
  }
  return false;
}

double medianOf(const std::string& name) {
  auto found = samples().find(name);
  if (found == samples().end() || found->second.empty()) return NAN;
  std::vector<double> times = found->second;
  auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  return *middle;
}

void printReport(const std::vector<Variant>& variants, const std::vector<MemoryResult>& memory) {
  printOperations(variants);
  printHistory(variants);
  printSearchSet(variants);
  printGoals(variants, memory);
}

}  // namespace bench
