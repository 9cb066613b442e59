#!/usr/bin/env bash
# The moveable memo: Alt-W, then arrows move the live memo and Shift+arrows
# its bottom or right edge through the window setters, over a shaded desk
# where it came from; Enter keeps it there, Esc puts it back. Alt-T and Alt-K
# give it the next text and block colour.
source "$(dirname "$0")/demo.bash" "$@"
SHADE=░
# Window mode tells where the memo is on the title row, which it never covers.
wait_title() { wait_row 0 "Window mode: $1"; }

start_demo
open_topic "Window placement and colours"
wait_row 15 "The quick brown fox"

# The colours, each the next of a list, through qdSetColor.
expect_colour 15 0 10 "$WHITE_ON_BLUE"
keys M-t
wait_report "qdSetColor(h, 1, 'GR+/N') was W+/B"
wait_colour 15 0 227/16
keys M-0 Right Right  # a block of two characters
wait_colour 15 0 "$BLACK_ON_WHITE"
keys M-k
wait_report "qdSetColor(h, 2, 'W+/R') was N/W"
wait_colour 15 0 231/124
expect_colour 15 2 10 227/16
keys M-u

keys M-w
wait_title "rows 15-23, columns 0-79"
keys Up Up
wait_title "rows 13-21, columns 0-79"
wait_row 13 "The quick brown fox"
row_shows 22 "$SHADE$SHADE$SHADE$SHADE" || fail "no desk below the moved memo"
keys Right
wait_title "at the edge: rows 13-21, columns 0-79"
keys S-Left S-Left
wait_title "rows 13-21, columns 0-77"
keys Right Right
wait_title "rows 13-21, columns 2-79"
wait_text_at 13 2 "The quick brown fox"
keys S-Up
wait_title "rows 13-20, columns 2-79"
wait_row 21 "$SHADE$SHADE"
keys Enter
wait_row 0 "Qadrel demo: Window placement and colours"
# The moved memo is the live memo still.
keys C-PageUp
type_text "Z"
wait_text_at 13 2 "ZThe quick brown fox"
wait_status "Ln 1/"
# Esc puts it back where this window mode found it.
keys M-w
keys Down Down
wait_title "rows 15-22, columns 2-79"
keys Escape
wait_row 0 "Qadrel demo: Window placement and colours"
wait_text_at 13 2 "ZThe quick brown fox"

keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0
