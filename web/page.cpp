// What the page's script reaches of the module: `qadrel run` through main(),
// the screen's cells and cursor, the code pages' glyphs, and the live memo.
// Every function is called from JavaScript by its C name.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qadrel/qadrel.h"
#include "term/codepage.h"
#include "web/live.h"

namespace {

constexpr size_t kCellBytes = 9;  // the character, then the colour's eight bytes

std::vector<uint8_t> gCells;
std::string gText;  // the last text handed out

qadrel::term::CodePage pageOf(int number) {
  qadrel::term::CodePage page = qadrel::term::CodePage::k437;
  qadrel::term::parseCodePage(std::to_string(number), page);
  return page;
}

const char* handOut(std::string text) {
  gText = std::move(text);
  return gText.c_str();
}

}  // namespace

extern "C" {

// The screen's cells, row by row, kCellBytes each; valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* qadrelScreen() {
  int rows = qadrel::screenRows(), cols = qadrel::screenCols();
  gCells.assign(static_cast<size_t>(rows * cols) * kCellBytes, 0);
  uint8_t* out = gCells.data();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      qadrel::Cell cell = qadrel::screenCell(r, c);
      *out++ = cell.ch;
      for (uint8_t b : cell.colour) *out++ = b;
    }
  }
  return gCells.data();
}

EMSCRIPTEN_KEEPALIVE int qadrelScreenRows() { return qadrel::screenRows(); }
EMSCRIPTEN_KEEPALIVE int qadrelScreenCols() { return qadrel::screenCols(); }
EMSCRIPTEN_KEEPALIVE int qadrelCursorRow() { return qadrel::cursorRow(); }
EMSCRIPTEN_KEEPALIVE int qadrelCursorCol() { return qadrel::cursorCol(); }
EMSCRIPTEN_KEEPALIVE int qadrelCursorShape() { return qadrel::cursorShape(); }

// The Unicode character drawn for byte in code page 437, 850 or 1252.
EMSCRIPTEN_KEEPALIVE uint32_t qadrelGlyph(int page, int byte) {
  return qadrel::term::glyphOf(pageOf(page), static_cast<uint8_t>(byte));
}

// Ends the run's output: what the standard streams still hold goes out.
EMSCRIPTEN_KEEPALIVE void qadrelFlush() { std::fflush(nullptr); }

// The live memo (web/live.h); text is UTF-8, converted to the code page.
EMSCRIPTEN_KEEPALIVE void qadrelLiveStart(int page, const char* text) {
  qadrel::term::CodePage codePage = pageOf(page);
  qadrel::web::liveStart(codePage, qadrel::term::fromUtf8(text, codePage, '?', nullptr));
}
EMSCRIPTEN_KEEPALIVE int qadrelLiveKey(const char* name, int mods) {
  return qadrel::web::liveKey(name, static_cast<uint8_t>(mods)) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* qadrelLiveStatus() { return handOut(qadrel::web::liveStatus()); }
EMSCRIPTEN_KEEPALIVE const char* qadrelLiveScript() { return handOut(qadrel::web::liveScript()); }

}  // extern "C"
