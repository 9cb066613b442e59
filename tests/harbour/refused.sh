#!/usr/bin/env bash
# Runs a script that only the runner accepts through qadrel-hbrun and checks
# how Harbour ends it.
#
#   refused.sh QADREL_HBRUN path/NAME.prg PATTERN
#
# PATTERN (an extended regular expression) must match a line of standard
# error. When it matches only the empty line ("^$", standard error empty),
# the script must run to its end with status 0; otherwise it must end with a
# non-zero status. Exits 1 and says why when not, 0 when it does.
set -u

hbrun=$1
script=$2
pattern=$3

cd "$(dirname "$script")" || exit 1
err=$(mktemp) || exit 1
trap 'rm -f "$err"' EXIT
"$hbrun" "$(basename "$script")" >/dev/null 2>"$err" </dev/null
status=$?

if [ "$pattern" = '^$' ]; then
  if [ "$status" -ne 0 ] || [ -s "$err" ]; then
    echo "expected status 0 and nothing on standard error, got status $status:"
    cat "$err"
    exit 1
  fi
  exit 0
fi
if [ "$status" -eq 0 ]; then
  echo "expected a non-zero status, got 0"
  exit 1
fi
if ! grep -Eq -- "$pattern" "$err"; then
  echo "standard error does not match /$pattern/:"
  cat "$err"
  exit 1
fi
