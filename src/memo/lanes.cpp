/*
 * Turns runs of 64-byte chunks into one 64-bit mask per chunk and byte class, using the widest
 * vector code the processor can run. classMasks turns the class count into a template argument,
 * masksOf picks the build from the shared Builds record, and that build's loop writes the masks.
 * The record is filled on first use. laneUseBuild changes only its used field, so a limit lasts
 * for later calls until it is set again.
 */
#include "memo/lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QADREL_WIDE_MASKS 1
#include <immintrin.h>
#endif

namespace {

// One build's masks of kCount classes, the classes spread over its lanes
// once per call.
template <uint32_t kCount>
void baseMasks(const uint8_t* p, uint32_t chunks, const ByteClass* classes, uint64_t* out, uint32_t stride) {
  Lanes keep[kCount];
  Lanes key[kCount];
  for (uint32_t c = 0; c < kCount; ++c) {
    keep[c] = spreadLanes(classes[c].keep);
    key[c] = spreadLanes(classes[c].key);
  }
  for (uint32_t k = 0; k < chunks; ++k, p += kMaskChunk) {
#pragma GCC unroll 3
    for (uint32_t c = 0; c < kCount; ++c) {
      // Masks of one class lie together and classes lie stride apart: with stride 64, class 1 of
      // chunk 3 goes to out[67]. With keep 0xFB and key 0x09, byte 0x0D matches because 0x0D &
      // 0xFB is 0x09. A key with a bit outside keep matches nothing.
      out[c * stride + k] = chunkMask(p, [&](Lanes b) { return (Lanes)((b & keep[c]) == key[c]); });
    }
  }
}

#ifdef QADREL_WIDE_MASKS
template <uint32_t kCount>
__attribute__((target("avx2"))) void avx2Masks(const uint8_t* p, uint32_t chunks, const ByteClass* classes,
                                               uint64_t* out, uint32_t stride) {
  constexpr uint32_t kHalf = kMaskChunk / 2;
  __m256i keep[kCount];
  __m256i key[kCount];
  for (uint32_t c = 0; c < kCount; ++c) {
    keep[c] = _mm256_set1_epi8(static_cast<char>(classes[c].keep));
    key[c] = _mm256_set1_epi8(static_cast<char>(classes[c].key));
  }
  for (uint32_t k = 0; k < chunks; ++k, p += kMaskChunk) {
    // Unaligned loads, since p may point anywhere in a text.
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + kHalf));
#pragma GCC unroll 3
    for (uint32_t c = 0; c < kCount; ++c) {
      // The movemask result is a signed int. Without the cast to unsigned, a match in byte 31
      // would sign-extend into the upper half of the 64-bit mask.
      const uint32_t lowBits = static_cast<uint32_t>(
          _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(low, keep[c]), key[c])));
      const uint32_t highBits = static_cast<uint32_t>(
          _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(high, keep[c]), key[c])));
      out[c * stride + k] = lowBits | static_cast<uint64_t>(highBits) << kHalf;
    }
  }
}

template <uint32_t kCount>
__attribute__((target("avx512f,avx512bw"))) void avx512Masks(const uint8_t* p, uint32_t chunks,
                                                             const ByteClass* classes, uint64_t* out,
                                                             uint32_t stride) {
  __m512i keep[kCount];
  __m512i key[kCount];
  for (uint32_t c = 0; c < kCount; ++c) {
    keep[c] = _mm512_set1_epi8(static_cast<char>(classes[c].keep));
    key[c] = _mm512_set1_epi8(static_cast<char>(classes[c].key));
  }
  for (uint32_t k = 0; k < chunks; ++k, p += kMaskChunk) {
    const __m512i bytes = _mm512_loadu_si512(p);
#pragma GCC unroll 3
    for (uint32_t c = 0; c < kCount; ++c) {
      // The compare yields the 64-bit mask directly, bit i for byte i, so no halves need joining.
      out[c * stride + k] = _mm512_cmpeq_epi8_mask(_mm512_and_si512(bytes, keep[c]), key[c]);
    }
  }
}

LaneBuild bestBuild() {
  __builtin_cpu_init();
  // Both features are required because avx512Masks is compiled for both; the byte compare belongs
  // to AVX-512BW.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return LaneBuild::kAvx512;
  if (__builtin_cpu_supports("avx2")) return LaneBuild::kAvx2;
  return LaneBuild::kBase;
}
#else
LaneBuild bestBuild() { return LaneBuild::kBase; }
#endif

// The build in use, and the best the processor has.
struct Builds {
  LaneBuild best;
  LaneBuild used;
};
Builds& builds() {
  static Builds b{bestBuild(), bestBuild()};
  return b;
}

template <uint32_t kCount>
void masksOf(const uint8_t* p, uint32_t chunks, const ByteClass* classes, uint64_t* out, uint32_t stride) {
  switch (builds().used) {
#ifdef QADREL_WIDE_MASKS
    case LaneBuild::kAvx512: return avx512Masks<kCount>(p, chunks, classes, out, stride);
    case LaneBuild::kAvx2: return avx2Masks<kCount>(p, chunks, classes, out, stride);
#endif
    default: return baseMasks<kCount>(p, chunks, classes, out, stride);
  }
}

}  // namespace

// Takes the lower of the two, which relies on LaneBuild being declared from narrowest to widest.
// Asking for kAvx512 where best is kAvx2 gives kAvx2, so masksOf never enters a build the
// processor lacks.
void laneUseBuild(LaneBuild most) { builds().used = most < builds().best ? most : builds().best; }

LaneBuild laneBuild() { return builds().used; }

LaneBuild laneBestBuild() { return builds().best; }

void classMasks(const uint8_t* p, uint32_t chunks, const ByteClass* classes, uint32_t count, uint64_t* out,
                uint32_t stride) {
  // A constant count lets the compiler unroll the class loops. The default case reads three
  // classes, so a larger kMostClasses needs its own case here.
  switch (count) {
    case 1: return masksOf<1>(p, chunks, classes, out, stride);
    case 2: return masksOf<2>(p, chunks, classes, out, stride);
    default: return masksOf<3>(p, chunks, classes, out, stride);
  }
}
