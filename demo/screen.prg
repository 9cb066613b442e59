// The pieces every screen of the demo is made of: memos made in a role's
// colours, keys read and looked up in key tables, lists whose chosen line is
// a line block, and the help page made from the key tables.
#include "demo.ch"
#include "hbinkey.ch"
#include "qadrel.ch"

#define kMaxBuffer      65500   // the largest text buffer of a memo
#define kManyLines      4000    // the line limit of memos made here
#define kNoWrap         250     // a wrap width no one-row memo reaches

// Makes a memo showing cText in the window from (nTop, nLeft) to (nBottom,
// nRight), in the colours of cRole. The colours come from SetColor(): the
// library's create wrapper passes the colour setting in effect. The memo
// shows no end-of-text mark, and a memo one row high does not wrap. nBuffer
// defaults to room for the text, nMaxLines to kManyLines.
FUNCTION MemoAt( nTop, nLeft, nBottom, nRight, cText, cRole, nBuffer, nMaxLines )
   LOCAL cColours := SetColor( Palette( cRole ) )
   LOCAL h := qdCreate( nTop, nLeft, nBottom, nRight, cText, ;
      hb_defaultValue( nBuffer, Min( 2 * Len( cText ) + 16, kMaxBuffer ) ), ;
      hb_defaultValue( nMaxLines, kManyLines ), .F. )
   SetColor( cColours )
   qdSetEOFMark( h, " " )
   IF nTop == nBottom
      qdSetLineWidth( h, kNoWrap )
   ENDIF
   qdDispEnd( h )
   RETURN h

// Draws the whole memo again (after something else painted over it). The
// window setters repaint the whole window; setting an edge to the value it
// has changes nothing else.
PROCEDURE Repaint( h )
   qdSetTop( h, qdSetTop( h ) )
   RETURN

// Waits for a key or a click of the left mouse button; returns { nKey,
// lShift }: its Clipper key code (K_LBUTTONDOWN for a click, with MRow()
// and MCol() where it was) and whether Shift was held. qdIsShift asks the
// keyboard; a terminal tells the Shift of a key only with the key itself,
// so its modifiers count too.
FUNCTION KeyRead()
   LOCAL nKey := Inkey( 0, hb_bitOr( INKEY_KEYBOARD, INKEY_LDOWN, HB_INKEY_EXT ) )
   RETURN { hb_keyStd( nKey ), qdIsShift() .OR. hb_bitAnd( hb_keyMod( nKey ), HB_KF_SHIFT ) != 0 }

// The row of aTable whose key is nKey, or NIL.
FUNCTION KeyRow( aTable, nKey )
   LOCAL aRow
   FOR EACH aRow IN aTable
      IF iif( HB_ISARRAY( aRow[ KEY_CODES ] ), AScan( aRow[ KEY_CODES ], nKey ) > 0, ;
            aRow[ KEY_CODES ] == nKey )
         RETURN aRow
      ENDIF
   NEXT
   RETURN NIL

// Runs the row of the first table in aTables that holds nKey and a block
// (rows without one only name keys on the help page), passing it xArg and
// the key. Returns .T. when a row ran, and its block's answer in cReport
// when that was a string.
FUNCTION KeyRun( aTables, nKey, xArg, /* @ */ cReport )
   LOCAL aTable, aRow, xAnswer
   FOR EACH aTable IN aTables
      IF ( aRow := KeyRow( aTable, nKey ) ) != NIL .AND. aRow[ KEY_DO ] != NIL
         xAnswer := Eval( aRow[ KEY_DO ], xArg, nKey )
         IF HB_ISSTRING( xAnswer )
            cReport := xAnswer
         ENDIF
         RETURN .T.
      ENDIF
   NEXT
   RETURN .F.

// Marks the cursor's line as the chosen line of a list: a line block (kind
// 4) whose anchor is at the cursor covers exactly the cursor's line.
PROCEDURE ListMark( h )
   qdDispBegin( h )
   qdBlockOff( h )
   qdBlockOn( h, QD_BLOCK_LINES )
   qdDispEnd( h )
   RETURN

// Chooses line nLine of a list.
PROCEDURE ListGoto( h, nLine )
   qdDispBegin( h )
   qdGoto( h, nLine, 1 )
   ListMark( h )
   qdDispEnd( h )
   RETURN

// Moves the choice of a list for the keys Up, Down, Home, End, PgUp and
// PgDn; .F. for any other key.
FUNCTION ListKey( h, nKey )
   LOCAL nLines := qdLineCount( h ), nLine := qdLinePos( h )
   DO CASE
   CASE nKey == K_UP   ; nLine := Max( nLine - 1, 1 )
   CASE nKey == K_DOWN ; nLine := Min( nLine + 1, nLines )
   CASE nKey == K_HOME .OR. nKey == K_PGUP ; nLine := 1
   CASE nKey == K_END .OR. nKey == K_PGDN  ; nLine := nLines
   OTHERWISE
      RETURN .F.
   ENDCASE
   ListGoto( h, nLine )
   RETURN .T.

// A number as text, without blanks.
FUNCTION Num( n )
   RETURN hb_ntos( n )

// The text of a help page: each section's heading, then a line for each
// key of its table that has a name.
FUNCTION HelpText( aSections )
   LOCAL cText := "", aSection, aRow
   FOR EACH aSection IN aSections
      cText += iif( Empty( cText ), "", CRLF ) + " " + aSection[ SECTION_TITLE ] + CRLF
      FOR EACH aRow IN aSection[ SECTION_KEYS ]
         IF ! Empty( aRow[ KEY_LABEL ] )
            cText += "   " + PadR( aRow[ KEY_LABEL ], 20 ) + aRow[ KEY_WHAT ] + CRLF
         ENDIF
      NEXT
   NEXT
   RETURN Left( cText, Len( cText ) - 2 )

// The help page of a screen: a memo titled "Help" over the screen with the
// keys of aSections. Up, Down, PgUp, PgDn scroll it; Esc, Enter or F1 close
// it and the screen comes back as it was.
PROCEDURE ShowHelp( cScreen, aSections )
   LOCAL cSaved := SaveScreen( 0, 0, MaxRow(), MaxCol() )
   LOCAL nCursor := SetCursor( SC_NONE )
   LOCAL cText := HelpText( aSections )
   LOCAL nWidth := Min( MaxCol() - 1, 76 ), nRows := Min( MaxRow() - 4, MLCount( cText, 255 ) )
   LOCAL nTop := Int( ( MaxRow() - nRows ) / 2 ), nLeft := Int( ( MaxCol() + 1 - nWidth ) / 2 )
   LOCAL hTitle := MemoAt( nTop - 1, nLeft, nTop - 1, nLeft + nWidth - 1, ;
      PadR( " Help: " + cScreen, nWidth - 27 ) + "Esc closes, arrows scroll", "focus" )
   LOCAL hBody := MemoAt( nTop, nLeft, nTop + nRows - 1, nLeft + nWidth - 1, cText, "help" )
   LOCAL nKey

   DO WHILE .T.
      nKey := KeyRead()[ 1 ]
      DO CASE
      CASE nKey == K_ESC .OR. nKey == K_ENTER .OR. nKey == K_F1
         EXIT
      CASE nKey == K_UP   ; qdScroll( hBody, -1 )
      CASE nKey == K_DOWN ; qdScroll( hBody, 1 )
      CASE nKey == K_PGUP ; qdPageUp( hBody )
      CASE nKey == K_PGDN ; qdPageDown( hBody )
      CASE nKey == K_HOME ; qdGoTop( hBody )
      CASE nKey == K_END  ; qdGoBottom( hBody )
      ENDCASE
   ENDDO
   qdDestroy( hBody )
   qdDestroy( hTitle )
   RestScreen( 0, 0, MaxRow(), MaxCol(), cSaved )
   SetCursor( nCursor )
   RETURN
