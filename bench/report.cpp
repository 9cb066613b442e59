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

const std::vector<double>* samplesNamed(const std::string& name) {
  auto found = samples().find(name);
  return found == samples().end() || found->second.empty() ? nullptr : &found->second;
}

// The kQuietQuantile of times: their least but for a few freak readings.
double quietQuantile(std::vector<double> times) {
  if (times.empty()) return NAN;
  auto at = times.begin() + static_cast<std::ptrdiff_t>(kQuietQuantile * (times.size() - 1));
  std::nth_element(times.begin(), at, times.end());
  return *at;
}

// The quiet time of a part of the probe (the samples named with that
// suffix): the least over the benchmarks of each one's quiet quantile.
double leastOf(const char* part) {
  double found = NAN;
  for (const auto& [name, times] : samples()) {
    if (!name.ends_with(part) || times.empty()) continue;
    const double own = quietQuantile(times);
    found = std::isnan(found) ? own : std::min(found, own);
  }
  return found;
}

double quietProbe() {
  static const double least = leastOf(kProbe);
  return least;
}

double quietStores() {
  static const double least = leastOf(kStoreProbe);
  return least;
}

// How far an iteration's probe lay above its quiet time: the larger of its
// two parts' times over their least times.
double disturbance(const std::vector<double>& units, const std::vector<double>& stores, size_t i) {
  return std::max(units[i] / quietProbe(), i < stores.size() ? stores[i] / quietStores() : 1.0);
}

// The iterations of one benchmark that its figures come from: the quiet
// ones, or when too few are quiet (disturbed) the least disturbed: the
// tenth of all (at least kLeastQuiet) with the quickest probes.
struct Kept {
  std::vector<size_t> at;  // indices of the iterations
  size_t all = 0;          // iterations in all
  size_t quiet = 0;        // quiet iterations among them
  bool disturbed = false;
};

// Set when a figure is computed from a disturbed benchmark; the report clears
// it before each figure it prints and reads it after.
bool gDisturbed = false;

const Kept& keptOf(const std::string& benchmark) {
  static std::map<std::string, Kept> made;
  auto found = made.find(benchmark);
  if (found == made.end()) {
    Kept kept;
    if (const std::vector<double>* own = samplesNamed(benchmark)) {
      for (size_t i = 0; i < own->size(); ++i) kept.at.push_back(i);
    }
    const std::vector<double>* stores = samplesNamed(benchmark + kStoreProbe);
    const std::vector<double> none;
    if (const std::vector<double>* probes = samplesNamed(benchmark + kProbe)) {
      const std::vector<double>& s = stores != nullptr ? *stores : none;
      kept.at.clear();
      kept.all = probes->size();
      // The benchmark's own quiet times (its CPU's), if near the run's.
      const double units = quietQuantile(*probes);
      const double cells = s.empty() ? NAN : quietQuantile(s);
      const bool near = units <= kQuietProbe * quietProbe() && !(cells > kQuietProbe * quietStores());
      for (size_t i = 0; near && i < probes->size(); ++i) {
        if ((*probes)[i] <= kQuietProbe * units && !(i < s.size() && s[i] > kQuietProbe * cells))
          kept.at.push_back(i);
      }
      kept.quiet = kept.at.size();
      kept.disturbed = kept.at.size() < kLeastQuiet || kept.at.size() < kLeastQuietShare * kept.all;
      if (kept.disturbed) {
        // The least disturbed iterations: those with the quickest probes.
        kept.at.resize(probes->size());
        for (size_t i = 0; i < probes->size(); ++i) kept.at[i] = i;
        std::stable_sort(kept.at.begin(), kept.at.end(), [&](size_t a, size_t b) {
          return disturbance(*probes, s, a) < disturbance(*probes, s, b);
        });
        const size_t least = std::max(kLeastQuiet, static_cast<size_t>(kLeastQuietShare * kept.all));
        kept.at.resize(std::min(kept.at.size(), least));
      }
    }
    found = made.emplace(benchmark, std::move(kept)).first;
  }
  gDisturbed = gDisturbed || found->second.disturbed;
  return found->second;
}

double median(std::vector<double> values) {
  if (values.empty()) return NAN;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The median over the benchmark's kept iterations of f(i), where i indexes
// the samples of each of the names (the benchmark's own and its suffixes);
// NaN when a name has no samples or fewer than the iterations.
double keptMedian(const std::string& benchmark, const std::vector<std::string>& suffixes,
                  const std::function<double(const std::vector<const std::vector<double>*>&, size_t)>& f) {
  std::vector<const std::vector<double>*> series;
  for (const std::string& suffix : suffixes) {
    const std::vector<double>* s = samplesNamed(benchmark + suffix);
    if (s == nullptr) return NAN;
    series.push_back(s);
  }
  const Kept& kept = keptOf(benchmark);
  std::vector<double> values;
  for (size_t i : kept.at) {
    bool present = true;
    for (const std::vector<double>* s : series) present = present && i < s->size();
    if (present) values.push_back(f(series, i));
  }
  return median(values);
}

// The median over the kept iterations of the operation's time over its
// floor's, both timed in the same iteration.
double ratio(const Variant& v, const std::string& op) {
  return keptMedian(v.name + "/" + op, {"", kPairedFloor},
                    [](const auto& s, size_t i) { return (*s[0])[i] / (*s[1])[i]; });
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

// Typing over its bound: five times the tail's memmove (the operation's
// floor) plus one and a half times writing the window's cells (its second
// floor), all three timed in the same iteration; the median over the kept
// iterations.
std::function<double(const Variant&)> typingOverBound(const char* op) {
  return [op](const Variant& v) {
    return keptMedian(v.name + "/" + op, {"", kPairedFloor, kSecondFloor}, [](const auto& s, size_t i) {
      return (*s[0])[i] / (5 * (*s[1])[i] + 1.5 * (*s[2])[i]);
    });
  };
}

// The operation's time with the memo's history on (the default) over its
// time with the history off, in the same iteration; the median over the kept
// iterations.
double historyRatio(const Variant& v, const std::string& op) {
  return keptMedian(v.name + "/" + kHistoryPrefix + op, {"", kHistoryOff},
                    [](const auto& s, size_t i) { return (*s[0])[i] / (*s[1])[i]; });
}

std::function<double(const Variant&)> costOfHistory(const char* op) {
  return [op](const Variant& v) { return historyRatio(v, op); };
}

const std::vector<Goal>& goals() {
  static const std::vector<Goal> table = {
      {"78 x 23: typing <= 5 x memmove_middle + 1.5 x grid", 1, typingOverBound("type_middle")},
      {"200 x 60: typing <= 5 x memmove_middle + 1.5 x grid", 1, typingOverBound("type_middle_wide")},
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

// Adds v's name to the note of a report line when a figure of it just
// printed came from a disturbed benchmark.
void noteDisturbed(std::string& note, const Variant& v) {
  if (!gDisturbed) return;
  if (note.empty()) {
    note = "  (disturbed: " + v.name + ")";
  } else {
    note.insert(note.size() - 1, ", " + v.name);
  }
}

// The probe's quiet time and how many iterations were quiet, in all and by
// benchmark.
void printMachine() {
  size_t quiet = 0, all = 0, benchmarks = 0, disturbed = 0;
  for (const auto& [name, times] : samples()) {
    if (!name.ends_with(kProbe)) continue;
    const Kept& kept = keptOf(name.substr(0, name.size() - std::string(kProbe).size()));
    all += kept.all;
    quiet += kept.quiet;
    ++benchmarks;
    disturbed += kept.disturbed ? 1 : 0;
  }
  std::printf(
      "\nmachine: probe %.3f us of additions and %.3f us of cells when quiet; %zu of %zu iterations quiet"
      " (each part <= %.2f x its benchmark's, there <= that x these); %zu of %zu benchmarks disturbed\n",
      quietProbe() * kMicro, quietStores() * kMicro, quiet, all, kQuietProbe, disturbed, benchmarks);
}

void printOperations(const std::vector<Variant>& variants) {
  std::printf("\n%-52s", "operation (median us, ratio to the floor)");
  for (const Variant& v : variants) std::printf(" %9s %6s", v.name.c_str(), "ratio");
  std::printf("  floor\n");
  for (const Operation& op : operations()) {
    std::printf("%-52s", op.label);
    std::string disturbed;
    for (const Variant& v : variants) {
      gDisturbed = false;
      std::printf(" %9.2f", medianOf(v.name + "/" + op.key) * kMicro);
      const double r = ratio(v, op.key);
      if (std::isnan(r)) {
        std::printf(" %6s", "-");
      } else {
        std::printf(" %6.2f", r);
      }
      noteDisturbed(disturbed, v);
    }
    std::printf("  %s%s\n", *op.floor ? op.floor : "-", disturbed.c_str());
  }
  std::printf("\n%-48s", "floor (median us)");
  for (const Variant& v : variants) std::printf(" %9s %6s", v.name.c_str(), "");
  std::printf("\n");
  for (const Floor& floor : floors()) {
    std::printf("%-48s", floor.key);
    std::string disturbed;
    for (const Variant& v : variants) {
      gDisturbed = false;
      std::printf(" %9.2f %6s", medianOf(v.name + "/floor_" + floor.key) * kMicro, "");
      noteDisturbed(disturbed, v);
    }
    std::printf("  %s%s\n", floor.label, disturbed.c_str());
  }
}

// The operations timed with the memo's history on and off.
void printHistory(const std::vector<Variant>& variants) {
  std::printf("\n%-48s", "history (median us: on, off, ratio)");
  for (const Variant& v : variants) std::printf(" %20s", v.name.c_str());
  std::printf("\n");
  for (const char* key : kHistoryMeasured) {
    std::printf("%-48s", key);
    std::string disturbed;
    for (const Variant& v : variants) {
      gDisturbed = false;
      const std::string name = v.name + "/" + kHistoryPrefix + key;
      std::printf(" %6.2f %6.2f %6.3f", medianOf(name) * kMicro, medianOf(name + kHistoryOff) * kMicro,
                  historyRatio(v, key));
      noteDisturbed(disturbed, v);
    }
    std::printf("%s\n", disturbed.c_str());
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
    std::string disturbed;
    for (const Variant& v : variants) {
      gDisturbed = false;
      for (const char* way : kSearchWays) {
        std::printf(" %11.2f", ratio(v, std::string("search_") + p.key + "_" + way));
      }
      noteDisturbed(disturbed, v);
    }
    std::printf("%s\n", disturbed.c_str());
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
  std::printf("\n%-52s", "goal (same-iteration ratios; typing: of its bound)");
  for (const Variant& v : variants) std::printf(" %9s %6s", v.name.c_str(), "");
  std::printf("\n");
  for (const Goal& goal : goals()) {
    std::printf("%-52s", goal.label);
    std::string disturbed;
    for (const Variant& v : variants) {
      gDisturbed = false;
      double r = goal.figure(v);
      std::printf(" %9.2f %6s", r, std::isnan(r) ? "-" : r <= goal.most ? "met" : "MISSED");
      noteDisturbed(disturbed, v);
    }
    std::printf("%s\n", disturbed.c_str());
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
  const size_t mark = name.find('#');
  const std::string suffix = mark == std::string::npos ? "" : name.substr(mark);
  return keptMedian(name.substr(0, mark), {suffix}, [](const auto& s, size_t i) { return (*s[0])[i]; });
}

void printReport(const std::vector<Variant>& variants, const std::vector<MemoryResult>& memory) {
  printMachine();
  printOperations(variants);
  printHistory(variants);
  printSearchSet(variants);
  printGoals(variants, memory);
}

}  // namespace bench
