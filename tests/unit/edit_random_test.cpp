// Long random sequences of typing, deletion, insertion and motion, with
// blocks and bookmarks set, on small memos with small buffers, line limits
// and windows; the record's invariants, and that the window shows what a
// full repaint would, are checked after every call.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "display/render.h"
#include "edit_support.h"
#include "mark/anchor.h"
#include "memo/memo.h"

using namespace testing_support;
using namespace edit_support;
using qadrel::Value;

namespace {

constexpr int kSequences = 400;
constexpr int kStepsPerSequence = 300;

struct Rng {
  std::mt19937 gen;
  explicit Rng(unsigned seed) : gen(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }
  bool chance(int percent) { return below(100) < percent; }
};

// Text in any mix of line ends, blanks, tabs and soft returns.
std::string randomText(Rng& rng, int maxPieces) {
  static const char* const kPieces[] = {"a",    "b",  "cd", " ",    "  ",    "\t",
                                        "\r\n", "\r", "\n", "\x8d", "\x8d\n"};
  std::string text;
  for (int n = rng.below(maxPieces + 1); n > 0; --n) text += kPieces[rng.below(std::size(kPieces))];
  return text;
}

int randomKey(Rng& rng) {
  static const int kKeys[] = {'a', 'b', ' ', 9, 13, 13, 10, 141, -1, 256};
  return rng.chance(85) ? kKeys[rng.below(std::size(kKeys))] : rng.below(256);
}

// One random step on the memo; returns a description for failure messages.
std::string randomStep(Rng& rng, const ScopedMemo& m) {
  static const char* const kMotions[] = {"qdLeft", "qdRight", "qdUp",       "qdDown",    "qdHome",
                                         "qdEnd",  "qdGoTop", "qdGoBottom", "qdWordLeft"};
  switch (rng.below(14)) {
    case 0:
    case 1:
    case 2: {
      int key = randomKey(rng);
      m.call("qdApplyKey", {N(key)});
      return "qdApplyKey " + std::to_string(key) + (m->lInsert ? " (insert)" : " (overwrite)");
    }
    case 3: m.call("qdSetInsert", {L(rng.chance(60))}); return "qdSetInsert";
    case 4: m.call("qdBackSpace"); return "qdBackSpace";
    case 5: {
      if (rng.chance(50)) {
        m.call("qdDelete");
        return "qdDelete";
      }
      int count = rng.below(5);
      m.call("qdDelete", {N(count)});
      return "qdDelete " + std::to_string(count);
    }
    case 6: m.call(rng.chance(50) ? "qdDelEOL" : "qdDelLine"); return "qdDelEOL/qdDelLine";
    case 7: {
      bool word = rng.chance(50);
      const char* op = rng.chance(50) ? "qdDelWordRight" : "qdDelWordLeft";
      m.call(op, {L(word)});
      return std::string(op) + (word ? " true" : " false");
    }
    case 8:
    case 9: {
      std::string text = randomText(rng, 6);
      m.call("qdInsertText", {S(text)});
      return "qdInsertText " + shown(text);
    }
    case 10: {
      if (!rng.chance(15)) {
        const char* op = kMotions[rng.below(std::size(kMotions))];
        m.call(op);
        return op;
      }
      std::string text = randomText(rng, 10);
      m.call("qdSetText", {S(text)});
      return "qdSetText " + shown(text);
    }
    case 11: {
      const char* op = kMotions[rng.below(std::size(kMotions))];
      m.call(op);
      return op;
    }
    case 12: {
      if (rng.chance(65)) {
        int type = rng.below(kBlockTypeMax + 1);
        m.call("qdDropAnchor", {N(type)});
        return "qdDropAnchor " + std::to_string(type);
      }
      m.call("qdRaiseAnchor");
      return "qdRaiseAnchor";
    }
    default: {
      if (rng.chance(75)) {
        m.call("qdSetBookmark");
        return "qdSetBookmark";
      }
      int slot = rng.below(kBookmarkCount);
      m.call("qdFreeBookmark", {N(slot)});
      return "qdFreeBookmark " + std::to_string(slot);
    }
  }
}

// The window's cells, characters and colours, rows 0..bottom, columns 0..right.
std::string windowImage(int bottom, int right) {
  std::string image;
  for (int r = 0; r <= bottom; ++r) {
    for (int c = 0; c <= right; ++c) {
      qadrel::Cell cell = qadrel::screenCell(r, c);
      image += static_cast<char>(cell.ch);
      image.append(cell.colour.begin(), cell.colour.end());
    }
  }
  return image;
}

// When no whole-window redraw is pending, the window shows what a full
// repaint shows: a redraw of the cursor's row alone missed nothing. (A window
// narrower than the pan step can pan anew on every redraw; the comparison
// needs a repaint that keeps the scroll.)
bool screenIsCurrent(const ScopedMemo& m, int bottom, int right) {
  if (m->lRedrawAll != 0 || m->nDispCount != 0) return true;
  std::string shownNow = windowImage(bottom, right);
  const uint16_t top = m->nTopLine;
  const int16_t left = m->nLeftCol;
  m->lRedrawAll = 1;
  memoRedraw(*m);
  return shownNow == windowImage(bottom, right) || top != m->nTopLine || left != m->nLeftCol;
}

TEST(EditRandom, InvariantsHoldAfterEveryCall) {
  qadrel::setScreenSize(25, 80);
  for (int seq = 0; seq < kSequences; ++seq) {
    Rng rng(static_cast<unsigned>(seq) * 7919u + 17u);
    const int buffSize = 4 + rng.below(40);
    const int maxLines = 1 + rng.below(5);
    const int right = rng.chance(5) ? 0 : 1 + rng.below(8);
    const int bottom = rng.below(4);
    ScopedMemo m("", 0, 0, bottom, right, buffSize, maxLines);
    ASSERT_NE(m.memo, nullptr);
    m->nTabWidth = static_cast<int16_t>(1 + rng.below(4));
    m.call("qdSetText", {S(randomText(rng, 12))});  // laid out with that tab width
    std::string where = "sequence " + std::to_string(seq) + " (buffer " + std::to_string(buffSize) +
                        ", lines " + std::to_string(maxLines) + ", width " + std::to_string(right) + ")";
    expectSound(*m, where + " at creation");
    for (int step = 0; step < kStepsPerSequence; ++step) {
      std::string before = shown(textOf(*m));
      std::string what = randomStep(rng, m);
      std::string fault = memoCheck(*m);
      if (fault.empty() && !screenIsCurrent(m, bottom, right)) fault = "the window shows stale rows";
      if (!fault.empty() || qadrel::runtime::totalLocks() != 0) {
        ADD_FAILURE() << where << " step " << step << " " << what << ": " << fault
                      << "\n  text before: " << before << "\n  text after:  " << shown(textOf(*m))
                      << "\n  cursor " << m->nCursorPos << ", locks " << qadrel::runtime::totalLocks();
        return;
      }
    }
  }
}

}  // namespace
