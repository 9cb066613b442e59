#!/usr/bin/env bash
# Replace all inside a block of whole lines, on a text of real size: every
# match inside the block is replaced once, the count is the true one, the
# block follows the changed text, and the saved file holds exactly the
# expected bytes.
source "$(dirname "$0")/harness.bash" "$@"

# 800 lines of about 60 bytes (some 48,000 bytes); "the" in either case.
python3 - <<'PY'
lines = []
for i in range(1, 801):
    lines.append(f"{i:04d} The cat and the dog, then the other one went theatre")
open("big.txt", "w").write("\n".join(lines) + "\n")
PY
# Lines 400 to 402 with "the" replaced (letters in either case), as the editor must save them.
python3 - <<'PY'
import re
lines = open("big.txt").read().split("\n")
for n in (399, 400, 401):
    lines[n] = re.sub("(?i)the", "THE2", lines[n])
open("expected.txt", "w").write("\n".join(lines))
PY
start_editor big.txt
wait_position 1 1

keys M-g
wait_for "Go to line"
type_text "400"
keys Enter
wait_position 400 1
# Whole lines 400 to 402.
keys M-l Down Down
wait_position 402 1

keys M-f
wait_for "Find and replace"
type_text "the"
keys Tab
type_text "the2"
keys M-b
wait_for "in block: yes"
keys M-r
# 6 a line ("The", "the", "then", "the", "other", "theatre"), 3 lines.
wait_row 0 'Replaced "the": 18 times'

# The block still covers the three lines: a second replace-all inside it finds
# each "the" once more (now in "the2").
keys M-f
wait_for "Find and replace"
keys Tab C-y
type_text "THE"
keys M-r
wait_row 0 'Replaced "the": 18 times'
screen | grep -c 'THE2' | grep -qx 3 || fail "not exactly three lines changed on the screen"

keys C-w
expect_status 0
cmp big.txt expected.txt || fail "the saved file differs from the expected bytes"
