/* The GT's keyboard flags as the library's Shift, Ctrl and Alt tests read
 * them: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt. */

#include "hbgtinfo.ch"

PROCEDURE Main()

   LOCAL aCases := { ;
      { "none",                 0                                                         }, ;
      { "shift, side unknown",  HB_GTI_KBD_SHIFT                                          }, ;
      { "left shift",           hb_bitOr( HB_GTI_KBD_SHIFT, HB_GTI_KBD_LSHIFT )           }, ;
      { "right shift",          hb_bitOr( HB_GTI_KBD_SHIFT, HB_GTI_KBD_RSHIFT )           }, ;
      { "both shifts",          hb_bitOr( HB_GTI_KBD_LSHIFT, HB_GTI_KBD_RSHIFT )          }, ;
      { "ctrl",                 HB_GTI_KBD_CTRL                                           }, ;
      { "right ctrl alone",     HB_GTI_KBD_RCTRL                                          }, ;
      { "left alt alone",       HB_GTI_KBD_LALT                                           }, ;
      { "alt gr",               HB_GTI_KBD_RALT                                           }, ;
      { "shift ctrl alt",       hb_bitOr( HB_GTI_KBD_SHIFT, HB_GTI_KBD_CTRL, HB_GTI_KBD_ALT ) }, ;
      { "locks and insert",     hb_bitOr( HB_GTI_KBD_CAPSLOCK, HB_GTI_KBD_NUMLOCK, HB_GTI_KBD_SCROLOCK, HB_GTI_KBD_INSERT ) } }
   LOCAL aCase

   FOR EACH aCase IN aCases
      OutStd( aCase[ 1 ] + ": " + hb_ntos( SHIFTFLAGS( aCase[ 2 ] ) ) + hb_eol() )
   NEXT
   // GTNUL has no keyboard: the tests answer .F.
   OutStd( "gtnul: " + hb_ValToExp( { qdIsShift(), qdIsCtrl(), qdIsAlt() } ) + hb_eol() )

   RETURN

#pragma BEGINDUMP

#include "hbapi.h"
#include "harbour/harbour.h"

/* SHIFTFLAGS( nGtBits ) --> the library's flags for those GT bits */
HB_FUNC( SHIFTFLAGS )
{
   hb_retni( shiftFlagsFromGt( hb_parni( 1 ) ) );
}

#pragma ENDDUMP
