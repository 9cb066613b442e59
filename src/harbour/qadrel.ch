/*
 * qadrel.ch: named constants for Harbour programs that use Qadrel.
 */

#ifndef QADREL_CH_
#define QADREL_CH_

/* Block types: qdBlockOn( h, nType ), qdDropAnchor( h, nType ) */
#define QD_BLOCK_PLAIN          0   // earlier to later position, the later byte left out
#define QD_BLOCK_INCLUSIVE      1   // as plain, the later byte included
#define QD_BLOCK_REPLACE        2   // as plain; typing replaces the block
#define QD_BLOCK_REPLACE_INCL   3   // as inclusive; typing replaces the block
#define QD_BLOCK_LINES          4   // whole lines

/* Results of qdApplyKey( h, nKey ) */
#define QD_KEY_REFUSED         -2   // not a key the text can take: below 0, above 255, 10 or 141
#define QD_KEY_TOO_MANY_LINES  -1   // the text would need more than nMaxLines lines; taken back
#define QD_KEY_NOT_APPLIED      0   // no room, or nothing to do in overwrite mode
#define QD_KEY_APPLIED          1   // a byte typed, or the cursor moved by Tab or Enter
#define QD_KEY_NEW_LINE         2   // Enter inserted a line break

/* Colour sets: qdSetColor( h, nWhich [, cColor ] ) */
#define QD_COLOR_TEXT           1
#define QD_COLOR_BLOCK          2

/* Errors: oError:subSystem, oError:subCode, qdErrCode() */
#define QD_SUBSYSTEM            "Qadrel"
#define QD_ERR_ARGUMENT         7202   // "Missing or Invalid argument"
#define QD_ERR_COORDINATES      7203   // "Screen coordinates are invalid"
#define QD_ERR_TOO_MANY         7204   // "Too many memo objects"
#define QD_ERR_MEMO             7233   // "Memo argument invalid"

#endif
