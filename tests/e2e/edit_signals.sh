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
