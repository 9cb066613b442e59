// The Harbour host: the host services over Harbour's C API (host.cpp), and
// what the generated Harbour functions and the script prelude need of it.
#pragma once

#include <cstdint>

#include "host/frame.h"
#include "host/host.h"

// Runs op as the Harbour function being called: the frame reads the call's
// parameters, and the operation's result (NIL when it sets none) becomes the
// function's return value.
void harbourCall(const HostOperation& op);

// The GT colour attribute of a colour pair (bits 0-2 foreground blue, green,
// red; 3 bright; 4-6 background; 7 blink), and back. Underline has no bit.
int colourToAttr(const ColourPair& pair);
ColourPair attrToColour(int attr);

// The library's keyboard flags (kRightShiftKey ... kAltKey) for the GT's
// HB_GTI_KBDSHIFTS bits; a Shift the GT does not place counts as the left one.
uint8_t shiftFlagsFromGt(int gtBits);

// Replaces where hostShiftFlags reads the keyboard flags (the GT's
// HB_GTI_KBDSHIFTS); null restores the GT.
void harbourSetShiftSource(uint8_t (*source)());
