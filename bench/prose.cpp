/*
 * Makes repeatable running text out of a fixed word list and a seeded generator. Random supplies
 * the draws, WordStream turns them into sentences one word at a time, and fillLine packs the words
 * into lines, passing on the word that did not fit through carry. makeCorpus collects lines up to
 * a size limit and joins them in two ways, while makeProse strings words together to an exact
 * length. The sequence of draws decides the text, so an added, dropped or reordered draw changes
 * what follows.
 */
#include "prose.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace bench {
namespace {

// Entries must be non-empty lower-case ASCII: WordStream::next capitalises by arithmetic on the
// first byte, and fillLine takes an empty carry to mean that no word is waiting.
constexpr std::string_view kWords[] = {
    "the",
    "of",
    "and",
    "to",
    "in",
    "a",
    "is",
    "that",
    "for",
    "it",
    "as",
    "was",
    "with",
    "be",
    "by",
    "on",
    "not",
    "he",
    "this",
    "are",
    "or",
    "his",
    "from",
    "at",
    "which",
    "but",
    "have",
    "an",
    "had",
    "they",
    "you",
    "were",
    "their",
    "one",
    "all",
    "we",
    "can",
    "her",
    "has",
    "there",
    "been",
    "if",
    "more",
    "when",
    "will",
    "would",
    "who",
    "so",
    "no",
    "memo",
    "window",
    "letter",
    "account",
    "customer",
    "invoice",
    "order",
    "shipment",
    "warehouse",
    "quarter",
    "report",
    "delivery",
    "payment",
    "office",
    "record",
    "number",
    "morning",
    "evening",
    "company",
    "question",
    "answer",
    "program",
    "computer",
    "printer",
    "keyboard",
    "screen",
    "document",
    "message",
    "meeting",
    "schedule",
    "agreement",
    "department",
    "management",
    "performance",
    "important",
    "following",
    "necessary",
    "available",
    "different",
    "particular",
    "understand",
    "information",
    "development",
    "responsibility",
    "approximately",
    "small",
    "large",
    "early",
    "late",
    "quickly",
    "carefully",
    "often",
    "always",
    "never",
    "perhaps",
    "however",
    "therefore",
    "although",
    "because",
};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

constexpr int kShortestParagraph = 6;  // lines
constexpr int kParagraphSpread = 9;    // lines added at random to the shortest
constexpr int kSentenceSpread = 14;    // words in a sentence: 4 to 17
constexpr int kShortestSentence = 4;
constexpr int kCommaOdds = 9;  // one word in nine is followed by a comma

// A small fixed-seed generator (a linear congruential one is plenty here).
struct Random {
  uint32_t state;
  uint32_t next(uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    // Gives 0 to bound - 1, so bound must not be zero. The low eight bits are dropped because they
    // repeat soonest in a generator modulo 2^32.
    return (state >> 8) % bound;
  }
};

// Words of sentences: a capital first letter, commas now and then, a full stop.
struct WordStream {
  Random random;
  int leftInSentence = 0;

  std::string next() {
    bool first = leftInSentence == 0;
    if (first) leftInSentence = kShortestSentence + static_cast<int>(random.next(kSentenceSpread));
    std::string word(kWords[random.next(kWordCount)]);
    if (first) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    // The last word of a sentence takes the full stop and makes no comma draw.
    if (--leftInSentence == 0) {
      word += '.';
    } else if (random.next(kCommaOdds) == 0) {
      word += ',';
    }
    return word;
  }
};

struct Line {
  std::string text;
  bool endsParagraph;
};

// Fills a line with words up to columns; the word that does not fit is kept
// in carry for the next line.
std::string fillLine(WordStream& words, std::string& carry, int columns) {
  std::string line;
  for (;;) {
    if (carry.empty()) carry = words.next();
    size_t needed = line.empty() ? carry.size() : line.size() + 1 + carry.size();
    // With 78 columns, a line of 70 bytes takes a word of 7 (70 + 1 + 7 = 78) but not one of 8. An
    // empty line takes any word, or one longer than columns would never leave carry.
    if (!line.empty() && needed > static_cast<size_t>(columns)) return line;
    if (!line.empty()) line += ' ';
    line += carry;
    carry.clear();
  }
}

}  // namespace

Corpus makeCorpus(size_t hardLimit, int lineColumns) {
  WordStream words{Random{12345u}};
  std::string carry;
  std::vector<Line> lines;
  size_t hardSize = 0;
  int paragraphLeft = 0;
  for (;;) {
    if (paragraphLeft == 0)
      paragraphLeft = kShortestParagraph + static_cast<int>(words.random.next(kParagraphSpread));
    Line line{fillLine(words, carry, lineColumns), --paragraphLeft == 0};
    // The 2 is the CR LF before each line but the first, so hardSize stays equal to the final size
    // of corpus.hard.
    size_t added = (lines.empty() ? 0 : 2) + line.text.size();
    if (hardSize + added > hardLimit) break;
    hardSize += added;
    lines.push_back(std::move(line));
  }
  Corpus corpus;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      corpus.hard += "\r\n";
      corpus.wrapped += lines[i - 1].endsParagraph ? "\r\n" : " ";
    }
    corpus.hard += lines[i].text;
    corpus.wrapped += lines[i].text;
  }
  return corpus;
}

std::string makeProse(size_t bytes, unsigned seed) {
  WordStream words{Random{seed}};
  std::string text;
  while (text.size() < bytes) {
    if (!text.empty()) text += ' ';
    text += words.next();
  }
  // The last word may overshoot, so the cut can fall inside it.
  text.resize(bytes);
  return text;
}

}  // namespace bench
