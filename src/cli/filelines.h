// The file's lines in a memo's text: the lines its hard line ends (CR LF)
// make, as the file has them, whatever the window's word wrap makes of them.
#pragma once

#include <cstddef>
#include <string_view>

namespace qadrel::cli {

// The file line (from 1) that holds byte offset at of text (an offset past the
// end counts as on the last line).
size_t fileLineAt(std::string_view text, size_t at);
// How many file lines text has: one more than its line ends (a text that ends
// in a line end has an empty last line, where the cursor can go).
size_t fileLineCount(std::string_view text);
// The byte offset where file line line (from 1) starts; the last line's start
// for a line beyond it, 0 for line 0.
size_t fileLineStart(std::string_view text, size_t line);
// The column (from 1) of byte offset at in its file line, as if the line were
// not wrapped: each byte one column, a TAB up to the next stop of tabWidth
// columns (stops at tabWidth - 1, 2 * tabWidth - 1, ..., as the memo draws them).
size_t fileColumnAt(std::string_view text, size_t at, int tabWidth);

}  // namespace qadrel::cli
