// The C interface: values made and read through it, calls by symbol, errors
// reaching a C handler, and the screen and shift state as C sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/frame.h"
#include "memo/check.h"
#include "qadrel/qadrel.h"
#include "qadrel/qadrel_c.h"

namespace {

std::string bytesOf(const qadrel_value* value) {
  // The odd starting value means that the call has to store the length itself, for an empty value
  // or one of another type too. The length is then used to copy, so NUL bytes in the middle are
  // kept.
  size_t length = 99;
  const char* bytes = qadrel_bytes(value, &length);
  return std::string(bytes, length);
}

// The arguments of one C call; frees them when it goes away.
struct CArgs {
  // The holder owns these values, since the called operation does not free its arguments. An entry
  // may be NULL for an absent argument, and qadrel_free accepts that.
  std::vector<qadrel_value*> values;
  CArgs(std::initializer_list<qadrel_value*> list) : values(list) {}
  ~CArgs() {
    for (qadrel_value* v : values) qadrel_free(v);
  }
  // A copy would free the same values a second time.
  CArgs(const CArgs&) = delete;
  CArgs& operator=(const CArgs&) = delete;
};

// Calls name through the C interface; the result is freed with the returned holder.
struct CResult {
  // NULL when the name is not an operation, otherwise a value that has to be freed, even if it is
  // NIL.
  qadrel_value* value;
  CResult(const char* name, const CArgs& args)
      : value(qadrel_call(name, args.values.data(), args.values.size())) {}
  ~CResult() { qadrel_free(value); }
  CResult(const CResult&) = delete;
  CResult& operator=(const CResult&) = delete;
};

// Collects what a C error handler receives, copying the strings it is lent.
struct Received {
  struct Error {
    std::string operation;
    int subCode;
    int severity;
    std::string subSystem;
    std::string description;
  };
  std::vector<Error> errors;
};

void collect(const qadrel_error* e, void* user_data) {
  // user_data is the pointer given when the handler was set, so that Received must live as long as
  // the handler can be called. The strings are copied into it here because they are only lent for
  // the call.
  static_cast<Received*>(user_data)->errors.push_back(
      {e->operation, e->sub_code, e->severity, e->sub_system, e->description});
}

// Every test leaves the library as it found it: no handler, the start screen.
class CInterface : public ::testing::Test {
 protected:
  void TearDown() override {
    // Takes the handler off, since the Received it was given is a local of the test body and is
    // gone by the time the next test runs.
    qadrel_set_error_handler(nullptr, nullptr);
    qadrel_set_screen_size(25, 80);
    qadrel_set_shift_state(0);
  }
};

// Creates a memo through the C interface in rows top..bottom, columns
// left..right of the screen with colours "W/N,N/W"; returns its handle value.
qadrel_value* createMemo(std::string_view text, int top, int left, int bottom, int right) {
  // The values belong to args and are freed on return; only the handle is passed on, and the
  // caller has to free it. The NULL entry leaves that argument out.
  CArgs args{qadrel_numeric(top),
             qadrel_numeric(left),
             qadrel_numeric(bottom),
             qadrel_numeric(right),
             qadrel_character(text.data(), text.size()),
             qadrel_numeric(1000),
             qadrel_numeric(100),
             nullptr,
             qadrel_character("W/N,N/W", 7)};
  return qadrel_call("qdCreate", args.values.data(), args.values.size());
}

// Destroys the memo behind handle after checking its invariants; "" when they hold.
std::string destroyMemo(qadrel_value* handle) {
  // The memo is looked up and checked before qdDestroy, while its record still exists.
  Memo* memo = handleLookup(static_cast<int>(qadrel_number(handle)));
  std::string broken = memo == nullptr ? "no memo behind the handle" : memoCheck(*memo);
  // A copy is passed because args frees what it holds. The handle itself is freed below, so the
  // caller must not use it after this call.
  CArgs args{qadrel_copy(handle)};
  CResult done("qdDestroy", args);
  qadrel_free(handle);
  return broken;
}

TEST_F(CInterface, ValuesKeepTheirTypeAndContents) {
  qadrel_value* nil = qadrel_nil();
  // Four bytes are counted, the last of them a NUL. The expected text also needs its explicit
  // length, or it would end after "a".
  qadrel_value* text = qadrel_character("a\0b\0", 4);
  qadrel_value* empty = qadrel_character(nullptr, 0);
  qadrel_value* number = qadrel_numeric(-2.5);
  // Any nonzero number counts as true and is read back as 1, not as 7.
  qadrel_value* truth = qadrel_logical(7);
  qadrel_value* falsity = qadrel_logical(0);
  qadrel_value* day = qadrel_date(2451545);

  EXPECT_EQ(qadrel_type_of(nil), QADREL_NIL);
  EXPECT_EQ(qadrel_type_of(text), QADREL_CHARACTER);
  EXPECT_EQ(bytesOf(text), std::string("a\0b\0", 4));
  // The length pointer may be NULL. Index 4 is just past the four counted bytes, where the closing
  // NUL stands.
  EXPECT_EQ(qadrel_bytes(text, nullptr)[4], '\0') << "the bytes end with an uncounted NUL";
  EXPECT_EQ(bytesOf(empty), "");
  EXPECT_EQ(qadrel_type_of(empty), QADREL_CHARACTER);
  EXPECT_EQ(qadrel_number(number), -2.5);
  EXPECT_EQ(qadrel_truth(truth), 1);
  EXPECT_EQ(qadrel_truth(falsity), 0);
  EXPECT_EQ(qadrel_type_of(falsity), QADREL_LOGICAL);
  EXPECT_EQ(qadrel_day(day), 2451545);

  // Reading a value as another type gives the neutral answer.
  EXPECT_EQ(qadrel_number(text), 0);
  EXPECT_EQ(qadrel_truth(number), 0);
  EXPECT_EQ(qadrel_day(truth), 0);
  EXPECT_EQ(bytesOf(number), "");
  EXPECT_EQ(qadrel_array_length(text), 0u);
  // Asking a value that is not an array for an item gives NULL, and a NULL value has the type NIL,
  // so chained reads end in neutral answers.
  EXPECT_EQ(qadrel_array_item(nil, 0), nullptr);
  EXPECT_EQ(qadrel_type_of(nullptr), QADREL_NIL);

  for (qadrel_value* v : {nil, text, empty, number, truth, falsity, day}) qadrel_free(v);
  qadrel_free(nullptr);
}

TEST_F(CInterface, ArraysHoldCopiesOfTheirItems) {
  qadrel_value* inner[] = {qadrel_character("x\0y", 3), qadrel_numeric(3)};
  qadrel_value* nested = qadrel_array(inner, 2);
  qadrel_value* outer[] = {nested, nullptr, qadrel_logical(1)};
  qadrel_value* array = qadrel_array(outer, 3);
  // Freeing the originals before the array is read shows that it holds copies. The nested array is
  // freed through outer, where it stands first, and so only once.
  for (qadrel_value* v : inner) qadrel_free(v);
  for (qadrel_value* v : outer) qadrel_free(v);

  qadrel_value* copy = qadrel_copy(array);
  qadrel_free(array);  // the copy stands alone

  ASSERT_EQ(qadrel_type_of(copy), QADREL_ARRAY);
  ASSERT_EQ(qadrel_array_length(copy), 3u);
  // This item belongs to copy. It is not freed on its own and can be read only until copy is
  // freed.
  const qadrel_value* first = qadrel_array_item(copy, 0);
  ASSERT_EQ(qadrel_array_length(first), 2u);
  EXPECT_EQ(bytesOf(qadrel_array_item(first, 0)), std::string("x\0y", 3));
  EXPECT_EQ(qadrel_number(qadrel_array_item(first, 1)), 3);
  EXPECT_EQ(qadrel_type_of(qadrel_array_item(copy, 1)), QADREL_NIL) << "a NULL item becomes NIL";
  EXPECT_EQ(qadrel_truth(qadrel_array_item(copy, 2)), 1);
  // The array has items 0 to 2, so index 3 is the first one outside.
  EXPECT_EQ(qadrel_array_item(copy, 3), nullptr);
  qadrel_free(copy);

  qadrel_value* none = qadrel_array(nullptr, 0);
  EXPECT_EQ(qadrel_type_of(none), QADREL_ARRAY);
  EXPECT_EQ(qadrel_array_length(none), 0u);
  qadrel_free(none);
}

TEST_F(CInterface, TextWithNulBytesGoesInAndComesBackWhole) {
  // The length 7 counts both NUL bytes and the CR LF. The string has to pass through qdCreate and
  // qdGetText by length, as reading up to a NUL would leave only "a".
  const std::string text("a\0b\r\nc\0", 7);
  qadrel_value* handle = createMemo(text, 0, 0, 3, 19);
  ASSERT_EQ(qadrel_type_of(handle), QADREL_NUMERIC);
  CArgs args{qadrel_copy(handle)};
  CResult got("qdGetText", args);
  ASSERT_NE(got.value, nullptr);
  EXPECT_EQ(bytesOf(got.value), text);
  EXPECT_EQ(destroyMemo(handle), "");
}

TEST_F(CInterface, CallsReportUnknownNamesAndNilResults) {
  EXPECT_EQ(qadrel_is_operation("qdCreate"), 1);
  // The name has eleven letters and is compared by its first ten, QDSETBOTTO. Upper and lower case
  // are treated alike.
  EXPECT_EQ(qadrel_is_operation("QDSETBOTTOM"), 1) << "names are cut to ten characters";
  EXPECT_EQ(qadrel_is_operation("qdNoSuchThing"), 0);
  EXPECT_EQ(qadrel_is_operation(nullptr), 0);
  CArgs none{};
  // An unknown name gives NULL, which a caller can tell from the NIL value of an operation that
  // ran without a result.
  EXPECT_EQ(qadrel_call("qdNoSuchThing", none.values.data(), 0), nullptr);
  EXPECT_EQ(qadrel_call(nullptr, nullptr, 0), nullptr);

  qadrel_value* handle = createMemo("abc", 0, 0, 0, 9);
  ASSERT_EQ(qadrel_type_of(handle), QADREL_NUMERIC) << "a NULL argument is taken as absent";
  CArgs fix{qadrel_copy(handle)};
  CResult fixed("QDFIXCURSO", fix);
  ASSERT_NE(fixed.value, nullptr);
  EXPECT_EQ(qadrel_type_of(fixed.value), QADREL_NIL) << "an operation without a result gives NIL";
  EXPECT_EQ(destroyMemo(handle), "");
}

TEST_F(CInterface, ErrorsReachTheCHandlerWithTheirFields) {
  Received received;
  qadrel_set_error_handler(collect, &received);

  // 999 is a number but names no memo, which gives 7233. A character value is refused by its type
  // instead and gives 7202.
  CArgs badHandle{qadrel_numeric(999)};
  CResult first("qdDestroy", badHandle);
  CArgs badType{qadrel_character("1", 1)};
  CResult second("qdDestroy", badType);
  // A refused call still returns a NIL value and not NULL, so it has to be freed like any other
  // result.
  EXPECT_EQ(qadrel_type_of(first.value), QADREL_NIL);
  EXPECT_EQ(qadrel_type_of(second.value), QADREL_NIL);

  ASSERT_EQ(received.errors.size(), 2u);
  const Received::Error& memo = received.errors[0];
  // The name arrives in upper case, whatever spelling the caller used.
  EXPECT_EQ(memo.operation, "QDDESTROY");
  EXPECT_EQ(memo.subCode, 7233);
  EXPECT_EQ(memo.severity, 2);
  EXPECT_EQ(memo.subSystem, "Qadrel");
  EXPECT_EQ(memo.description, "Memo argument invalid");
  EXPECT_EQ(received.errors[1].subCode, 7202);
  EXPECT_EQ(received.errors[1].description, "Missing or Invalid argument");

  // The last error is there for the application to ask about as well.
  CArgs none{};
  CResult code("qdErrCode", none);
  CResult op("qdErrOp", none);
  // Only the later of the two errors is kept for the application to ask about.
  EXPECT_EQ(qadrel_number(code.value), 7202);
  EXPECT_EQ(bytesOf(op.value), "QDDESTROY");

  qadrel_set_error_handler(nullptr, nullptr);
  // The arguments of the first call can be passed again, because a call reads them and leaves them
  // with their owner. The count staying at 2 shows that the removed handler is no longer reached.
  CResult third("qdDestroy", badHandle);
  EXPECT_EQ(received.errors.size(), 2u) << "without a handler errors go nowhere";
}

TEST_F(CInterface, ScreenCellsRowsAndCursorAsTheLibraryDrewThem) {
  qadrel_set_screen_size(6, 12);
  EXPECT_EQ(qadrel_screen_rows(), 6);
  EXPECT_EQ(qadrel_screen_cols(), 12);
  // The window covers rows 2 to 3 and columns 3 to 10 of a 12-column screen, so the text starts at
  // column 3, where the cursor stands too.
  qadrel_value* handle = createMemo("Hi you", 2, 3, 3, 10);
  ASSERT_EQ(qadrel_type_of(handle), QADREL_NUMERIC);

  char row[16];
  EXPECT_EQ(qadrel_screen_row(2, row, sizeof row), 12u);
  EXPECT_EQ(std::string(row), qadrel::screenRow(2));
  EXPECT_EQ(std::string(row).substr(3, 6), "Hi you");
  // Room for three characters and the NUL. The result is still 12, so a caller can tell that the
  // row was cut, and the three blanks are the columns left of the window.
  char small[4];
  EXPECT_EQ(qadrel_screen_row(2, small, sizeof small), 12u) << "the full length even when cut";
  EXPECT_STREQ(small, "   ");
  // Rows run from 0 to 5. Outside them the length is 0 and the buffer is emptied, so the row read
  // earlier does not stay in it.
  EXPECT_EQ(qadrel_screen_row(6, row, sizeof row), 0u);
  EXPECT_STREQ(row, "");
  EXPECT_EQ(qadrel_screen_row(-1, nullptr, 0), 0u);

  qadrel_cell cell = qadrel_screen_cell(2, 3);
  qadrel::Cell same = qadrel::screenCell(2, 3);
  EXPECT_EQ(cell.ch, 'H');
  EXPECT_EQ(std::memcmp(cell.colour, same.colour.data(), sizeof cell.colour), 0);
  // Column 12 is one past the last. A cell outside the screen reads as a blank.
  EXPECT_EQ(qadrel_screen_cell(0, 12).ch, ' ');

  EXPECT_EQ(qadrel_cursor_row(), 2);
  EXPECT_EQ(qadrel_cursor_col(), 3);
  EXPECT_EQ(destroyMemo(handle), "");
}

TEST_F(CInterface, ShiftStateReachesTheKeyTests) {
  const unsigned kCtrl = 0x04;
  CArgs none{};
  qadrel_set_shift_state(kCtrl);
  EXPECT_EQ(qadrel_shift_state(), kCtrl);
  // The operation reads the state at the moment of the call, so this result is taken before the
  // state is reset and keeps its answer afterwards.
  CResult withCtrl("qdIsCtrl", none);
  qadrel_set_shift_state(0);
  CResult without("qdIsCtrl", none);
  EXPECT_EQ(qadrel_truth(withCtrl.value), 1);
  // The type is checked because qadrel_truth also gives 0 for a value that is not logical, NIL
  // among them.
  EXPECT_EQ(qadrel_type_of(without.value), QADREL_LOGICAL);
  EXPECT_EQ(qadrel_truth(without.value), 0);
}

}  // namespace
