// Saved state. qdSaveMemo answers a string of 166 bytes that holds the
// memo's cursor, block, bookmarks, window, colours and settings, but not
// its text; qdRestMemo puts a memo back into such a state. A program keeps
// the string wherever it keeps data: a variable, a file, a memo field.
#include "inkey.ch"

STATIC s_cState := ""

FUNCTION StateKeys()
   RETURN { ;
      { K_ALT_S, "Alt-S", "save the state", {| h | StateSave( h ) } }, ;
      { K_ALT_R, "Alt-R", "restore the saved state", {| h | StateRestore( h ) } }, ;
      { K_ALT_N, "Alt-N", "set the same text anew (the state goes)", ;
        {| h | qdSetText( h, qdGetText( h ) ), "qdSetText(h, qdGetText(h))" } } }

// The cursor is a 16-bit number at offset 10 of the string.
STATIC FUNCTION StateSave( h )
   s_cState := qdSaveMemo( h )
   RETURN "qdSaveMemo(h): " + hb_ntos( Len( s_cState ) ) + " bytes, the cursor at byte " + ;
      hb_ntos( Bin2W( SubStr( s_cState, 11, 2 ) ) )

// qdRestMemo answers 0, or -1 when the saved cursor lies beyond the text.
STATIC FUNCTION StateRestore( h )
   IF Empty( s_cState )
      RETURN "nothing saved yet (Alt-S)"
   ENDIF
   RETURN "qdRestMemo(h, cState) = " + hb_ntos( qdRestMemo( h, s_cState ) )
