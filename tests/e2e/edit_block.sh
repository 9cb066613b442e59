#!/usr/bin/env bash
# Blocks: marked with Shift and a motion key, shown in the block colour,
# copied and pasted elsewhere, cut, replaced by typing; a line block copied
# whole; a plain motion ends a Shift block.
source "$(dirname "$0")/harness.bash" "$@"

printf 'one two three\nfour\nfive\n' >text.txt
start_editor text.txt
wait_position 1 1

# Mark "two" with Shift-Right: the block is black on white.
keys Right Right Right Right S-Right S-Right S-Right
wait_position 1 8
row_colours 1 | grep -qF $'\e[30m\e[47mtwo' || fail "the marked block is not drawn in the block colour"

# Copy it (Ctrl-Ins) and paste it (Shift-Ins) at the start of line 2.
keys C-IC
wait_row 0 "Copied 3 bytes"
keys Down Home
wait_position 2 1
row_colours 1 | grep -qF $'\e[30m\e[47m' && fail "a plain motion did not end the block"
keys S-IC
wait_row 2 "twofour"

# Cut "fi" of line 3 with Shift-Del and paste it at the end with Alt-V.
keys Down Home S-Right S-Right S-DC
wait_row 3 "ve"
keys C-PageDown M-v
wait_row 4 "fi"

# Typing replaces a block marked with Shift.
keys C-PageUp S-End
type_text "ONE"
wait_row 1 "ONE"
row_shows 1 "three" && fail "typing did not replace the block"

# A line block (Alt-L) copies whole lines with their line ends.
keys Down M-l Down M-c
wait_row 0 "Copied 13 bytes"
keys M-l C-PageUp M-v
wait_row 1 "twofour"
wait_row 2 "ve"
wait_row 3 "ONE"

keys C-w
expect_status 0
expect_file text.txt 'twofour\nve\nONE\ntwofour\nve\nfi'
