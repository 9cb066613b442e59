/* A small C host of the installed library: creates a memo in a window, types
 * a line into it, searches it, and prints the screen. */
#include <qadrel/qadrel_c.h>

#include <stdio.h>
#include <string.h>

enum { kScreenRows = 8, kScreenCols = 40, kEnterKey = 13, kCreateArgs = 7 };

static int gErrors = 0;

static void reportError(const qadrel_error* e, void* user_data) {
  (void)user_data;
  fprintf(stderr, "Error %s/%d  %s: %s\n", e->sub_system, e->sub_code, e->description, e->operation);
  ++gErrors;
}

/* Calls name with the memo handle and one more argument, which it frees;
 * returns the result, which the caller frees. */
static qadrel_value* callWith(const char* name, qadrel_value* memo, qadrel_value* arg) {
  qadrel_value* args[2] = {memo, arg};
  qadrel_value* result = qadrel_call(name, args, 2);
  qadrel_free(arg);
  if (result == NULL) fprintf(stderr, "no operation %s in this library\n", name);
  return result;
}

/* The screen as text, one line per row between bars; bytes that are not
 * printable ASCII (the end-of-text mark, for one) show as '~'. */
static void printScreen(void) {
  char line[kScreenCols + 1];
  for (int row = 0; row < qadrel_screen_rows(); ++row) {
    size_t length = qadrel_screen_row(row, line, sizeof line);
    if (length >= sizeof line) length = sizeof line - 1;
    for (size_t i = 0; i < length; ++i) {
      if (line[i] < ' ' || line[i] > '~') line[i] = '~';
    }
    printf("|%s|\n", line);
  }
}

int main(void) {
  static const char kText[] = "The quick brown fox\r\njumps over the lazy dog.";
  static const char kTyped[] = "Typed first.";
  qadrel_set_error_handler(reportError, NULL);
  qadrel_set_screen_size(kScreenRows, kScreenCols);

  /* A window of rows 1 to 5 and columns 2 to 31, 1000 bytes, 100 lines. */
  qadrel_value* create[kCreateArgs] = {qadrel_numeric(1),
                                       qadrel_numeric(2),
                                       qadrel_numeric(5),
                                       qadrel_numeric(31),
                                       qadrel_character(kText, strlen(kText)),
                                       qadrel_numeric(1000),
                                       qadrel_numeric(100)};
  qadrel_value* memo = qadrel_call("qdCreate", create, kCreateArgs);
  for (int i = 0; i < kCreateArgs; ++i) qadrel_free(create[i]);

  int ok = 1;
  for (const char* key = kTyped; *key != '\0' && ok; ++key) {
    qadrel_value* result = callWith("qdApplyKey", memo, qadrel_numeric(*key));
    ok = result != NULL;
    qadrel_free(result);
  }
  qadrel_value* enter = callWith("qdApplyKey", memo, qadrel_numeric(kEnterKey));
  qadrel_value* found = callWith("qdSearch", memo, qadrel_character("lazy", 4));
  ok = ok && enter != NULL && found != NULL;

  printScreen();
  printf("found %s, cursor at row %d, column %d\n", qadrel_truth(found) ? "yes" : "no", qadrel_cursor_row(),
         qadrel_cursor_col());

  /* The search leaves the cursor on the match's first byte. */
  char under[5];
  for (int i = 0; i < 4; ++i)
    under[i] = (char)qadrel_screen_cell(qadrel_cursor_row(), qadrel_cursor_col() + i).ch;
  under[4] = '\0';
  char top[kScreenCols + 1];
  qadrel_screen_row(1, top, sizeof top);

  qadrel_value* args[1] = {memo};
  qadrel_free(qadrel_call("qdDestroy", args, 1));
  ok = ok && gErrors == 0 && qadrel_truth(found) && strcmp(under, "lazy") == 0 && strstr(top, kTyped) != NULL;
  qadrel_free(enter);
  qadrel_free(found);
  qadrel_free(memo);
  if (!ok) {
    fprintf(stderr, "the memo did not come out as expected\n");
    return 1;
  }
  return 0;
}
