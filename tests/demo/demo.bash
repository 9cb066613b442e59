# The harness of the demo's end-to-end tests, sourced by each
# tests/demo/NAME.sh with the qadrel-demo program as its argument:
#
#   source "$(dirname "$0")/demo.bash" "$@"
#
# It builds on the editor's harness (its own tmux server, the work folder,
# polling waits, keys) and starts qadrel-demo instead of the editor: on
# Harbour's terminal driver, in a session of DEMO_COLS x DEMO_ROWS (80 x 25
# unless set), with the work folder's DEMO_FOLDER (data/ unless set) as the
# demo's folder.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/harness.bash" "$@"
DEMO=$QADREL
mkdir -p "$WORK/data"

# Colours as tmux reports the cells GTTRM draws, foreground/background.
WHITE_ON_BLUE=231/19   # W+/B: the text of the live memos and the menu
BLACK_ON_WHITE=16/145  # N/W: their block colour, the menu's chosen line

# Starts the demo in a session of its own and waits for the main menu.
start_demo() {
  launch_demo
  wait_for "Esc Quit"
}
launch_demo() {
  SESSIONS=$((SESSIONS + 1))
  SESSION=demo$SESSIONS
  rm -f "$WORK/.status-$SESSION"
  tmx new-session -d -x "${DEMO_COLS:-80}" -y "${DEMO_ROWS:-25}" -s "$SESSION" -c "$WORK" \
    "env TERM=xterm-256color LANG=C.UTF-8 $(printf %q "$DEMO") ${DEMO_FOLDER:-data}; echo \$? >.status-$SESSION" ||
    fail "tmux did not start the demo"
}

# Opens the topic of the main menu whose title starts with the text.
open_topic() {
  local line
  line=$(printf '%s\n' "${TOPICS[@]}" | grep -n -m1 -F -- "$1" | cut -d: -f1)
  [ -n "$line" ] || fail "no topic $1"
  keys Home
  for ((i = 1; i < line; i++)); do keys Down; done
  keys Enter
  wait_row 0 "Qadrel demo: $1"
}
TOPICS=("Typing and moving" "Blocks of the five kinds" "Bookmarks" "Search and replace"
  "Window placement and colours" "Saved state" "Word motion and delimiters"
  "Line limit and a full buffer" "Display batching" "Memo fields of a table")

# The status line, the screen's last row.
status_row() { row $((${DEMO_ROWS:-25} - 1)); }
status_shows() { status_row | grep -qF -- "$1"; }
# Waits until the status line shows text.
wait_status() { poll "the status line never showed: $1" status_shows "$1"; }

# Whether row shows text from column col (both from 0) on.
text_at() {
  local line
  line=$(row "$1")
  [[ "${line:$2}" == "$3"* ]]
}
wait_text_at() { poll "row $1 never showed from column $2: $3" text_at "$1" "$2" "$3"; }

# Waits until the live memo's heading tells what the last key did.
wait_report() { wait_for "Live memo: $1"; }

# The colours of the cells of a row (from 0), one foreground/background a
# line. tmux writes a colour only where it changes, also from one row to the
# next, so the screen is read from its top.
row_cell_colours() {
  tmx capture-pane -p -e -N -t "$SESSION" | perl -CS -e '
    my ($row) = @ARGV;
    my ($fg, $bg) = ("d", "d");
    my $r = 0;
    while (my $line = <STDIN>) {
      chomp $line;
      while (length $line) {
        if ($line =~ s/^\e\[([0-9;]*)m//) {
          my @p = split /;/, $1;
          @p = (0) unless @p;
          while (@p) {
            my $code = shift @p;
            if ($code == 0) { ($fg, $bg) = ("d", "d") }
            elsif ($code == 38 && @p && $p[0] == 5) { shift @p; $fg = shift @p }
            elsif ($code == 48 && @p && $p[0] == 5) { shift @p; $bg = shift @p }
            elsif ($code == 39) { $fg = "d" }
            elsif ($code == 49) { $bg = "d" }
          }
          next;
        }
        $line =~ s/^.//s;
        print "$fg/$bg\n" if $r == $row;
      }
      exit if $r++ == $row;
    }' "$1"
}
# The colour of the cell at row and column (both from 0).
cell_colour() { row_cell_colours "$1" | sed -n "$(($2 + 1))p"; }
cell_is() { [ "$(cell_colour "$1" "$2")" = "$3" ]; }
# Waits until the cell at row and column has the colour.
wait_colour() { poll "row $1 column $2 never had the colour $3" cell_is "$1" "$2" "$3"; }
# Fails unless the cells of row from column first to last have the colour.
expect_colour() {
  local r=$1 first=$2 last=$3 colour=$4 colours c
  colours=$(row_cell_colours "$r") || fail "the colours of row $r could not be read"
  for ((c = first; c <= last; c++)); do
    [ "$(sed -n "$((c + 1))p" <<<"$colours")" = "$colour" ] ||
      fail "row $r column $c is $(sed -n "$((c + 1))p" <<<"$colours"), not $colour"
  done
}
