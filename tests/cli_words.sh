#!/usr/bin/env bash
# The qadrel program's own words: --help and --version print and succeed, a
# wrong command line prints the usage and fails with 2, and a script that
# cannot be read is named with the reason.
#
#   cli_words.sh QADREL_BINARY
set -u
binary=$1
case $binary in
  /*) ;;
  *) binary=$PWD/$binary ;;  # keep it valid after the cd below
esac
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
failed=0
# words | expected status | first line of standard output | of standard error (glob patterns)
while IFS='|' read -r words status out err; do
  case $words in '#'* | '') continue ;; esac
  # shellcheck disable=SC2086  # the words are separate words
  actual_out=$(cd "$work" && "$binary" $words 2>"$work/err" | head -1)
  actual_status=$(cd "$work" && "$binary" $words >/dev/null 2>&1; echo $?)
  actual_err=$(head -1 "$work/err")
  # shellcheck disable=SC2053  # the expected lines are patterns
  if [[ $actual_status != "$status" || $actual_out != $out || $actual_err != $err ]]; then
    printf 'words:    %s\nexpected: %s | %s | %s\nactual:   %s | %s | %s\n\n' "$words" \
      "$status" "$out" "$err" "$actual_status" "$actual_out" "$actual_err"
    failed=1
  fi
done <<'TABLE'
--help|0|usage: qadrel run FILE    run the script FILE|
--version|0|qadrel [0-9]*.[0-9]*.[0-9]*|
--frobnicate|2||usage: qadrel run FILE    run the script FILE
run missing.prg|2||qadrel: cannot read missing.prg: No such file or directory
run folder|2||qadrel: cannot read folder: Is a directory
TABLE
exit $failed
