#!/usr/bin/env bash
# The search and replace dialog: its fields are memos typed into; Enter
# finds, Alt-N replaces the match and finds the next, Alt-A replaces every
# match in the text or in the block and tells how many.
source "$(dirname "$0")/demo.bash" "$@"
LIVE=15  # the first row of the live memo on a 25-row screen

start_demo
open_topic "Search and replace"
keys M-f
wait_for "Search and replace"
wait_for "Alt-C case: exact   Alt-D direction: forward   Alt-B in: the whole text"
type_text "fox"
wait_for "Find:    fox"
keys Enter
wait_for "Found at line 1, column 17"
wait_status "Ln 1/9  Col 17"
keys Enter
wait_for "Found at line 1, column 69"
keys Tab
type_text "cat"
wait_for "Replace: cat"
# Alt-N replaces the match at the cursor and goes on to the next.
keys M-n
wait_for "Found at line 2, column 30"
wait_row $LIVE "The dog sleeps on; the cat runs"
keys Escape
wait_gone "Alt-C case:"

# Only in the block (the first line), in any case. A forward search in the
# block starts at the cursor, so the dialog swaps the block's ends first.
keys C-PageUp M-0 End
keys M-f
wait_for "Find:    fox"
keys M-b M-c
wait_for "Alt-C case: any   Alt-D direction: forward   Alt-B in: the block"
keys C-y
type_text "THE"
keys Tab C-y
type_text "a"
keys M-a
wait_for "Replaced 4 matches"
keys Escape
wait_gone "Alt-B in:"
wait_report "Replaced 4 matches"
# Shorter now, the line takes words of the next, the next "the" too: it
# lay beyond the block.
wait_row $LIVE "a quick brown fox jumps over a lazy dog. a dog sleeps on; a cat runs into the"
wait_row $((LIVE + 1)) "wood, where another fox"

# The whole text, backward: Enter finds the match before the cursor.
keys C-PageDown M-f
keys M-b M-d
wait_for "Alt-C case: any   Alt-D direction: backward   Alt-B in: the whole text"
keys Enter
wait_for "Found at line 7, column 45"
keys M-a
wait_for "Replaced 5 matches"
keys Escape
wait_gone "Alt-B in:"
wait_for "where anoar fox waits by a old oak tree."
for ((r = LIVE; r < LIVE + 9; r++)); do
  ! row "$r" | grep -qi "the" || fail "Alt-A left a match on row $r"
done
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0
