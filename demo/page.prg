// The page of a topic: a title, the topic's explanation, its sample code in
// a read-only viewer, the live memo where that code runs, and a status line
// that reports the queries of the memo with the focus after every key.
//
//    row 0           title
//    rows 1..        explanation
//    one row         heading of the viewer
//    rows ..         the sample's code (read-only)
//    one row         heading of the live memo: what the last key did
//    rows ..         the live memo
//    last row        status line
//
// A screen taller than 25 rows gives the explanation a little and the two
// memos the rest; a wider one widens everything.
#include "demo.ch"

#define kExplainRows    4       // rows of the explanation on a 25-row screen
#define kStatusBuffer   512     // room for the text of a one-line memo of the page
#define kLiveHint       "the keys go to the library as the sample shows"

// Runs the page of aTopic until Esc.
PROCEDURE TopicPage( aTopic )
   LOCAL hPage := PageOpen( aTopic )
   LOCAL aKey, cReport

   DO WHILE .T.
      aKey := KeyRead()
      IF aKey[ 1 ] == K_ESC
         EXIT
      ENDIF
      cReport := ""
      IF ! KeyRun( { PageKeys() }, aKey[ 1 ], hPage, @cReport )
         IF hPage[ "focus" ] == hPage[ "live" ]
            cReport := LiveKey( hPage, aKey[ 1 ] )
         ELSE
            KeyRun( { MovingKeys() }, aKey[ 1 ], hPage[ "viewer" ] )
            IF LiveMoved( hPage )
               Repaint( hPage[ "live" ] )   // the viewer may have painted over it
            ENDIF
         ENDIF
      ENDIF
      PageStatus( hPage, cReport )
   ENDDO
   PageClose( hPage )
   RETURN

// The keys of every topic page, before those of the live memo.
STATIC FUNCTION PageKeys()
   RETURN { ;
      { K_F1, "F1", "help: the keys of this page", {| p | PageHelp( p ) } }, ;
      { K_F6, "F6", "switch between the live memo and the sample", {| p | PageFocus( p ) } }, ;
      { K_ALT_W, "Alt-W", "move (arrows) or resize (Shift+arrows) the live memo", ;
        {| p | WindowMode( p ) } }, ;
      { K_ALT_F, "Alt-F", "search and replace in the live memo", ;
        {| p | PageSearch( p ) } }, ;
      { K_ALT_J, "Alt-J", "the bookmarks of the live memo", ;
        {| p | BookmarkBrowser( p[ "live" ] ) } }, ;
      { K_ESC, "Esc", "back to the main menu", NIL } }

// A key for the live memo: the topic's own keys first, then those of every
// live memo (typing.prg). Returns what the status line reports.
STATIC FUNCTION LiveKey( hPage, nKey )
   LOCAL aTables := {}, cReport := ""
   AEval( Eval( hPage[ "topic" ][ TOPIC_KEYS ] ), {| a | AAdd( aTables, a[ SECTION_KEYS ] ) } )
   AAdd( aTables, TypingKeys() )
   AAdd( aTables, MovingKeys() )
   IF ! KeyRun( aTables, nKey, hPage[ "live" ], @cReport )
      cReport := TypeKey( hPage[ "live" ], nKey )
   ENDIF
   RETURN cReport

// Opens the page of aTopic and draws it; returns the page.
STATIC FUNCTION PageOpen( aTopic )
   LOCAL nRows := MaxRow(), nCols := MaxCol()
   LOCAL nExplain := kExplainRows + Int( Max( 0, nRows - 24 ) / 6 )
   LOCAL nFree := nRows - nExplain - 3
   LOCAL nViewer := Int( nFree / 2 )
   LOCAL nViewTop := nExplain + 2, nLiveTop := nViewTop + nViewer + 1
   LOCAL cSample := "samples/" + aTopic[ TOPIC_FILE ] + ".prg"
   LOCAL hPage := { => }, cColours

   SetColor( Palette( "desk" ) )
   CLS
   hPage[ "topic" ] := aTopic
   hPage[ "status text" ] := ""
   hPage[ "live head text" ] := ""
   hPage[ "title text" ] := PadR( " Qadrel demo: " + aTopic[ TOPIC_TITLE ], nCols - 18 ) + ;
      "F1 Help  Esc Menu"
   hPage[ "title" ] := MemoAt( 0, 0, 0, nCols, hPage[ "title text" ], "title", kStatusBuffer, 1 )
   hPage[ "explain" ] := MemoAt( 1, 0, nExplain, nCols, ;
      DemoText( aTopic[ TOPIC_FILE ] + ".txt" ), "explain" )
   hPage[ "viewer head" ] := MemoAt( nViewTop - 1, 0, nViewTop - 1, nCols, ;
      " Sample: " + cSample + " (read-only, F6 to scroll it)", "heading" )
   hPage[ "viewer" ] := MemoAt( nViewTop, 0, nLiveTop - 2, nCols, ;
      DemoText( aTopic[ TOPIC_FILE ] + ".prg" ), "viewer" )
   qdSetLineWidth( hPage[ "viewer" ], 250 )
   hPage[ "live head" ] := MemoAt( nLiveTop - 1, 0, nLiveTop - 1, nCols, "", "focus", ;
      kStatusBuffer, 1 )
   hPage[ "status" ] := MemoAt( nRows, 0, nRows, nCols, "", "status", kStatusBuffer, 1 )

   cColours := SetColor( Palette( "live" ) )
   hPage[ "live" ] := Eval( aTopic[ TOPIC_OPEN ], nLiveTop, 0, nRows - 1, nCols, ;
      DemoText( "practice.txt" ) )
   SetColor( cColours )
   hPage[ "home" ] := WindowEdges( hPage[ "live" ] )
   hPage[ "focus" ] := hPage[ "live" ]
   PageStatus( hPage, "" )
   RETURN hPage

// Ends the page: the topic's closing code, then every memo goes.
STATIC PROCEDURE PageClose( hPage )
   LOCAL cName
   IF hPage[ "topic" ][ TOPIC_CLOSE ] != NIL
      Eval( hPage[ "topic" ][ TOPIC_CLOSE ], hPage[ "live" ] )
   ENDIF
   FOR EACH cName IN { "title", "explain", "viewer head", "viewer", "live head", "status", "live" }
      qdDestroy( hPage[ cName ] )
   NEXT
   RETURN

// Shows the figures of the memo with the focus on the status line and what
// the last key did (cReport, or the library's error) on the live memo's
// heading, then puts the hardware cursor back on the memo with the focus
// (drawing the others left it on them), in the shape of its insert mode.
PROCEDURE PageStatus( hPage, cReport )
   LOCAL h := hPage[ "focus" ]
   LOCAL cError := DemoLastError()
   PageLine( hPage, "status", StatusLine( h ) )
   IF PageLine( hPage, "live head", " Live memo: " + ;
         iif( ! Empty( cError ), cError, iif( Empty( cReport ), kLiveHint, cReport ) ) ) .AND. ;
         LiveMoved( hPage )
      Repaint( hPage[ "live" ] )      // the moved live memo may lie over its heading
   ENDIF
   QDFIXCURSO( h )
   SetCursor( iif( qdSetInsert( h ), SC_INSERT, SC_NORMAL ) )
   RETURN

// Sets the text of the page's one-line memo cName when it changed, and
// answers whether it did.
STATIC FUNCTION PageLine( hPage, cName, cText )
   IF cText == hPage[ cName + " text" ]
      RETURN .F.
   ENDIF
   hPage[ cName + " text" ] := cText
   qdSetText( hPage[ cName ], cText )
   RETURN .T.

// After the screen was put back from a copy, the one-line memos are drawn
// anew at the next PageStatus.
STATIC PROCEDURE PageLinesStale( hPage )
   hPage[ "status text" ] := ""
   hPage[ "live head text" ] := ""
   hPage[ "title text" ] := ""
   RETURN

// The help page of the topic: its own keys, the page's, then those of
// every live memo.
STATIC FUNCTION PageHelp( hPage )
   LOCAL aSections := AClone( Eval( hPage[ "topic" ][ TOPIC_KEYS ] ) )
   AAdd( aSections, { "This page", PageKeys() } )
   AAdd( aSections, { "Typing (samples/typing.prg)", TypingKeys() } )
   AAdd( aSections, { "Moving", MovingKeys() } )
   ShowHelp( hPage[ "topic" ][ TOPIC_TITLE ], aSections )
   RETURN ""

// The search and replace dialog over the live memo; the status line follows
// what it does.
STATIC FUNCTION PageSearch( hPage )
   RETURN SearchDialog( hPage[ "live" ], {| c | PageStatus( hPage, c ) } )

// Gives the focus to the other of the live memo and the viewer; the
// heading of the memo with the focus is drawn in the focus colours.
STATIC FUNCTION PageFocus( hPage )
   LOCAL lToViewer := hPage[ "focus" ] == hPage[ "live" ]
   hPage[ "focus" ] := iif( lToViewer, hPage[ "viewer" ], hPage[ "live" ] )
   qdSetColor( hPage[ "viewer head" ], 1, Palette( iif( lToViewer, "focus", "heading" ) ) )
   qdSetColor( hPage[ "live head" ], 1, Palette( iif( lToViewer, "heading", "focus" ) ) )
   RETURN iif( lToViewer, "the sample has the focus", "the live memo has the focus" )

// The window mode of the live memo: arrows move it, Shift+arrows resize it,
// Enter keeps it where it is and Esc puts it back. A shaded desk memo shows
// the place it came from; the rest of the page stays as it was.
STATIC FUNCTION WindowMode( hPage )
   LOCAL h := hPage[ "live" ], aFrom := WindowEdges( h )
   LOCAL aArea := { 1, 0, MaxRow() - 1, MaxCol() }
   LOCAL cPage := SaveScreen( 0, 0, MaxRow(), MaxCol() )
   LOCAL hDesk := MemoAt( aFrom[ 1 ], aFrom[ 2 ], aFrom[ 3 ], aFrom[ 4 ], ;
      Desk( aFrom[ 3 ] - aFrom[ 1 ] + 1, aFrom[ 4 ] - aFrom[ 2 ] + 1 ), "desk" )
   LOCAL cTitle := hPage[ "title text" ], cUnder, aKey, cReport := WindowReport( h ), lShift

   qdSetLineWidth( hDesk, 250 )
   cUnder := SaveScreen( 0, 0, MaxRow(), MaxCol() )
   qdDestroy( hDesk )
   Repaint( h )
   DO WHILE .T.
      PageLine( hPage, "title", PadR( " Window mode: " + cReport, MaxCol() - 22 ) + ;
         "Enter keeps, Esc back" )
      PageStatus( hPage, "window mode" )
      aKey := KeyRead()
      lShift := aKey[ 2 ]
      DO CASE
      CASE aKey[ 1 ] == K_ENTER
         EXIT
      CASE aKey[ 1 ] == K_ESC
         RestScreen( 0, 0, MaxRow(), MaxCol(), cPage )
         PageLinesStale( hPage )
         WindowPlace( h, aFrom )
         EXIT
      CASE aKey[ 1 ] == K_F1
         ShowHelp( "Window mode", { { "Window mode", WindowKeys() } } )
      OTHERWISE
         RestScreen( 0, 0, MaxRow(), MaxCol(), cUnder )
         PageLinesStale( hPage )
         KeyRun( { WindowKeys() }, aKey[ 1 ], { h, aArea, lShift }, @cReport )
         Repaint( h )
      ENDCASE
   ENDDO
   PageLine( hPage, "title", cTitle )
   RETURN WindowReport( h )

// Whether the live memo has left the place the page gave it.
STATIC FUNCTION LiveMoved( hPage )
   RETURN !( hb_ValToExp( WindowEdges( hPage[ "live" ] ) ) == hb_ValToExp( hPage[ "home" ] ) )

// The text of a desk of nRows by nCols shaded cells.
STATIC FUNCTION Desk( nRows, nCols )
   LOCAL cRow := Replicate( Chr( 176 ), nCols ), cDesk := cRow, nRow
   FOR nRow := 2 TO nRows
      cDesk += CRLF + cRow
   NEXT
   RETURN cDesk
