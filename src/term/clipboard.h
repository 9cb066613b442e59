// Text between the editor and the system clipboard: what a copy sends to the
// terminal (OSC 52 carries UTF-8 in base64) and what a paste brings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "term/codepage.h"

namespace qadrel::term {

// The base64 form of bytes (RFC 4648, with '=' padding).
std::string base64(std::string_view bytes);
// The clipboard's form of a memo's text in page: UTF-8, every CR LF an LF.
std::string clipboardText(std::string_view text, CodePage page);
// The code-page form of text pasted into the terminal (UTF-8; ill-formed
// bytes count as characters the page cannot hold): those become '?', and
// missing counts them. Line ends stay as they came.
std::string pastedInPage(std::string_view utf8, CodePage page, size_t& missing);

}  // namespace qadrel::term
