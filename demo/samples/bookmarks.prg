// Bookmarks: 32 remembered places of a memo. qdSetBookmark keeps the
// cursor's place in the lowest free slot and answers its number; the
// bookmark follows the text as it is edited before it. qdGotoBookmark
// brings the cursor back, qdFreeBookmark lets the slot go.
#include "inkey.ch"

FUNCTION BookmarkKeys()
   RETURN { ;
      { K_ALT_M, "Alt-M", "set a bookmark at the cursor", ;
        {| h | "qdSetBookmark(h) = " + hb_ntos( qdSetBookmark( h ) ) } }, ;
      { K_ALT_J, "Alt-J", "list them: Enter jumps, Del frees", NIL } }

// The bookmarks that are set, as { nSlot, nLine, nColumn, cLineText }. The
// library answers where a bookmark is only by going there, so each one is
// visited with the display held, and the saved state brings the cursor back.
FUNCTION BookmarkList( h )
   LOCAL aList := {}, cState, nSlot
   qdDispBegin( h )
   cState := qdSaveMemo( h )
   FOR nSlot := 0 TO 31
      IF qdGotoBookmark( h, nSlot )
         AAdd( aList, { nSlot, qdLinePos( h ), qdColPos( h ), qdGetLine( h, .T. ) } )
      ENDIF
   NEXT
   qdRestMemo( h, cState )
   qdDispEnd( h )
   RETURN aList
