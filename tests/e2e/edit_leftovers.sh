#!/usr/bin/env bash
# What earlier sessions left: opening a file removes the temporary files that
# runs which are gone left for it (and in the state folder), never those of a
# run still going; an earlier emergency save or an unfinished save's backup
# is mentioned and can be looked at or deleted, and a new emergency save
# never replaces an old one.
source "$(dirname "$0")/harness.bash" "$@"

gone=999999999  # a process id that no process has
printf 'text\n' >doc.txt
start_editor doc.txt
wait_position 1 1
keys Escape
expect_status 0
mkdir -p "$XDG_STATE_HOME/qadrel"
printf 'half' >".doc.txt.qadrel-$gone-abcdef"
printf 'half' >".doc.txt.qadrel-$$-abcdef"
printf 'half' >"$XDG_STATE_HOME/qadrel/.0123456789abcdef.state.qadrel-$gone-abcdef"
printf 'half' >".other.txt.qadrel-$gone-abcdef"
start_editor doc.txt
wait_position 1 1
keys Escape
expect_status 0
[ ! -e ".doc.txt.qadrel-$gone-abcdef" ] || fail "a stale temporary file of the file was left"
[ ! -e "$XDG_STATE_HOME/qadrel/.0123456789abcdef.state.qadrel-$gone-abcdef" ] ||
  fail "a stale temporary file of a state was left"
[ -e ".doc.txt.qadrel-$$-abcdef" ] || fail "the temporary file of a live process was removed"
[ -e ".other.txt.qadrel-$gone-abcdef" ] || fail "another file's temporary file was removed"
rm -f .*.qadrel-*

# An emergency save from before: the editor says so and shows it on V.
printf 'changes of yesterday\n' >doc.txt.save
chmod 644 doc.txt.save
start_editor doc.txt
wait_for "Changes an earlier session did not save: doc.txt.save."
wait_for "V view it    D delete it    Esc go on to the text"
keys v
wait_row 1 "changes of yesterday"
wait_row 0 "doc.txt.save: arrows and PgUp/PgDn scroll, Esc closes"
keys Escape
wait_row 0 "Left by an earlier session: doc.txt.save"
wait_row 1 "text"
type_text "today "
wait_row 1 "today text"
kill -HUP "$(editor_pid)"
expect_status 129
wait_printed "qadrel: the unsaved changes are saved in doc.txt.save.2"
expect_file doc.txt.save 'changes of yesterday\n'
[ "$(stat -c %a doc.txt.save)" = 644 ] || fail "the earlier save's mode changed"
expect_file doc.txt.save.2 'today text\n'
[ "$(stat -c %a doc.txt.save.2)" = 600 ] || fail "the new save is not private to its user"

# Esc goes straight on to the text; with two saves the message counts them.
start_editor doc.txt
wait_for "Changes an earlier session did not save: doc.txt.save.2."
keys Escape
wait_row 0 "2 earlier sessions left changes: doc.txt.save.2 is the last"
wait_row 1 "text"
keys Escape
expect_status 0

# The backup of a save in place that did not finish (the editor was killed
# while writing): it is mentioned first, and D deletes it.
rm doc.txt.save doc.txt.save.2
printf 'text before\n' >.doc.txt.qadrel-backup-abcdef
start_editor doc.txt
wait_for "Earlier text of an unfinished save: .doc.txt.qadrel-backup-abcdef."
keys d
wait_row 0 "Deleted .doc.txt.qadrel-backup-abcdef"
[ ! -e .doc.txt.qadrel-backup-abcdef ] || fail "the backup was not deleted"
keys Escape
expect_status 0
