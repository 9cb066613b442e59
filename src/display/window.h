// Moving a memo's window, getting and setting its colour sets, and
// suspending its drawing while the host makes several changes.
#pragma once

struct Memo;

// Window-edge setters, template "N,.N": return the edge before the call and,
// given a new value, store it and redraw the whole window in its new place
// (the old area is left as it was; the lines keep their breaks). A top below
// the bottom or a left beyond the right raises 7203 and changes nothing.
// QDSETLEFT and QDSETRIGHT then update the column tracker.
void qdSetTop(Memo& memo);     // QDSETTOP
void qdSetLeft(Memo& memo);    // QDSETLEFT
void qdSetBottom(Memo& memo);  // QDSETBOTTO
void qdSetRight(Memo& memo);   // QDSETRIGHT

// QDSETCOLOR "N,N,.C": returns the colour text of set argument 2 (1 text, 2
// block; NIL for any other selector) and, given a colour text, reads its first
// pair into that set; a given text always ends in a full redraw.
void qdSetColor(Memo& memo);

// QDDISPBEGI "N": suspends drawing one level deeper. Draws nothing.
void qdDispBegin(Memo& memo);
// QDDISPEND "N": lifts one level of suspension and redraws when none is left;
// does nothing when drawing is not suspended.
void qdDispEnd(Memo& memo);
// QDDISPCOUN "N": the suspension count (0 while drawing).
void qdDispCount(Memo& memo);
