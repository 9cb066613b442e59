// Peak resident memory of many large memos alive at once. The measurement
// runs in a child process, so that nothing the benchmarks allocate counts,
// and reads the kernel's own figures for the process.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"

namespace bench {
namespace {

constexpr double kBytesPerKiB = 1024.0;
constexpr const char* kResetPeak = "5";  // written to clear_refs, resets the peak resident size

// The value in KiB of one field of /proc/self/status ("VmRSS", "VmHWM"); -1 when absent.
long statusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  const std::string wanted = std::string(field) + ":";
  while (status >> key) {
    if (key == wanted) {
      long value = -1;
      status >> value;
      return value;
    }
    status.ignore(4096, '\n');
  }
  return -1;
}

constexpr int kFillSteps = 120;   // steps that fill a default history (each about 1,240 bytes)
constexpr int kFillBytes = 1000;  // bytes each step deletes or inserts again

// Fills the memo's history with steps of its own text: kFillBytes deleted at
// the start and put back, again and again; the text ends as it began.
void fillHistory(const qadrel::Value& h, const std::string& text) {
  const qadrel::Value start = qadrel::Value::character(text.substr(0, kFillBytes));
  for (int i = 0; i < kFillSteps / 2; ++i) {
    qadrel::call("qdGoTop", {h});
    qadrel::call("qdDelete", {h, qadrel::Value::numeric(kFillBytes)});
    qadrel::call("qdInsertText", {h, start});
  }
}

void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << kResetPeak;
}

// In the child: creates the memos, keeps them all alive, and returns the
// growth of the peak resident size, in bytes.
double growthOfManyMemos(const std::string& text, int memos, int maxLines, bool fullHistories) {
  resetPeak();
  long before = statusKiB("VmRSS");
  std::vector<qadrel::Value> handles;
  for (int i = 0; i < memos; ++i) {
    handles.push_back(qadrel::call(
        "qdCreate",
        {qadrel::Value::numeric(kTop), qadrel::Value::numeric(kLeft), qadrel::Value::numeric(kBottom),
         qadrel::Value::numeric(kRight), qadrel::Value::character(text), qadrel::Value::numeric(kBuffSize),
         qadrel::Value::numeric(maxLines)}));
    if (fullHistories) fillHistory(handles.back(), text);
  }
  long peak = statusKiB("VmHWM");
  for (const qadrel::Value& h : handles) qadrel::call("qdDestroy", {h});
  if (before < 0 || peak < 0) return -1;
  return static_cast<double>(peak - before) * kBytesPerKiB;
}

}  // namespace

MemoryResult measureMemory(const std::string& text, int memos, int maxLines, bool fullHistories) {
  MemoryResult result;
  result.memos = memos;
  result.maxLines = maxLines;
  result.fullHistories = fullHistories;
  const double history = fullHistories ? kDefaultHistoryBytes : 0;
  result.payloadBytes =
      static_cast<double>(memos) * (kBuffSize + (maxLines + 2.0) * sizeof(uint16_t) + history);
  int channel[2];
  if (pipe(channel) != 0) return result;
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    double growth = growthOfManyMemos(text, memos, maxLines, fullHistories);
    ssize_t written = write(channel[1], &growth, sizeof growth);
    _exit(written == sizeof growth ? 0 : 1);
  }
  close(channel[1]);
  double growth = -1;
  bool readOk = child > 0 && read(channel[0], &growth, sizeof growth) == sizeof growth;
  close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  result.ok = readOk && growth >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.growthBytes = growth;
  return result;
}

}  // namespace bench
