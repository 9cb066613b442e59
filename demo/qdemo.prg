// qadrel-demo: the library shown to a Clipper programmer, on its own screens.
//
//    qadrel-demo [FOLDER]
//
// The main menu lists the topics; each topic opens a page with a short
// explanation, the sample code of the topic and a live memo where that code
// runs. FOLDER (by default the current folder) holds the table of the memo
// field topic, made on the first run. Every element of every screen is a
// memo of the library: menus, help pages, viewers, dialog fields, browsers
// and status lines.
#include "demo.ch"
#include "qadrel.ch"

STATIC s_cDataFolder := ""
STATIC s_bHostError
STATIC s_cLastError := ""

#define kMinRows        25      // the smallest screen the pages are laid out for
#define kMinCols        80

PROCEDURE Main( cFolder )
   IF MaxRow() + 1 < kMinRows .OR. MaxCol() + 1 < kMinCols
      OutErr( "qadrel-demo: the screen has " + hb_ntos( MaxCol() + 1 ) + " x " + ;
         hb_ntos( MaxRow() + 1 ) + " cells; it needs 80 x 25 or more" + hb_eol() )
      ErrorLevel( 1 )
      RETURN
   ENDIF
   s_cDataFolder := hb_DirSepAdd( iif( Empty( cFolder ), hb_cwd(), cFolder ) )
   IF ! hb_DirExists( s_cDataFolder )
      OutErr( "qadrel-demo: there is no folder " + s_cDataFolder + hb_eol() )
      ErrorLevel( 1 )
      RETURN
   ENDIF
   s_bHostError := ErrorBlock( {| oError | DemoError( oError ) } )
   SET SCOREBOARD OFF
   SetCancel( .F. )            // Alt-C is a key of the demo, not the break key
   SetCursor( SC_NONE )
   MainMenu()
   SetColor( "W/N" )
   CLS
   SetCursor( SC_NORMAL )
   ErrorLevel( 0 )
   RETURN

// The folder that holds the demo's table, ending in a path separator.
FUNCTION DemoFolder()
   RETURN s_cDataFolder

// The path of one of the demo's own files (samples and explanations): in
// demo-samples beside the program, else in the samples folder of its sources.
FUNCTION DemoFile( cName )
   LOCAL cPath := hb_DirBase() + "demo-samples" + hb_ps() + cName
   IF ! hb_FileExists( cPath )
      cPath := hb_FNameDir( __FILE__ ) + "samples" + hb_ps() + cName
   ENDIF
   RETURN cPath

// The text of one of the demo's own files, or a line that says it is missing.
FUNCTION DemoText( cName )
   LOCAL cPath := DemoFile( cName )
   IF hb_FileExists( cPath )
      RETURN MemoRead( cPath )
   ENDIF
   RETURN "(" + cName + " is missing: the demo looks for it in " + hb_FNameDir( cPath ) + ")"

// The colour setting of each kind of screen element: the text colour, then
// the block colour (the selection of menus and lists, the marked block).
FUNCTION Palette( cRole )
   SWITCH cRole
   CASE "title"   ; RETURN "N/W,N/W"
   CASE "explain" ; RETURN "W+/B,W+/B"
   CASE "heading" ; RETURN "N/BG,N/BG"
   CASE "focus"   ; RETURN "W+/R,W+/R"
   CASE "viewer"  ; RETURN "W/N,N/W"
   CASE "live"    ; RETURN "W+/B,N/W"
   CASE "status"  ; RETURN "N/BG,N/BG"
   CASE "menu"    ; RETURN "W+/B,N/W"
   CASE "help"    ; RETURN "N/W,W+/N"
   CASE "dialog"  ; RETURN "N/W,N/W"
   CASE "field"   ; RETURN "W+/B,N/W"
   CASE "desk"    ; RETURN "W/N,W/N"
   ENDSWITCH
   RETURN "W/N,N/W"

// The last error the library raised, once: the status line shows it.
FUNCTION DemoLastError()
   LOCAL cError := s_cLastError
   s_cLastError := ""
   RETURN cError

// The library's errors are noted for the status line and the program goes on;
// every other error goes to Harbour's own handler.
STATIC FUNCTION DemoError( oError )
   IF oError:subSystem == QD_SUBSYSTEM
      s_cLastError := "Error Qadrel/" + hb_ntos( oError:subCode ) + " " + ;
         oError:description + ": " + oError:operation
      RETURN .F.
   ENDIF
   RETURN Eval( s_bHostError, oError )

// The topics of the main menu (see TOPIC_* in demo.ch).
STATIC FUNCTION Topics()
   RETURN { ;
      { "Typing and moving", "typing", ;
        {| t, l, b, r, c | TypingOpen( t, l, b, r, c ) }, {|| {} }, NIL }, ;
      { "Blocks of the five kinds", "blocks", ;
        {| t, l, b, r, c | TypingOpen( t, l, b, r, c ) }, ;
        {|| { { "Blocks", BlocksKeys() } } }, NIL }, ;
      { "Bookmarks", "bookmarks", ;
        {| t, l, b, r, c | TypingOpen( t, l, b, r, c ) }, ;
        {|| { { "Bookmarks", BookmarkKeys() } } }, NIL }, ;
      { "Search and replace", "search", ;
        {| t, l, b, r, c | TypingOpen( t, l, b, r, c ) }, ;
        {|| { { "Search", SearchKeys() }, { "Blocks", BlocksKeys() } } }, NIL }, ;
      { "Window placement and colours", "window", ;
        {| t, l, b, r, c | TypingOpen( t, l, b, r, c ) }, ;
        {|| { { "Colours", ColourKeys() }, { "Blocks", BlocksKeys() } } }, NIL }, ;
      { "Saved state", "state", ;
        {| t, l, b, r, c | TypingOpen( t, l, b, r, c ) }, ;
        {|| { { "Saved state", StateKeys() } } }, NIL }, ;
      { "Word motion and delimiters", "words", ;
        {| t, l, b, r, c | TypingOpen( t, l, b, r, c ) }, ;
        {|| { { "Words", WordKeys() } } }, {|| WordsClose() } }, ;
      { "Line limit and a full buffer", "limits", ;
        {| t, l, b, r | LimitsOpen( t, l, b, r ) }, ;
        {|| { { "Limits", LimitKeys() } } }, NIL }, ;
      { "Display batching", "batching", ;
        {| t, l, b, r, c | TypingOpen( t, l, b, r, c ) }, ;
        {|| { { "Batching", BatchKeys() } } }, NIL }, ;
      { "Memo fields of a table", "table", ;
        {| t, l, b, r | TableOpen( t, l, b, r, DemoFolder() ) }, ;
        {|| { { "The table", TableKeys() }, { "Blocks", BlocksKeys() } } }, ;
        {| h | TableClose( h ) } } }

// The keys of the main menu.
STATIC FUNCTION MenuKeys()
   RETURN { ;
      { { K_UP, K_DOWN }, "Up, Down", "choose a topic", NIL }, ;
      { { K_HOME, K_END }, "Home, End", "the first or the last topic", NIL }, ;
      { 0, "A letter", "the next topic that starts with it", NIL }, ;
      { K_ENTER, "Enter", "open the topic", NIL }, ;
      { K_F1, "F1", "this help", NIL }, ;
      { K_ESC, "Esc", "leave the demo", NIL } }

// The main menu: a memo whose lines are the topics, the chosen one marked
// as a line block. Returns when Esc is pressed.
STATIC PROCEDURE MainMenu()
   LOCAL aTopics := Topics()
   LOCAL aScreen := MenuOpen( aTopics )
   LOCAL hMenu := aScreen[ 1 ]
   LOCAL aKey, nKey, cSaved

   DO WHILE .T.
      aKey := KeyRead()
      nKey := aKey[ 1 ]
      DO CASE
      CASE nKey == K_ESC
         EXIT
      CASE nKey == K_F1
         ShowHelp( "Main menu", { { "The main menu", MenuKeys() } } )
      CASE nKey == K_ENTER
         cSaved := SaveScreen( 0, 0, MaxRow(), MaxCol() )
         TopicPage( aTopics[ qdLinePos( hMenu ) ] )
         RestScreen( 0, 0, MaxRow(), MaxCol(), cSaved )
      CASE ListKey( hMenu, nKey )
      CASE nKey > 32 .AND. nKey < 256
         MenuJump( hMenu, aTopics, Chr( nKey ) )
      ENDCASE
      SetCursor( SC_NONE )
   ENDDO
   AEval( aScreen, {| h | qdDestroy( h ) } )
   RETURN

// Draws the main menu's screen; returns its memos, the menu first.
STATIC FUNCTION MenuOpen( aTopics )
   LOCAL nRows := MaxRow(), nCols := MaxCol()
   LOCAL nWidth := 40, nLeft := Int( ( nCols + 1 - nWidth ) / 2 )
   LOCAL nTop := Max( 7, Int( ( nRows + 1 - Len( aTopics ) ) / 2 ) )
   LOCAL cList := "", aTopic, hMenu

   SetColor( Palette( "desk" ) )
   CLS
   FOR EACH aTopic IN aTopics
      cList += iif( aTopic:__enumIsFirst(), "", CRLF ) + "  " + aTopic[ TOPIC_TITLE ]
   NEXT
   hMenu := MemoAt( nTop, nLeft, nTop + Len( aTopics ) - 1, nLeft + nWidth - 1, cList, "menu" )
   ListMark( hMenu )
   RETURN { hMenu, ;
      MemoAt( 0, 0, 0, nCols, PadR( " Qadrel demo", nCols - 18 ) + "F1 Help  Esc Quit", "title" ), ;
      MemoAt( 2, 2, 5, nCols - 2, DemoText( "menu.txt" ), "explain" ), ;
      MemoAt( nRows, 0, nRows, nCols, ;
         " Up/Down choose   Enter opens   a letter jumps   F1 Help   Esc quits", "status" ) }

// Moves the menu to the next topic after the chosen one whose title starts
// with cLetter (any case), going round from the last to the first.
STATIC PROCEDURE MenuJump( hMenu, aTopics, cLetter )
   LOCAL nCount := Len( aTopics ), nFrom := qdLinePos( hMenu ), nStep, nAt
   FOR nStep := 1 TO nCount
      nAt := ( nFrom + nStep - 1 ) % nCount + 1
      IF Upper( Left( aTopics[ nAt ][ TOPIC_TITLE ], 1 ) ) == Upper( cLetter )
         ListGoto( hMenu, nAt )
         EXIT
      ENDIF
   NEXT
   RETURN
