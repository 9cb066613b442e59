// Every vector build of the bulk text scans against plain models: the byte
// class masks against a loop over the bytes, the normalisation against the
// rules read byte by byte, and full layouts against the plain wrap model, on
// cases placed at the edges of 16-, 32- and 64-byte steps and on long random
// texts up to the buffer's capacity. A build the processor lacks is skipped.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../../fuzz/normalise.h"
#include "../../fuzz/reference.h"
#include "memo/lanes.h"
#include "memo/layout.h"
#include "memo/memo.h"
#include "memo/normalise.h"

namespace {

constexpr LaneBuild kBuilds[] = {LaneBuild::kBase, LaneBuild::kAvx2, LaneBuild::kAvx512};
const char* const kBuildNames[] = {"base", "avx2", "avx512"};

// Runs check under each build the processor has, and puts the best back.
template <typename Check>
void underEachBuild(Check check) {
  for (LaneBuild build : kBuilds) {
    laneUseBuild(build);
    if (laneBuild() != build) continue;
    SCOPED_TRACE(kBuildNames[static_cast<int>(build)]);
    check();
  }
  laneUseBuild(LaneBuild::kAvx512);
}

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(WideBuilds, ClassMasksMatchALoopOverTheBytes) {
  const ByteClass lineClasses[] = {{static_cast<uint8_t>(~(kCR ^ kTab)), kTab}, {0xFF, kSpace}};
  const ByteClass ruleClasses[] = {{0xFF, kCR}, {0xFF, kLF}, {0x7F, kCR}};
  struct Case {
    const ByteClass* classes;
    uint32_t count;
    uint32_t chunks;
    uint32_t offset;  // of the first byte from an aligned start
  };
  const Case cases[] = {{lineClasses, 2, 1, 0},  {lineClasses, 2, 32, 1}, {lineClasses, 1, 7, 63},
                        {ruleClasses, 3, 32, 0}, {ruleClasses, 3, 5, 33}, {ruleClasses, 2, 2, 17}};
  std::mt19937 random(31);
  const uint8_t kMix[] = {kCR, kLF, kTab, kSpace, kSoftCR, 'a', 12, 137};
  alignas(64) uint8_t buffer[kMostMaskChunks * kMaskChunk + kMaskChunk];
  for (uint8_t& b : buffer)
    b = random() % 3 == 0 ? kMix[random() % sizeof kMix] : static_cast<uint8_t>(random());
  underEachBuild([&] {
    for (const Case& c : cases) {
      const uint8_t* p = buffer + c.offset;
      uint64_t out[kMostMaskChunks * kMostClasses];
      classMasks(p, c.chunks, c.classes, c.count, out, kMostMaskChunks);
      for (uint32_t k = 0; k < c.chunks; ++k) {
        for (uint32_t cl = 0; cl < c.count; ++cl) {
          uint64_t expected = 0;
          for (uint32_t i = 0; i < kMaskChunk; ++i) {
            const uint8_t b = p[k * kMaskChunk + i];
            if ((b & c.classes[cl].keep) == c.classes[cl].key) expected |= uint64_t{1} << i;
          }
          ASSERT_EQ(out[cl * kMostMaskChunks + k], expected)
              << "chunks " << c.chunks << ", offset " << c.offset << ": chunk " << k << ", class " << cl;
        }
      }
    }
  });
}

// The whole length, the same flag and copies cut at every count near the
// steps' edges and at a few others, against the model.
void checkNormalised(const std::string& source) {
  const std::vector<uint8_t> bytes(source.begin(), source.end());
  const std::vector<uint8_t> model = fuzz::normModel(bytes);
  const uint32_t length = static_cast<uint32_t>(source.size());
  const NormSource measured = normMeasure(bytesOf(source), length);
  ASSERT_EQ(measured.norm, model.size()) << "source of " << length << " bytes";
  ASSERT_EQ(measured.same, model == bytes) << "source of " << length << " bytes";
  std::vector<uint32_t> counts = {static_cast<uint32_t>(model.size())};
  for (uint32_t count = 0; count <= model.size(); count += count % 64 < 3 || count % 64 > 60 ? 1 : 13) {
    counts.push_back(count);
  }
  for (uint32_t count : counts) {
    std::vector<uint8_t> target(count + 1, '#');
    normCopy(target.data(), bytesOf(source), length, 0, count);
    ASSERT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + count),
              std::vector<uint8_t>(model.begin(), model.begin() + count))
        << "count " << count << " of " << model.size();
    ASSERT_EQ(target[count], '#') << "count " << count;
  }
}

// A CR LF, a lone CR, a lone LF, a soft CR and a soft CR before an LF placed
// at every position around the edges of the steps, the first and last byte
// and the cut ends included.
TEST(WideBuilds, NormalisationAtStepEdgesMatchesTheModel) {
  const std::string marks[] = {"\r\n", "\r", "\n", "\x8d", "\x8d\n", "\n\r", "\r\r\n", "\n\n"};
  underEachBuild([&] {
    for (const std::string& mark : marks) {
      for (size_t at : {0, 1, 2, 14, 15, 16, 30, 31, 32, 33, 62, 63, 64, 65, 126, 127, 128, 129, 190, 191}) {
        for (size_t tail : {0, 1, 2, 62, 63, 64, 65, 130}) {
          checkNormalised(std::string(at, 'x') + mark + std::string(tail, 'y'));
        }
      }
    }
  });
}

// Long sources, mostly plain with runs between the bytes the rules treat
// apart; one in three has CR LF pairs only and needs no change.
TEST(WideBuilds, LongNormalisationsMatchTheModel) {
  const std::string pieces[] = {"\r\n", "\r", "\n", "\x8d", " \x8d", "\x8d\n"};
  underEachBuild([&] {
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
      const bool pairsOnly = round % 3 == 0;
      std::string source;
      const size_t length = random() % 3000;
      while (source.size() < length) {
        source += std::string(random() % 150, static_cast<char>('a' + random() % 3));
        source += pairsOnly ? "\r\n" : pieces[random() % (sizeof pieces / sizeof pieces[0])];
      }
      SCOPED_TRACE("round " + std::to_string(round));
      checkNormalised(source);
    }
  });
}

// A full layout of text at width into a table of lines entries, against the
// plain model, and the count of valid entries it returns.
void checkLayout(const std::string& text, int width, int tabWidth, uint16_t lines) {
  std::vector<uint16_t> table(lines + 2u, kNoPos);
  Memo memo{};
  memo.nLineWidth = static_cast<int16_t>(width);
  memo.nTabWidth = static_cast<int16_t>(tabWidth);
  memo.nMaxLines = lines;
  memo.pLineTable = table.data();
  memo.nTextLen = static_cast<uint16_t>(text.size());
  const uint32_t valid = layout(memo, bytesOf(text), 0);
  const std::vector<uint16_t> expected = reference::plainTable(text, width, tabWidth, lines);
  ASSERT_EQ(table, expected) << "width " << width << ", tab " << tabWidth << ", length " << text.size();
  ASSERT_EQ(valid, std::find(expected.begin(), expected.end(), kNoPos) - expected.begin());
}

// Prose whose words, blanks and line ends come from a table, with now and
// then a run of one of them; lines long and short, and words longer than some
// wrap widths.
std::string randomProse(std::mt19937& random, size_t length) {
  static const std::string kPieces[] = {"a",    "word", "longerwords", "x", " ", " ", "  ",  "\t",
                                        "\r\n", "\r",   "wordy",       "b", " ", "q", "\r\n"};
  std::string text;
  while (text.size() < length) {
    const std::string& piece = kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
    text += random() % 40 == 0 ? std::string(random() % 300, piece[0]) : piece;
  }
  text.resize(length);
  return text;
}

// Widths around the steps of the masks, the benchmark's, and the widest a
// quick break takes and the next, on texts longer than the masks kept.
TEST(WideBuilds, LongLayoutsMatchThePlainModel) {
  struct Case {
    int width;
    size_t length;
    bool tabs;  // the text holds tabs (lines with one take the byte-by-byte path)
  };
  const Case cases[] = {{1, 3000, false},     {2, 5000, true},      {15, 9000, false},   {16, 9000, true},
                        {63, 12000, false},   {64, 12000, false},   {65, 12000, true},   {77, 20000, false},
                        {127, 20000, false},  {128, 20000, true},   {199, 30000, false}, {1000, 40000, false},
                        {2816, 65500, false}, {2817, 65500, false}, {4000, 65500, true}};
  underEachBuild([&] {
    std::mt19937 random(99);
    for (const Case& c : cases) {
      std::string text = randomProse(random, c.length);
      if (!c.tabs) std::replace(text.begin(), text.end(), '\t', 'z');
      checkLayout(text, c.width, 4, kMaxLineLimit);
    }
  });
}

// Lines that end exactly at the wrap width, with the byte at the wrap point
// a space, a CR, a letter or a tab; runs of spaces at the wrap point; a word
// that fills the line; and the line limit reached part way.
TEST(WideBuilds, LinesAtTheWrapPointMatchThePlainModel) {
  struct Case {
    const char* unit;  // repeated to make the text
    int width;
    uint16_t lines;
  };
  const Case cases[] = {{"abcd efgh ", 10, kMaxLineLimit},
                        {"abcd efgh ", 9, kMaxLineLimit},
                        {"abcdefghi\r\n", 9, kMaxLineLimit},
                        {"abcdefgh\t ", 9, kMaxLineLimit},
                        {"abc      ", 6, kMaxLineLimit},
                        {"abcdefghijklmnopq", 16, kMaxLineLimit},
                        {"word  word\r\n\r\n", 77, kMaxLineLimit},
                        {"abcd efgh ", 10, 50},
                        {"a b c d e f ", 64, 20},
                        {"x\r", 65, kMaxLineLimit}};
  underEachBuild([&] {
    for (const Case& c : cases) {
      std::string text;
      while (text.size() < 10000) text += c.unit;
      checkLayout(text, c.width, 4, c.lines);
    }
  });
}

}  // namespace
