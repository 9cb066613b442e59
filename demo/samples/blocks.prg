// Blocks of the five kinds. A block runs from its anchor to the cursor: the
// anchor stays where it was dropped and the block grows and shrinks as the
// cursor moves. Its kind says where it ends and what typing does to it:
//
//    0  up to the cursor               typing goes in at the cursor
//    1  the cursor's character too     typing goes in at the cursor
//    2  as 0                           typing replaces the block
//    3  as 1                           typing replaces the block
//    4  whole lines                    typing goes in at the cursor
#include "inkey.ch"
#include "qadrel.ch"

STATIC s_cClipboard := ""

FUNCTION BlocksKeys()
   RETURN { ;
      { { K_ALT_0, K_ALT_1, K_ALT_2, K_ALT_3, K_ALT_4 }, "Alt-0 .. Alt-4", ;
        "mark a block of that kind (or change the kind)", {| h, k | BlockStart( h, k ) } }, ;
      { K_ALT_U, "Alt-U", "unmark", {| h | qdBlockOff( h ), "qdBlockOff(h)" } }, ;
      { K_ALT_S, "Alt-S", "swap the block's ends", {| h | qdBlockSwap( h ), "qdBlockSwap(h)" } }, ;
      { K_ALT_C, "Alt-C", "copy the block", {| h | BlockCopy( h ) } }, ;
      { K_ALT_X, "Alt-X", "cut the block", {| h | BlockCopy( h ), qdDelete( h ), "cut" } }, ;
      { K_ALT_V, "Alt-V", "paste at the cursor", {| h | BlockPaste( h ) } }, ;
      { K_ALT_A, "Alt-A", "drop an anchor (the block starts again there)", ;
        {| h | "qdDropAnchor(h) = " + iif( qdDropAnchor( h ), ".T.", ".F." ) } }, ;
      { K_ALT_R, "Alt-R", "raise it (the anchor before it comes back)", ;
        {| h | qdRaiseAnchor( h ), "qdRaiseAnchor(h)" } } }

// Alt-0 to Alt-4: qdBlockOn drops the anchor at the cursor, or gives the
// block that is marked already the new kind.
STATIC FUNCTION BlockStart( h, nKey )
   LOCAL nKind := iif( nKey == K_ALT_0, QD_BLOCK_PLAIN, nKey - K_ALT_1 + 1 )
   qdBlockOn( h, nKind )
   RETURN "qdBlockOn(h, " + hb_ntos( nKind ) + ")"

STATIC FUNCTION BlockCopy( h )
   s_cClipboard := qdGetMarkedText( h )
   RETURN "qdGetMarkedText(h): " + hb_ntos( Len( s_cClipboard ) ) + " bytes"

STATIC FUNCTION BlockPaste( h )
   RETURN "qdInsertText(h, ...) = " + hb_ntos( qdInsertText( h, s_cClipboard ) )

// The kind of the marked block, -1 without one. No operation answers it;
// the saved state holds it, as a 16-bit number at offset 124.
FUNCTION BlockKind( h )
   IF ! qdIsBlock( h )
      RETURN -1
   ENDIF
   RETURN Bin2I( SubStr( qdSaveMemo( h ), 125, 2 ) )
