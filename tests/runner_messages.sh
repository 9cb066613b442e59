#!/usr/bin/env bash
# Runs every bad script of tests/runner/messages.txt and compares the message
# the runner prints on standard error, and its status 2, with the table.
#
#   runner_messages.sh QADREL_BINARY
set -u
binary=$1
case $binary in
  /*) ;;
  *) binary=$PWD/$binary ;;  # keep it valid after the cd below
esac
table=$(dirname "$0")/runner/messages.txt
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
failed=0
count=0
while IFS=$'\t' read -r script expected; do
  case $script in '#'* | '') continue ;; esac
  count=$((count + 1))
  printf '%s\n' "${script//\\n/$'\n'}" >"$work/x.prg"
  actual=$(cd "$work" && "$binary" run x.prg 2>&1 >/dev/null)
  status=$?
  if [ "$actual" != "$expected" ] || [ "$status" -ne 2 ]; then
    printf 'script:   %s\nexpected: %s (status 2)\nactual:   %s (status %d)\n\n' \
      "$script" "$expected" "$actual" "$status"
    failed=1
  fi
done <"$table"
[ "$count" -gt 0 ] || { echo "no cases read from $table"; exit 1; }
exit $failed
