// `qadrel run` on node: the runner alone, as the tests of a web build run it.
//
//   node qadrel_node.js run FILE | - | --help
#include <cstdio>
#include <cstring>

#include "cli/runfile.h"
#include "cli/script.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "run") != 0) {
    std::fputs("usage: qadrel run FILE | - | --help\n", stderr);
    return qadrel::cli::kStatusScriptError;
  }
  return qadrel::cli::runCommand(argv[2]);
}
