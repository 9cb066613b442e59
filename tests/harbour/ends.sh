#!/usr/bin/env bash
# Runs a command and checks how it ends: its exit status and standard error.
#
#   ends.sh STATUS PATTERN DIR COMMAND [ARG...]
#
# Runs COMMAND from folder DIR (a fresh temporary folder when DIR is "-")
# with no input. STATUS is the exit status wanted, or "nonzero". PATTERN is
# an extended regular expression that a line of standard error must match;
# "^$" asks for standard error to be empty. Exits 1 and says why when the
# command ends otherwise, 0 when it ends as wanted.
set -u

want=$1
pattern=$2
dir=$3
shift 3

err=$(mktemp) || exit 1
scratch=
if [ "$dir" = - ]; then
  scratch=$(mktemp -d) || exit 1
  dir=$scratch
fi
trap 'rm -rf "$err" $scratch' EXIT
(cd "$dir" && "$@") >/dev/null 2>"$err" </dev/null
status=$?

failed=0
if [ "$want" = nonzero ]; then
  [ "$status" -ne 0 ] || { echo "expected a non-zero status, got 0"; failed=1; }
elif [ "$status" -ne "$want" ]; then
  echo "expected status $want, got $status"
  failed=1
fi
if [ "$pattern" = '^$' ]; then
  [ ! -s "$err" ] || { echo "expected nothing on standard error"; failed=1; }
elif ! grep -Eq -- "$pattern" "$err"; then
  echo "standard error does not match /$pattern/"
  failed=1
fi
[ "$failed" -eq 0 ] || cat "$err"
exit "$failed"
