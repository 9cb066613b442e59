// The file the editor works on: reading it into a memo's form (bytes of the
// code page, every line end CR LF) and writing the memo's text back in the
// file's own form (its line ends, UTF-8 when it was UTF-8, its byte-order
// mark), without losing the file or another's changes to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/filewrite.h"
#include "term/codepage.h"

namespace qadrel::cli {

constexpr size_t kMemoCapacity = 65500;  // the largest text a memo holds, in bytes
// The largest file whose memo form can fit: a UTF-8 character of 4 bytes
// becomes one byte, and a byte-order mark goes. Larger files are refused
// from their size, unread.
constexpr size_t kMaxFileBytes = 4 * kMemoCapacity + 3;

enum class LineEnds : uint8_t { kLF, kCRLF, kCR };  // kCR: lone CRs, as old Macintosh files have

struct Document {
  std::string path;     // the file as named; empty for the scratch memo
  std::string target;   // where saving writes: the file with symbolic links resolved
  bool exists = false;  // the file was there when it was loaded or saved
  bool utf8 = true;     // the file is UTF-8: transcoded on loading and on saving
  bool bom = false;     // it starts with a UTF-8 byte-order mark, kept on saving
  LineEnds ends = LineEnds::kLF;
  bool mixedEnds = false;  // it had line ends of more than one kind
  std::string readOnly;    // why it must never be written; empty when it may be
  FileStamp disk;          // the file on disk when it was last read or written
  uint64_t diskHash = 0;   // the hash of the bytes read or written then
};

// The 64-bit FNV-1a hash of bytes.
uint64_t textHash(std::string_view bytes);

// Reads the regular file at path whole into bytes when it holds at most limit
// bytes, without waiting on a FIFO or a device and without reading more than
// limit + 1 bytes of a file that grows. False with a message in error (which
// names the size of a file too large) otherwise.
bool readSmallFile(const std::string& path, size_t limit, std::string& bytes, std::string& error);

// Loads the file at path into doc and text (the memo's form). A file that does
// not exist gives an empty new document. Temporary files that earlier runs
// left for the file are removed (see removeStaleTemps). Returns false with a message in error
// when the file cannot be read or its memo form exceeds kMemoCapacity.
bool loadDocument(const std::string& path, term::CodePage page, Document& doc, std::string& text,
                  std::string& error);

// Where saving path writes: the file a symbolic link leads to (even one not
// there yet), as an absolute path; for a new file, its folder resolved and
// its name.
std::string targetOf(const std::string& path);

// The memo form of file text: every line end (LF, CR LF or a lone CR) becomes
// CR LF. Sets style to the kind the text has most of (LF when it has none) and
// mixed when it has more than one kind.
std::string memoForm(std::string_view text, LineEnds& style, bool& mixed);

// The bytes of the file that holds the memo's text: line ends in the
// document's style, UTF-8 with its byte-order mark when the document is UTF-8.
std::string fileBytes(const Document& doc, term::CodePage page, std::string_view text);

// Whether the file at doc.target is no longer the one last read or written:
// made since (when there was none), or of other bytes. A file that is gone
// has not changed: saving makes it again.
bool changedOnDisk(const Document& doc);

// Saves bytes to doc.target with replaceFile (a new file gets newMode less
// the umask; see replaceFile for spareBackup) and
// brings doc's record of the disk up to date. False with the reason in error.
bool saveDocument(Document& doc, std::string_view bytes, unsigned newMode, const std::string& spareBackup,
                  std::string& error);

// The name shown for path: its UTF-8 in the code page, '?' for what it cannot hold.
std::string displayName(std::string_view path, term::CodePage page);

}  // namespace qadrel::cli
