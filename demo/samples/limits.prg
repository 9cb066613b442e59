// The line limit and a full buffer. A memo's buffer has a fixed size and
// its text a line limit, both given to qdCreate. Neither is an
// error when it is reached: qdApplyKey answers 0 when a key finds no room
// and -1 when it would make one line too many (the key is taken back);
// qdInsertText answers how many bytes went in, and qdSetText whether the
// whole text did.
#include "inkey.ch"

#define kBuffer         160     // bytes this memo can hold
#define kLines          6       // lines it may have

#define kParagraph      "A paragraph inserted whole, if it fits: the buffer and " + ;
                        "the line limit decide how much of it goes in."

FUNCTION LimitsOpen( nTop, nLeft, nBottom, nRight )
   RETURN qdCreate( nTop, nLeft, nBottom, nRight, ;
      "This memo holds 160 bytes in at most 6 lines." + Chr( 13 ) + Chr( 10 ) + ;
      "Type, or press Enter, until it is full.", kBuffer, kLines )

FUNCTION LimitKeys()
   RETURN { ;
      { K_ALT_I, "Alt-I", "insert a paragraph at the cursor", ;
        {| h | "qdInsertText(h, cParagraph) = " + hb_ntos( qdInsertText( h, kParagraph ) ) + ;
               " of " + hb_ntos( Len( kParagraph ) ) + " bytes" } }, ;
      { K_ALT_N, "Alt-N", "set a text of eight lines", ;
        {| h | "qdSetText(h, cEightLines) = " + ;
               iif( qdSetText( h, Replicate( "a line" + Chr( 13 ) + Chr( 10 ), 7 ) + "a line" ), ;
                    ".T.", ".F.: cut at 6 lines" ) } }, ;
      { 0, "Typing", "qdApplyKey answers 0 when full, -1 over the limit", NIL } }
