#!/usr/bin/env bash
# The help page pages down to its last page and no further, at any terminal
# size; Alt-Backspace deletes the word before the cursor on every terminal,
# and the help page says which keys do.
source "$(dirname "$0")/harness.bash" "$@"

printf 'alpha beta gamma\n' >words.txt
start_editor words.txt
wait_position 1 1

# The help page's last page shows its last line at the bottom, however often PgDn comes.
last_page() { row_shows "$1" "this page"; }
status_width_is() { [ "$(row 0 | tr -d '\n' | wc -c)" -eq "$1" ]; }
for size in "100 30" "80 24"; do
  set -- $size
  tmx resize-window -t "$SESSION" -x "$1" -y "$2"
  # (the status bar ends in a blank, which capture-pane leaves out)
  poll "the editor did not take the size $size" status_width_is $(($1 - 1))
  keys F1
  wait_row 1 "qadrel edit: the keys"
  for _ in 1 2 3 4 5; do keys PageDown; done
  # the last help line on the last row but one, the empty last line below it
  poll "paging at $size did not stop at the last page" last_page $(($2 - 2))
  keys Escape
  wait_row 1 "alpha beta gamma"
done

# Ctrl-Backspace's keys as the help page names them.
keys F1
wait_row 1 "qadrel edit: the keys"
keys PageDown
wait_for "Alt-Backspace"
wait_for "most send Backspace: use Alt-Backspace there"
keys Escape
wait_row 1 "alpha beta gamma"

# Alt-Backspace (ESC DEL, as every terminal sends it) deletes the word before the cursor.
keys End M-BSpace
wait_position 1 12
[ "$(row 1)" = "alpha beta" ] || fail "Alt-Backspace did not delete the word"
keys C-w
expect_status 0
expect_file words.txt 'alpha beta \n'
