/*
 * A copy folds CR LF to LF and turns page bytes into UTF-8, base64 is a separate step over raw
 * bytes, and a paste goes back through fromUtf8.
 */
#include "term/clipboard.h"

#include <algorithm>
#include <cstdint>

namespace qadrel::term {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kUnknown = '?';

}  // namespace

std::string base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    // The cast keeps a byte above 127 from sign-extending over the group; absent bytes count as
    // zero.
    for (size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    // n bytes give n + 1 letters, so "M" (0x4D) alone becomes "TQ==".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

std::string clipboardText(std::string_view text, CodePage page) {
  std::string lf;
  lf.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR with no LF after it stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return toUtf8(lf, page);
}

std::string pastedInPage(std::string_view utf8, CodePage page, size_t& missing) {
  return fromUtf8(utf8, page, kUnknown, &missing);
}

}  // namespace qadrel::term
