#!/usr/bin/env bash
# Typing into a live memo: the status line's figures follow qdApplyKey and
# the editing keys; on the limits page a full buffer and the line limit are
# answered with 0 and -1.
source "$(dirname "$0")/demo.bash" "$@"
LIVE=15  # the first row of the live memo on a 25-row screen

start_demo
open_topic "Typing and moving"
wait_status "Ln 1/9  Col 1  Len 318/4000  Block 0  Ins"
type_text "Hi "
wait_status "Ln 1/9  Col 4  Len 321/4000  Block 0  Ins"
wait_report "qdApplyKey(h, 32) = 1: typed"
row_shows $LIVE "Hi The quick brown fox" || fail "the typed text is not on the screen"
keys Enter
wait_status "Ln 2/10  Col 1  Len 323/4000  Block 0  Ins"
wait_report "qdApplyKey(h, 13) = 2: a new line"
wait_row $((LIVE + 1)) "The quick brown fox"
# Overwriting keeps the length; Backspace and Del take a byte each.
keys Insert
wait_status "Ln 2/10  Col 1  Len 323/4000  Block 0  Ovr"
wait_report "qdSetInsert(h, .F.)"
type_text "XY"
wait_status "Ln 2/10  Col 3  Len 323/4000  Block 0  Ovr"
wait_row $((LIVE + 1)) "XYe quick brown fox"
keys Insert BSpace
wait_status "Ln 2/10  Col 2  Len 322/4000  Block 0  Ins"
wait_report "qdBackSpace(h)"
keys DC
wait_status "Ln 2/10  Col 2  Len 321/4000  Block 0  Ins"
wait_report "qdDelete(h)"
wait_row $((LIVE + 1)) "X quick brown fox"
# A tab goes to the next stop at column 3; Ctrl-T deletes the next word.
keys Tab
wait_status "Ln 2/10  Col 4  Len 322/4000"
keys C-t
wait_status "Len 321/4000  Block 0  Ins"
wait_report "qdDelWordRight(h)"
wait_row $((LIVE + 1)) "X  quick brown fox"  # the tab fills columns 1 and 2
keys C-PageDown
wait_status "Ln 10/10  Col 1  Len 321/4000  Block 0  Ins"
wait_report "qdGoBottom(h)"
# A click (the terminal's report of the left button at column 5, row 16:
# each coordinate plus 33) puts the cursor there, on line 3 now that the
# window shows lines 2 to 10; one outside the memo does nothing.
send_bytes $'\e[M &1'
wait_report "qdScreenGoto(h, 16, 5) = .T."
wait_status "Ln 3/10  Col 6  Len 321/4000"
send_bytes $'\e[M &#'
keys End
wait_report "qdEnd(h)"
wait_status "Ln 3/10  Col 60"
keys Escape
wait_for "Esc Quit"

# 160 bytes in at most 6 lines.
open_topic "Line limit and a full buffer"
wait_status "Ln 1/2  Col 1  Len 86/160"
keys C-PageDown
for line in 3 4 5 6; do
  keys Enter
  wait_status "Ln $line/$line  Col 1  Len $((82 + 2 * line))/160  Block 0  Ins"
  wait_report "qdApplyKey(h, 13) = 2: a new line"
done
keys Enter
wait_status "Ln 6/6  Col 1  Len 94/160  Block 0  Ins"
wait_report "qdApplyKey(h, 13) = -1: too many lines, taken back"
type_text "$(printf 'x%.0s' $(seq 66))"
wait_status "Ln 6/6  Col 67  Len 160/160"
type_text "y"
wait_status "Ln 6/6  Col 67  Len 160/160  Block 0  Ins"
wait_report "qdApplyKey(h, 121) = 0: no room"
keys M-i
wait_report "qdInsertText(h, cParagraph) = 0 of 100 bytes"
keys M-n
wait_status "Ln 1/6  Col 1  Len 46/160  Block 0  Ins"  # six lines, the sixth without its line end
wait_report "qdSetText(h, cEightLines) = .F.: cut at 6 lines"
keys Escape
wait_for "Esc Quit"
keys Escape
expect_status 0
