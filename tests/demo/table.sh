#!/usr/bin/env bash
# Memo fields of a table: the notebook (DBF and FPT) made in the demo's
# folder on the first run, its records browsed one by one, a record's text
# and saved state written back and the cursor and block coming back when the
# record is opened again, in this run and in the next.
source "$(dirname "$0")/demo.bash" "$@"
LIVE=15  # the first row of the live memo on a 25-row screen
NOTES=25 # the first column of the record's memo

start_demo
open_topic "Memo fields of a table"
[ -f "$WORK/data/notebook.dbf" ] && [ -f "$WORK/data/notebook.fpt" ] ||
  fail "the notebook was not made in the demo's folder"
wait_row $LIVE " Shopping                Bread, butter and a dozen eggs"
wait_row $((LIVE + 4)) " Letter"
wait_status "Ln 1/3  Col 1  Len 81/8000  Block 0  Ins"
expect_colour $LIVE 0 23 "$BLACK_ON_WHITE"
keys Down Right Right Right Right M-1 Right Right
wait_status "Ln 2/3  Col 7  Len 81/8000  Block 3  Ins"
type_text "!"
wait_status "Ln 2/3  Col 8  Len 82/8000  Block 4  Ins"
keys M-Down
wait_report "record 2 of 5: Meeting notes"
wait_status "Ln 1/3  Col 1  Len 102/8000  Block 0  Ins"
wait_text_at $LIVE $NOTES "Monday: the plan for the spring, agreed."
wait_colour $((LIVE + 1)) 0 "$BLACK_ON_WHITE"
expect_colour $LIVE 0 23 "$WHITE_ON_BLUE"
keys M-Up
wait_report "record 1 of 5: Shopping"
wait_status "Ln 2/3  Col 8  Len 82/8000  Block 4  Ins"
wait_text_at $((LIVE + 1)) $NOTES "Coffee!, the strong one"
# The block is drawn where it was: from the anchor to the cursor's character.
expect_colour $((LIVE + 1)) $((NOTES + 4)) $((NOTES + 7)) "$BLACK_ON_WHITE"
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0

# The next run finds the notebook as this one left it.
start_demo
open_topic "Memo fields of a table"
wait_status "Ln 2/3  Col 8  Len 82/8000  Block 4  Ins"
wait_text_at $((LIVE + 1)) $NOTES "Coffee!, the strong one"
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0

# A notebook that cannot be made (a folder has its name) is said so on the
# page, and the record keys answer that it is not open.
mkdir -p "$WORK/broken/notebook.dbf"
DEMO_FOLDER=broken start_demo
open_topic "Memo fields of a table"
wait_text_at $LIVE $NOTES "The notebook could not be opened:"
keys M-Down
wait_report "the notebook is not open"
keys F2
wait_report "the notebook is not open"
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0
