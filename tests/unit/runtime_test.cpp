// The runtime standing in for the language's: argument reads, memory,
// segments, the screen, calls by symbol and the internal error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/frame.h"
#include "host/host.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// An operation's entry takes no arguments and returns nothing, so what it reads is handed to the
// test through globals.
int16_t gInt;
int32_t gLong;
void readArgumentTwo() {
  // Argument positions count from 1, so this reads the second argument; the test passes a dummy
  // first.
  gInt = hostArgInt(2);
  gLong = hostArgLong(2);
}

// Fractions are cut toward zero. The two widths saturate separately: 40000 gives 32767 as an int
// but stays 40000 as a long, while 1e12 is too large for both. NaN, and values that are not
// numbers, read as 0 without an error.
TEST(ArgumentRead, IntegersTruncateAndSaturate) {
  struct Case {
    Value value;
    int16_t asInt;
    int32_t asLong;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {N(3.9), 3, 3},
      {N(-3.9), -3, -3},
      {N(32767), 32767, 32767},
      {N(32768), 32767, 32768},
      {N(40000), 32767, 40000},
      {N(70000), 32767, 70000},
      {N(-40000), -32768, -40000},
      {N(1e12), 32767, std::numeric_limits<int32_t>::max()},
      {N(-1e12), -32768, std::numeric_limits<int32_t>::min()},
      {N(inf), 32767, std::numeric_limits<int32_t>::max()},
      {N(nan), 0, 0},
      {S("12"), 0, 0},
      {NIL(), 0, 0},
      {L(true), 0, 0},
  };
  // An empty argument pattern and no frame, so nothing is checked before the entry runs and the
  // reads see the raw values.
  HostOperation op{"QDTEST", "", FrameKind::kNone, nullptr, readArgumentTwo};
  for (const Case& c : cases) {
    qadrel::runtime::callOperation(op, {N(0), c.value});
    EXPECT_EQ(gInt, c.asInt) << c.value.number;
    EXPECT_EQ(gLong, c.asLong) << c.value.number;
  }
}

unsigned gTypes[4];
uint32_t gLength;
const uint8_t* gString;
void readTypes() {
  // Position i + 1, since arguments count from 1. The loop reads four positions even when fewer
  // arguments were passed.
  for (int i = 0; i < 4; ++i) gTypes[i] = hostArgType(i + 1);
  gLength = hostArgLength(1);
  gString = hostArgString(1);
}

TEST(ArgumentRead, TypesLengthsAndReferences) {
  HostOperation op{"QDTEST", "", FrameKind::kNone, nullptr, readTypes};
  Value ref = N(1);
  // Passing by reference adds a flag to the type and does not replace it, so callers must mask the
  // flag before comparing types.
  ref.byRef = true;
  // The length is given because the string holds a NUL; it must come through as three bytes and
  // not one.
  qadrel::runtime::callOperation(op, {S(std::string("a\0b", 3)), ref, Value::array({}), NIL()});
  EXPECT_EQ(gTypes[0], kHostCharacter);
  EXPECT_EQ(gTypes[1], kHostNumeric | kHostByRef);
  EXPECT_EQ(gTypes[2], kHostArray);
  EXPECT_EQ(gTypes[3], 0u);
  EXPECT_EQ(gLength, 3u);
  // The same entry with one numeric argument. A missing argument reports type 0, just as NIL does,
  // so the type alone can't tell them apart. A number has length 0 and no string pointer.
  qadrel::runtime::callOperation(op, {N(1)});
  EXPECT_EQ(gTypes[1], 0u);  // absent
  EXPECT_EQ(gLength, 0u);
  EXPECT_EQ(gString, nullptr);
}

void returnBytes() { hostReturnBytes("x\0y", 3); }
void returnNothing() {}
// Sets two results of different types to show that the second replaces the first and leaves none
// of its text behind.
void returnTwice() {
  hostReturnString("first");
  hostReturnLogical(1);
}

TEST(Results, BytesKeepNulsAndNoResultIsNil) {
  HostOperation bytes{"QDTEST", "", FrameKind::kNone, nullptr, returnBytes};
  HostOperation none{"QDTEST", "", FrameKind::kNone, nullptr, returnNothing};
  // Compared as three bytes, so a result cut at the NUL would fail.
  EXPECT_EQ(qadrel::runtime::callOperation(bytes, {}).text, std::string("x\0y", 3));
  EXPECT_TRUE(qadrel::runtime::callOperation(none, {}).isNil());
  HostOperation twice{"QDTEST", "", FrameKind::kNone, nullptr, returnTwice};
  // The values are compared as a whole, so text left over from the first result could show up.
  EXPECT_EQ(qadrel::runtime::callOperation(twice, {}),
            qadrel::Value::boolean(true));  // the later result, whole
}

TEST(Symbols, NamesAreCutAndUpperCased) {
  // Names count for their first ten characters, so "qdSetBottom" and "QdSetBotto" are one symbol.
  EXPECT_EQ(qadrel::symbolOf("qdSetBottom"), "QDSETBOTTO");
  EXPECT_EQ(qadrel::symbolOf("QdSetBotto"), "QDSETBOTTO");
  EXPECT_TRUE(qadrel::isOperation("qderrcode"));
  EXPECT_FALSE(qadrel::isOperation("qdNoSuchThing"));
  EXPECT_THROW(qadrel::call("qdNoSuchThing", {}), qadrel::UnknownSymbol);
  // Calls are looked up through a table of the symbols seen before: every
  // spelling of one symbol reaches the same operation, before and after the
  // first call, and an unknown name stays unknown however often it is called.
  for (int round = 0; round < 2; ++round) {
    for (const char* name : {"qdErrCode", "QDERRCODE", "qderrcode"}) {
      EXPECT_EQ(qadrel::call(name, {}), qadrel::Value::numeric(lastErrorCode()))
          << name << " round " << round;
    }
    // Called without arguments, it gives back the current delimiters, which the other spellings
    // must give as well.
    const qadrel::Value delimiters = qadrel::call("qdSetWordDelim", {});
    EXPECT_EQ(delimiters.type, qadrel::Type::Character);
    // The last two are the name cut at exactly ten characters and one that differs after the
    // tenth, which makes no difference.
    for (const char* name : {"QDSETWORDDELIM", "qdsetwordd", "QdSetWordDxyz"}) {
      EXPECT_EQ(qadrel::call(name, {}), delimiters) << name << " round " << round;
    }
    EXPECT_THROW(qadrel::call("qdNoSuchThing", {}), qadrel::UnknownSymbol);
    // The NUL is one of the name's ten bytes. A lookup that stopped at it, or skipped it, would
    // mistake this for another name.
    EXPECT_THROW(qadrel::call(std::string_view("qdErr\0Code", 10), {}), qadrel::UnknownSymbol);
  }
}

TEST(Symbols, EveryByteIsUpperCasedAloneAtEveryLength) {
  // Symbols are upper-cased several bytes at a time: each byte value, at each
  // place of names of every length, must come out as a byte of its own.
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  // Runs two past the cut, so names that are too long are covered as well as the empty one.
  for (size_t length = 0; length <= kOpNameLength + 2; ++length) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string name(length, 'q');
      // The filler holds the characters next to the letter ranges: ` and { around the small
      // letters, @ and [ around the capitals. A range test that is off by one, or a carry from one
      // byte into the next, would change them.
      for (size_t i = 0; i < length; ++i) name[i] = "zA`a{@[Zm"[i % 9];
      // The byte under test moves through the name as its value rises: at length 10, byte 97 goes
      // to place 7.
      if (length > 0) name[byte % length] = static_cast<char>(byte);
      std::string expected;
      for (size_t i = 0; i < std::min(length, static_cast<size_t>(kOpNameLength)); ++i)
        expected += upper(name[i]);
      ASSERT_EQ(qadrel::symbolOf(name), expected) << "length " << length << " byte " << byte;
    }
  }
}

// A memo-less operation whose entry raises an error; the handler calls back
// in with arguments of its own, and the outer entry then reads its own again.
std::string gSeenAfterError;
int gDepthInside;
// The handler runs inside raiseError. The two reads after it must see this call's arguments again,
// and the returned number adds the argument count, 40 + 2 = 42, so a wrong count shows as well.
void raiseThenReadArguments() {
  raiseError(kErrArgument, "QDOUTER");
  gSeenAfterError.assign(reinterpret_cast<const char*>(hostArgString(2)), hostArgLength(2));
  hostReturnLong(hostArgLong(1) + hostArgCount());
}
void answerInner() {
  // The depth is taken here because it is back to its old value once the call returns.
  gDepthInside = qadrel::runtime::callDepth();
  hostReturnString("inner");
}

TEST(Frames, AHandlerThatCallsBackInLeavesTheOuterCallItsOwn) {
  const HostOperation outer{"QDOUTER", "N,C", FrameKind::kArgsOnly, nullptr, raiseThenReadArguments};
  const HostOperation inner{"QDINNER", "C", FrameKind::kArgsOnly, nullptr, answerInner};
  Value innerResult;
  qadrel::setErrorHandler([&](const qadrel::ErrorInfo&) {
    // The inner call differs from the outer in argument count, types and text, so anything it left
    // behind would spoil the outer call's reads.
    innerResult = qadrel::runtime::callOperation(inner, {S("other"), N(9), N(9)});
  });
  const Value result = qadrel::runtime::callOperation(outer, {N(40), S("mine")});
  // The handler holds a reference to a local of this test, so it must be removed before the test
  // ends.
  qadrel::setErrorHandler({});
  EXPECT_EQ(innerResult, Value::character("inner"));
  EXPECT_EQ(gDepthInside, 2);
  EXPECT_EQ(gSeenAfterError, "mine");
  EXPECT_EQ(result, Value::numeric(42));
  EXPECT_EQ(qadrel::runtime::callDepth(), 0);
}

TEST(VirtualMemory, LocksNestByCount) {
  // Handle 0 means the allocation was refused.
  uint16_t h = vmAlloc(16);
  ASSERT_NE(h, 0);
  auto* p = static_cast<uint8_t*>(vmLock(h));
  std::memcpy(p, "0123456789abcdef", 16);
  EXPECT_EQ(vmLockCount(h), 1);
  auto* q = static_cast<uint8_t*>(vmLock(h));
  EXPECT_EQ(p, q);  // a nested lock keeps the address
  EXPECT_EQ(vmLockCount(h), 2);
  // One lock of two is released. The segment must stay where it is until the count reaches zero.
  vmUnlock(h);
  EXPECT_EQ(vmLockCount(h), 1);
  EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);  // still locked: still valid
  vmUnlock(h);
  EXPECT_EQ(vmLockCount(h), 0);
  // A segment may move once its count is zero, so an address from an earlier lock must not be used
  // any more. From here on p is compared but not read.
  auto* r = static_cast<uint8_t*>(vmLock(h));
  EXPECT_EQ(std::memcmp(r, "0123456789abcdef", 16), 0);  // the bytes survive a move
  if (qadrel::runtime::vmMovesSegments()) {
    EXPECT_NE(r, p);
  }
  vmUnlock(h);
  vmFree(h);
}

TEST(VirtualMemory, HandlesAreReusedAndTheLimitRefuses) {
  // Measured as a difference, since earlier tests may have left segments alive.
  size_t before = qadrel::runtime::liveSegments();
  uint16_t a = vmAlloc(10);
  uint16_t b = vmAlloc(10);
  EXPECT_NE(a, b);
  EXPECT_EQ(qadrel::runtime::liveSegments(), before + 2);
  vmFree(a);
  // A freed handle is given out again by the next allocation, even for another size, so an old
  // copy of a handle may come to name a different segment.
  EXPECT_EQ(vmAlloc(5), a);
  // With a limit of 0 even one byte is refused. The limit is global and must be lifted again, or
  // later tests could not allocate.
  qadrel::runtime::vmSetLimit(0);
  EXPECT_EQ(vmAlloc(1), 0);
  qadrel::runtime::vmSetLimit(qadrel::runtime::kNoVmLimit);
  vmFree(a);
  vmFree(b);
  EXPECT_EQ(qadrel::runtime::liveSegments(), before);
}

TEST(FixedMemory, AllocationsAreCounted) {
  size_t before = qadrel::runtime::liveAllocations();
  void* p = hostAlloc(100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qadrel::runtime::liveAllocations(), before + 1);
  hostFree(p);
  EXPECT_EQ(qadrel::runtime::liveAllocations(), before);
}

// A block given back may serve a later request: it is never handed out twice
// while live, and every block holds its own bytes, whatever the sizes asked.
TEST(FixedMemory, BlocksGivenBackAreNeverSharedWhileLive) {
  const size_t sizes[] = {1, 78, 100, 200, 4000, 5000, 40};
  for (size_t first : sizes) {
    for (size_t second : sizes) {
      // Leaves a block of the first size free for reuse. The two requests that follow may take it,
      // but not both; the 49 pairs cover growing, shrinking and equal sizes.
      hostFree(hostAlloc(first));
      auto* a = static_cast<uint8_t*>(hostAlloc(second));
      auto* b = static_cast<uint8_t*>(hostAlloc(second));
      ASSERT_NE(a, b);
      // Both blocks are filled before a is counted, so an overlap would show as b's bytes inside
      // a.
      std::memset(a, 'a', second);
      std::memset(b, 'b', second);
      EXPECT_EQ(std::count(a, a + second, 'a'), static_cast<std::ptrdiff_t>(second)) << first << " " << second;
      hostFree(a);
      hostFree(b);
    }
  }
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { qadrel::setScreenSize(5, 10); }
  // The hook refers to a local of the test that set it, and colours and screen size are global, so
  // all three are put back here.
  void TearDown() override {
    qadrel::setPresentHook({});
    qadrel::setColourSetting("W/N,N/W,N,N,N/W");
    qadrel::setScreenSize(25, 80);
  }
};

TEST_F(ScreenTest, WritesClipAtEveryEdge) {
  // Everything but byte 2 is zero, and colourText reads the pair back as B/N.
  ColourPair blue{};
  blue.bytes[2] = 255;
  termSetColour(&blue);
  const uint8_t text[] = "abcdefghijklmnop";
  termWriteAt(0, -3, text, 5);  // "de" lands in cells 0 and 1
  termWriteAt(1, 8, text, 5);   // "ab" in cells 8 and 9
  termWriteAt(-1, 0, text, 5);  // off the screen
  termWriteAt(5, 0, text, 5);
  // Far off on either side. At the largest int, adding the count to the column would overflow, so
  // the clipping has to compare without that sum.
  termWriteAt(2, -100000, text, 16);
  termWriteAt(3, std::numeric_limits<int>::max(), text, 16);
  EXPECT_EQ(qadrel::screenRow(0), "de        ");
  EXPECT_EQ(qadrel::screenRow(1), "        ab");
  EXPECT_EQ(qadrel::screenRow(2), "          ");
  EXPECT_EQ(qadrel::screenRow(3), "          ");
  EXPECT_EQ(qadrel::colourText(qadrel::screenCell(0, 0).colour), "B/N");
  // Clipping holds for colours too: the cell right after the written text keeps the screen's own
  // colour.
  EXPECT_EQ(qadrel::colourText(qadrel::screenCell(0, 2).colour), "W/N");
}

TEST_F(ScreenTest, OutputReachesTheScreenAtTheOutermostBatchEnd) {
  int presented = 0;
  qadrel::setPresentHook([&] { ++presented; });
  termBatchBegin();
  termBatchBegin();
  termBatchEnd();
  // The inner end just lowers the depth, and nothing is shown until the count is back at zero.
  EXPECT_EQ(presented, 0);
  EXPECT_EQ(qadrel::runtime::batchDepth(), 1);
  termBatchEnd();
  EXPECT_EQ(presented, 1);
  // The depth stays at 0. If it went to -1, the next batch would no longer be the outermost one.
  termBatchEnd();  // unbalanced end changes nothing
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(qadrel::runtime::batchDepth(), 0);
}

TEST_F(ScreenTest, ColourSettingDrivesTheCurrentColour) {
  // The first pair of the list becomes both the standard and the current colour at once.
  qadrel::setColourSetting("W+/B,N/W");
  EXPECT_EQ(qadrel::colourText(qadrel::runtime::currentColour()), "W+/B");
  EXPECT_EQ(qadrel::colourText(qadrel::standardColour()), "W+/B");
  // Resizing gives an empty screen in the new standard colour. Row 1, column 2 is its last cell.
  qadrel::setScreenSize(2, 3);
  EXPECT_EQ(qadrel::colourText(qadrel::screenCell(1, 2).colour), "W+/B");
  EXPECT_EQ(qadrel::screenRow(1), "   ");
  int rows = 0, cols = 0;
  termGetSize(&rows, &cols);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 3);
}

TEST(InternalError, ReportsTheNumberAndEndsTheProgram) {
  // The call does not return, so it runs in a child process whose exit code and stderr text are
  // checked.
  EXPECT_EXIT(hostInternalError(16156), ::testing::ExitedWithCode(3), "Unrecoverable error 16156");
}

TEST(Trace, RecordsServiceCallsInOrder) {
  qadrel::runtime::traceStart();
  termBatchBegin();
  termSetCursorShape(0);
  termBatchEnd();
  std::vector<std::string> trace = qadrel::runtime::traceStop();
  EXPECT_EQ(trace, (std::vector<std::string>{"termBatchBegin", "termSetCursorShape 0", "termBatchEnd"}));
  // Made after recording has stopped, so it must leave no entry. Stopping again without a start
  // gives an empty trace and not the previous one.
  termSetCursorShape(1);
  EXPECT_TRUE(qadrel::runtime::traceStop().empty());
}

}  // namespace
