#!/usr/bin/env bash
# Undo and redo: typing taken back a word at a time (Alt-Z, and Ctrl-_ where
# the terminal sends it), done again (Alt-Y), a deleted line and a replace-all
# each brought back whole, the file counted unchanged again, and the keys on
# the help page.
source "$(dirname "$0")/harness.bash" "$@"

printf 'one two\nred cat, red dog\n' >undo.txt
start_editor undo.txt
wait_position 1 1

keys End
type_text " three four"
wait_row 1 "one two three four"
wait_row 0 "undo.txt *"
keys M-z
wait_row 1 "one two three"
wait_position 1 14
keys C-_
wait_row 1 "one two"
wait_row 0 "undo.txt "
not_shows "undo.txt *" || fail "the text is the file's again, yet it counts as changed"
keys M-y
wait_row 1 "one two three"
keys M-y M-y
wait_row 1 "one two three four"
wait_for "Nothing to redo"

# A deleted line comes back with the cursor where it was.
keys Down Home Right Right C-y
wait_gone "red cat"
keys M-z
wait_row 2 "red cat, red dog"
wait_position 2 3

# A replace-all is one step.
keys M-f
wait_for "Find and replace"
type_text "red"
keys Tab
type_text "blue"
keys M-r
wait_row 2 "blue cat, blue dog"
keys M-z
wait_row 2 "red cat, red dog"
wait_row 1 "one two three four"
keys M-z M-z
wait_row 1 "one two"
keys M-z
wait_for "Nothing to undo"

keys F1
wait_row 1 "qadrel edit: the keys"
keys PageDown
wait_for "Alt-Z"
wait_for "Ctrl-_"
wait_for "Alt-Y"
keys Escape
wait_row 1 "one two"
