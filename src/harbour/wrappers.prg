/*
 * The two operations an application reaches through Harbour code of their
 * own: qdCreate, which fills in the application's colour setting, and
 * qdSetColor, which passes its arguments on. Each calls the operation's own
 * function, QADREL_ and the operation's symbol.
 */

#define CREATE_ARGS   9   // nTop nLeft nBottom nRight cText nBuffSize nMaxLines lDisplay cColors

/* qdCreate( nTop, nLeft, nBottom, nRight, cText, nBuffSize, nMaxLines
 *           [, lDisplay [, cColors ] ] ) --> nHandle
 * With fewer than nine arguments the ninth is SetColor(), the eighth NIL
 * when it was left out. */
FUNCTION qdCreate( ... )

   LOCAL aArgs := hb_AParams()

   IF Len( aArgs ) < CREATE_ARGS
      ASize( aArgs, CREATE_ARGS - 1 )
      AAdd( aArgs, SetColor() )
   ENDIF

   RETURN hb_ExecFromArray( @QADREL_QDCREATE(), aArgs )

/* qdSetColor( nHandle, nWhich [, cColor ] ) --> cOldColor */
FUNCTION qdSetColor( ... )
   RETURN hb_ExecFromArray( @QADREL_QDSETCOLOR(), hb_AParams() )
