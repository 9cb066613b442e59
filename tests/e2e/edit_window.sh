#!/usr/bin/env bash
# The text's window moved and resized on the screen (Alt-W), over the desk;
# the terminal resized, with the status bar, desk and text fitted to it.
source "$(dirname "$0")/harness.bash" "$@"

printf 'one two three four five six seven eight nine ten\nline two\n' >win.txt
start_editor win.txt
wait_position 1 1

# Shrink it by 10 rows and 40 columns, then move it down 2 and right 5.
keys M-w
wait_row 0 "Window:"
for _ in 1 2 3 4 5 6 7 8 9 10; do keys S-Up; done
for _ in $(seq 40); do keys S-Left; done
keys Down Down Right Right Right Right Right Enter
wait_gone "Window:"
# The window now covers rows 3 to 15 and columns 5 to 44; the desk shows around it.
wait_row 3 "░░░░░one two three four five six seven eight"
row 1 | grep -q '^░\{80\}$' || fail "the desk does not show above the window"
row 4 | grep -q '^░░░░░nine ten  ' || fail "the text is not wrapped at the narrower width"
row 16 | grep -q '^░\{80\}$' || fail "the desk does not show below the window"
row 3 | grep -q '░\{35\}$' || fail "the desk does not show right of the window"

# Typing still works in the moved window.
type_text "zero "
wait_row 3 "░░░░░zero one two"

# A narrower terminal: the status bar follows, the moved window stays inside.
tmx resize-window -t "$SESSION" -x 60 -y 20
status_width_is() { [ "$(row 0 | tr -d '\n' | wc -c)" -eq "$1" ]; }
# (the bar ends in a blank, which capture-pane leaves out)
poll "the status bar did not follow the new width" status_width_is 59
wait_row 3 "░░░░░zero one two"

keys C-w
expect_status 0
expect_file win.txt 'zero one two three four five six seven eight nine ten\nline two\n'
