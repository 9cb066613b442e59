// The dialogs of the topic pages, drawn over the upper part of the page:
// search and replace (its fields are one-line memos) and the bookmark
// browser (a list memo). The code that calls the library for them lives
// in samples/search.prg and samples/bookmarks.prg.
#include "demo.ch"

#define kDialogTop      2       // the first row of a dialog
#define kFieldLength    60      // the longest text a dialog field takes
#define kNoWrap         250     // a wrap width no line of the lists reaches

STATIC s_hLast := NIL      // what the dialog held when it last closed

// The search and replace dialog over memo hTarget. bStatus is given a
// report whenever the target changed, to bring the status line up to date.
// Answers the dialog's last message.
FUNCTION SearchDialog( hTarget, bStatus )
   LOCAL nWidth := Min( MaxCol() - 1, 74 ), nLeft := Int( ( MaxCol() + 1 - nWidth ) / 2 )
   LOCAL nRight := nLeft + nWidth - 1, nTop := kDialogTop
   LOCAL cSaved := SaveScreen( nTop, 0, nTop + 5, MaxCol() )
   LOCAL hDialog := { => }, aKey, cName

   hDialog[ "target" ] := hTarget
   hDialog[ "status" ] := bStatus
   IF s_hLast == NIL
      s_hLast := { "find" => "", "with" => "", "case" => .T., "forward" => .T., "block" => .F. }
   ENDIF
   hDialog[ "case" ] := s_hLast[ "case" ]
   hDialog[ "forward" ] := s_hLast[ "forward" ]
   hDialog[ "block" ] := s_hLast[ "block" ]
   hDialog[ "on match" ] := .F.
   hDialog[ "said" ] := ""
   hDialog[ "title" ] := MemoAt( nTop, nLeft, nTop, nRight, " Search and replace", "focus" )
   hDialog[ "find label" ] := MemoAt( nTop + 1, nLeft, nTop + 1, nLeft + 9, " Find:", "dialog" )
   hDialog[ "find" ] := MemoAt( nTop + 1, nLeft + 10, nTop + 1, nRight, s_hLast[ "find" ], "field", ;
      kFieldLength, 1 )
   hDialog[ "with label" ] := MemoAt( nTop + 2, nLeft, nTop + 2, nLeft + 9, " Replace:", "dialog" )
   hDialog[ "with" ] := MemoAt( nTop + 2, nLeft + 10, nTop + 2, nRight, s_hLast[ "with" ], "field", ;
      kFieldLength, 1 )
   hDialog[ "options" ] := MemoAt( nTop + 3, nLeft, nTop + 3, nRight, "", "dialog", 200, 1 )
   hDialog[ "keys" ] := MemoAt( nTop + 4, nLeft, nTop + 4, nRight, ;
      " Enter finds  Alt-N replaces  Alt-A replaces all  Tab next field  Esc", "dialog" )
   hDialog[ "message" ] := MemoAt( nTop + 5, nLeft, nTop + 5, nRight, "", "dialog", 200, 1 )
   hDialog[ "field" ] := hDialog[ "find" ]
   qdGoBottom( hDialog[ "find" ] )
   qdGoBottom( hDialog[ "with" ] )
   DialogOptions( hDialog )

   DO WHILE .T.
      QDFIXCURSO( hDialog[ "field" ] )
      SetCursor( iif( qdSetInsert( hDialog[ "field" ] ), SC_INSERT, SC_NORMAL ) )
      aKey := KeyRead()
      IF aKey[ 1 ] == K_ESC
         EXIT
      ENDIF
      IF ! KeyRun( { DialogKeys() }, aKey[ 1 ], hDialog )
         IF ! KeyRun( { TypingKeys(), MovingKeys() }, aKey[ 1 ], hDialog[ "field" ] )
            TypeKey( hDialog[ "field" ], aKey[ 1 ] )
         ENDIF
         IF hDialog[ "field" ] == hDialog[ "find" ]
            hDialog[ "on match" ] := .F.      // what was found is not what is sought now
         ENDIF
      ENDIF
   ENDDO
   s_hLast := { "find" => qdGetText( hDialog[ "find" ] ), "with" => qdGetText( hDialog[ "with" ] ), ;
      "case" => hDialog[ "case" ], "forward" => hDialog[ "forward" ], "block" => hDialog[ "block" ] }
   FOR EACH cName IN { "title", "find label", "find", "with label", "with", "options", "keys", "message" }
      qdDestroy( hDialog[ cName ] )
   NEXT
   RestScreen( nTop, 0, nTop + 5, MaxCol(), cSaved )
   Repaint( hTarget )
   RETURN hDialog[ "said" ]

// The keys of the dialog; each block is given the dialog.
STATIC FUNCTION DialogKeys()
   RETURN { ;
      { K_ENTER, "Enter", "find the next match", {| d | DialogFind( d ) } }, ;
      { K_ALT_N, "Alt-N", "replace the match found, then find the next", ;
        {| d | DialogReplace( d ) } }, ;
      { K_ALT_A, "Alt-A", "replace every match (in the block: Alt-B)", ;
        {| d | DialogReplaceAll( d ) } }, ;
      { { K_TAB, K_SH_TAB }, "Tab", "the other field", {| d | DialogField( d ) } }, ;
      { K_ALT_C, "Alt-C", "exact case or any case", {| d | DialogToggle( d, "case" ) } }, ;
      { K_ALT_D, "Alt-D", "forward or backward", {| d | DialogToggle( d, "forward" ) } }, ;
      { K_ALT_B, "Alt-B", "the whole text or only the block", {| d | DialogToggle( d, "block" ) } }, ;
      { K_F1, "F1", "this help", {|| ShowHelp( "Search and replace", ;
        { { "Search and replace", DialogKeys() }, { "In a field", TypingKeys() } } ) } }, ;
      { K_ESC, "Esc", "close the dialog", NIL } }

STATIC PROCEDURE DialogFind( hDialog )
   LOCAL cFind := qdGetText( hDialog[ "find" ] ), lFound
   IF Empty( cFind )
      DialogSays( hDialog, " Type what to find first" )
      RETURN
   ENDIF
   lFound := FindNext( hDialog[ "target" ], cFind, hDialog[ "forward" ], hDialog[ "case" ], ;
      hDialog[ "block" ], hDialog[ "on match" ] )
   hDialog[ "on match" ] := lFound
   DialogSays( hDialog, iif( lFound, " Found at line " + Num( qdLinePos( hDialog[ "target" ] ) ) + ;
      ", column " + Num( qdColPos( hDialog[ "target" ] ) ), " Not found" ) )
   RETURN

STATIC PROCEDURE DialogReplace( hDialog )
   LOCAL h := hDialog[ "target" ], cWith := qdGetText( hDialog[ "with" ] ), nInserted
   IF ! hDialog[ "on match" ]
      DialogFind( hDialog )
      RETURN
   ENDIF
   nInserted := ReplaceHere( h, qdGetText( hDialog[ "find" ] ), cWith )
   IF ! hDialog[ "forward" ]
      qdLeft( h, nInserted )
   ENDIF
   hDialog[ "on match" ] := .F.
   DialogFind( hDialog )
   RETURN

STATIC PROCEDURE DialogReplaceAll( hDialog )
   LOCAL cFind := qdGetText( hDialog[ "find" ] ), nCount
   IF Empty( cFind )
      DialogSays( hDialog, " Type what to find first" )
      RETURN
   ENDIF
   nCount := ReplaceAll( hDialog[ "target" ], cFind, qdGetText( hDialog[ "with" ] ), ;
      hDialog[ "case" ], hDialog[ "block" ] )
   hDialog[ "on match" ] := .F.
   DialogSays( hDialog, " Replaced " + Num( nCount ) + iif( nCount == 1, " match", " matches" ) )
   RETURN

STATIC PROCEDURE DialogField( hDialog )
   hDialog[ "field" ] := iif( hDialog[ "field" ] == hDialog[ "find" ], hDialog[ "with" ], ;
      hDialog[ "find" ] )
   RETURN

STATIC PROCEDURE DialogToggle( hDialog, cOption )
   hDialog[ cOption ] := ! hDialog[ cOption ]
   hDialog[ "on match" ] := .F.
   DialogOptions( hDialog )
   RETURN

STATIC PROCEDURE DialogOptions( hDialog )
   qdSetText( hDialog[ "options" ], ;
      " Alt-C case: " + iif( hDialog[ "case" ], "exact", "any" ) + ;
      "   Alt-D direction: " + iif( hDialog[ "forward" ], "forward", "backward" ) + ;
      "   Alt-B in: " + iif( hDialog[ "block" ], "the block", "the whole text" ) )
   RETURN

// Shows cMessage in the dialog and brings the page's status line up to date.
STATIC PROCEDURE DialogSays( hDialog, cMessage )
   qdSetText( hDialog[ "message" ], cMessage )
   hDialog[ "said" ] := AllTrim( cMessage )
   Eval( hDialog[ "status" ], hDialog[ "said" ] )
   RETURN

// The bookmark browser of memo h: a list of the bookmarks that are set,
// with their line and text. Enter jumps to the chosen one, Del frees it.
// Answers what it did, for the status line.
FUNCTION BookmarkBrowser( h )
   LOCAL aMarks := BookmarkList( h ), cReport := "", nKey, nAt
   LOCAL nWidth := Min( MaxCol() - 1, 74 ), nLeft := Int( ( MaxCol() + 1 - nWidth ) / 2 )
   LOCAL nTop := kDialogTop, nRows, cSaved, hTitle, hList

   IF Empty( aMarks )
      RETURN "no bookmarks set (Alt-M on the Bookmarks page sets one)"
   ENDIF
   nRows := Min( Len( aMarks ), MaxRow() - 2 * kDialogTop - 2 )
   cSaved := SaveScreen( nTop, 0, nTop + nRows, MaxCol() )
   hTitle := MemoAt( nTop, nLeft, nTop, nLeft + nWidth - 1, ;
      " Bookmarks: Enter jumps, Del frees, Esc closes", "focus" )
   hList := MemoAt( nTop + 1, nLeft, nTop + nRows, nLeft + nWidth - 1, ;
      BookmarkLines( aMarks ), "menu" )
   qdSetLineWidth( hList, kNoWrap )
   ListMark( hList )
   SetCursor( SC_NONE )
   DO WHILE .T.
      nKey := KeyRead()[ 1 ]
      nAt := qdLinePos( hList )
      DO CASE
      CASE nKey == K_ESC
         EXIT
      CASE nKey == K_F1
         ShowHelp( "Bookmarks", { { "The bookmark browser", BrowserKeys() } } )
      CASE nKey == K_ENTER .AND. nAt <= Len( aMarks )
         cReport := "qdGotoBookmark(h, " + Num( aMarks[ nAt ][ 1 ] ) + ")"
         EXIT
      CASE nKey == K_DEL .AND. nAt <= Len( aMarks )
         qdFreeBookmark( h, aMarks[ nAt ][ 1 ] )
         cReport := "qdFreeBookmark(h, " + Num( aMarks[ nAt ][ 1 ] ) + ")"
         aMarks := BookmarkList( h )
         qdSetText( hList, BookmarkLines( aMarks ) )
         ListGoto( hList, Min( nAt, Max( Len( aMarks ), 1 ) ) )
      OTHERWISE
         ListKey( hList, nKey )
      ENDCASE
   ENDDO
   qdDestroy( hList )
   qdDestroy( hTitle )
   RestScreen( nTop, 0, nTop + nRows, MaxCol(), cSaved )
   IF nKey == K_ENTER
      qdGotoBookmark( h, aMarks[ nAt ][ 1 ] )
   ELSE
      Repaint( h )
   ENDIF
   RETURN cReport

STATIC FUNCTION BrowserKeys()
   RETURN { ;
      { { K_UP, K_DOWN }, "Up, Down", "choose a bookmark", NIL }, ;
      { K_ENTER, "Enter", "jump to it", NIL }, ;
      { K_DEL, "Del", "free it", NIL }, ;
      { K_ESC, "Esc", "close the list", NIL } }

// One line per bookmark: its slot, line, column and the text of its line;
// an empty list says so.
STATIC FUNCTION BookmarkLines( aMarks )
   LOCAL cLines := "", aMark
   FOR EACH aMark IN aMarks
      cLines += iif( Empty( cLines ), "", CRLF ) + ;
         " " + PadL( Num( aMark[ 1 ] ), 2 ) + "   line " + PadR( Num( aMark[ 2 ] ), 4 ) + ;
         " column " + PadR( Num( aMark[ 3 ] ), 4 ) + " " + aMark[ 4 ]
   NEXT
   RETURN iif( Empty( cLines ), " (no bookmarks left)", cLines )
