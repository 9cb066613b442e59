// Memo fields of a table: what Clipper programs use memos for. A notebook
// table (Harbour's DBF driver with an FPT memo file, made on the first run)
// has a title, the page's text in the memo field BODY, and in the memo field
// STATE the memo's saved state, so that the cursor, the block and the
// bookmarks come back when the record is opened again. The record list on
// the left is a memo too; its chosen line is a line block.
#include "inkey.ch"
#include "qadrel.ch"

REQUEST DBFFPT

#define kListWidth      24      // columns of the record list
#define kBuffer         8000    // the largest page the notebook edits
#define kLines          400
#define kStateLength    166     // the length of a saved state

STATIC s_hList := -1
STATIC s_lOpen := .F.       // the notebook could be opened

FUNCTION TableKeys()
   RETURN { ;
      { K_ALT_UP, "Alt-Up", "save, then the record before", {| h | TableMove( h, -1 ) } }, ;
      { K_ALT_DOWN, "Alt-Down", "save, then the next record", {| h | TableMove( h, 1 ) } }, ;
      { K_F2, "F2", "save the record", {| h | TableSave( h ) } } }

// Opens the notebook in cFolder (making it first when it is not there) and
// its first record; answers the memo that edits the record's text. When the
// notebook cannot be opened, the memo says why.
FUNCTION TableOpen( nTop, nLeft, nBottom, nRight, cFolder )
   LOCAL cFailure := TableUse( cFolder ), h
   s_lOpen := Empty( cFailure )
   s_hList := qdCreate( nTop, nLeft, nBottom, nLeft + kListWidth - 1, ;
      iif( s_lOpen, TableTitles(), "" ), 2000, 200 )
   qdSetEOFMark( s_hList, " " )
   h := qdCreate( nTop, nLeft + kListWidth + 1, nBottom, nRight, ;
      iif( s_lOpen, "", "The notebook could not be opened: " + cFailure ), kBuffer, kLines )
   IF s_lOpen
      TableLoad( h )
   ENDIF
   RETURN h

// Saves the record and closes the notebook.
FUNCTION TableClose( h )
   IF s_lOpen
      TableSave( h )
      notebook->( DbCloseArea() )
      s_lOpen := .F.
   ENDIF
   qdDestroy( s_hList )
   RETURN NIL

// Loads the record into the memo: the text first, then its saved state.
// The state holds a window too; the memo stays where this page has it.
PROCEDURE TableLoad( h )
   LOCAL aWindow := WindowEdges( h )
   qdDispBegin( h )
   qdSetText( h, notebook->BODY )
   IF Len( notebook->STATE ) == kStateLength
      qdRestMemo( h, notebook->STATE )
      WindowPlace( h, aWindow )
   ENDIF
   qdDispEnd( h )
   qdDispBegin( s_hList )
   qdGoto( s_hList, notebook->( RecNo() ), 1 )
   qdBlockOff( s_hList )
   qdBlockOn( s_hList, QD_BLOCK_LINES )
   qdDispEnd( s_hList )
   RETURN

FUNCTION TableSave( h )
   IF ! s_lOpen
      RETURN "the notebook is not open"
   ENDIF
   REPLACE notebook->BODY WITH qdGetText( h ), notebook->STATE WITH qdSaveMemo( h )
   notebook->( DbCommit() )
   RETURN "saved: REPLACE BODY, STATE"

STATIC FUNCTION TableMove( h, nRecords )
   IF ! s_lOpen
      RETURN "the notebook is not open"
   ENDIF
   TableSave( h )
   notebook->( DbSkip( nRecords ) )
   IF notebook->( Eof() )
      notebook->( DbGoBottom() )
   ELSEIF notebook->( Bof() )
      notebook->( DbGoTop() )
   ENDIF
   TableLoad( h )
   RETURN "record " + hb_ntos( notebook->( RecNo() ) ) + " of " + ;
      hb_ntos( notebook->( LastRec() ) ) + ": " + Trim( notebook->TITLE )

// Opens the notebook, making it first when it is not there; answers "" or
// what went wrong.
STATIC FUNCTION TableUse( cFolder )
   LOCAL cTable := cFolder + "notebook.dbf"
   LOCAL lNew := ! hb_FileExists( cTable ), aPage, oError, cFailure := ""
   BEGIN SEQUENCE WITH {| e | Break( e ) }
      IF lNew
         DbCreate( cTable, { { "TITLE", "C", 20, 0 }, { "BODY", "M", 10, 0 }, ;
            { "STATE", "M", 10, 0 } }, "DBFFPT" )
      ENDIF
      USE ( cTable ) VIA "DBFFPT" ALIAS notebook NEW EXCLUSIVE
      IF lNew
         FOR EACH aPage IN FirstPages()
            notebook->( DbAppend() )
            REPLACE notebook->TITLE WITH aPage[ 1 ], notebook->BODY WITH aPage[ 2 ]
         NEXT
         notebook->( DbCommit() )
      ENDIF
      notebook->( DbGoTop() )
   RECOVER USING oError
      cFailure := cTable + ": " + oError:description + ;
         iif( oError:osCode == 0, "", " (system error " + hb_ntos( oError:osCode ) + ")" )
      IF Select( "notebook" ) > 0
         notebook->( DbCloseArea() )
      ENDIF
   END SEQUENCE
   RETURN cFailure

// The titles of all records, one a line.
STATIC FUNCTION TableTitles()
   LOCAL cTitles := ""
   notebook->( DbGoTop() )
   DO WHILE ! notebook->( Eof() )
      cTitles += iif( Empty( cTitles ), "", Chr( 13 ) + Chr( 10 ) ) + " " + Trim( notebook->TITLE )
      notebook->( DbSkip() )
   ENDDO
   notebook->( DbGoTop() )
   RETURN cTitles

STATIC FUNCTION FirstPages()
   LOCAL cEnd := Chr( 13 ) + Chr( 10 )
   RETURN { ;
      { "Shopping", "Bread, butter and a dozen eggs" + cEnd + "Coffee, the strong one" + cEnd + ;
        "Apples, pears and a melon" }, ;
      { "Meeting notes", "Monday: the plan for the spring, agreed." + cEnd + ;
        "Tuesday: the budget, still open." + cEnd + "Friday: the report is due." }, ;
      { "Recipe", "Pancakes: 250 g flour, half a litre of milk, three eggs and a pinch " + ;
        "of salt. Whisk, rest for half an hour, fry thin." }, ;
      { "Ideas", "A bookshelf under the stairs." + cEnd + "A bench by the pond." }, ;
      { "Letter", "Dear Ann," + cEnd + cEnd + "Thank you for the books; the garden looks " + ;
        "fine and the apple tree is in bloom." + cEnd + cEnd + "Yours, Tom" } }
