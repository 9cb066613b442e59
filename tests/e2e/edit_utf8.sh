#!/usr/bin/env bash
# A UTF-8 file goes into the memo as code page 437 and comes back as UTF-8,
# byte for byte; a typed character goes in by its code page byte. Code page
# 1252 by option holds what 437 does not (the euro sign). The PC's glyphs show
# the code page's bytes.
source "$(dirname "$0")/harness.bash" "$@"

printf 'Gr\xc3\xbc\xc3\x9fe, na\xc3\xafve caf\xc3\xa9 \xc2\xbd \xe2\x94\x80\xe2\x94\x80\n' >utf8.txt
start_editor utf8.txt
wait_row 1 "Grüße, naïve café ½ ──"
# 22 characters, each one byte of the page and one column.
keys End
wait_position 1 23
type_text "ñ"
wait_row 1 "café ½ ──ñ"
keys C-w
expect_status 0
expect_file utf8.txt 'Gr\xc3\xbc\xc3\x9fe, na\xc3\xafve caf\xc3\xa9 \xc2\xbd \xe2\x94\x80\xe2\x94\x80\xc3\xb1\n'

# The same file untouched, saved with F2: it comes back unchanged.
cp utf8.txt before.txt
start_editor utf8.txt
wait_row 1 "Grüße"
keys F2
wait_row 0 "Saved utf8.txt"
keys Escape
expect_status 0
cmp -s before.txt utf8.txt || fail "saving an unchanged UTF-8 file changed it"

# Code page 1252 holds the euro sign; a byte-order mark is kept.
printf '\xef\xbb\xbfprice: 5 \xe2\x82\xac\n' >euro.txt
start_editor --codepage=1252 euro.txt
wait_row 1 "price: 5 €"
keys End
type_text "!"
wait_row 1 "price: 5 €!"
keys C-w
expect_status 0
expect_file euro.txt '\xef\xbb\xbfprice: 5 \xe2\x82\xac!\n'
