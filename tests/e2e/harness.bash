# The harness of the end-to-end tests of `qadrel edit`, sourced by each
# tests/e2e/NAME.sh with the qadrel binary as its argument:
#
#   source "$(dirname "$0")/harness.bash" "$@"
#
# Each test has its own tmux server (its own socket), a work folder that is
# the editor's current folder, and HOME and XDG_STATE_HOME inside it; all of it
# goes when the test ends. The editor runs in a detached session of 80 x 24 on
# TERM=tmux-256color. Keys go in with send-keys; the screen comes back with
# capture-pane. Every wait polls the screen (or the pane) against a time limit:
# nothing waits for a fixed time.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 QADREL_BINARY" >&2
  exit 2
fi
QADREL=$1
case $QADREL in
  /*) ;;
  *) QADREL=$PWD/$QADREL ;;
esac
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: test skipped"
  exit 77
fi

# The tests' own text tools and the tmux client read the screen as UTF-8; a
# tmux the tests run inside is not theirs.
export LC_ALL=C.UTF-8
unset TMUX
WORK=$(mktemp -d)
SOCKET="qadrel-e2e-$$-$(basename "$0" .sh)"
export HOME=$WORK/home
export XDG_STATE_HOME=$WORK/state
mkdir -p "$HOME"
cat >"$WORK/tmux.conf" <<'EOF'
set -g remain-on-exit on
set -g status off
set -g default-terminal tmux-256color
EOF
TIME_LIMIT=${QADREL_E2E_TIME_LIMIT:-15}  # seconds any one wait may take

tmx() { tmux -L "$SOCKET" -f "$WORK/tmux.conf" "$@"; }
# Ending the server hangs up on an editor still running, which may then write
# a .save file: the folder goes once nothing writes into it any more.
# An editor that outlives the hangup by more than a few seconds is stuck (the
# address sanitizer's leak check at exit has been seen to hang there, spinning)
# and is killed, so that no test leaves a process behind.
cleanup() {
  local shells editors pid
  shells=$(tmx list-panes -a -F '#{pane_pid}' 2>/dev/null || true)
  editors=""
  for pid in $shells; do editors="$editors $(pgrep -P "$pid" 2>/dev/null || true)"; done
  tmx kill-server >/dev/null 2>&1 || true
  local alive tries
  for tries in $(seq 250); do
    alive=""
    for pid in $shells $editors; do
      if kill -0 "$pid" 2>/dev/null; then alive="$alive $pid"; fi
    done
    [ -z "$alive" ] && break
    sleep 0.02
  done
  for pid in $alive; do kill -9 "$pid" 2>/dev/null || true; done
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET"
  local tries
  for tries in $(seq 100); do
    rm -rf "$WORK" 2>/dev/null && return 0
    sleep 0.02
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK"

# The screen as text, its rows numbered from 0 (row 0 is the status bar).
screen() { tmx capture-pane -p -t "$SESSION"; }
# The screen with its colours as escape sequences.
screen_colours() { tmx capture-pane -p -e -t "$SESSION"; }
row() { screen | sed -n "$(($1 + 1))p"; }
row_colours() { screen_colours | sed -n "$(($1 + 1))p"; }

fail() {
  echo "FAIL: $* (at line ${BASH_LINENO[-2]} of $(basename "$0"))"
  echo "---- the screen:"
  screen 2>/dev/null || true
  exit 1
}

# Starts `qadrel edit` with the given words in the work folder, in a session
# of its own (the sessions of editors that ended stay, dead). EDITOR_SETUP,
# when set, is shell text put before the editor's command in that session: a
# command of its own ("ulimit -f 1;") or one that runs the editor ("env
# NAME=VALUE"); EDITOR_TERM is the terminal type the editor is told.
SESSION=""
SESSIONS=0
EDITOR_SETUP=""
EDITOR_TERM=tmux-256color
start_editor() {
  local words=""
  if [ $# -gt 0 ]; then words=$(printf ' %q' "$@"); fi
  SESSIONS=$((SESSIONS + 1))
  SESSION=edit$SESSIONS
  rm -f "$WORK/.status-$SESSION"
  tmx new-session -d -x 80 -y 24 -s "$SESSION" -c "$WORK" \
    "$EDITOR_SETUP env TERM=$EDITOR_TERM LANG=C.UTF-8 $(printf %q "$QADREL") edit$words; echo \$? >.status-$SESSION"
}

# Polls until check (a command, with its words) succeeds, or fails the test with what.
poll() {
  local what=$1
  shift
  local deadline=$((SECONDS + TIME_LIMIT))
  until "$@"; do
    if ((SECONDS >= deadline)); then fail "$what"; fi
    sleep 0.02
  done
}

shows() { screen | grep -qF -- "$1"; }
# What the pane printed since it started, wrapped lines joined (for messages after the editor ended).
printed() { tmx capture-pane -p -J -S - -t "$SESSION" | grep -qF -- "$1"; }
row_shows() { row "$1" | grep -qF -- "$2"; }
not_shows() { ! shows "$1"; }
# The editor runs under a shell that writes down its exit status: tmux, with
# several panes ending, may leave one unreaped and its status unknown.
editor_ended() { [ -s "$WORK/.status-$SESSION" ]; }

# Waits until the screen shows text.
wait_for() { poll "the screen never showed: $1" shows "$1"; }
# Waits until row (from 0) shows text.
wait_row() { poll "row $1 never showed: $2" row_shows "$1" "$2"; }
# Waits until the pane has printed text.
wait_printed() { poll "the pane never printed: $1" printed "$1"; }
# Waits until the screen no longer shows text.
wait_gone() { poll "the screen kept showing: $1" not_shows "$1"; }
# The editor's process id: the child of the pane's shell (found in /proc).
editor_pid() {
  local shell stat
  shell=$(tmx display -p -t "$SESSION" '#{pane_pid}')
  for stat in /proc/[0-9]*/stat; do
    # pid (name) state ppid ...: the name may hold blanks, so read after its ")"
    local line
    { read -r line <"$stat"; } 2>/dev/null || continue
    set -- ${line##*) }
    if [ "${2:-}" = "$shell" ]; then
      basename "$(dirname "$stat")"
      return 0
    fi
  done
  fail "the editor's process was not found"
}

# Sends tmux key names (Up, S-Right, C-w, M-f, F1, Escape ...).
keys() { tmx send-keys -t "$SESSION" "$@"; }
# Types text as it stands.
type_text() { tmx send-keys -t "$SESSION" -l -- "$1"; }
# Sends the bytes of an escape sequence (a mouse report, say) as they stand.
send_bytes() { tmx send-keys -t "$SESSION" -l -- "$1"; }

# Fails when the work folder holds a temporary file of the editor's.
expect_no_temps() {
  local left
  left=$(find "$WORK" -name '*.qadrel-*' 2>/dev/null)
  [ -z "$left" ] || fail "temporary files were left: $left"
}

# Fails unless file holds exactly the bytes printf makes of format.
expect_file() {
  local file=$1 format=$2
  if ! cmp -s "$file" <(printf "$format"); then
    echo "FAIL: $file does not hold the expected bytes"
    echo "---- expected:"
    printf "$format" | od -c | head -20
    echo "---- actual:"
    od -c "$file" | head -20
    exit 1
  fi
}

expect_status() {
  poll "the editor did not end" editor_ended
  local status
  status=$(cat "$WORK/.status-$SESSION")
  [ "$status" = "$1" ] || fail "the editor ended with status $status, not $1"
}

# Waits until the status bar shows the line and column, as "Ln 3/" and "Col 4 ".
wait_position() { poll "the cursor never reached line $1, column $2" status_at "$1" "$2"; }
status_at() { row_shows 0 "Ln $1/" && row_shows 0 "Col $2 "; }
