// A memo in a Harbour program: type into it, move, read the text back.
#include "qadrel.ch"

PROCEDURE Main()

   LOCAL h := qdCreate( 2, 4, 6, 40, "Hello," + Chr( 13 ) + Chr( 10 ) + "world", 1000, 50 )

   qdGoBottom( h )
   IF qdApplyKey( h, Asc( "!" ) ) == QD_KEY_APPLIED
      ? "line", qdLinePos( h ), "column", qdColPos( h )   // line 2 column 7
   ENDIF
   ? qdGetLine( h )                                      // world!
   QDSETBOTTO( h, 8 )                                    // the ten-character name works too
   ? qdSetBottom( h )                                    // 8
   qdDestroy( h )

   RETURN
