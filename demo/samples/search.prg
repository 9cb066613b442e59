// Search and replace. qdSearch finds a string forward or backward from the
// cursor, with or without regard to case, in the whole text or only in the
// block, and puts the cursor on the match. Replacing is the program's part:
// delete the match with qdDelete and insert the new text with qdInsertText.
// The dialog (Alt-F) calls the three functions below.
#include "inkey.ch"
#include "qadrel.ch"

FUNCTION SearchKeys()
   RETURN { ;
      { K_ALT_F, "Alt-F", "the search and replace dialog", NIL } }

// Finds the next match. A forward search finds a match at the cursor
// itself, so after a match the cursor first steps off it.
FUNCTION FindNext( h, cFind, lForward, lCase, lInBlock, lOnMatch )
   LOCAL lFound
   IF lForward .AND. lOnMatch
      qdRight( h )
   ENDIF
   lFound := qdSearch( h, cFind, lForward, lCase, lInBlock )
   IF ! lFound .AND. lForward .AND. lOnMatch
      qdLeft( h )
   ENDIF
   RETURN lFound

// Replaces the match the cursor stands on: the cursor ends after the new
// text. Answers the bytes inserted (fewer than cWith has when the buffer or
// the line limit stops it). Inserting into a block of kind 2 or 3 would
// replace the whole block, so such a block is kind 0 or 1 (the same extent)
// while the match is replaced.
FUNCTION ReplaceHere( h, cFind, cWith )
   LOCAL nKind := BlockKind( h ), nInserted
   LOCAL lReplacing := nKind == QD_BLOCK_REPLACE .OR. nKind == QD_BLOCK_REPLACE_INCL
   IF lReplacing
      qdBlockOn( h, iif( nKind == QD_BLOCK_REPLACE, QD_BLOCK_PLAIN, QD_BLOCK_INCLUSIVE ) )
   ENDIF
   qdDelete( h, Len( cFind ) )
   nInserted := qdInsertText( h, cWith )
   IF lReplacing
      qdBlockOn( h, nKind )
   ENDIF
   RETURN nInserted

// Replaces every match in the text, or in the block, from its start on, and
// answers how many. A search inside the block needs the cursor before the
// anchor: when it is not, qdBlockSwap changes the block's ends.
FUNCTION ReplaceAll( h, cFind, cWith, lCase, lInBlock )
   LOCAL nCount := 0
   IF lInBlock .AND. qdIsBlock( h )
      IF ! qdSearch( h, cFind, .T., lCase, .T. )
         qdBlockSwap( h )
      ENDIF
   ELSE
      lInBlock := .F.
      qdGoTop( h )
   ENDIF
   qdDispBegin( h )
   DO WHILE qdSearch( h, cFind, .T., lCase, lInBlock )
      nCount++
      IF ReplaceHere( h, cFind, cWith ) < Len( cWith )
         EXIT
      ENDIF
   ENDDO
   qdDispEnd( h )
   RETURN nCount
