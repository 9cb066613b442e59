// Find and replace in the editor's text (the dialog and find again are
// declared with the other dialogs in cli/session.h).
#pragma once

#include <cstddef>
#include <string_view>

namespace qadrel::cli {

// Whether pattern occurs in text at byte offset at, compared as the library's
// search compares: byte for byte, or with A to Z taken as a to z when
// matchCase is off (no other byte is folded). False for an empty pattern.
bool matchesAt(std::string_view text, size_t at, std::string_view pattern, bool matchCase);

}  // namespace qadrel::cli
