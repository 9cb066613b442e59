// The memo's invariants, checked by tests after every operation.
#pragma once

#include <string>

struct Memo;

// What the check may skip.
enum MemoCheckFlags : unsigned {
  kCheckAll = 0,
  kCheckSkipLayout = 1,  // the line table may keep old breaks (as lStaleLines says by itself)
};

// Returns an empty string when every invariant of the record holds, else a
// description of the first one broken.
std::string memoCheck(const Memo& memo, unsigned flags = kCheckAll);
