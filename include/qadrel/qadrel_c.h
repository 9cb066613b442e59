/* Qadrel's C interface: the call-by-symbol API for hosts written in C or in
 * any language that can call C.
 *
 *   #include <qadrel/qadrel_c.h>
 *   qadrel_value* create[7] = {qadrel_numeric(0), qadrel_numeric(0), qadrel_numeric(9),
 *                              qadrel_numeric(39), qadrel_character("Hello", 5),
 *                              qadrel_numeric(1000), qadrel_numeric(100)};
 *   qadrel_value* memo = qadrel_call("qdCreate", create, 7);    (the handle, or NIL)
 *   qadrel_value* key[2] = {memo, qadrel_numeric('!')};
 *   qadrel_free(qadrel_call("qdApplyKey", key, 2));
 *   ...free create[0..6] and key[1]; qdDestroy the memo; free memo...
 *
 * Ownership, in one rule: every qadrel_value* that a function here returns
 * without `const` belongs to the caller, who frees it with qadrel_free; every
 * const pointer it returns is borrowed from a value the caller already owns and
 * lives as long as that value (qadrel_copy makes an owned copy to keep or to
 * pass on). Values passed in are only read, never changed or kept.
 *
 * The library is single-threaded: call it from one thread at a time. No C++
 * exception leaves these functions; when memory runs out the library reports
 * it on standard error and ends the program, so no maker returns NULL.
 */
#ifndef QADREL_QADREL_C_H
#define QADREL_QADREL_C_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A host value; opaque. */
typedef struct qadrel_value qadrel_value;

typedef enum qadrel_type {
  QADREL_NIL = 0,
  QADREL_CHARACTER = 1,
  QADREL_NUMERIC = 2,
  QADREL_LOGICAL = 3,
  QADREL_DATE = 4,
  QADREL_ARRAY = 5
} qadrel_type;

/* ---- Making and freeing values. Each maker returns a new value owned by the
 * caller. */

/* The NIL value. */
qadrel_value* qadrel_nil(void);
/* A character value of exactly length bytes copied from bytes, NUL bytes
 * included; bytes may be NULL when length is 0. */
qadrel_value* qadrel_character(const char* bytes, size_t length);
/* A numeric value. */
qadrel_value* qadrel_numeric(double number);
/* A logical value: true when truth is non-zero. */
qadrel_value* qadrel_logical(int truth);
/* A date value holding a day number. */
qadrel_value* qadrel_date(int32_t day);
/* An array of count elements, each a deep copy of items[i] (a NULL entry
 * becomes NIL); the caller keeps ownership of the items. items may be NULL
 * when count is 0. */
qadrel_value* qadrel_array(qadrel_value* const* items, size_t count);
/* A deep copy of value, owned by the caller. */
qadrel_value* qadrel_copy(const qadrel_value* value);
/* Frees a value the caller owns, with all its elements; NULL is ignored. */
void qadrel_free(qadrel_value* value);

/* ---- Reading values. None of these changes or frees the value. */

/* The type of value; QADREL_NIL for NULL. */
qadrel_type qadrel_type_of(const qadrel_value* value);
/* The number of a numeric value; 0 for any other type. */
double qadrel_number(const qadrel_value* value);
/* 1 for a true logical value, 0 otherwise. */
int qadrel_truth(const qadrel_value* value);
/* The day number of a date value; 0 for any other type. */
int32_t qadrel_day(const qadrel_value* value);
/* The bytes of a character value, borrowed from it: valid until the value is
 * freed, followed by a NUL that is not counted. Stores the length (NULs
 * inside included) in *length when length is not NULL. For any other type
 * returns "" and a length of 0. */
const char* qadrel_bytes(const qadrel_value* value, size_t* length);
/* The number of elements of an array value; 0 for any other type. */
size_t qadrel_array_length(const qadrel_value* value);
/* Element index (from 0) of an array value, borrowed from it: valid until the
 * array is freed. NULL when value is no array or index is past its end. */
const qadrel_value* qadrel_array_item(const qadrel_value* value, size_t index);

/* ---- Calling operations. */

/* 1 when an operation is registered under the symbol of name (upper case, cut
 * to ten characters, as in "QDAPPLYKEY"), else 0. */
int qadrel_is_operation(const char* name);
/* Calls the operation registered under the symbol of name with count
 * arguments (a NULL entry passes NIL) and returns its result as a new value
 * owned by the caller: NIL when the operation set none, as after an error.
 * Returns NULL when no operation is registered under the name (or name is
 * NULL). The arguments stay the caller's. */
qadrel_value* qadrel_call(const char* name, qadrel_value* const* args, size_t count);

/* ---- Errors. */

/* One launched error. Its strings are valid only while the handler runs. */
typedef struct qadrel_error {
  const char* operation;   /* e.g. "QDAPPLYKEY" */
  int sub_code;            /* e.g. 7202 */
  int severity;            /* 2 for the library's errors */
  const char* sub_system;  /* "Qadrel" */
  const char* description; /* "" when the error has none */
} qadrel_error;

/* Receives every error an operation launches, with the user_data given to
 * qadrel_set_error_handler. It must return (not jump out of the library);
 * the operation then goes on and normally returns NIL. */
typedef void (*qadrel_error_handler)(const qadrel_error* error, void* user_data);

/* Installs the error handler, replacing any other (also one installed through
 * the C++ API); NULL ignores errors. */
void qadrel_set_error_handler(qadrel_error_handler handler, void* user_data);

/* ---- The text screen the library draws on: 25 rows of 80 columns at start. */

/* One cell: its byte and its colour, foreground red, green, blue (0 or 255)
 * and flags (0x20 bright, 0x40 underline, 0x80 blink), then the background's
 * red, green, blue and flags (0x20 bright). */
typedef struct qadrel_cell {
  unsigned char ch;        /* the byte shown */
  unsigned char colour[8]; /* as above */
} qadrel_cell;

/* The screen's height in rows and width in columns. */
int qadrel_screen_rows(void);
int qadrel_screen_cols(void);
/* Resizes the screen (at least 1 by 1) and clears it to blanks in the
 * standard colour. */
void qadrel_set_screen_size(int rows, int cols);
/* The cell at row, col (from 0); a blank cell of colour 0 outside the screen. */
qadrel_cell qadrel_screen_cell(int row, int col);
/* Copies the bytes of a whole row into buffer, at most size - 1 of them, and
 * ends them with a NUL when size is not 0. Returns the row's full length (the
 * screen's width), or 0 outside the screen; a return of size or more means the
 * copy was cut. */
size_t qadrel_screen_row(int row, char* buffer, size_t size);
/* The hardware cursor's row and column. */
int qadrel_cursor_row(void);
int qadrel_cursor_col(void);

/* ---- Platform stand-ins. */

/* The keyboard's shift flags as the library reads them: bit 0 right Shift,
 * bit 1 left Shift, bit 2 Ctrl, bit 3 Alt. */
void qadrel_set_shift_state(unsigned flags); /* only the low byte is kept */
unsigned qadrel_shift_state(void);

#ifdef __cplusplus
}
#endif

#endif /* QADREL_QADREL_C_H */
