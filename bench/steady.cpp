// The machine's state while the benchmarks run: the probe that shows whether
// the core is running undisturbed, and the choice of the CPU the process runs
// on.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

#include "bench.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProbeRounds = 600;            // rounds of six independent additions: about 0.3 us undisturbed
constexpr int kSettleProbes = 15;            // probes per CPU when choosing one
constexpr double kWorthMoving = 0.95;        // another CPU must probe this much faster than the current one
constexpr int kSlowRun = 200;                // disturbed probes in a row that make a benchmark move
constexpr int kColdAfterMove = 5;            // iterations after a move that count as disturbed
constexpr double kLeastBetweenMoves = 0.02;  // seconds

// Six chains of additions that do not wait on each other, as many as the
// core's integer units can take at once: the work is the same every time and
// touches no memory, so its time depends on nothing but how much of the core
// the process has.
__attribute__((noinline)) uint64_t probeWork(int rounds) {
  uint64_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
  for (int i = 0; i < rounds; ++i) {
#if defined(__x86_64__)
    asm volatile(
        "add $1, %0\n\tadd $1, %1\n\tadd $1, %2\n\t"
        "add $1, %3\n\tadd $1, %4\n\tadd $1, %5"
        : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f));
#else
    ++a, ++b, ++c, ++d, ++e, ++f;
    asm volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f));
#endif
  }
  return a + b + c + d + e + f;
}

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The median of kSettleProbes probes (both parts) on the CPU the process
// runs on now.
double probeHere() {
  std::vector<double> times;
  for (int i = 0; i < kSettleProbes; ++i) {
    const Probe probe = timeProbe();
    times.push_back(probe.units + probe.stores);
  }
  std::nth_element(times.begin(), times.begin() + kSettleProbes / 2, times.end());
  return times[kSettleProbes / 2];
}

bool runOn(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0;
}

}  // namespace

Probe timeProbe() {
  static std::vector<qadrel::Cell> grid(static_cast<size_t>(kScreenRows) * kScreenCols);
  static const std::vector<uint8_t> bytes(static_cast<size_t>(kWindowRows) * kWindowCols, 'a');
  const Clock::time_point start = Clock::now();
  const uint64_t sum = probeWork(kProbeRounds);
  const Clock::time_point middle = Clock::now();
  writeCellRows(grid.data(), bytes.data(), kWindowRows, kWindowCols);
  const Clock::time_point end = Clock::now();
  asm volatile("" : : "r"(sum));
  return {seconds(start, middle), seconds(middle, end)};
}

Probe probeIteration(QuietWatch& watch) {
  static Probe least{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  static Clock::time_point lastMove;
  const Probe probe = timeProbe();
  least = {std::min(least.units, probe.units), std::min(least.stores, probe.stores)};
  const bool quiet = probe.units <= kQuietProbe * least.units && probe.stores <= kQuietProbe * least.stores;
  watch.slowRun = quiet ? 0 : watch.slowRun + 1;
  if (watch.slowRun >= kSlowRun &&
      std::chrono::duration<double>(Clock::now() - lastMove).count() >= kLeastBetweenMoves) {
    settleOnQuietCpu();
    lastMove = Clock::now();
    watch.slowRun = 0;
    watch.cold = kColdAfterMove;
  }
  if (watch.cold == 0) return probe;
  --watch.cold;
  return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
}

int settleOnQuietCpu() {
  static cpu_set_t allowed;
  static const bool known = sched_getaffinity(0, sizeof allowed, &allowed) == 0;
  const int current = sched_getcpu();
  if (!known || current < 0) return current;
  int best = current;
  double bestTime = runOn(current) ? probeHere() : 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (cpu == current || !CPU_ISSET(cpu, &allowed) || !runOn(cpu)) continue;
    const double time = probeHere();
    if (time < bestTime * kWorthMoving) {
      best = cpu;
      bestTime = time;
    }
  }
  return runOn(best) ? best : sched_getcpu();
}

}  // namespace bench
