#!/usr/bin/env bash
# Blocks of the five kinds, drawn in the live memo's block colour: where each
# kind ends, whole lines for kind 4, typing beside a block of kind 0 and in
# place of one of kind 2, and the marked text copied and pasted.
source "$(dirname "$0")/demo.bash" "$@"
LIVE=15  # the first row of the live memo on a 25-row screen
TEXT=$WHITE_ON_BLUE
BLOCK=$BLACK_ON_WHITE

start_demo
open_topic "Blocks of the five kinds"
wait_row $LIVE "The quick brown fox"
# kind, the cells the block covers after three steps right, its size
for mark in "0 2 3" "1 3 4" "2 2 3" "3 3 4"; do
  set -- $mark
  keys M-u C-PageUp "M-$1" Right Right Right
  wait_status "Col 4  Len 318/4000  Block $3  Ins"
  wait_colour $LIVE "$2" "$BLOCK"
  expect_colour $LIVE 0 "$2" "$BLOCK"
  expect_colour $LIVE $(($2 + 1)) 79 "$TEXT"
done
# Kind 4: the lines of the anchor and of the cursor, to the window's edge.
keys M-u C-PageUp M-4 Down
wait_status "Ln 2/9  Col 1  Len 318/4000  Block 138  Ins"  # the paragraph and its line end
wait_colour $((LIVE + 1)) 79 "$BLOCK"
expect_colour $LIVE 0 79 "$BLOCK"
expect_colour $((LIVE + 1)) 0 79 "$BLOCK"
expect_colour $((LIVE + 2)) 0 79 "$TEXT"

# Typing goes in beside a block of kind 0 and replaces one of kind 2.
keys M-u C-PageUp M-0 Right Right Right
wait_status "Block 3"
type_text "Y"
wait_status "Col 5  Len 319/4000  Block 4  Ins"
wait_row $LIVE "TheY quick brown fox"
keys M-c
wait_report "qdGetMarkedText(h): 4 bytes"
keys M-u C-PageDown M-v
wait_report "qdInsertText(h, ...) = 4"
wait_status "Len 323/4000  Block 0"
keys C-PageUp M-2 Right Right Right Right
wait_status "Col 5  Len 323/4000  Block 4"
type_text "X"
wait_status "Col 2  Len 320/4000  Block 0  Ins"
wait_row $LIVE "X quick brown fox"
wait_row $((LIVE + 8)) "TheY"  # pasted on the empty last line
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0
