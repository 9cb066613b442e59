#!/usr/bin/env bash
# Typing and moving: cursor keys and the WordStar keys, words, the start and
# end of the text, insert and overwrite, deleting lines and words, a mouse
# click, and the colours on the screen.
source "$(dirname "$0")/harness.bash" "$@"

printf 'alpha beta gamma\nsecond line\nthird\n' >notes.txt
start_editor notes.txt
wait_row 0 "notes.txt"
wait_position 1 1
[ "$(row 1)" = "alpha beta gamma" ] || fail "the first line is not drawn as it is"
row_shows 4 "♦" || fail "no end-of-text mark after the last line"

# Colours: the status bar black on cyan, the text white on blue.
row_colours 0 | grep -qF $'\e[30m\e[46m' || fail "the status bar is not black on cyan"
row_colours 1 | grep -qF $'\e[37m\e[44m' || fail "the text is not white on blue"

# F1 shows the key map over the text, scrolled by the keys; Esc closes it.
keys F1
wait_row 1 "qadrel edit: the keys"
keys End
wait_for "Ctrl-W, Ctrl-End"
keys Escape
wait_row 1 "alpha beta gamma"

type_text "X"
wait_row 1 "Xalpha beta gamma"
wait_row 0 "notes.txt *"
keys End
wait_position 1 18
keys C-Left
wait_position 1 13
keys C-a   # WordStar: a word left
wait_position 1 8
keys C-f   # and right
wait_position 1 13
keys Down
wait_position 2 12
keys C-e   # WordStar up, back to the column the line above was left at
wait_position 1 13
keys C-x C-x Home
wait_position 3 1
keys C-PageUp
wait_position 1 1
keys C-PageDown
wait_position 4 1

# Overwrite mode replaces characters but not the line end.
keys C-PageUp Down IC
wait_row 0 "Ovr"
type_text "SEC"
wait_row 2 "SECond line"
keys End
type_text "!"
wait_row 2 "SECond line!"
keys IC
wait_row 0 "Ins"

# Ctrl-Y deletes the line, Ctrl-T the word to the right.
keys Down C-y
wait_row 3 "♦"
keys C-PageUp C-t
wait_row 1 "beta gamma"

# A click puts the cursor on the character under the pointer.
send_bytes $'\e[<0;4;3M\e[<0;4;3m'
wait_position 2 4

keys C-w
expect_status 0
expect_file notes.txt 'beta gamma\nSECond line!\n'
