/*
 * The prelude of qadrel-hbrun, included before every script: `?` prints as
 * `qadrel run` does, and the built-ins whose meaning differs in Harbour go
 * to the prelude's own (prelude.prg, prelude.cpp).
 */

REQUEST QadrelPrelude

#xcommand ? [<list,...>] => QadrelPrint( <list> )

#xtranslate DispOutAt( => QadrelDispOutAt(
#xtranslate SetColor( => QadrelSetColor(
#xtranslate SetMode( => QadrelSetMode(
#xtranslate Scroll( => QadrelScroll(
#xtranslate MemoRead( => hb_MemoRead(
#xtranslate MemoWrit( => QadrelMemoWrit(
