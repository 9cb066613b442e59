#!/usr/bin/env bash
# Bookmarks: set with Alt-M, listed by Alt-J with their line numbers and
# texts, followed by Enter, freed by Del; they move with the text.
source "$(dirname "$0")/harness.bash" "$@"

printf 'first\nsecond\nthird\nfourth\n' >marks.txt
start_editor marks.txt
wait_position 1 1

keys Down Down Right M-m
wait_row 0 "Bookmark 1 set on line 3"
keys C-PageUp M-m
wait_row 0 "Bookmark 2 set on line 1"

# A line typed above the first bookmark moves it down with its text.
keys End Enter
type_text "inserted"
wait_position 2 9

keys M-j
wait_for "Bookmarks"
wait_for " 1  line     4  third"
wait_for " 2  line     1  first"
# Down to the second entry, Del frees it; Enter follows the first.
keys Down Delete
wait_gone "line     1  first"
keys Enter
wait_gone "Bookmarks"
wait_position 4 2

keys M-j
wait_for " 1  line     4  third"
keys Delete
wait_gone "Bookmarks"
keys M-j
wait_row 0 "No bookmarks are set"

keys C-w
expect_status 0
expect_file marks.txt 'first\ninserted\nsecond\nthird\nfourth\n'
