/* A Harbour program calls the library under the operations' full names,
 * their ten-character symbols, by macro and through Do(). */

#include "qadrel.ch"

PROCEDURE Main()

   LOCAL h := qdCreate( 2, 3, 6, 30, "Hello," + Chr( 13 ) + Chr( 10 ) + "world", 200, 20 )
   LOCAL cName

   ErrorBlock( {| e | Say( "handler", e:subSystem, e:subCode, e:operation, e:description ), .F. } )
   Say( "qdCreate", h )
   Say( "qdApplyKey", qdApplyKey( h, Asc( "!" ) ) == QD_KEY_APPLIED )
   Say( "qdGetText", qdGetText( h ) == "!Hello," + Chr( 13 ) + Chr( 10 ) + "world" )
   Say( "qdSetBottom", qdSetBottom( h ), QDSETBOTTO( h ) )
   Say( "qdLineCount", qdLineCount( h ), QDLINECOUN( h ) )
   cName := "qdLineCount"
   Say( "macro", &cName.( h ), &( "QDLINECOUN" )( h ) )
   Say( "Do", Do( "QDSETBOTTOM", h ), Do( "qdSetBotto", h ) )
   Say( "qdGetLine", qdGetLine( h ) )
   Say( "error", qdApplyKey( "x" ), qdErrCode() == QD_ERR_ARGUMENT, qdErrOp() )
   Say( "qdDestroy", qdDestroy( h ) )

   RETURN

STATIC PROCEDURE Say( cLabel, ... )

   LOCAL xValue

   OutStd( cLabel )
   FOR EACH xValue IN hb_AParams()
      IF xValue:__enumIndex() > 1
         OutStd( " " + hb_ValToExp( xValue ) )
      ENDIF
   NEXT
   OutStd( hb_eol() )

   RETURN
