// Typing and moving: the keys of every live memo of this demo.
//
// The library reads no keyboard. The program reads a key with Inkey() and
// decides what it means: a key meant to be typed goes to qdApplyKey, which
// inserts or overwrites it and answers what happened; the cursor keys and
// the deleting keys go to operations of their own. Each table row is a key,
// its name on the help page, what it does and the code that does it; the
// string a block answers goes to the status line.
#include "inkey.ch"
#include "setcurs.ch"
#include "qadrel.ch"

// A memo of 4000 bytes and at most 200 lines in the given window.
FUNCTION TypingOpen( nTop, nLeft, nBottom, nRight, cText )
   RETURN qdCreate( nTop, nLeft, nBottom, nRight, cText, 4000, 200 )

FUNCTION TypingKeys()
   RETURN { ;
      { K_INS, "Ins", "insert or overwrite", {| h | InsertMode( h ) } }, ;
      { K_BS, "Backspace", "delete the character before the cursor", ;
        {| h | qdBackSpace( h ), "qdBackSpace(h)" } }, ;
      { K_DEL, "Del", "delete the character at the cursor, or the block", ;
        {| h | qdDelete( h ), "qdDelete(h)" } }, ;
      { K_CTRL_T, "Ctrl-T", "delete the word to the right", ;
        {| h | qdDelWordRight( h ), "qdDelWordRight(h)" } }, ;
      { K_CTRL_K, "Ctrl-K", "delete to the end of the line", ;
        {| h | qdDelEOL( h ), "qdDelEOL(h)" } }, ;
      { K_CTRL_Y, "Ctrl-Y", "delete the line", {| h | qdDelLine( h ), "qdDelLine(h)" } }, ;
      { 0, "Other keys", "typed: letters, Enter (a new line), Tab", NIL } }

FUNCTION MovingKeys()
   RETURN { ;
      { K_UP, "Up", "a line up", {| h | qdUp( h ), "qdUp(h)" } }, ;
      { K_DOWN, "Down", "a line down", {| h | qdDown( h ), "qdDown(h)" } }, ;
      { K_LEFT, "Left", "a character left", {| h | qdLeft( h ), "qdLeft(h)" } }, ;
      { K_RIGHT, "Right", "a character right", {| h | qdRight( h ), "qdRight(h)" } }, ;
      { K_HOME, "Home", "the start of the line", {| h | qdHome( h ), "qdHome(h)" } }, ;
      { K_END, "End", "the end of the line", {| h | qdEnd( h ), "qdEnd(h)" } }, ;
      { K_PGUP, "PgUp", "a window up", {| h | qdPageUp( h ), "qdPageUp(h)" } }, ;
      { K_PGDN, "PgDn", "a window down", {| h | qdPageDown( h ), "qdPageDown(h)" } }, ;
      { K_CTRL_PGUP, "Ctrl-PgUp", "the start of the text", {| h | qdGoTop( h ), "qdGoTop(h)" } }, ;
      { K_CTRL_PGDN, "Ctrl-PgDn", "the end of the text", ;
        {| h | qdGoBottom( h ), "qdGoBottom(h)" } }, ;
      { K_CTRL_UP, "Ctrl-Up", "scroll the text down a line", ;
        {| h | qdScroll( h, -1 ), "qdScroll(h, -1)" } }, ;
      { K_CTRL_DOWN, "Ctrl-Down", "scroll the text up a line", ;
        {| h | qdScroll( h, 1 ), "qdScroll(h, 1)" } }, ;
      { K_LBUTTONDOWN, "A click", "the cursor where the mouse points", {| h | Click( h ) } } }

// Types nKey (a character, Enter or Tab); other keys are left alone.
FUNCTION TypeKey( h, nKey )
   LOCAL nResult
   IF nKey != K_ENTER .AND. nKey != K_TAB .AND. ( nKey < 32 .OR. nKey > 255 )
      RETURN ""
   ENDIF
   nResult := qdApplyKey( h, nKey )
   RETURN "qdApplyKey(h, " + hb_ntos( nKey ) + ") = " + hb_ntos( nResult ) + ": " + KeyResult( nResult )

STATIC FUNCTION KeyResult( nResult )
   SWITCH nResult
   CASE QD_KEY_REFUSED        ; RETURN "refused"
   CASE QD_KEY_TOO_MANY_LINES ; RETURN "too many lines, taken back"
   CASE QD_KEY_NOT_APPLIED    ; RETURN "no room"
   CASE QD_KEY_APPLIED        ; RETURN "typed"
   ENDSWITCH
   RETURN "a new line"

// A click inside the memo's window puts the cursor on the text shown there
// (qdScreenGoto takes screen coordinates); a click elsewhere is not the
// memo's, although qdScreenGoto would take it for the end of the text.
STATIC FUNCTION Click( h )
   LOCAL nRow := MRow(), nCol := MCol()
   IF nRow < qdSetTop( h ) .OR. nRow > qdSetBottom( h ) .OR. ;
      nCol < qdSetLeft( h ) .OR. nCol > qdSetRight( h )
      RETURN ""
   ENDIF
   RETURN "qdScreenGoto(h, " + hb_ntos( nRow ) + ", " + hb_ntos( nCol ) + ") = " + ;
      iif( qdScreenGoto( h, nRow, nCol ), ".T.", ".F." )

// Ins: the memo's insert mode flips; the cursor's shape shows it.
STATIC FUNCTION InsertMode( h )
   LOCAL lInsert := ! qdSetInsert( h )
   qdSetInsert( h, lInsert )
   SetCursor( iif( lInsert, SC_INSERT, SC_NORMAL ) )
   RETURN "qdSetInsert(h, " + iif( lInsert, ".T.", ".F." ) + ")"

// The memo's figures for a status line: line and column, text length and
// buffer size, block size, insert mode, and whether its display is held.
FUNCTION StatusLine( h )
   RETURN " Ln " + hb_ntos( qdLinePos( h ) ) + "/" + hb_ntos( qdLineCount( h ) ) + ;
      "  Col " + hb_ntos( qdColPos( h ) ) + ;
      "  Len " + hb_ntos( qdTextLen( h ) ) + "/" + hb_ntos( qdBuffSize( h ) ) + ;
      "  Block " + hb_ntos( qdBlockSize( h ) ) + ;
      iif( qdSetInsert( h ), "  Ins", "  Ovr" ) + ;
      iif( QDDISPCOUN( h ) > 0, "  Held", "" )
