#!/usr/bin/env bash
# The main menu: its topics, the chosen one as a line block, the first letter,
# its help; a topic page with its three memos, the read-only sample and the
# help of the page; Esc back to the menu and out with status 0; a screen too
# small or a missing folder refused, a larger screen used whole.
source "$(dirname "$0")/demo.bash" "$@"

start_demo
for topic in "${TOPICS[@]}"; do wait_for "  $topic"; done
menu_row=$(screen | grep -n -m1 "Typing and moving" | cut -d: -f1)
menu_row=$((menu_row - 1))
menu_col=$(row "$menu_row" | grep -o '^ *' | wc -c)
menu_col=$((menu_col - 3))  # the titles stand two columns in
# The chosen line is drawn in the menu's block colour from edge to edge.
expect_colour "$menu_row" "$menu_col" $((menu_col + 39)) "$BLACK_ON_WHITE"
expect_colour $((menu_row + 1)) "$menu_col" $((menu_col + 39)) "$WHITE_ON_BLUE"
keys Down
wait_colour $((menu_row + 1)) "$menu_col" "$BLACK_ON_WHITE"
expect_colour "$menu_row" "$menu_col" $((menu_col + 39)) "$WHITE_ON_BLUE"
# A letter goes to the next topic that starts with it, round from the end.
for step in "w 4" "w 6" "w 4" "M 9" "t 0"; do
  set -- $step
  keys "$1"
  wait_colour $((menu_row + $2)) "$menu_col" "$BLACK_ON_WHITE"
done

keys F1
wait_for "Help: Main menu"
wait_for "the next topic that starts with it"
keys Escape
wait_gone "Help: Main menu"
wait_for "  Display batching"

# A topic page: its explanation, its sample in the viewer, the live memo and
# the live memo's figures on the status line.
open_topic "Blocks of the five kinds"
wait_for "A block runs from its anchor to the cursor."
wait_for "Sample: samples/blocks.prg"
wait_for "// Blocks of the five kinds. A block runs from its anchor to the cursor: the"
wait_for "Live memo:"
wait_for "The quick brown fox jumps over the lazy dog."
wait_status "Ln 1/9  Col 1  Len 318/4000  Block 0  Ins"
# F6 gives the sample the focus: the keys scroll it and the status line
# shows its figures.
keys F6
wait_report "the sample has the focus"
keys C-PageDown
wait_status "Ln 50/50  Col 1  Len "
length=$(status_row | grep -o 'Len [0-9]*')
# The sample is read-only: typing and deleting change nothing in it.
type_text "x"
keys BSpace DC C-y C-PageUp
wait_status "Ln 1/50  Col 1  $length/"
keys F6 Down
wait_status "Ln 2/9  Col 1"

keys F1
wait_for "Help: Blocks of the five kinds"
for line in "Alt-0 .. Alt-4" "Alt-W"; do wait_for "$line"; done
keys End  # the help is longer than the screen
wait_for "Ctrl-PgUp"
wait_gone "Alt-0 .. Alt-4"
keys Escape
wait_gone "Help: Blocks"
wait_for "A block runs from its anchor to the cursor."
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0

# A screen smaller than 80 x 25 is refused, and so is a folder that is not there.
DEMO_FOLDER=nowhere launch_demo
expect_status 1
DEMO_COLS=79 launch_demo
expect_status 1
DEMO_ROWS=24 launch_demo
expect_status 1

# A screen of 100 x 30: the page fills it.
DEMO_COLS=100 DEMO_ROWS=30 start_demo
DEMO_ROWS=30 open_topic "Typing and moving"
DEMO_ROWS=30 wait_status "Ln 1/7  Col 1  Len 318/4000"  # wider lines: fewer of them
row_shows 0 "Esc Menu" || fail "the title does not reach the right edge"
[ "$(row 0 | wc -c)" -gt 95 ] || fail "the title is not as wide as the screen"
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0
