#!/usr/bin/env bash
# What the editor will not do: write a file with characters the code page
# cannot hold (it opens read-only and says why), or cut a file too large for a
# memo (it refuses it with exit status 1 and writes nothing).
source "$(dirname "$0")/harness.bash" "$@"

# The euro sign and a CJK character are not in code page 437.
printf 'cost: 5 \xe2\x82\xac \xe6\x97\xa5\n' >foreign.txt
cp foreign.txt original.txt
start_editor foreign.txt
wait_row 0 "Read-only: 2 characters are not in code page 437"
wait_row 1 "cost: 5 ? ?"
keys Right
wait_row 0 "[read-only]"
type_text "x"
wait_row 0 "Read-only: 2 characters are not"
keys F2
wait_row 0 "Not saved: 2 characters are not"
keys Delete S-Insert C-y
keys C-w   # leaves: there is nothing to save
expect_status 0
cmp -s original.txt foreign.txt || fail "the read-only file was written"
[ ! -e foreign.txt.save ] || fail "a .save file was written for a read-only file"

# 1,010 lines of 64 bytes: 64,640 bytes with LF, 65,650 with CR LF.
for _ in $(seq 1010); do printf '%063d\n' 0; done >large.txt
cp large.txt original.txt
states=$(ls -A "$XDG_STATE_HOME/qadrel" 2>/dev/null | wc -l)
start_editor large.txt
expect_status 1
wait_printed "qadrel: large.txt is too large for a memo: 65650 bytes with CR LF line ends, at most 65500"
cmp -s original.txt large.txt || fail "the refused file was changed"
[ "$(ls -A "$XDG_STATE_HOME/qadrel" 2>/dev/null | wc -l)" = "$states" ] || fail "a state was kept for a refused file"
ls | grep -q '\.save$' && fail "a .save file was written for a refused file"

# At the limit exactly, 65,500 bytes with CR LF, the file opens.
head -n 1007 large.txt >limit.txt
printf '%043d\n' 0 >>limit.txt
start_editor limit.txt
wait_row 0 "Ln 1/1009"
keys Escape
expect_status 0

# A file far beyond what a memo holds is refused from its size, unread.
truncate -s 3G huge.txt
start_editor huge.txt
expect_status 1
wait_printed "qadrel: huge.txt is too large for a memo: 3221225472 bytes, at most 65500"
