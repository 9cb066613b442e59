/* A memo destroyed while its text is locked: the library's internal error
 * 14654 ends the program through Harbour's unrecoverable error, whatever the
 * application's error handler would answer. */

PROCEDURE Main()

   LOCAL h := qdCreate( 0, 0, 2, 9, "text", 100, 10, .F. )

   ErrorBlock( {|| .F. } )
   LOCKTEXT( h )
   qdDestroy( h )
   OutStd( "not reached" + hb_eol() )

   RETURN

#pragma BEGINDUMP

#include "hbapi.h"
#include "host/frame.h"
#include "host/host.h"
#include "memo/memo.h"

/* LOCKTEXT( h ): locks the text of memo h and keeps the lock. */
HB_FUNC( LOCKTEXT )
{
   vmLock( handleLookup( hb_parni( 1 ) )->hText );
}

#pragma ENDDUMP
