// How a fuzz entry reports a driver's finding: as a summary on the sanitizers'
// report stream, which stays open when libFuzzer closes stderr
// (-close_fd_mask=2), and then as a crash, so that libFuzzer keeps the input.
#pragma once

#include <sanitizer/common_interface_defs.h>

#include <cstdlib>
#include <string>

namespace fuzz {

constexpr size_t kSummaryMax = 900;  // longer findings are cut for the summary line

// Returns 0 for no finding; otherwise reports it and ends the run.
inline int report(const std::string& fault) {
  if (fault.empty()) return 0;
  const std::string summary = "finding: " + fault.substr(0, kSummaryMax);
  __sanitizer_report_error_summary(summary.c_str());
  std::abort();
}

}  // namespace fuzz
