#!/usr/bin/env bash
# Saving never overwrites what it should not: a file changed on disk since it
# was read is overwritten only when the user says so (or saved elsewhere); a
# file made read-only meanwhile is not written, and Save As is offered; the
# emergency saves of two editors both stay; a file in a folder that takes no
# new file is saved in place.
source "$(dirname "$0")/harness.bash" "$@"

# Another program rewrites the file: Esc keeps its text, S saves elsewhere.
printf 'first\n' >doc.txt
start_editor doc.txt
wait_position 1 1
type_text "mine "
wait_row 1 "mine first"
printf 'theirs\n' >doc.txt
keys F2
wait_for "doc.txt has changed on disk since it was read. Overwrite it?"
wait_for "O overwrite it    S save elsewhere    Esc do not save"
keys Escape
wait_row 0 "Not saved: doc.txt has changed on disk"
expect_file doc.txt 'theirs\n'
keys F2
wait_for "Overwrite it?"
keys s
wait_for "Save as"
type_text "mine.txt"
keys Enter
wait_row 0 "Saved mine.txt: 11 bytes"
expect_file mine.txt 'mine first\n'
expect_file doc.txt 'theirs\n'
keys Escape
expect_status 0

# Appended to: O overwrites. Only touched, with the same bytes: no question.
printf 'first\n' >doc.txt
start_editor doc.txt
wait_position 1 1
type_text "mine "
wait_row 1 "mine first"
printf 'more\n' >>doc.txt
keys F2
wait_for "Overwrite it?"
keys o
wait_row 0 "Saved doc.txt: 11 bytes"
expect_file doc.txt 'mine first\n'
type_text "again "
touch -d '2001-01-01' doc.txt
keys F2
wait_row 0 "Saved doc.txt: 17 bytes"
expect_file doc.txt 'mine again first\n'
keys Escape
expect_status 0

# Made read-only after it was opened: not written; Save As is offered.
printf 'first\n' >doc.txt
start_editor doc.txt
wait_position 1 1
type_text "locked "
wait_row 1 "locked first"
chmod 444 doc.txt
keys F2
wait_for "Not saved: doc.txt: the file is not writable"
keys a
wait_for "Save as"
type_text "copy.txt"
keys Enter
wait_row 0 "Saved copy.txt: 13 bytes"
expect_file doc.txt 'first\n'
expect_file copy.txt 'locked first\n'
keys Escape
expect_status 0
chmod 644 doc.txt

# Two editors on one file, both hung up: each emergency save has a file of its own.
start_editor doc.txt
wait_position 1 1
type_text "one "
wait_row 1 "one first"
first=$(editor_pid)
first_session=$SESSION
start_editor doc.txt
wait_position 1 1
type_text "two "
wait_row 1 "two first"
kill -HUP "$first"
SESSION=$first_session expect_status 129
kill -HUP "$(editor_pid)"
expect_status 129
expect_file doc.txt 'first\n'
expect_file doc.txt.save 'one first\n'
expect_file doc.txt.save.2 'two first\n'
[ "$(stat -c %a doc.txt.save.2)" = 600 ] || fail "the second save is not private to its user"
expect_no_temps

# A file the user may write, in a folder the user may not: written in place,
# so that it keeps its inode. (The superuser may write any folder: the
# editor runs as the user nobody then.)
if [ "$(id -u)" = 0 ] && ! command -v setpriv >/dev/null 2>&1; then
  echo "setpriv is not installed: the unwritable folder is not tried"
else
  # The backup copy goes to the user's state folder.
  mkdir -p ro state-of-user
  printf 'first\n' >ro/doc.txt
  EDITOR_SETUP="env XDG_STATE_HOME=$WORK/state-of-user"
  if [ "$(id -u)" = 0 ]; then
    chmod 711 "$WORK"
    chown -R 65534:65534 ro state-of-user
    EDITOR_SETUP="setpriv --reuid=65534 --regid=65534 --clear-groups $EDITOR_SETUP"
  fi
  chmod 555 ro
  inode=$(stat -c %i ro/doc.txt)
  start_editor ro/doc.txt
  wait_position 1 1
  type_text "kept "
  keys F2
  wait_row 0 "Saved ro/doc.txt: 11 bytes"
  expect_file ro/doc.txt 'kept first\n'
  [ "$(stat -c %i ro/doc.txt)" = "$inode" ] || fail "the file was replaced, not written in place"
  keys Escape
  expect_status 0
  expect_no_temps
  EDITOR_SETUP=""
  chmod 755 ro
fi
