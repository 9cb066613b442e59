#!/usr/bin/env bash
# Under a file-size limit MemoWrit of a larger string gives .F. and the script
# goes on to its end, instead of the run being ended by SIGXFSZ.
#
#   runner_file_limit.sh QADREL_BINARY
set -u
binary=$1
case $binary in /*) ;; *) binary=$PWD/$binary ;; esac
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
cat >"$work/x.prg" <<'PRG'
? MemoWrit("small.txt", "ok"), MemoWrit("big.txt", Replicate("x", 4096))
? "after"
PRG
out=$(cd "$work" && ulimit -f 1 && "$binary" run x.prg 2>&1)
status=$?
expected='.T. .F.
"after"'
if [ "$status" -ne 0 ] || [ "$out" != "$expected" ]; then
  printf 'expected status 0 and:\n%s\ngot status %d and:\n%s\n' "$expected" "$status" "$out"
  exit 1
fi
