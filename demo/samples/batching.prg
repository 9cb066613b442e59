// Display batching. Every operation that changes a memo redraws it at once.
// qdDispBegin holds a memo's display and qdDispEnd lets it go; holds nest,
// QDDISPCOUN answers how deep, and the memo is drawn when the last hold
// ends. Meanwhile the memo keeps track of everything: the status line's
// figures change while the window stays as it was.
#include "inkey.ch"

#define kLines          40      // lines Alt-I inserts in one batch

FUNCTION BatchKeys()
   RETURN { ;
      { K_ALT_H, "Alt-H", "hold the display, or let it go", {| h | HoldOrRelease( h ) } }, ;
      { K_ALT_I, "Alt-I", "insert 40 numbered lines, drawn once", {| h | InsertBatch( h ) } } }

STATIC FUNCTION HoldOrRelease( h )
   IF QDDISPCOUN( h ) == 0
      qdDispBegin( h )
      RETURN "qdDispBegin(h): held, QDDISPCOUN(h) = " + hb_ntos( QDDISPCOUN( h ) )
   ENDIF
   qdDispEnd( h )
   RETURN "qdDispEnd(h): drawn, QDDISPCOUN(h) = " + hb_ntos( QDDISPCOUN( h ) )

STATIC FUNCTION InsertBatch( h )
   LOCAL nLine, nBytes := 0
   qdDispBegin( h )
   FOR nLine := 1 TO kLines
      nBytes += qdInsertText( h, "Line " + hb_ntos( nLine ) + " of the batch" + ;
         Chr( 13 ) + Chr( 10 ) )
   NEXT
   qdDispEnd( h )
   RETURN hb_ntos( kLines ) + " qdInsertText calls, " + hb_ntos( nBytes ) + " bytes, one redraw"
