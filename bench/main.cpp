// qadrel_bench: times the library's operations through the application API
// on a memo of about 64,000 bytes of prose, once wrapped and once with hard
// line ends, times the physical floors of the same work in the same run, and
// prints each median with its ratio to its floor. A child process measures
// the peak resident memory of 256 full-size memos.
//
//   qadrel_bench [--quick] [--search-avx2] [benchmark flags]
//
// --quick runs every benchmark briefly, to check that each leaves its memo as
// it found it; its times mean nothing. --search-avx2 keeps the search to its
// builds up to AVX2, as on a processor without AVX-512.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "bench.h"
#include "prose.h"
#include "state/search.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kHardTextLimit = 64500;  // leaves room in the buffer for kInsertBytes more
constexpr int kLineColumns = 76;          // lines of the prose, about 72 columns on average
constexpr int kMemoryMemos = 256;
constexpr double kMinTime = 0.1;  // seconds of timed work per benchmark
constexpr double kQuickMinTime = 1e-4;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

const bench::Floor* floorNamed(const char* key) {
  for (const bench::Floor& floor : bench::floors()) {
    if (std::strcmp(floor.key, key) == 0) return &floor;
  }
  return nullptr;
}

// The time of one floor's work, from a batch of them timed together.
double timeFloor(const bench::Floor& floor, bench::FloorWork& work) {
  Clock::time_point start = Clock::now();
  for (int i = 0; i < floor.batch; ++i) floor.timed(work);
  Clock::time_point end = Clock::now();
  return seconds(start, end) / floor.batch;
}

// Each iteration probes the machine, times the operation and then its floors,
// so that all meet the same state of the machine; the floors' times go under
// NAME#floor and NAME#floor2, the probe's parts under NAME#probe and
// NAME#probe_stores.
void runOperation(benchmark::State& state, const bench::Operation& op, const bench::Variant& v,
                  const std::string& name) {
  bench::settleOnQuietCpu();
  bench::BenchMemo m = bench::openMemo(v, op.wide);
  m.arg = op.arg;
  op.setup(m);
  const uint32_t cursor = bench::cursorOf(m);
  const std::vector<std::string> rows = bench::windowRows(m.rows);
  const bench::Floor* floor = floorNamed(op.floor);
  const bench::Floor* floor2 = op.floor2 != nullptr ? floorNamed(op.floor2) : nullptr;
  bench::FloorWork& work = bench::floorWorkOf(v);
  std::vector<double>& samples = bench::samplesOf(name);
  std::vector<double>& floorSamples = bench::samplesOf(name + bench::kPairedFloor);
  std::vector<double>& floor2Samples = bench::samplesOf(name + bench::kSecondFloor);
  std::vector<double>& probes = bench::samplesOf(name + bench::kProbe);
  std::vector<double>& storeProbes = bench::samplesOf(name + bench::kStoreProbe);
  bench::QuietWatch watch;
  for (auto _ : state) {
    if (op.pre != nullptr) op.pre(m);
    const bench::Probe probe = bench::probeIteration(watch);
    probes.push_back(probe.units);
    storeProbes.push_back(probe.stores);
    Clock::time_point start = Clock::now();
    op.timed(m);
    Clock::time_point end = Clock::now();
    if (op.post != nullptr) op.post(m);
    state.SetIterationTime(seconds(start, end));
    samples.push_back(seconds(start, end));
    if (floor != nullptr) floorSamples.push_back(timeFloor(*floor, work));
    if (floor2 != nullptr) floor2Samples.push_back(timeFloor(*floor2, work));
  }
  std::string fault = bench::checkRestored(m, cursor, rows);
  bench::closeMemo(m);
  if (!fault.empty()) state.SkipWithError(fault.c_str());
}

// The same operation on two memos of the same text, one with its history on
// (the default) and one with it off, timed in turn in each iteration; the
// times with it off go under NAME#off, the slower of the two probes' parts
// (one probe before each) under NAME#probe and NAME#probe_stores.
void runHistoryPair(benchmark::State& state, const bench::Operation& op, const bench::Variant& v,
                    const std::string& name) {
  bench::settleOnQuietCpu();
  bench::BenchMemo on = bench::openMemo(v);
  bench::BenchMemo off = bench::openMemo(v);
  qadrel::call("qdSetUndo", {off.h, qadrel::Value::numeric(0)});
  bench::BenchMemo* memos[] = {&on, &off};
  std::vector<double>* samples[] = {&bench::samplesOf(name), &bench::samplesOf(name + bench::kHistoryOff)};
  std::vector<double>& probes = bench::samplesOf(name + bench::kProbe);
  std::vector<double>& storeProbes = bench::samplesOf(name + bench::kStoreProbe);
  bench::QuietWatch watch;
  for (bench::BenchMemo* m : memos) op.setup(*m);
  for (auto _ : state) {
    double onTime = 0;
    bench::Probe probe{0, 0};
    for (int i = 0; i < 2; ++i) {
      bench::BenchMemo& m = *memos[i];
      if (op.pre != nullptr) op.pre(m);
      const bench::Probe before = bench::probeIteration(watch);
      probe = {std::max(probe.units, before.units), std::max(probe.stores, before.stores)};
      Clock::time_point start = Clock::now();
      op.timed(m);
      Clock::time_point end = Clock::now();
      if (op.post != nullptr) op.post(m);
      samples[i]->push_back(seconds(start, end));
      if (i == 0) onTime = seconds(start, end);
    }
    probes.push_back(probe.units);
    storeProbes.push_back(probe.stores);
    state.SetIterationTime(onTime);
  }
  const std::string fault =
      qadrel::call("qdGetText", {on.h}).text == v.text && qadrel::call("qdGetText", {off.h}).text == v.text
          ? ""
          : "the text changed";
  bench::closeMemo(off);
  bench::closeMemo(on);
  if (!fault.empty()) state.SkipWithError(fault.c_str());
}

void runFloor(benchmark::State& state, const bench::Floor& floor, const bench::Variant& v,
              const std::string& name) {
  bench::settleOnQuietCpu();
  bench::FloorWork& work = bench::floorWorkOf(v);
  std::vector<double>& samples = bench::samplesOf(name);
  std::vector<double>& probes = bench::samplesOf(name + bench::kProbe);
  std::vector<double>& storeProbes = bench::samplesOf(name + bench::kStoreProbe);
  bench::QuietWatch watch;
  for (auto _ : state) {
    const bench::Probe probe = bench::probeIteration(watch);
    probes.push_back(probe.units);
    storeProbes.push_back(probe.stores);
    const double once = timeFloor(floor, work);
    state.SetIterationTime(once);
    samples.push_back(once);
  }
}

// Registers a benchmark that reports the times it measured itself.
void registerTimed(const std::string& name, std::function<void(benchmark::State&)> run, double minTime) {
  benchmark::RegisterBenchmark(name.c_str(), std::move(run))
      ->UseManualTime()
      ->MinTime(minTime)
      ->Unit(benchmark::kMicrosecond);
}

void registerAll(const std::vector<bench::Variant>& variants, double minTime) {
  for (const bench::Variant& v : variants) {
    for (const bench::Floor& floor : bench::floors()) {
      std::string name = v.name + "/floor_" + floor.key;
      registerTimed(
          name, [&floor, &v, name](benchmark::State& state) { runFloor(state, floor, v, name); }, minTime);
    }
    for (const bench::Operation& op : bench::operations()) {
      if (!bench::historyMeasured(op.key)) continue;
      std::string name = v.name + "/" + bench::kHistoryPrefix + op.key;
      registerTimed(
          name, [&op, &v, name](benchmark::State& state) { runHistoryPair(state, op, v, name); }, minTime);
    }
    for (const auto* table : {&bench::operations(), &bench::searchOperations()}) {
      for (const bench::Operation& op : *table) {
        std::string name = v.name + "/" + op.key;
        registerTimed(
            name, [&op, &v, name](benchmark::State& state) { runOperation(state, op, v, name); }, minTime);
      }
    }
  }
}

// Takes the flag out of the arguments; true when it was there.
bool takeFlag(int& argc, char** argv, const char* flag) {
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return found;
}

// Counts the benchmarks that failed their check.
class FailureCount : public benchmark::ConsoleReporter {
 public:
  int failures = 0;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) failures += run.error_occurred ? 1 : 0;
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = takeFlag(argc, argv, "--quick");
  if (takeFlag(argc, argv, "--search-avx2")) searchUseScan(ScanBuild::kAvx2);
  bench::Corpus corpus = bench::makeCorpus(kHardTextLimit, kLineColumns);
  std::vector<bench::Variant> variants;
  variants.push_back(bench::makeVariant("wrapped", std::move(corpus.wrapped)));
  variants.push_back(bench::makeVariant("hard", std::move(corpus.hard)));
  const std::vector<bench::MemoryResult> memory = {
      bench::measureMemory(variants[0].text, kMemoryMemos, bench::kMaxLines, false),
      bench::measureMemory(variants[0].text, kMemoryMemos, bench::kLineLimitSmall, false),
      bench::measureMemory(variants[0].text, kMemoryMemos, bench::kMaxLines, true)};
  qadrel::setScreenSize(bench::kScreenRows, bench::kScreenCols);
  for (const bench::Variant& v : variants) bench::floorWorkOf(v);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("texts: wrapped %zu bytes, hard %zu bytes; window %d x %d, buffer %d, line limit %d\n",
              variants[0].text.size(), variants[1].text.size(), bench::kWindowCols, bench::kWindowRows,
              bench::kBuffSize, bench::kMaxLines);
  registerAll(variants, quick ? kQuickMinTime : kMinTime);
  FailureCount reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::printReport(variants, memory);
  if (reporter.failures > 0)
    std::printf("\n%d benchmarks did not leave their memo as they found it\n", reporter.failures);
  bool measured = true;
  for (const bench::MemoryResult& m : memory) measured = measured && m.ok;
  return reporter.failures > 0 || !measured ? 1 : 0;
}
