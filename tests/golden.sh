#!/usr/bin/env bash
# Runs one golden script through the runner and compares what it did with
# what was expected.
#
#   golden.sh QADREL_BINARY path/NAME.prg
#
# Runs `QADREL_BINARY run NAME.prg` from the script's folder (`qadrel-hbrun
# NAME.prg` when the binary is qadrel-hbrun, which runs the script on
# Harbour and needs no `run`), then compares
# standard output with NAME.out, standard error with NAME.err when that file
# exists, and the exit status with NAME.status when it exists (else 0).
# Prints a unified diff of every difference and exits 1 when there is one,
# 0 when everything matches, 2 on a wrong command line.
set -u

if [ $# -ne 2 ]; then
  echo "usage: golden.sh QADREL_BINARY path/NAME.prg" >&2
  exit 2
fi

binary=$1
script=$2
case $binary in
  /*) ;;
  */*) binary=$PWD/$binary ;;  # relative path: keep it valid after the cd below
esac

name=$(basename "$script" .prg)
cd "$(dirname "$script")" || exit 2

actual=$(mktemp -d) || exit 2
trap 'rm -rf "$actual"' EXIT

run=(run)
[ "$(basename "$binary")" = qadrel-hbrun ] && run=()
"$binary" "${run[@]}" "$name.prg" >"$actual/$name.out" 2>"$actual/$name.err" </dev/null
echo "$?" >"$actual/$name.status"

failed=0

# Compares expected file $1 with the actual one of the same name.
compare() {
  diff -u --label "expected/$1" --label "actual/$1" "$1" "$actual/$1" || failed=1
}

compare "$name.out"
if [ -f "$name.err" ]; then compare "$name.err"; fi
# The expected status, blanks and line ends aside.
expected_status=0
if [ -f "$name.status" ]; then expected_status=$(tr -d ' \t\r\n' <"$name.status"); fi
echo "$expected_status" | diff -u --label "expected/$name.status" --label "actual/$name.status" \
  - "$actual/$name.status" || failed=1

exit $failed
