// Normalisation of incoming text: every line end becomes CR LF and soft
// carriage returns (141) disappear. Both routines apply the same rules.
#pragma once

#include <cstdint>

// Length in bytes of the normalised form of the length bytes at source. 32 bits
// wide: a host string may be longer than any buffer; callers cut to their room.
uint32_t normLength(const uint8_t* source, uint32_t length);

// Writes the normalised form of the length bytes at source into target from
// offset on, stopping after exactly count bytes (count <= normLength). A count
// that ends inside a produced CR LF writes only the CR. Never reads past the
// source nor writes past offset + count.
void normCopy(uint8_t* target, const uint8_t* source, uint32_t length, uint32_t offset, uint32_t count);

// A host string and what normalising it gives, measured once.
struct NormSource {
  const uint8_t* bytes;  // the string
  uint32_t length;       // its length
  uint32_t norm;         // the length of its normalised form (normLength)
  bool same;             // the normalised form is the string itself
};

// Measures the length bytes at source.
NormSource normMeasure(const uint8_t* source, uint32_t length);

// normCopy of the measured string, a plain copy when it needs no change.
void normWrite(uint8_t* target, const NormSource& source, uint32_t offset, uint32_t count);
