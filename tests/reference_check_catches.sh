#!/usr/bin/env bash
# Shows that the reference check fails when the manual drifts from the code:
# a copy of the manual without one operation's entry, one with an argument
# made optional that the template requires, and one whose example prints
# something else, and one with a constant of qadrel.ch given the wrong value
# each make the check fail, naming what is wrong.
#
#   reference_check_catches.sh REFERENCE_CHECK REFERENCE.md QADREL_BINARY QADREL.CH
set -u
check=$1
manual=$2
binary=$3
header=$4
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
failed=0

# expect NAME MESSAGE: the check on $work/NAME.md fails and prints MESSAGE.
expect() {
  local out
  out=$("$check" "$work/$1.md" "$binary" "$header")
  local status=$?
  if [ "$status" -ne 1 ] || ! grep -qF -- "$2" <<<"$out"; then
    echo "$1: expected status 1 and \"$2\", got status $status:"
    echo "$out"
    failed=1
  fi
}

# Without the entry of qdSetBottom: from its heading up to the next heading.
awk '/^### /{skip = ($0 == "### qdSetBottom")} !skip' "$manual" >"$work/missing.md"
expect missing "no entry for the operation QDSETBOTTO"

sed 's/^    qdGoto(<nMemo>, <nLine>, <nCol>)/    qdGoto(<nMemo>, <nLine>, [<nCol>])/' "$manual" >"$work/optional.md"
expect optional "qdGoto takes \"N,N,N\" but the entry gives \"N,N,.N\""

sed 's/^    qdSearch(<nMemo>, <cFind>/    qdSearch(<nMemo>, <nFind>/' "$manual" >"$work/type.md"
expect type "qdSearch takes"

awk '/^### qdBuffSize/{inside = 1} inside && /^500$/{$0 = "501"; inside = 0} 1' "$manual" >"$work/output.md"
expect output "the example of qdBuffSize prints"

sed 's/^| `QD_BLOCK_LINES` | 4 |/| `QD_BLOCK_LINES` | 5 |/' "$manual" >"$work/constant.md"
expect constant "QD_BLOCK_LINES is 4 in the header, 5 here"

cmp -s "$manual" "$work/missing.md" && { echo "the entry was not removed"; failed=1; }
exit $failed
