/*
 * Converts between colour text and the eight bytes of a pair: 0-2 and 4-6 hold the halves, 3 and 7
 * their flags. Parsing changes only the bytes its letters name, so old contents of dest survive;
 * formatting takes any nonzero component as on.
 */
#include "display/colour.h"

namespace {

// Writes the letters of one half (bytes 0-2 or 4-6): W, N, or B G R in that order.
size_t formatHalf(const uint8_t* rgb, uint8_t* out) {
  size_t n = 0;
  if (rgb[0] && rgb[1] && rgb[2]) {
    out[n++] = 'W';
  } else if (!rgb[0] && !rgb[1] && !rgb[2]) {
    out[n++] = 'N';
  } else {
    if (rgb[2]) out[n++] = 'B';
    if (rgb[1]) out[n++] = 'G';
    if (rgb[0]) out[n++] = 'R';
  }
  return n;
}

}  // namespace

void parseColourPair(ColourPair* dest, const uint8_t* text, size_t length) {
  uint8_t* half = dest->bytes;
  for (size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      // N and W overwrite all three components, while R, G and B add up.
      case 'N':
      case 'n': half[0] = half[1] = half[2] = 0; break;
      case 'W':
      case 'w': half[0] = half[1] = half[2] = 255; break;
      case 'R':
      case 'r': half[0] = 255; break;
      case 'G':
      case 'g': half[1] = 255; break;
      case 'B':
      case 'b': half[2] = 255; break;
      case '/': half = dest->bytes + 4; break;
      // Goes to byte 3 even after the slash, so W/B+ formats as W+/B.
      case '+': dest->bytes[3] |= kColourBright; break;
      case '*':
        dest->bytes[3] |= kColourBlink;
        dest->bytes[7] |= kColourBright;
        break;
      case 'U':
      case 'u': dest->bytes[3] |= kColourUnderline; break;
      default: break;
    }
  }
}

void formatColourPair(const ColourPair* src, uint8_t* out, size_t* length) {
  size_t n = formatHalf(src->bytes, out);
  if (src->bytes[3] & kColourBright) out[n++] = '+';
  if (src->bytes[3] & kColourBlink) out[n++] = '*';
  if (src->bytes[3] & kColourUnderline) out[n++] = 'U';
  out[n++] = '/';
  // A half takes at most two letters, as three become W, so the longest text is 2 + 3 + 1 + 2 = 8
  // bytes.
  n += formatHalf(src->bytes + 4, out + n);
  *length = n;
}
