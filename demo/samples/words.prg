// Word motion and delimiters. A word is a run of bytes that are not word
// delimiters; qdWordRight and qdWordLeft go to the start of the next or the
// previous word, qdWordEnd and qdWordBegin to the end or the start of the
// word at the cursor, and the word deletions use the same rules. The
// delimiters are one setting of the whole library: qdSetWordDelim answers
// them and, given a string, replaces them (in every memo).
#include "inkey.ch"

STATIC s_nSet := 1
STATIC s_aSets := NIL

FUNCTION WordKeys()
   RETURN { ;
      { K_CTRL_RIGHT, "Ctrl-Right", "the start of the next word", ;
        {| h | qdWordRight( h ), "qdWordRight(h)" } }, ;
      { K_CTRL_LEFT, "Ctrl-Left", "the start of the previous word", ;
        {| h | qdWordLeft( h ), "qdWordLeft(h)" } }, ;
      { K_ALT_E, "Alt-E", "the end of this word", {| h | qdWordEnd( h ), "qdWordEnd(h)" } }, ;
      { K_ALT_B, "Alt-B", "the start of this word", {| h | qdWordBegin( h ), "qdWordBegin(h)" } }, ;
      { K_ALT_BS, "Alt-Backspace", "delete the word before the cursor", ;
        {| h | qdDelWordLeft( h ), "qdDelWordLeft(h)" } }, ;
      { K_ALT_D, "Alt-D", "the next set of delimiters", {|| NextDelimiters() } } }

// The sets Alt-D goes through: the library's own first, as it answers it.
STATIC FUNCTION DelimiterSets()
   IF s_aSets == NIL
      s_aSets := { { "the default set", qdSetWordDelim() }, ;
         { "blanks and line ends only", " " + Chr( 13 ) }, ;
         { "blanks, line ends and - _ / too", " -_/" + Chr( 13 ) } }
   ENDIF
   RETURN s_aSets

STATIC FUNCTION NextDelimiters()
   LOCAL aSets := DelimiterSets()
   s_nSet := s_nSet % Len( aSets ) + 1
   qdSetWordDelim( aSets[ s_nSet ][ 2 ] )
   RETURN "qdSetWordDelim(): " + aSets[ s_nSet ][ 1 ] + ", " + ;
      hb_ntos( Len( qdSetWordDelim() ) ) + " bytes"

// Leaving the page brings back the library's own delimiters.
FUNCTION WordsClose()
   s_nSet := 1
   qdSetWordDelim( DelimiterSets()[ 1 ][ 2 ] )
   RETURN NIL
