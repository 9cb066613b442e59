#!/usr/bin/env bash
# A moved window on a terminal that shrinks and grows back: it keeps its size
# and moves back on screen rather than being squeezed, and returns to its
# place when the terminal is large enough again.
source "$(dirname "$0")/harness.bash" "$@"

for i in $(seq 30); do printf 'line %d of the text\n' "$i"; done >lines.txt
start_editor lines.txt
wait_position 1 1

# 8 rows by 30 columns at rows 12..19, columns 40..69.
keys M-w
wait_row 0 "Window:"
for _ in $(seq 15); do keys S-Up; done
for _ in $(seq 50); do keys S-Left; done
for _ in $(seq 11); do keys Down; done
for _ in $(seq 40); do keys Right; done
keys Enter
wait_gone "Window:"
wait_row 12 "$(printf '░%.0s' $(seq 40))line 1 of the text"
row 11 | grep -q '^░\{80\}$' || fail "the window does not start on row 12"
row 19 | grep -q '^░\{40\}line 8 of the text' || fail "the window is not 8 rows high"
row 20 | grep -q '^░\{80\}$' || fail "the window does not end on row 19"

# 50 x 12: rows 1..11 hold the text's area; the window, 8 x 30, moves up and left.
tmx resize-window -t "$SESSION" -x 50 -y 12
wait_row 4 "$(printf '░%.0s' $(seq 20))line 1 of the text"
row 3 | grep -q '^░\{50\}$' || fail "the window is not on rows 4 to 11"
row 11 | grep -q '^░\{20\}line 8 of the text' || fail "the window lost rows when the terminal shrank"

# Back to 80 x 24: the window is where the user put it.
tmx resize-window -t "$SESSION" -x 80 -y 24
wait_row 12 "$(printf '░%.0s' $(seq 40))line 1 of the text"
row 19 | grep -q '^░\{40\}line 8 of the text' || fail "the window did not grow back"

keys Escape
expect_status 0
