/*
 * The prelude of qadrel-hbrun: a script of `qadrel run` runs as a Harbour
 * program and prints what the runner prints. The screen starts at 25 x 80
 * in the runner's colours; `?` writes values in expression form to standard
 * output (file handle 1, leaving the GT's cursor alone); a library error
 * prints the runner's error line and the operation goes on; any other error
 * goes to Harbour's own handler, which ends the program.
 */

#define START_ROWS     25
#define START_COLS     80
#define START_SETTING  "W/N,N/W,N,N,N/W"
#define MAX_SIDE       1000   // largest row or column count SetMode accepts
#define STDOUT         1

STATIC s_cSetting := START_SETTING

INIT PROCEDURE QadrelPrelude()

   LOCAL bHarbour := ErrorBlock()

   SetMode( START_ROWS, START_COLS )
   SetColor( START_SETTING )
   Scroll()
   ErrorBlock( {| oError | LibraryError( oError, bHarbour ) } )

   RETURN

/* The runner's error line, "Error Qadrel/7202  Missing or Invalid argument:
 * QDAPPLYKEY", the description and the operation each left out when empty. */
STATIC FUNCTION LibraryError( oError, bHarbour )

   LOCAL cLine

   IF !( oError:subSystem == "Qadrel" )
      RETURN Eval( bHarbour, oError )
   ENDIF
   cLine := "Error " + oError:subSystem + "/" + hb_ntos( oError:subCode )
   IF ! Empty( oError:description )
      cLine += "  " + oError:description
   ENDIF
   IF ! Empty( oError:operation )
      cLine += ": " + oError:operation
   ENDIF
   FWrite( STDOUT, cLine + Chr( 10 ) )

   RETURN .F.

/* `?`: every value in the runner's expression form, separated by blanks. */
FUNCTION QadrelPrint( ... )

   LOCAL cLine := ""
   LOCAL xValue

   FOR EACH xValue IN hb_AParams()
      cLine += iif( xValue:__enumIndex() > 1, " ", "" ) + QADREL_VALUETEXT( xValue )
   NEXT
   FWrite( STDOUT, cLine + Chr( 10 ) )

   RETURN NIL

/* DispOutAt leaves the cursor where it was. */
FUNCTION QadrelDispOutAt( nRow, nCol, cText, cColor )

   LOCAL nOldRow := Row(), nOldCol := Col()

   IF cColor == NIL
      DispOutAt( nRow, nCol, cText )
   ELSE
      DispOutAt( nRow, nCol, cText, cColor )
   ENDIF
   SetPos( nOldRow, nOldCol )

   RETURN NIL

/* SetColor returns the setting as it was given. */
FUNCTION QadrelSetColor( cSetting )

   LOCAL cBefore := s_cSetting

   IF cSetting != NIL
      SetColor( cSetting )
      s_cSetting := cSetting
   ENDIF

   RETURN cBefore

/* SetMode refuses sizes beyond MAX_SIDE, as the runner does. */
FUNCTION QadrelSetMode( nRows, nCols )

   IF nRows < 1 .OR. nCols < 1 .OR. nRows > MAX_SIDE .OR. nCols > MAX_SIDE
      RETURN .F.
   ENDIF

   RETURN SetMode( nRows, nCols )

/* Scroll clears the whole screen, whatever its arguments. */
FUNCTION QadrelScroll()

   Scroll()

   RETURN NIL

/* MemoWrit writes the bytes as they are, without an end-of-file mark. */
FUNCTION QadrelMemoWrit( cFile, cText )
   RETURN hb_MemoWrit( cFile, cText )
