// The call frame: argument templates, the handle table, errors and the
// last-error state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "host/frame.h"
#include "host/host.h"
#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// Entry of the argument-only test operations. It answers true while a refused call gives NIL, so
// the logical result tells whether the entry ran.
void answerTrue() { hostReturnLogical(1); }

// Written by answerMemoTop alone and set to 0 before each call, so a 0 afterwards means the entry
// was not reached.
int16_t gSeenMemoTop;
void answerMemoTop(Memo& memo) {
  gSeenMemoTop = memo.nTop;
  hostReturnLogical(1);
}

// Runs a test operation with the given template; true when its entry ran.
bool templateAccepts(const char* pattern, std::vector<Value> args) {
  // An argument-only frame looks up no handle, which leaves the template as the one thing that can
  // refuse the call. The memo entry stays null and the plain entry is used.
  HostOperation op{"QDTEST", pattern, FrameKind::kArgsOnly, nullptr, answerTrue};
  return qadrel::runtime::callOperation(op, std::move(args)).logical;
}

// Takes its value as a copy, so the flag is set on the argument being built and on nothing the
// caller keeps.
Value byRef(Value v) {
  v.byRef = true;
  return v;
}

TEST(Template, AcceptsAndRefusesArgumentLists) {
  struct Case {
    const char* pattern;
    std::vector<Value> args;
    bool accepted;
  };
  // A dot lets an argument be absent or NIL but does not free its type. The last two rows differ
  // only in the eighth argument, where .L takes NIL and refuses a number.
  const Case cases[] = {
      {"N,.N", {N(1)}, true},
      {"N,.N", {N(1), NIL()}, true},
      {"N,.N", {N(1), S("x")}, false},
      {"N,.N", {N(1), N(2)}, true},
      {"N", {}, false},
      {"N", {N(1), S("a"), L(true)}, true},  // arguments past the template are not examined
      {"N", {S("1")}, false},
      {"N,C", {N(1), byRef(S("x"))}, true},  // the by-reference bit is not tested
      {"N,.L", {N(1), byRef(NIL())}, true},  // a NIL passed by reference still counts as NIL
      {"N,N", {N(1)}, false},                // absent required argument
      {"N,,N", {N(1), N(2), N(3)}, false},   // an empty pattern never accepts
      {"?", {}, true},
      {"?", {Value::array({})}, true},
      {"A", {Value::array({N(1)})}, true},
      {"D", {Value::dateValue(1)}, true},
      {"CN", {N(4)}, true},  // letters combine
      {"CN", {L(false)}, false},
      {"", {}, true},
      {"", {S("anything")}, true},
      {"N,N,N,N,C,N,N,.L,C", {N(0), N(0), N(1), N(1), S(""), N(9), N(9), NIL(), S("W/N")}, true},
      {"N,N,N,N,C,N,N,.L,C", {N(0), N(0), N(1), N(1), S(""), N(9), N(9), N(1), S("W/N")}, false},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so that the codes compared below are this call's own.
    ErrorCapture errors;
    bool ran = templateAccepts(c.pattern, c.args);
    EXPECT_EQ(ran, c.accepted) << "template \"" << c.pattern << "\" with " << c.args.size() << " args";
    EXPECT_EQ(errors.codes(), ran ? std::vector<int>{} : std::vector<int>{kErrArgument}) << c.pattern;
  }
}

// The pattern has one letter more than kTemplateArgs: the first N and then kTemplateArgs further
// ones. The call must pass with all numbers before the refusal means anything, since otherwise an
// early pattern could be the one that refuses.
TEST(Template, LongerTemplatesThanTheCompiledFormHoldsAreCheckedWhole) {
  std::string pattern = "N";
  for (int i = 1; i <= kTemplateArgs; ++i) pattern += ",N";
  std::vector<Value> args(kTemplateArgs + 1, N(1));
  EXPECT_TRUE(templateAccepts(pattern.c_str(), args));
  args.back() = S("x");  // only the last pattern, past the compiled ones, refuses it
  ErrorCapture errors;
  EXPECT_FALSE(templateAccepts(pattern.c_str(), args));
  EXPECT_EQ(errors.codes(), std::vector<int>{kErrArgument});
}

TEST(Template, RefusalRaisesErrorNamedAfterTheOperation) {
  ErrorCapture errors;
  HostOperation op{"QDAPPLYKEY", "N,N", FrameKind::kArgsOnly, nullptr, answerTrue};
  Value result = qadrel::runtime::callOperation(op, {N(0)});
  EXPECT_TRUE(result.isNil());
  ASSERT_EQ(errors.errors.size(), 1u);
  const qadrel::ErrorInfo& e = errors.errors[0];
  EXPECT_EQ(e.operation, "QDAPPLYKEY");
  // The code is written out as a number here, where the other tests use kErrArgument, so a changed
  // constant fails in this place.
  EXPECT_EQ(e.subCode, 7202);
  EXPECT_EQ(e.severity, 2);
  EXPECT_EQ(e.subSystem, "Qadrel");
  EXPECT_EQ(e.description, "Missing or Invalid argument");
}

// The handle functions work on one table that outlives a test and holds pointers to the memos
// given to it. The memos are members of the fixture, so every slot is freed before they go. There
// is one memo more than there are slots, to have one for the refused allocation.
class HandleTable : public ::testing::Test {
 protected:
  Memo memos[kHandleSlots + 1]{};
  void TearDown() override {
    for (int i = 0; i < kHandleSlots; ++i) handleFree(i);
  }
};

// Slot 7 is freed before slot 3, so a table that reused the slot freed first would hand out 7 and
// fail.
TEST_F(HandleTable, HandsOutLowestFreeSlotAndRefusesTheLast) {
  for (int i = 0; i < kHandleSlots; ++i) ASSERT_EQ(handleAlloc(&memos[i]), i);
  EXPECT_EQ(handleAlloc(&memos[kHandleSlots]), -1);
  EXPECT_EQ(handleFree(7), 1);
  EXPECT_EQ(handleFree(3), 1);
  EXPECT_EQ(handleLookup(3), nullptr);
  EXPECT_EQ(handleAlloc(&memos[kHandleSlots]), 3);  // reused: the lowest empty slot
  EXPECT_EQ(handleLookup(3), &memos[kHandleSlots]);
  EXPECT_EQ(handleLookup(8), &memos[8]);
}

// Slot 0 is taken on purpose: 256 cut to eight bits would be 0 and would find or free that memo.
// The last lookup shows that the refused frees left it in place.
TEST_F(HandleTable, OutOfRangeHandlesNameNothing) {
  ASSERT_EQ(handleAlloc(&memos[0]), 0);
  EXPECT_EQ(handleLookup(-1), nullptr);
  EXPECT_EQ(handleLookup(256), nullptr);
  EXPECT_EQ(handleFree(-1), 0);
  EXPECT_EQ(handleFree(256), 0);
  EXPECT_EQ(handleLookup(0), &memos[0]);
}

// With a memo frame the entry receives the memo itself, found from the number in the first
// argument. The template accepts any number, so a bad handle ends in the memo error and not in the
// argument error.
TEST_F(HandleTable, MemoFrameLooksUpArgumentOne) {
  memos[0].nTop = 42;
  ASSERT_EQ(handleAlloc(&memos[0]), 0);
  HostOperation op{"QDTESTMEMO", "N", FrameKind::kMemo, answerMemoTop, nullptr};
  struct Case {
    Value handle;
    bool found;
  };
  // A fraction is cut off, so 0.9 names slot 0. 70000 is beyond sixteen bits, and the other
  // numbers are out of range or name an empty slot.
  const Case cases[] = {{N(0), true},   {N(0.9), true},  {N(1), false},
                        {N(-1), false}, {N(256), false}, {N(70000), false}};
  for (const Case& c : cases) {
    ErrorCapture errors;
    gSeenMemoTop = 0;
    Value result = qadrel::runtime::callOperation(op, {c.handle});
    EXPECT_EQ(result.logical, c.found) << c.handle.number;
    EXPECT_EQ(gSeenMemoTop, c.found ? 42 : 0);
    EXPECT_EQ(errors.codes(), c.found ? std::vector<int>{} : std::vector<int>{kErrMemo}) << c.handle.number;
  }
}

// The state is read back through operations, which must not disturb it by being called. Their
// names are found in either case, and the surplus argument to qdErrCode is ignored.
TEST(LastError, RecordsCodeAndOperationUntilTheNextError) {
  ErrorCapture errors;
  raiseError(kErrMemo, "QDAPPLYKEY");
  EXPECT_EQ(qadrel::call("qdErrCode", {}).number, 7233);
  EXPECT_EQ(qadrel::call("QDERROP", {}).text, "QDAPPLYKEY");
  // a successful operation leaves the state alone
  EXPECT_TRUE(templateAccepts("N", {N(1)}));
  EXPECT_EQ(qadrel::call("qdErrCode", {N(5)}).number, 7233);
  // a long operation name is cut to ten characters; unknown codes have no text
  raiseError(1234, "QDVERYLONGNAME");
  EXPECT_EQ(lastErrorCode(), 1234);
  EXPECT_STREQ(lastErrorOp(), "QDVERYLONG");
  ASSERT_EQ(errors.errors.size(), 2u);
  EXPECT_EQ(errors.errors[1].description, "");
  EXPECT_EQ(errors.errors[0].description, "Memo argument invalid");
}

TEST(LastError, CodesHaveTheirTexts) {
  ErrorCapture errors;
  raiseError(kErrCoordinates, "QDSETTOP");
  raiseError(kErrTooMany, "QDCREATE");
  ASSERT_EQ(errors.errors.size(), 2u);
  EXPECT_EQ(errors.errors[0].description, "Screen coordinates are invalid");
  EXPECT_EQ(errors.errors[1].description, "Too many memo objects");
}

}  // namespace
