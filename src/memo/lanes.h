// Sixteen bytes tested at once: Lanes is a vector of 16 bytes, which every
// 64-bit processor holds in a vector register, and the compiler turns the
// operations on it into its vector instructions. A compare of two Lanes gives
// all ones in each lane that is equal and zero in the others; laneMask turns
// that into one bit per lane.
#pragma once

#include <cstdint>
#include <cstring>

typedef uint8_t Lanes __attribute__((vector_size(16)));
constexpr uint32_t kLaneBytes = sizeof(Lanes);

// The 16 bytes at p.
inline Lanes loadLanes(const uint8_t* p) {
  Lanes lanes;
  std::memcpy(&lanes, p, sizeof lanes);
  return lanes;
}

// byte in every lane.
inline Lanes spreadLanes(uint8_t byte) {
  Lanes lanes;
  std::memset(&lanes, byte, sizeof lanes);
  return lanes;
}

// Bit i set when lane i has its top bit set (a compare's lanes are all ones
// or all zeros).
inline uint32_t laneMask(const Lanes& lanes) {
#if defined(__SSE2__)
  typedef char Chars __attribute__((vector_size(16)));
  return static_cast<uint32_t>(__builtin_ia32_pmovmskb128((Chars)lanes));
#else
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  constexpr uint64_t kGather = 0x0002040810204081u;  // moves bit 7 of byte k to bit 56 + k
  constexpr int kGathered = 56;
  uint64_t words[2];
  std::memcpy(words, &lanes, sizeof words);
  const uint64_t low = ((words[0] & kHighBits) * kGather) >> kGathered;
  const uint64_t high = ((words[1] & kHighBits) * kGather) >> kGathered;
  return static_cast<uint32_t>(low | high << 8);
#endif
}

// Whether test (a function from Lanes to compared Lanes) holds for any of
// the 64 bytes at p.
template <typename Test>
inline bool chunkAny(const uint8_t* p, Test test) {
  return laneMask(test(loadLanes(p)) | test(loadLanes(p + kLaneBytes)) | test(loadLanes(p + 2 * kLaneBytes)) |
                  test(loadLanes(p + 3 * kLaneBytes))) != 0;
}

// The 64 lane masks of the 64 bytes at p under test (a function from Lanes to
// compared Lanes), bit i for byte p[i].
template <typename Test>
inline uint64_t chunkMask(const uint8_t* p, Test test) {
  constexpr int kLanesPerChunk = 4;
  uint64_t mask = 0;
#pragma GCC unroll 4
  for (int k = 0; k < kLanesPerChunk; ++k) {
    mask |= static_cast<uint64_t>(laneMask(test(loadLanes(p + k * kLaneBytes)))) << (k * kLaneBytes);
  }
  return mask;
}

// Bit masks of byte classes over many chunks of 64 bytes, made with the
// widest vectors the processor has: 16 bytes at a time (Lanes) on any
// processor, 32 with AVX2 and 64 with AVX-512 (its byte instructions) on
// x86-64, the build picked when first used.

// A class of bytes: those whose bits under keep equal key.
struct ByteClass {
  uint8_t keep;
  uint8_t key;
};

constexpr uint32_t kMaskChunk = 64;       // bytes of one chunk, one bit each in a mask
constexpr uint32_t kMostClasses = 3;      // classes one call makes masks of
constexpr uint32_t kMostMaskChunks = 32;  // chunks one call makes masks of

// The builds of the mask making, from the one for any processor up.
enum class LaneBuild { kBase, kAvx2, kAvx512 };

// Limits the mask making to builds up to most (kAvx512, the default, takes
// the best the processor has). For tests and benchmarks.
void laneUseBuild(LaneBuild most);

// The build the mask making uses.
LaneBuild laneBuild();

// The best build the processor has, whatever laneUseBuild allows: the one
// place that asks the processor, for every vector build of the engine.
LaneBuild laneBestBuild();

// For each of the chunks chunks (at most kMostMaskChunks) of kMaskChunk bytes at
// p, and each of the count classes (1 to kMostClasses), the mask of the
// chunk's bytes in the class: out[c * stride + k] has bit i set when byte
// p[k * kMaskChunk + i] is in class c. Reads exactly chunks * kMaskChunk
// bytes.
void classMasks(const uint8_t* p, uint32_t chunks, const ByteClass* classes, uint32_t count, uint64_t* out,
                uint32_t stride);
