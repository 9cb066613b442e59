#include "cli/runfile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/script.h"

namespace qadrel::cli {

namespace {

// Reads all of stream into text; false on a read error.
bool readAll(std::FILE* stream, std::string& text) {
  char chunk[8192];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) text.append(chunk, got);
  return std::ferror(stream) == 0;
}

}  // namespace

int runCommand(const char* operand) {
  if (std::strcmp(operand, "--help") == 0) {
    std::fputs(languageHelp().c_str(), stdout);
    return kStatusOk;
  }
  std::string text;
  bool fromStdin = std::strcmp(operand, "-") == 0;
  errno = 0;
  std::FILE* stream = fromStdin ? stdin : std::fopen(operand, "rb");
  bool ok = stream != nullptr && readAll(stream, text);
  int error = errno != 0 ? errno : EIO;  // why it failed, before closing can change it
  if (stream != nullptr && !fromStdin) std::fclose(stream);
  if (!ok) {
    std::fprintf(stderr, "qadrel: cannot read %s: %s\n", operand, std::strerror(error));
    return kStatusScriptError;
  }
  // A write beyond a file-size limit fails (MemoWrit gives .F.) instead of
  // ending the run with SIGXFSZ.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return runScript(text, operand);
}

}  // namespace qadrel::cli
