#!/usr/bin/env bash
# Esc leaves at once when the text is unchanged, and asks first when it has
# changed: Esc goes back to the text, N leaves without saving, Y saves.
source "$(dirname "$0")/harness.bash" "$@"

printf 'keep me\n' >leave.txt
start_editor leave.txt
wait_position 1 1
keys Escape
expect_status 0
expect_file leave.txt 'keep me\n'

# Typing and deleting it again leaves the text as it was: nothing to ask.
start_editor leave.txt
wait_position 1 1
type_text "x"
wait_row 0 "leave.txt *"
keys BSpace
wait_gone "leave.txt *"
keys Escape
expect_status 0

start_editor leave.txt
wait_position 1 1
type_text "changed "
wait_row 1 "changed keep me"
keys Escape
wait_for "The text has changed. Save it?"
keys Escape
wait_gone "The text has changed"
wait_row 1 "changed keep me"
keys Escape
wait_for "The text has changed. Save it?"
keys n
expect_status 0
expect_file leave.txt 'keep me\n'

start_editor leave.txt
wait_position 1 1
type_text "saved "
keys Escape
wait_for "The text has changed. Save it?"
keys y
expect_status 0
expect_file leave.txt 'saved keep me\n'

# The scratch memo, without a file: its welcome text, and Esc asks as well.
start_editor
wait_row 0 "(scratch memo)"
wait_row 1 "Welcome to qadrel edit"
keys Escape
expect_status 0
