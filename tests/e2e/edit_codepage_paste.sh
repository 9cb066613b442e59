#!/usr/bin/env bash
# Code pages chosen for a UTF-8 file from its characters, and said in the
# status bar; a typed character the page cannot hold is refused with a
# message; a file that is not UTF-8 is read as code-page bytes. Text pasted
# into the terminal goes in as one insertion, never as keys; a copy goes to
# the system clipboard through OSC 52 (tmux with set-clipboard on keeps it
# as a paste buffer), as UTF-8.
source "$(dirname "$0")/harness.bash" "$@"

# An en dash and curly quotes: not in 437 or 850, in 1252. Written back as they were.
printf 'It\xe2\x80\x99s \xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x93 caf\xc3\xa9\n' >quotes.txt
start_editor quotes.txt
wait_row 1 "It’s “quoted” – café"
wait_row 0 "cp1252"
not_shows "read-only" || fail "a file that 1252 holds opened read-only"
# The Greek letter is in 437, not in 1252: refused, with a message.
keys End
type_text "α"
wait_row 0 "Not typed: U+03B1 is not in code page 1252"
[ "$(row 1)" = "It’s “quoted” – café" ] || fail "the refused character changed the text"
type_text "!"
wait_row 1 "café!"
keys C-w
expect_status 0
expect_file quotes.txt 'It\xe2\x80\x99s \xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x93 caf\xc3\xa9!\n'

# Box drawing: 437 holds it (the first page tried); the dotless ı only 850 has.
printf '\xe2\x94\x80 box\n' >box.txt
start_editor box.txt
wait_row 0 "cp437"
keys Escape
expect_status 0
printf 'D\xc4\xb1\n' >dotless.txt
start_editor dotless.txt
wait_row 0 "cp850"
keys Escape
expect_status 0

# Not UTF-8: the bytes of code page 437, and the editor says so.
printf 'caf\x82\n' >latin.txt
start_editor latin.txt
wait_row 0 "Not UTF-8: read as bytes of code page 437"
wait_row 1 "café"
keys Escape
expect_status 0

# A bracketed paste with a line end and an Alt-key's bytes (ESC f) inside:
# it all goes in as text, in one piece, and the find dialog never opens.
printf 'start\n' >paste.txt
start_editor paste.txt
wait_position 1 1
tmx set-buffer -b clip "$(printf 'one \xc3\xa9\ntwo \033f three')"
tmx paste-buffer -p -b clip -t "$SESSION"
wait_row 2 "two ←f threestart"  # ESC drawn as its PC glyph
not_shows "Find and replace" || fail "the pasted bytes ran a command"
row 1 | grep -qx 'one é' || fail "the first pasted line is not there"

# Copy: the marked text reaches tmux's paste buffers, in UTF-8 with LF line ends.
tmx set-option -g set-clipboard on
keys C-PageUp S-Down S-End
keys M-c
wait_row 0 "Copied"
clipboard_has() { [ "$(tmx show-buffer 2>/dev/null)" = "$1" ]; }
poll "the copy did not reach the clipboard" clipboard_has "$(printf 'one \xc3\xa9\ntwo \033f threestart')"
keys Escape
wait_for "Save it?"
keys n
expect_status 0
