#!/usr/bin/env bash
# A hangup or a termination with unsaved changes writes FILE.save next to the
# file (qadrel.save for the scratch memo) and says so; the file itself is not
# touched, and the terminal is given back.
source "$(dirname "$0")/harness.bash" "$@"

printf 'original\n' >doc.txt
start_editor doc.txt
wait_position 1 1
type_text "unsaved "
wait_row 1 "unsaved original"
kill -HUP "$(editor_pid)"
expect_status 129
expect_file doc.txt 'original\n'
expect_file doc.txt.save 'unsaved original\n'

# Termination of the scratch memo: qadrel.save, and the message on the terminal.
start_editor
wait_row 1 "Welcome"
keys C-PageUp C-y C-y C-y C-y C-y C-y
type_text "scratch notes"
wait_row 1 "scratch notes"
kill -TERM "$(editor_pid)"
expect_status 143
wait_printed "qadrel: the unsaved changes are saved in qadrel.save"
expect_file qadrel.save 'scratch notes'

# Without changes nothing is written.
rm doc.txt.save
start_editor doc.txt
wait_position 1 1
kill -HUP "$(editor_pid)"
expect_status 129
[ ! -e doc.txt.save ] || fail "a .save file was written without changes"

# A terminal that closes sends hangups in a burst: the save is still whole,
# and nothing is left behind.
start_editor doc.txt
wait_position 1 1
type_text "burst "
wait_row 1 "burst original"
pid=$(editor_pid)
while kill -HUP "$pid" 2>/dev/null; do :; done
expect_status 129
expect_file doc.txt 'original\n'
expect_file doc.txt.save 'burst original\n'
expect_no_temps

# The editor run from an interactive shell whose terminal goes away: the
# shell passes the hangup on, the editor's input ends, its output fails.
rm doc.txt.save
SESSION=shell
tmx new-session -d -x 80 -y 24 -s "$SESSION" -c "$WORK" \
  "env TERM=tmux-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"
wait_for '$'
type_text "$(printf %q "$QADREL") edit doc.txt"
keys Enter
wait_position 1 1
type_text "gone "
wait_row 1 "gone original"
pid=$(editor_pid)
tmx kill-session -t "$SESSION"
poll "the editor did not end" test ! -e "/proc/$pid"
expect_file doc.txt 'original\n'
expect_file doc.txt.save 'gone original\n'
expect_no_temps

# Under a file-size limit the save fails and the editor goes on; so does the
# emergency save, which says so.
head -c 2200 /dev/zero | tr '\0' 'x' >big.txt
cp big.txt big.orig
EDITOR_SETUP="ulimit -f 1;"
start_editor big.txt
wait_position 1 1
type_text "y"
keys F2
wait_for "Not saved: big.txt: File too large"
wait_for "A save it under another name"
keys Escape
wait_gone "A save it under another name"
wait_row 0 "Not saved: big.txt: File too large"
type_text "z"
wait_row 1 "yzxxx"
cmp -s big.txt big.orig || fail "the file was changed by the failed save"
expect_no_temps
kill -HUP "$(editor_pid)"
expect_status 129
wait_printed "qadrel: the unsaved changes could not be saved"
cmp -s big.txt big.orig || fail "the file was changed by the failed emergency save"
[ ! -e big.txt.save ] || fail "a partial .save file was left"
expect_no_temps
EDITOR_SETUP=""
