#!/usr/bin/env bash
# Reopening a file puts back the cursor, the bookmarks and the block of the
# last session, kept in $XDG_STATE_HOME/qadrel, but only while the text is
# the one they belong to; a FIFO in place of the state is not waited on.
source "$(dirname "$0")/harness.bash" "$@"

printf 'line one\nline two\nline three\nline four\n' >again.txt
start_editor again.txt
wait_position 1 1
keys Down Down Right Right M-m
wait_row 0 "Bookmark 1 set on line 3"
keys Down Right S-Right S-Right S-Right
wait_position 4 7
keys Escape
expect_status 0
ls "$XDG_STATE_HOME"/qadrel/*.state >/dev/null || fail "no state was kept"

start_editor again.txt
wait_position 4 7
row_colours 4 | grep -qF $'\e[30m\e[47me f' || fail "the block was not put back"
keys M-j
wait_for " 1  line     3  line three"
keys Escape
wait_gone "Bookmarks"
keys Escape
expect_status 0

# The file changed since: the state is not used.
printf 'line zero\n' >>again.txt
start_editor again.txt
wait_position 1 1
keys M-j
wait_row 0 "No bookmarks are set"
keys Escape
expect_status 0

# A FIFO in place of the state file is not waited on: the editor starts.
start_editor again.txt
wait_position 1 1
keys Escape
expect_status 0
state=$(ls "$XDG_STATE_HOME"/qadrel/*.state)
rm "$state"
mkfifo "$state"
start_editor again.txt
wait_position 1 1
keys Escape
expect_status 0
