// Window placement and colours. Each edge of a memo's window has a setter
// that answers the edge as it was and, given a new value, moves it and
// redraws the memo: qdSetTop, qdSetLeft, qdSetBottom, qdSetRight. An edge
// may not pass the opposite one, so a move sets the edges in the order that
// keeps them apart, with the display held so the memo is drawn once.
// qdSetColor reads and sets the text colour (1) and the block colour (2).
#include "inkey.ch"
#include "qadrel.ch"

#define kMinRows        2       // the smallest window resizing leaves
#define kMinCols        10

FUNCTION ColourKeys()
   RETURN { ;
      { K_ALT_T, "Alt-T", "the next text colour", ;
        {| h | NextColour( h, QD_COLOR_TEXT, { "W+/B", "GR+/N", "W/R", "N/BG" } ) } }, ;
      { K_ALT_K, "Alt-K", "the next block colour", ;
        {| h | NextColour( h, QD_COLOR_BLOCK, { "N/W", "W+/R", "N/GR", "W+/G" } ) } }, ;
      { K_ALT_W, "Alt-W", "move or resize the memo (window mode)", NIL } }

// The keys of window mode. Each block is given { h, aArea, lShift }: the
// memo, the rectangle it must stay in, and whether Shift was held.
FUNCTION WindowKeys()
   RETURN { ;
      { K_UP, "Up", "move up a row", {| a | WindowArrow( a, -1, 0 ) } }, ;
      { K_DOWN, "Down", "move down a row", {| a | WindowArrow( a, 1, 0 ) } }, ;
      { K_LEFT, "Left", "move left a column", {| a | WindowArrow( a, 0, -1 ) } }, ;
      { K_RIGHT, "Right", "move right a column", {| a | WindowArrow( a, 0, 1 ) } }, ;
      { 0, "Shift+arrows", "move the bottom or right edge", NIL }, ;
      { K_ENTER, "Enter", "keep the memo where it is", NIL }, ;
      { K_ESC, "Esc", "put it back where it was", NIL } }

// { nTop, nLeft, nBottom, nRight }: the setters without a new value answer
// the edges and change nothing.
FUNCTION WindowEdges( h )
   RETURN { qdSetTop( h ), qdSetLeft( h ), qdSetBottom( h ), qdSetRight( h ) }

// Puts the window at aRect: a new top below the old bottom goes in after
// the bottom, a new left beyond the old right after the right.
FUNCTION WindowPlace( h, aRect )
   qdDispBegin( h )
   IF aRect[ 1 ] > qdSetBottom( h )
      qdSetBottom( h, aRect[ 3 ] )
      qdSetTop( h, aRect[ 1 ] )
   ELSE
      qdSetTop( h, aRect[ 1 ] )
      qdSetBottom( h, aRect[ 3 ] )
   ENDIF
   IF aRect[ 2 ] > qdSetRight( h )
      qdSetRight( h, aRect[ 4 ] )
      qdSetLeft( h, aRect[ 2 ] )
   ELSE
      qdSetLeft( h, aRect[ 2 ] )
      qdSetRight( h, aRect[ 4 ] )
   ENDIF
   qdDispEnd( h )
   RETURN NIL

FUNCTION WindowReport( h )
   LOCAL aRect := WindowEdges( h )
   RETURN "rows " + hb_ntos( aRect[ 1 ] ) + "-" + hb_ntos( aRect[ 3 ] ) + ;
      ", columns " + hb_ntos( aRect[ 2 ] ) + "-" + hb_ntos( aRect[ 4 ] )

// An arrow moves the window by nRows and nCols; with Shift it moves only
// the bottom or the right edge. The window stays inside aArea.
STATIC FUNCTION WindowArrow( aArg, nRows, nCols )
   LOCAL h := aArg[ 1 ], aArea := aArg[ 2 ], aRect := WindowEdges( h )
   IF ! aArg[ 3 ]
      aRect[ 1 ] += nRows
      aRect[ 2 ] += nCols
   ENDIF
   aRect[ 3 ] += nRows
   aRect[ 4 ] += nCols
   IF aRect[ 1 ] < aArea[ 1 ] .OR. aRect[ 2 ] < aArea[ 2 ] .OR. ;
      aRect[ 3 ] > aArea[ 3 ] .OR. aRect[ 4 ] > aArea[ 4 ] .OR. ;
      aRect[ 3 ] - aRect[ 1 ] + 1 < kMinRows .OR. aRect[ 4 ] - aRect[ 2 ] + 1 < kMinCols
      RETURN "at the edge: " + WindowReport( h )
   ENDIF
   WindowPlace( h, aRect )
   RETURN WindowReport( h )

STATIC FUNCTION NextColour( h, nSet, aColours )
   LOCAL cOld := qdSetColor( h, nSet )
   LOCAL cNew := aColours[ AScan( aColours, cOld ) % Len( aColours ) + 1 ]
   qdSetColor( h, nSet, cNew )
   RETURN "qdSetColor(h, " + hb_ntos( nSet ) + ", '" + cNew + "') was " + cOld
