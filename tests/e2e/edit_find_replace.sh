#!/usr/bin/env bash
# Finding and replacing one match at a time: the match found is marked; find
# wraps around the end once and says so; replace-next replaces the match just
# found in either direction and keeps the dialog open; replace can ask at
# each match (yes, no, all, quit).
source "$(dirname "$0")/harness.bash" "$@"

block=$'\e[30m\e[47m'  # the block's colours, black on white
printf 'one two one two one\nsecond line\n' >words.txt
start_editor words.txt
wait_position 1 1

# Backward from the end of the line: the last "one", at column 17, marked.
keys End M-f
wait_for "Find and replace"
type_text "one"
keys M-d
wait_for "direction: backward"
keys Enter
wait_position 1 17
row_colours 1 | grep -qF "two ${block}one" || fail "the match found is not marked"

# Replace-next backward replaces that match, then marks the one before; the
# dialog stays open for the next Alt-N.
keys M-f
wait_for "Find and replace"
keys Tab
type_text "1"
keys M-n
wait_row 1 "one two one two 1"
wait_row 0 "Replaced: the next match is marked"
wait_for "Find and replace"
keys M-n
wait_row 1 "one two 1 two 1"
keys Escape
wait_gone "Find and replace"
wait_position 1 1

# Forward, with the cursor past the last match: find wraps to the start once.
keys M-f
wait_for "Find and replace"
keys M-d
wait_for "direction: forward"
keys Enter        # the only "one" left is at the cursor: passed over, then found again
wait_row 0 "Wrapped around to the start"
keys Down Home
wait_position 2 1
keys F3
wait_row 0 "Wrapped around to the start"
wait_position 1 1

# Asking at each match of "o" from the cursor: yes, no, then all the rest.
keys M-f
wait_for "Find and replace"
keys C-y
type_text "o"
keys Tab C-y
type_text "0"
keys M-a
wait_for "Replace this match?"
keys y          # the "o" of "one" at the cursor
wait_for "Replace this match?"
keys n          # the one in the first "two"
wait_for "Replace this match?"
keys a          # this and all the rest
wait_row 0 'Replaced "o": 3 times'
wait_row 1 "0ne two 1 tw0 1"
wait_row 2 "sec0nd line"

# Quit at the first question: nothing changes.
keys C-PageUp M-f
wait_for "Find and replace"
keys C-y
type_text "1"
keys M-a
wait_for "Replace this match?"
keys q
wait_row 0 'Replaced "1": 0 times'
wait_row 1 "0ne two 1 tw0 1"

keys C-w
expect_status 0
expect_file words.txt '0ne two 1 tw0 1\nsec0nd line\n'

# The question leaves the match in view: here on the middle row, where the box would go.
printf '\n\n\n\n\n\n\n\n\n\nsay target here\n' >middle.txt
start_editor middle.txt
wait_position 1 1
keys M-f
wait_for "Find and replace"
type_text "target"
keys M-a
wait_for "Replace this match?"
row 11 | grep -qx 'say target here' || fail "the question covers the match"
keys q
wait_row 0 'Replaced "target": 0 times'
keys Escape
expect_status 0
