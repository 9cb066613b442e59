#!/usr/bin/env bash
# Bookmarks: set at the cursor, following the text when it changes before
# them, listed in the browser with their line and text; Enter jumps to one,
# Del frees it.
source "$(dirname "$0")/demo.bash" "$@"

start_demo
open_topic "Bookmarks"
keys M-j
wait_report "no bookmarks set"
keys Down Right Right Right Right
wait_status "Ln 2/9  Col 5"
keys M-m
wait_report "qdSetBookmark(h) = 0"
keys C-PageDown M-m
wait_report "qdSetBookmark(h) = 1"
wait_status "Ln 9/9  Col 1"
# A line break at the top moves the text, and the bookmarks with it.
keys C-PageUp Enter
wait_status "Ln 2/10  Col 1"
keys M-j
wait_for "Bookmarks: Enter jumps, Del frees, Esc closes"
wait_for "  0   line 3    column 5    into the wood, where another fox"
wait_for "  1   line 10   column 1"
keys Down Enter
wait_gone "Bookmarks: Enter jumps"
wait_report "qdGotoBookmark(h, 1)"
wait_status "Ln 10/10  Col 1"
keys M-j
wait_for "  1   line 10   column 1"
keys Enter
wait_status "Ln 3/10  Col 5"
# Del frees the chosen bookmark; the list shows the others.
keys M-j
wait_for "  0   line 3    column 5"
keys DC
wait_gone "  0   line 3    column 5"
wait_for "  1   line 10   column 1"
keys Escape
wait_gone "Bookmarks: Enter jumps"
wait_report "qdFreeBookmark(h, 0)"
wait_status "Ln 3/10  Col 5"
keys M-j
wait_for "  1   line 10   column 1"
not_shows "  0   line 3" || fail "the freed bookmark is listed"
keys Escape
wait_gone "Bookmarks: Enter jumps"
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0
