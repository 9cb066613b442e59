/*
 * Turns a file's bytes into memo text and memo text back into file bytes, and keeps enough about
 * the file to notice outside changes. Loading resolves the target, reads the bytes within a limit,
 * decodes them, then normalises line ends; what it learns on the way (UTF-8, byte-order mark,
 * line-end style) goes into the Document and steers the way back. The stamp and hash recorded by
 * loading are what the change check compares against, and a successful save renews both. Saving
 * takes finished file bytes, so the memo's text has to be converted first.
 */
#include "cli/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qadrel::cli {

namespace {

constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr uint8_t kSoftReturn = 141;  // a memo drops this byte: text holding it cannot round-trip
constexpr uint8_t kSubstitute = '?';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

constexpr int kMostLinks = 40;  // symbolic links followed, as the kernel does
constexpr size_t kReadChunk = 65536;

// Reads from fd until its end or limit + 1 bytes; false on a read error.
bool readAtMost(int fd, size_t limit, std::string& bytes) {
  bytes.clear();
  char chunk[kReadChunk];
  while (bytes.size() <= limit) {
    // Asking for one byte past the limit is what reveals an oversized file. With limit 10 and 10
    // bytes read, want is 1: getting that byte makes 11 and ends the loop, while end of file
    // leaves 10.
    size_t want = std::min(sizeof chunk, limit + 1 - bytes.size());
    ssize_t n = read(fd, chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

std::string tooLarge(const std::string& path, uint64_t size) {
  return path + " is too large for a memo: " + std::to_string(size) + " bytes, at most " +
         std::to_string(kMemoCapacity);
}

// Turns the file's bytes into code-page text; counts what the page cannot
// hold (missing) and the bytes a memo cannot hold (dropped), both shown as '?'.
std::string decodeFile(std::string_view bytes, term::CodePage page, Document& doc, size_t& missing,
                       size_t& dropped) {
  missing = dropped = 0;
  std::string_view body = bytes;
  // The mark counts only when everything is valid UTF-8; otherwise its three bytes stay in the
  // text as code-page characters.
  doc.bom = body.substr(0, kByteOrderMark.size()) == kByteOrderMark && term::isUtf8(body);
  if (doc.bom) body.remove_prefix(kByteOrderMark.size());
  doc.utf8 = term::isUtf8(body);
  std::string text = doc.utf8 ? term::fromUtf8(body, page, kSubstitute, &missing) : std::string(body);
  // Runs after transcoding, so a UTF-8 character that the page maps to byte 141 is caught as well
  // as a raw one.
  for (char& c : text) {
    if (static_cast<uint8_t>(c) == kSoftReturn) {
      c = kSubstitute;
      ++dropped;
    }
  }
  return text;
}

std::string characters(size_t n) {
  return std::to_string(n) + (n == 1 ? " character is" : " characters are");
}

// Why the document must not be written, or "".
std::string readOnlyReason(const std::string& path, term::CodePage page, size_t missing, size_t dropped) {
  if (missing > 0) return characters(missing) + " not in code page " + term::codePageName(page);
  if (dropped > 0) return characters(dropped) + " of byte 141, which a memo cannot hold";
  return notWritable(path);
}

}  // namespace

std::string memoForm(std::string_view text, LineEnds& style, bool& mixed) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  size_t lf = 0, crlf = 0, cr = 0;
  LineEnds first = LineEnds::kLF;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != kCR && c != kLF) {
      out.push_back(c);
      continue;
    }
    bool pair = c == kCR && i + 1 < text.size() && text[i + 1] == kLF;
    size_t& count = pair ? crlf : c == kLF ? lf : cr;
    // Must come before the count goes up: the sum is zero only at the first line end.
    if (lf + crlf + cr == 0) first = pair ? LineEnds::kCRLF : c == kLF ? LineEnds::kLF : LineEnds::kCR;
    ++count;
    if (pair) ++i;
    out += "\r\n";
  }
  // The kind there is most of; a tie goes to the kind that came first.
  size_t most = std::max({lf, crlf, cr});
  // Without line ends all three counts equal most (0), so kinds is 3 and the style falls back to
  // first, still LF. With two LF and two CR LF, kinds is 2 and the earlier one wins.
  int kinds = (lf == most) + (crlf == most) + (cr == most);
  if (kinds > 1) {
    style = first;
  } else {
    style = crlf == most ? LineEnds::kCRLF : cr == most ? LineEnds::kCR : LineEnds::kLF;
  }
  mixed = (lf != 0) + (crlf != 0) + (cr != 0) > 1;
  return out;
}

std::string targetOf(const std::string& path) {
  char resolved[PATH_MAX];
  std::string file = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    // Succeeds as soon as the file exists, however many links lead there. The rest of the loop
    // follows one link by hand, for a chain whose end does not exist yet.
    if (realpath(file.c_str(), resolved) != nullptr) return resolved;
    char link[PATH_MAX];
    // readlink adds no terminating null, so one byte is held back for it.
    ssize_t n = readlink(file.c_str(), link, sizeof link - 1);
    if (n < 0) break;
    link[n] = '\0';
    // A relative link is read from the folder that holds the link, not from the working directory.
    file = link[0] == '/' ? std::string(link) : folderOf(file) + "/" + link;
  }
  if (realpath(folderOf(file).c_str(), resolved) == nullptr) return file;
  std::string base(resolved);
  // A file in the root folder would otherwise come out as "//name".
  return (base == "/" ? "" : base) + "/" + nameOf(file);
}

uint64_t textHash(std::string_view bytes) {
  uint64_t hash = kFnvOffset;
  for (char c : bytes) {
    // Without the cast, a byte above 127 could be sign-extended where char is signed and flip the
    // hash's upper bits too.
    hash ^= static_cast<uint8_t>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

bool readSmallFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
  bytes.clear();
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = systemError("cannot read " + path);
    return false;
  }
  struct stat info;
  bool ok = false;
  // Checking the open descriptor, not the path, ensures that the file examined is the one read.
  if (fstat(fd, &info) != 0) {
    error = systemError("cannot read " + path);
  } else if (!S_ISREG(info.st_mode)) {
    error = path + " is not a regular file";
  } else if (static_cast<uint64_t>(info.st_size) > limit) {
    error = tooLarge(path, static_cast<uint64_t>(info.st_size));
  } else if (!readAtMost(fd, limit, bytes)) {
    error = systemError("cannot read " + path);
  } else if (bytes.size() > limit) {
    error = tooLarge(path, bytes.size());
  } else {
    ok = true;
  }
  close(fd);
  if (!ok) bytes.clear();
  return ok;
}

bool loadDocument(const std::string& path, term::CodePage page, Document& doc, std::string& text,
                  std::string& error) {
  doc = Document{};
  doc.path = path;
  doc.target = targetOf(path);
  text.clear();
  removeStaleTemps(folderOf(doc.target), nameOf(doc.target));
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    // doc keeps its defaults here, with exists false and no stamp taken, and text is empty.
    if (errno == ENOENT) return true;  // a new file
    error = systemError("cannot open " + path);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = path + " is not a regular file";
    return false;
  }
  std::string bytes;
  // The stamp comes first: a change while the file is read shows at saving.
  doc.disk = fileStamp(path);
  if (!readSmallFile(path, kMaxFileBytes, bytes, error)) return false;
  doc.exists = true;
  doc.diskHash = textHash(bytes);
  size_t missing, dropped;
  std::string decoded = decodeFile(bytes, page, doc, missing, dropped);
  text = memoForm(decoded, doc.ends, doc.mixedEnds);
  // Only the converted text tells whether it fits: 40000 bare LFs are 40000 bytes on disk but
  // 80000 here. doc and text are already filled at this point, so callers must go by the return
  // value.
  if (text.size() > kMemoCapacity) {
    error = path + " is too large for a memo: " + std::to_string(text.size()) +
            " bytes with CR LF line ends, at most " + std::to_string(kMemoCapacity);
    return false;
  }
  doc.readOnly = readOnlyReason(path, page, missing, dropped);
  return true;
}

std::string fileBytes(const Document& doc, term::CodePage page, std::string_view text) {
  std::string_view end = doc.ends == LineEnds::kCRLF ? "\r\n" : doc.ends == LineEnds::kCR ? "\r" : "\n";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == kCR || c == kLF) {
      // Skips the LF of a pair so that CR LF yields one line end, not two.
      if (c == kCR && i + 1 < text.size() && text[i + 1] == kLF) ++i;
      out += end;
    } else {
      out.push_back(c);
    }
  }
  if (!doc.utf8) return out;
  std::string utf8 = doc.bom ? std::string(kByteOrderMark) : std::string();
  return utf8 + term::toUtf8(out, page);
}

bool changedOnDisk(const Document& doc) {
  FileStamp now = fileStamp(doc.target);
  // With no file at the last record, one present now is a change; a file missing now is not,
  // whatever was there before.
  if (!doc.disk.present || !now.present) return now.present;
  // The bytes decide, even when the stamp is the same: a rewrite in place
  // that puts the old time back keeps the size, the inode and the time.
  std::string bytes, error;
  // A file that can no longer be read, or has outgrown the limit, counts as changed.
  return !readSmallFile(doc.target, kMaxFileBytes, bytes, error) || textHash(bytes) != doc.diskHash;
}

bool saveDocument(Document& doc, std::string_view bytes, unsigned newMode, const std::string& spareBackup,
                  std::string& error) {
  FileStamp stamp;
  // On failure doc keeps its old stamp and hash, so later change checks still compare with the
  // last good read or write.
  if (!replaceFile(doc.target, bytes, newMode, spareBackup, stamp, error)) return false;
  doc.exists = true;
  doc.disk = stamp;
  doc.diskHash = textHash(bytes);
  return true;
}

std::string displayName(std::string_view path, term::CodePage page) {
  // A name that is not UTF-8 is passed on byte for byte, with no substitution.
  if (!term::isUtf8(path)) return std::string(path);
  return term::fromUtf8(path, page, kSubstitute, nullptr);
}

}  // namespace qadrel::cli
