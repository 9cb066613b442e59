// The runner's cap on string values holds for literals written in a script
// as it does for strings a script builds: a literal of the cap's length is
// taken whole, one byte more is "string too long" at the literal's column,
// and the line it stands on has no effect.
#include <gtest/gtest.h>

#include <string>

#include "cli/script.h"

namespace qadrel::cli {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome runLines(const std::string& script) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = runScript(script, "limits.prg");
  Outcome r{status, testing::internal::GetCapturedStdout(), ""};
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

TEST(ScriptLimits, StringLiteralsAreHeldToTheCap) {
  struct Case {
    const char* what;
    size_t length;  // of the literal
    char quote;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"a literal of the cap's length", kMaxStringLength, '"', kStatusOk, "1048576\n1048576\n", ""},
      {"one byte more", kMaxStringLength + 1, '"', kStatusScriptError, "",
       "limits.prg(1:6): string too long\n"},
      {"in single quotes", kMaxStringLength + 1, '\'', kStatusScriptError, "",
       "limits.prg(1:6): string too long\n"},
      {"twenty times the cap", 20 * kMaxStringLength, '"', kStatusScriptError, "",
       "limits.prg(1:6): string too long\n"},
  };
  for (const Case& c : cases) {
    const std::string script = "x := " + std::string(1, c.quote) + std::string(c.length, 'a') +
                               std::string(1, c.quote) + "\n? Len(x)\n? Len(SubStr(x, 1))\n";
    const Outcome r = runLines(script);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

}  // namespace
}  // namespace qadrel::cli
