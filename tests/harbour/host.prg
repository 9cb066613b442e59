/* The Harbour host seen from a Harbour program: argument types against the
 * templates, numbers saturated, results and NIL, errors at the application's
 * handler, the screen after a redraw, and the application's colours. */

#include "qadrel.ch"
#include "hbgtinfo.ch"

#define CRLF  Chr( 13 ) + Chr( 10 )

STATIC s_aErrors := {}     // the errors the handler saw: { subCode, operation }
STATIC s_xAnswer := .F.    // what the handler answers

PROCEDURE Main()

   LOCAL h

   SetMode( 25, 80 )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   ErrorBlock( {| oError | Handler( oError ) } )
   SetColor( "W/N,N/W" )
   CLS

   h := qdCreate( 2, 3, 5, 22, "one two" + CRLF + "three", 200, 10, .T., "W+/B,N/W" )
   ArgumentTypes( h )
   Numbers( h )
   Results( h )
   ErrorFields( h )
   Answers( h )
   BreakOut( h )
   Screen()
   Colours()
   qdDestroy( h )

   RETURN

/* Each kind of value as the optional numeric of qdDown "N,.N": only a number
 * and NIL (absent, or by reference) fit; a value passed by reference is
 * judged by its type. */
STATIC PROCEDURE ArgumentTypes( h )

   LOCAL aKinds := { ;
      { "absent",    NIL                }, ;
      { "numeric",   0                  }, ;
      { "character", "1"                }, ;
      { "logical",   .T.                }, ;
      { "date",      0d20240131         }, ;
      { "timestamp", hb_DateTime()      }, ;
      { "array",     { 1 }              }, ;
      { "object",    ErrorNew()         }, ;
      { "block",     {|| 1 }            }, ;
      { "hash",      { "a" => 1 }       }, ;
      { "symbol",    @QOut()            }, ;
      { "pointer",   hb_idleAdd( {|| NIL } ) } }
   LOCAL aKind, xNil, nOne := 1, cOne := "1"

   FOR EACH aKind IN aKinds
      Say( "type", aKind[ 1 ], Refused( {|| qdDown( h, aKind[ 2 ] ) } ) )
   NEXT
   hb_idleDel( aKinds[ Len( aKinds ) ][ 2 ] )
   Say( "by reference", Refused( {|| qdDown( h, @xNil ) } ), Refused( {|| qdDown( h, @nOne ) } ), ;
      Refused( {|| qdDown( h, @cOne ) } ) )
   Say( "handle as a block", Refused( {|| qdBuffSize( {|| h } ) } ), "hash", Refused( {|| qdBuffSize( { h => h } ) } ) )
   qdGoTop( h )

   RETURN

/* Numbers are truncated toward 0 and saturated, not wrapped: a handle of
 * 65536 is no memo, and key 65 + 65536 is no key. */
STATIC PROCEDURE Numbers( h )

   LOCAL aHandles := { { "h + 0.9", h + 0.9 }, { "-0.9", -0.9 }, { "65536 + h", 65536 + h }, ;
      { "-65536 + h", -65536 + h }, { "10 ^ 300", 10 ^ 300 }, { "-10 ^ 300", -( 10 ^ 300 ) } }
   LOCAL aHandle

   FOR EACH aHandle IN aHandles
      Say( "handle", aHandle[ 1 ], qdBuffSize( aHandle[ 2 ] ), ErrorsSince( {|| qdBuffSize( aHandle[ 2 ] ) } ) )
   NEXT
   Say( "key", qdApplyKey( h, 65 + 65536 ), qdApplyKey( h, 65 + 2 ^ 32 ), qdApplyKey( h, -( 10 ^ 300 ) ), qdGetText( h ) == "one two" + CRLF + "three" )
   Say( "buffer size", ErrorsSince( {|| qdCreate( 0, 0, 1, 1, "", 2 ^ 32 + 100, 10 ) } ) )

   RETURN

/* Results of each kind; NIL where an operation sets none, even when the
 * handler answered something else; a result set before an error stays. */
STATIC PROCEDURE Results( h )

   LOCAL hBig := qdCreate( 10, 0, 12, 79, Replicate( "x", 40000 ), 40010, 1000, .F. )

   Say( "numbers", qdTextLen( h ), qdLinePos( h ), qdTextLen( hBig ) )
   Say( "logical", qdIsBlock( h ), qdBOF( h ) )
   Say( "bytes", qdSetText( hBig, "a" + Chr( 0 ) + "b" ), qdGetText( hBig ) == "a" + Chr( 0 ) + "b" )
   Say( "none", qdGoTop( h ), qdDestroy( hBig ) )
   s_xAnswer := "substituted"
   Say( "none after an error", qdApplyKey( h ), qdSetTop( h, 99 ), qdTop( h ) )
   s_xAnswer := .F.

   RETURN

/* Every field of the error the handler receives. */
STATIC PROCEDURE ErrorFields( h )

   LOCAL oSeen

   ErrorBlock( {| oError | oSeen := oError, .F. } )
   qdSetLeft( h, 50 )
   ErrorBlock( {| oError | Handler( oError ) } )
   Say( "fields", oSeen:severity, oSeen:genCode, oSeen:subSystem, oSeen:subCode, oSeen:operation, ;
      oSeen:description, oSeen:canDefault, oSeen:canSubstitute, oSeen:canRetry, oSeen:tries, oSeen:osCode, ;
      oSeen:filename, oSeen:args )
   Say( "last error", qdErrCode(), qdErrOp(), qdErrCode() == QD_ERR_COORDINATES )

   RETURN

/* Whatever the handler answers, the operation goes on and returns NIL, and
 * the program goes on; the handler may call the library itself. */
STATIC PROCEDURE Answers( h )

   LOCAL aAnswers := { .F., .T., NIL, 0, "x", {|| 1 } }
   LOCAL xAnswer

   FOR EACH xAnswer IN aAnswers
      s_xAnswer := xAnswer
      Say( "answer", hb_ValToExp( xAnswer ), qdGoto( h, "x" ), ErrorsSince( {|| qdGoto( h, "x" ) } ) )
   NEXT
   s_xAnswer := .F.
   ErrorBlock( {| oError | Handler( oError ), qdTextLen( h ) } )
   Say( "handler calls the library", qdSetTop( h, 99 ), qdTextLen( h ) )
   ErrorBlock( {| oError | Handler( oError ) } )

   RETURN

/* A BREAK out of the handler leaves the operation once it has finished and
 * reaches the RECOVER of the program; the library carries on afterwards. */
STATIC PROCEDURE BreakOut( h )

   LOCAL xBreak := "not reached"

   ErrorBlock( {| oError | Break( oError:subCode ) } )
   BEGIN SEQUENCE
      qdApplyKey( h, "x" )
      Say( "after the error", "not reached" )
   RECOVER USING xBreak
   END SEQUENCE
   ErrorBlock( {| oError | Handler( oError ) } )
   Say( "break", xBreak, qdErrCode(), qdTextLen( h ), qdApplyKey( h, Asc( "Z" ) ) )
   qdBackSpace( h )

   RETURN

/* The cells a redraw leaves: the text in its colour, tabs and the end mark,
 * a marked block in the block colour, the rest of the window blank; the
 * cursor on the memo's cursor. */
STATIC PROCEDURE Screen()

   LOCAL h := qdCreate( 10, 2, 12, 11, "ab" + Chr( 9 ) + "c" + CRLF + "de", 100, 10, .T., "GR+/B,N/W" )

   qdRight( h )
   qdBlockOn( h, QD_BLOCK_PLAIN )
   qdRight( h, 2 )
   Say( "cursor", Row(), Col(), qdWinRow( h ), qdWinCol( h ) )
   Cells( 10, 1, 12 )
   Cells( 11, 1, 12 )
   Cells( 12, 1, 12 )
   qdDestroy( h )

   RETURN

/* Drawing leaves SetColor() and the GT's colour as they were; a memo created
 * without colours takes SetColor()'s first two; underline shows as nothing. */
STATIC PROCEDURE Colours()

   LOCAL h

   SetColor( "GR+/R,B/W,N/N,N/N,W/B" )
   h := qdCreate( 14, 0, 15, 5, "abc", 100, 10 )
   qdBlockOn( h )
   qdRight( h )
   Say( "after drawing", SetColor() )
   DispOutAt( 16, 0, "x" )
   Cells( 14, 0, 3 )
   Cells( 16, 0, 0 )
   Say( "set colours", qdSetColor( h, QD_COLOR_TEXT, "W+U/G" ), qdSetColor( h, QD_COLOR_TEXT ), ;
      qdSetColor( h, QD_COLOR_BLOCK ) )
   qdGoto( h, 1, 3 )
   Cells( 14, 0, 3 )
   qdDestroy( h )
   SetColor( "W/N,N/W" )

   RETURN

/* Row nRow's columns nFrom..nTo: the characters, then each cell's colour
 * attribute in hex. */
STATIC PROCEDURE Cells( nRow, nFrom, nTo )

   LOCAL cSaved := SaveScreen( nRow, nFrom, nRow, nTo )
   LOCAL cText := "", cAttrs := "", i

   FOR i := 1 TO Len( cSaved ) STEP 2
      cText += iif( Asc( SubStr( cSaved, i, 1 ) ) < 32, "?", SubStr( cSaved, i, 1 ) )
      cAttrs += " " + hb_NumToHex( Asc( SubStr( cSaved, i + 1, 1 ) ), 2 )
   NEXT
   Say( "row " + hb_ntos( nRow ), cText, cAttrs )

   RETURN

STATIC FUNCTION qdTop( h )
   RETURN qdSetTop( h )

/* .T. when running bBlock raised the argument error. */
STATIC FUNCTION Refused( bBlock )

   LOCAL aErrors := ErrorsSince( bBlock )

   RETURN Len( aErrors ) == 1 .AND. aErrors[ 1 ][ 1 ] == QD_ERR_ARGUMENT

/* The errors running bBlock raised, as { subCode, operation } pairs. */
STATIC FUNCTION ErrorsSince( bBlock )

   LOCAL nBefore := Len( s_aErrors )
   LOCAL aNew := {}, i

   Eval( bBlock )
   FOR i := nBefore + 1 TO Len( s_aErrors )
      AAdd( aNew, s_aErrors[ i ] )
   NEXT

   RETURN aNew

STATIC FUNCTION Handler( oError )

   AAdd( s_aErrors, { oError:subCode, oError:operation } )

   RETURN s_xAnswer

STATIC PROCEDURE Say( cLabel, ... )

   LOCAL cLine := cLabel, xValue

   FOR EACH xValue IN hb_AParams()
      IF xValue:__enumIndex() > 1
         cLine += " " + iif( HB_ISSTRING( xValue ), xValue, hb_ValToExp( xValue ) )
      ENDIF
   NEXT
   OutStd( cLine + hb_eol() )

   RETURN
