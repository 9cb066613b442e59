#!/usr/bin/env bash
# Line numbers are the file's: the status bar counts the file's lines, not the
# rows word wrap makes of them, and Alt-G goes to a file line and shows it in
# the middle of the window. The status bar also names the main keys and the
# code page.
source "$(dirname "$0")/harness.bash" "$@"

# Odd lines wrap over three rows of 80 columns, even lines fit one.
python3 - <<'PY'
out = []
for n in range(1, 61):
    out.append(f"line {n}" + (" word" * 40 if n % 2 else " short"))
open("wrapped.txt", "w").write("\n".join(out) + "\n")
PY
start_editor wrapped.txt
wait_position 1 1
wait_row 0 "Ln 1/61  Col 1  Ins  cp437  F1 Help  F2 Save  Esc Leave"

# Three rows down is the file's second line.
keys Down Down Down
wait_row 0 "Ln 2/61"
row 4 | grep -q '^line 2 short' || fail "the second file line is not on row 4"

# Alt-G 30: line 30 of the file, on the middle row of the 23-row window.
keys M-g
wait_for "Go to line"
type_text "30"
keys Enter
wait_position 30 1
row 12 | grep -q '^line 30 short' || fail "line 30 is not in the middle of the window"
keys Down
wait_row 0 "Ln 31/61"

# Beyond the last line: the last one.
keys M-g
wait_for "Go to line"
type_text "999"
keys Enter
wait_position 61 1

keys Escape
expect_status 0
