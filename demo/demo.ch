// Shared definitions of the demonstration program.
#ifndef QADREL_DEMO_CH
#define QADREL_DEMO_CH

#include "inkey.ch"
#include "setcurs.ch"

#define CRLF            ( Chr( 13 ) + Chr( 10 ) )

// A row of a key table: the key (or an array of keys), its name on the help
// page ("" keeps the row off the page), what it does, and the code block that
// does it. The block's answer, when it is a string, goes to the status line.
#define KEY_CODES       1
#define KEY_LABEL       2
#define KEY_WHAT        3
#define KEY_DO          4

// A topic of the main menu: its title, the base name of its sample and
// explanation files, the block that creates its live memo (given the window
// and the practice text), the block that gives its key tables as help
// sections, and the block run when its page closes (or NIL).
#define TOPIC_TITLE     1
#define TOPIC_FILE      2
#define TOPIC_OPEN      3
#define TOPIC_KEYS      4
#define TOPIC_CLOSE     5

// A help section: a heading and a key table.
#define SECTION_TITLE   1
#define SECTION_KEYS    2

#endif
