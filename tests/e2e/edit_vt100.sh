#!/usr/bin/env bash
# A terminal whose terminfo strings carry padding (vt100: "$<2>"): leaving the
# editor sends them through the terminfo output routine, so no padding text
# is left on the screen.
source "$(dirname "$0")/harness.bash" "$@"

printf 'one line\n' >plain.txt
EDITOR_TERM=vt100
start_editor plain.txt
wait_row 1 "one line"
keys Escape
expect_status 0
if tmx capture-pane -p -J -S - -t "$SESSION" | grep -qF '$<'; then
  fail "padding was printed as text"
fi
