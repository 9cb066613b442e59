#!/usr/bin/env bash
# The other topics, one behaviour each: a saved state brought back, word
# motion under two sets of delimiters, a held display; and F1 on the screens
# over the pages (the dialog, window mode, the bookmark browser).
source "$(dirname "$0")/demo.bash" "$@"
LIVE=15  # the first row of the live memo on a 25-row screen

start_demo
open_topic "Saved state"
keys Down Right Right Right
wait_status "Ln 2/9  Col 4"
keys M-s
wait_report "qdSaveMemo(h): 166 bytes, the cursor at byte 80"
keys C-PageDown
wait_status "Ln 9/9  Col 1"
keys M-r
wait_report "qdRestMemo(h, cState) = 0"
wait_status "Ln 2/9  Col 4"
keys M-n
wait_status "Ln 1/9  Col 1"
keys M-r
wait_status "Ln 2/9  Col 4"
keys Escape
wait_for "Esc Quit"

# "One," ends at its comma only when the comma is no delimiter.
open_topic "Word motion and delimiters"
keys C-Right
wait_status "Ln 1/9  Col 5"
keys C-PageDown Up Up Home M-e
wait_status "Ln 7/9  Col 3"
keys M-d
wait_report "qdSetWordDelim(): blanks and line ends only, 3 bytes"
keys Home M-e
wait_status "Ln 7/9  Col 4"
keys Escape
wait_for "Esc Quit"
open_topic "Word motion and delimiters"
keys C-PageDown Up Up Home M-e
wait_status "Ln 7/9  Col 3"
keys Escape
wait_for "Esc Quit"

# A held display: the figures follow the typing, the window does not.
open_topic "Display batching"
keys M-h
wait_report "qdDispBegin(h): held, QDDISPCOUN(h) = 1"
wait_status "Block 0  Ins  Held"
type_text "abc"
wait_status "Ln 1/9  Col 4  Len 321/4000  Block 0  Ins  Held"
row_shows $LIVE "The quick brown fox" || fail "the held memo was drawn"
keys M-h
wait_report "qdDispEnd(h): drawn, QDDISPCOUN(h) = 0"
wait_row $LIVE "abcThe quick brown fox"
keys M-i
wait_report "40 qdInsertText calls, 871 bytes, one redraw"
wait_status "Ln 41/49  Col 1  Len 1192/4000"

# F1 over the page: the dialog, window mode and the bookmark browser each
# show their own keys, and the screen comes back.
keys M-f
wait_for "Search and replace"
keys F1
wait_for "Help: Search and replace"
wait_for "replace every match"
keys Escape
wait_gone "Help: Search and replace"
wait_for "Alt-C case:"
keys Escape
wait_gone "Alt-C case:"
keys M-w
wait_row 0 "Window mode:"
keys F1
wait_for "Help: Window mode"
wait_for "put it back where it was"
keys Escape
wait_gone "Help: Window mode"
keys Escape
wait_row 0 "Qadrel demo: Display batching"
keys Escape
wait_for "Esc Quit"
open_topic "Bookmarks"
keys M-m
wait_report "qdSetBookmark(h) = 0"
keys M-j
wait_for "Bookmarks: Enter jumps"
keys F1
wait_for "Help: Bookmarks"
keys Escape
wait_gone "Help: Bookmarks"
wait_for "Bookmarks: Enter jumps"
keys Escape
wait_gone "Bookmarks: Enter jumps"
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0
