#!/usr/bin/env bash
# A small editing program written in Harbour (tests/harbour/editor.prg) on
# Harbour's terminal driver GTTRM, driven in tmux with the end-to-end
# harness of tests/e2e: typing, motion, a line break, a replaced block, the
# cursor and the colours on the screen, and the text written back.
#
#   editor_e2e.sh EDITOR_PROGRAM
source "$(dirname "$0")/../e2e/harness.bash" "$@"

# Starts the program on FILE in a session of its own, as start_editor does
# for the qadrel program.
start_program() {
  SESSIONS=$((SESSIONS + 1))
  SESSION=prg$SESSIONS
  tmx new-session -d -x 80 -y 24 -s "$SESSION" -c "$WORK" \
    "env TERM=xterm LANG=C $(printf %q "$QADREL") $(printf %q "$1"); echo \$? >.status-$SESSION"
}
cursor() { tmx display -p -t "$SESSION" '#{cursor_y},#{cursor_x}'; }
cursor_at() { [ "$(cursor)" = "$1" ]; }

printf 'first line\r\nsecond' >notes.txt
start_program notes.txt
wait_row 0 "Ln 1 Col 1"
wait_row 1 "first line"
wait_row 2 "second"
poll "the cursor never reached the memo's start" cursor_at 1,0

keys End
wait_row 0 "Ln 1 Col 11"
type_text "!"
wait_row 1 "first line!"
keys Enter
type_text "new"
wait_row 2 "new"
wait_row 3 "second"
wait_row 0 "Ln 2 Col 4"
poll "the cursor did not follow the typing" cursor_at 2,3

# A block of the replacing kind: F2 at the start of "second", three to the
# right, then typing replaces "sec".
keys Down Home F2 Right Right Right
wait_row 0 "Block"
# The block's cells are in the block colour (black on white), the rest of
# the line in the text colour (bright white on blue).
row_colours 3 | grep -qF $'\e[30m\e[47msec\e[1m\e[37m\e[44mond' ||
  fail "the block is not in its colour: $(row_colours 3 | od -c | head -3)"
type_text "S"
wait_row 3 "Sond"
keys BSpace Delete
wait_row 3 "nd"

keys Escape
poll "the program did not end" editor_ended
[ "$(cat .status-"$SESSION")" = 0 ] || fail "the program ended with status $(cat .status-"$SESSION")"
expected=$(printf 'first line!\r\nnew\r\nnd')
[ "$(cat notes.txt)" = "$expected" ] || fail "the file holds: $(od -c notes.txt)"
echo "PASS"
