#!/usr/bin/env bash
# Saving writes back the line ends the file had: LF, CR LF, none after the
# last line; F2 saves without leaving, keeping the file's permissions.
source "$(dirname "$0")/harness.bash" "$@"

# An LF file.
printf 'unix one\nunix two\n' >lf.txt
chmod 640 lf.txt
start_editor lf.txt
wait_position 1 1
keys End Enter
type_text "added"
keys F2
wait_row 0 "Saved lf.txt: 24 bytes"
expect_file lf.txt 'unix one\nadded\nunix two\n'
[ "$(stat -c %a lf.txt)" = 640 ] || fail "saving did not keep the file's permissions"
keys Escape   # saved: it leaves without asking
expect_status 0

# A CR LF file without a line end after its last line.
printf 'dos one\r\ndos two' >crlf.txt
start_editor crlf.txt
wait_position 1 1
keys C-PageDown Enter
type_text "dos three"
keys C-w
expect_status 0
expect_file crlf.txt 'dos one\r\ndos two\r\ndos three'

# Mixed line ends are written in the style the file has most of, and the
# editor says so when it opens the file.
printf 'a\r\nb\r\nc\nd\r\n' >mixed.txt
start_editor mixed.txt
wait_row 0 "Mixed line ends: saving writes CR LF throughout"
type_text "x"
keys C-w
expect_status 0
expect_file mixed.txt 'xa\r\nb\r\nc\r\nd\r\n'
