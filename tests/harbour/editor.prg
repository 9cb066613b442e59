/* A small editing program on Harbour's terminal: one memo fills the screen
 * under a status line; arrows, Home, End, Backspace, Del and Enter edit it,
 * F2 marks a block from the cursor (typing replaces it), Esc writes the text
 * to the file named on the command line and leaves. */

#include "inkey.ch"
#include "qadrel.ch"

#define BUFFER_SIZE  4000
#define MAX_LINES    200

PROCEDURE Main( cFile )

   LOCAL h, nKey

   SetColor( "W/B,N/W" )
   CLS
   h := qdCreate( 1, 0, MaxRow(), MaxCol(), hb_MemoRead( cFile ), BUFFER_SIZE, MAX_LINES, .T., "W+/B,N/W" )
   DO WHILE .T.
      Status( h )
      nKey := Inkey( 0 )
      DO CASE
      CASE nKey == K_ESC
         EXIT
      CASE nKey == K_UP
         qdUp( h )
      CASE nKey == K_DOWN
         qdDown( h )
      CASE nKey == K_LEFT
         qdLeft( h )
      CASE nKey == K_RIGHT
         qdRight( h )
      CASE nKey == K_HOME
         qdHome( h )
      CASE nKey == K_END
         qdEnd( h )
      CASE nKey == K_BS
         qdBackSpace( h )
      CASE nKey == K_DEL
         qdDelete( h )
      CASE nKey == K_F2
         qdBlockOn( h, QD_BLOCK_REPLACE )
      CASE nKey == K_ENTER .OR. ( nKey >= 32 .AND. nKey <= 255 )
         qdApplyKey( h, nKey )
      ENDCASE
   ENDDO
   hb_MemoWrit( cFile, qdGetText( h ) )
   qdDestroy( h )
   SetColor( "W/N" )
   CLS

   RETURN

/* The status line: line and column, and whether a block is marked. */
STATIC PROCEDURE Status( h )

   DispOutAt( 0, 0, PadR( " Ln " + hb_ntos( qdLinePos( h ) ) + " Col " + hb_ntos( qdColPos( h ) ) + ;
      iif( qdIsBlock( h ), " Block", "" ), MaxCol() + 1 ), "N/W" )
   qdFixCursor( h )

   RETURN
