#!/usr/bin/env bash
# Find and replace: the dialog's find and replace fields and its options
# (case, direction, within the block), find again, replace next and replace all.
source "$(dirname "$0")/harness.bash" "$@"

printf 'cat dog cat\nbird Cat\ncat cat cat\n' >pets.txt
start_editor pets.txt
wait_position 1 1

# Find moves past a match at the cursor; letters match in either case at first.
keys M-f
wait_for "Find and replace"
type_text "cat"
keys Enter
wait_gone "Find and replace"
wait_position 1 9
keys F3
wait_position 2 6
keys C-l   # find again, the WordStar way
wait_position 3 1

# Case must match, backward: "Cat" on line 2 is passed over.
keys M-f
wait_for "case: ignore"
keys M-c M-d
wait_for "case: match"
wait_for "direction: backward"
keys Enter
wait_position 1 9

# Replace all, in the whole text, with case.
keys M-f
wait_for "Find and replace"
keys Tab
type_text "cow"
keys M-r
wait_row 0 'Replaced "cat": 5 times'
wait_row 1 "cow dog cow"
wait_row 2 "bird Cat"
wait_row 3 "cow cow cow"

# Replace next, forward, letters in either case: the next match is "Cat".
keys C-PageUp M-f
wait_for "direction: backward"
keys M-c M-d
wait_for "direction: forward"
keys M-n
wait_row 2 "bird cow"
# The dialog stays open after a replace-next; Esc closes it.
wait_for "Find and replace"
keys Escape
wait_gone "Find and replace"

# Within the block: only the middle word of line 3 is marked.
keys C-PageDown Up Right Right Right Right S-Right S-Right S-Right M-f
wait_for "Find and replace"
keys C-y
type_text "cow"
keys Tab C-y
type_text "pig"
keys M-b
wait_for "in block: yes"
keys M-r
wait_row 3 "cow pig cow"
row_colours 3 | grep -qF $'\e[30m\e[47mpig\e[37m\e[44m' || fail "the block did not keep its extent"

# Nothing more to find: the cursor stays and the status bar says so.
keys C-PageUp M-f
wait_for "Find and replace"
keys C-y
type_text "horse"
keys Enter
wait_row 0 'Not found: "horse"'
wait_position 1 1

keys C-w
expect_status 0
expect_file pets.txt 'cow dog cow\nbird cow\ncow pig cow\n'
