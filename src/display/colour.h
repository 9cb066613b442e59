// Colour pairs and their text form: "W+/B" and the like.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"

// Colour flag bits of ColourPair bytes 3 (foreground) and 7 (background).
enum : uint8_t {
  kColourBright = 0x20,
  kColourUnderline = 0x40,
  kColourBlink = 0x80,
};

constexpr size_t kColourTextMax = 8;  // longest text formatColourPair writes

// Reads length bytes of colour text into dest, which the caller cleared. Letters
// N W R G B set the current half (foreground until a '/'), '+' brightens and
// 'U' underlines the foreground, '*' blinks it and brightens the background;
// every other byte is ignored.
void parseColourPair(ColourPair* dest, const uint8_t* text, size_t length);

// Writes the colour text of src into out (at most kColourTextMax bytes, no
// NUL added) and its length into *length.
void formatColourPair(const ColourPair* src, uint8_t* out, size_t* length);
