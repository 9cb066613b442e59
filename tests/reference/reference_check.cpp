// Keeps the reference manual in step with the code:
//
//   reference_check [--hbrun] REFERENCE.md QADREL_BINARY [QADREL.CH]
//
// - every operation of the operation table has an entry (a "### name"
//   heading whose name, upper-cased and cut to ten characters, is the
//   operation's symbol), and so has every built-in of the script runner;
// - an entry's syntax line ("    name(<nArg>, [<lOpt>]) --> result") agrees
//   with the operation's argument template: as many arguments, the same ones
//   optional, the same types (the type prefix n c l d a, x for any); a
//   built-in's syntax line is the one the runner's help prints;
// - every operation entry has an example, a ```prg block followed by an
//   ```output block, and every example gives exactly that output on
//   standard output, with status 0, when `QADREL_BINARY run` runs it (with
//   --hbrun, when QADREL_BINARY is qadrel-hbrun and runs it on Harbour);
// - with QADREL.CH, the table of the section "Constants of qadrel.ch" names
//   every constant the header defines, each with its value, and no other.
//
// Prints each disagreement as "FILE:LINE: message" and exits 1 when there is
// one, 0 when there is none, 2 on a wrong command line or an unreadable file.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/builtins.h"
#include "host/frame.h"
#include "qadrel/qadrel.h"

namespace {

struct Example {
  size_t line = 0;     // where the ```prg block starts
  std::string script;  // the block's lines
  std::string output;  // the ```output block's lines; unset when none follows
  bool hasOutput = false;
};

struct Entry {
  std::string name;       // the heading as written
  size_t line = 0;        // the heading's line
  std::string syntax;     // the syntax line without its indent; "" when none
  size_t syntaxLine = 0;  // its line
  std::vector<Example> examples;
};

struct Argument {
  std::set<char> types;  // template letters: C N L D A, '?' for any
  bool optional = false;
};

int gFailures = 0;
std::string gFile;
bool gHbrun = false;  // examples run as `qadrel-hbrun FILE`, not `qadrel run FILE`

void fail(size_t line, const std::string& message) {
  std::printf("%s:%zu: %s\n", gFile.c_str(), line, message.c_str());
  ++gFailures;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The entries of the manual: each "### " heading with the lines up to the next heading.
std::vector<Entry> readEntries(std::istream& in) {
  std::vector<Entry> entries;
  std::string text;
  size_t number = 0;
  Example* open = nullptr;  // the example whose block is being read
  std::string* into = nullptr;
  while (std::getline(in, text)) {
    ++number;
    if (into != nullptr) {
      if (text == "```") {
        into = nullptr;
      } else {
        *into += text + "\n";
      }
      continue;
    }
    if (startsWith(text, "#")) {
      open = nullptr;
      if (startsWith(text, "### ")) entries.push_back({text.substr(4), number, "", 0, {}});
      continue;
    }
    if (entries.empty()) continue;
    Entry& entry = entries.back();
    if (text == "```prg") {
      entry.examples.push_back({number, "", "", false});
      open = &entry.examples.back();
      into = &open->script;
    } else if (text == "```output" && open != nullptr && !open->hasOutput) {
      open->hasOutput = true;
      into = &open->output;
    } else if (startsWith(text, "    ") && entry.syntax.empty() &&
               startsWith(text.substr(4), entry.name + "(")) {
      entry.syntax = text.substr(4);
      entry.syntaxLine = number;
    }
  }
  return entries;
}

// The arguments of a syntax line: "<nA>, [<cB>], <cC>|<aD>" between the parentheses.
bool parseArguments(const std::string& syntax, std::vector<Argument>& args) {
  size_t open = syntax.find('(');
  size_t close = syntax.find(')', open);
  if (open == std::string::npos || close == std::string::npos) return false;
  std::string inside = syntax.substr(open + 1, close - open - 1);
  if (inside.empty()) return true;
  std::stringstream items(inside);
  std::string item;
  while (std::getline(items, item, ',')) {
    while (!item.empty() && item.front() == ' ') item.erase(0, 1);
    Argument arg;
    if (!item.empty() && item.front() == '[') {
      if (item.back() != ']') return false;
      arg.optional = true;
      item = item.substr(1, item.size() - 2);
    }
    std::stringstream choices(item);
    std::string choice;
    while (std::getline(choices, choice, '|')) {
      if (choice.size() < 3 || choice.front() != '<' || choice.back() != '>') return false;
      static const std::map<char, char> kPrefixes = {{'n', 'N'}, {'c', 'C'}, {'l', 'L'},
                                                     {'d', 'D'}, {'a', 'A'}, {'x', '?'}};
      auto type = kPrefixes.find(choice[1]);
      if (type == kPrefixes.end()) return false;
      arg.types.insert(type->second);
    }
    args.push_back(arg);
  }
  return true;
}

// The arguments a template asks for, as the application sees them. Two
// operations differ from their template: the create operation's host wrapper
// supplies the colour setting when the ninth is left out, so it is optional;
// the end-mark setter reads a second argument beyond its template "N", a
// string or a number told apart by its type.
std::vector<Argument> templateArguments(const HostOperation& op) {
  std::vector<Argument> args;
  std::stringstream patterns(op.pattern);
  std::string pattern;
  while (std::getline(patterns, pattern, ',')) {
    Argument arg;
    for (char c : pattern) {
      if (c == '.') {
        arg.optional = true;
      } else {
        arg.types.insert(c);
      }
    }
    args.push_back(arg);
  }
  if (std::string(op.symbol) == "QDCREATE" && args.size() == 9) args[8].optional = true;
  if (std::string(op.symbol) == "QDSETEOFMA" && args.size() == 1) args.push_back({{'C', 'N'}, true});
  return args;
}

std::string describe(const std::vector<Argument>& args) {
  std::string out;
  for (const Argument& arg : args) {
    if (!out.empty()) out += ",";
    if (arg.optional) out += ".";
    for (char c : arg.types) out += c;
  }
  return "\"" + out + "\"";
}

void checkOperationSyntax(const Entry& entry, const HostOperation& op) {
  std::vector<Argument> written;
  if (!parseArguments(entry.syntax, written)) {
    fail(entry.syntaxLine, "cannot read the arguments of " + entry.name);
    return;
  }
  std::vector<Argument> wanted = templateArguments(op);
  bool same = written.size() == wanted.size();
  for (size_t i = 0; same && i < written.size(); ++i) {
    same = written[i].optional == wanted[i].optional && written[i].types == wanted[i].types;
  }
  if (!same) {
    fail(entry.syntaxLine,
         entry.name + " takes " + describe(wanted) + " but the entry gives " + describe(written));
  }
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the example in a folder of its own and compares its standard output.
void checkExample(const Entry& entry, const Example& example, const std::string& binary,
                  const std::filesystem::path& work) {
  if (!example.hasOutput) {
    fail(example.line, "the example of " + entry.name + " has no ```output block after it");
    return;
  }
  std::filesystem::path folder = work / ("example" + std::to_string(example.line));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "example.prg", std::ios::binary) << example.script;
  std::string command = "cd '" + folder.string() + "' && '" + binary + "'" + (gHbrun ? "" : " run") +
                        " example.prg >stdout.txt 2>stderr.txt </dev/null";
  int status = std::system(command.c_str());
  int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string actual = readFile(folder / "stdout.txt");
  if (exitCode != 0) {
    fail(example.line, "the example of " + entry.name + " ended with status " + std::to_string(exitCode) +
                           ": " + readFile(folder / "stderr.txt"));
  } else if (actual != example.output) {
    fail(example.line,
         "the example of " + entry.name + " prints\n" + actual + "instead of\n" + example.output);
  }
}

// Reads "| `NAME` | value | ..." rows of the constants section.
std::map<std::string, std::string> documentedConstants(const std::string& path,
                                                       std::map<std::string, size_t>& lines) {
  std::map<std::string, std::string> constants;
  std::ifstream in(path);
  std::string text;
  size_t number = 0;
  bool inside = false;
  while (std::getline(in, text)) {
    ++number;
    if (startsWith(text, "## ")) inside = text == "## Constants of qadrel.ch";
    if (!inside || !startsWith(text, "| `")) continue;
    size_t nameEnd = text.find('`', 3);
    size_t valueEnd = text.find(" |", nameEnd + 4);
    if (nameEnd == std::string::npos || valueEnd == std::string::npos) continue;
    std::string name = text.substr(3, nameEnd - 3);
    constants[name] = text.substr(nameEnd + 4, valueEnd - nameEnd - 4);
    lines[name] = number;
  }
  return constants;
}

// Reads "#define NAME VALUE" lines of the header; the value ends at a blank.
std::map<std::string, std::string> definedConstants(const std::string& path) {
  std::map<std::string, std::string> constants;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    std::stringstream words(text);
    std::string directive, name, value;
    words >> directive >> name >> value;
    if (directive == "#define" && !value.empty()) constants[name] = value;
  }
  return constants;
}

void checkConstants(const std::string& header) {
  std::map<std::string, size_t> lines;
  std::map<std::string, std::string> documented = documentedConstants(gFile, lines);
  std::map<std::string, std::string> defined = definedConstants(header);
  if (defined.empty()) fail(0, "no constants read from " + header);
  for (const auto& [name, value] : defined) {
    auto found = documented.find(name);
    if (found == documented.end()) {
      fail(0, "no entry for the constant " + name);
    } else if (found->second != value) {
      fail(lines[name], name + " is " + value + " in the header, " + found->second + " here");
    }
  }
  for (const auto& [name, value] : documented) {
    if (!defined.count(name)) fail(lines[name], name + " is not defined in the header");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--hbrun") {
    gHbrun = true;
    --argc;
    ++argv;
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: reference_check [--hbrun] REFERENCE.md QADREL_BINARY [QADREL.CH]\n");
    return 2;
  }
  gFile = argv[1];
  std::ifstream in(gFile);
  if (!in) {
    std::fprintf(stderr, "reference_check: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string binary = std::filesystem::absolute(argv[2]).string();
  std::vector<Entry> entries = readEntries(in);
  std::filesystem::path work = std::filesystem::temp_directory_path() /
                               ("reference_check." + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(work);

  std::set<std::string> documented;
  for (const Entry& entry : entries) {
    std::string symbol = qadrel::symbolOf(entry.name);
    const HostOperation* op = findOperation(symbol.c_str());
    const qadrel::cli::BuiltinInfo* builtin = qadrel::cli::findBuiltin(symbol);
    bool looksLikeOperation = startsWith(symbol, "QD");
    if (op == nullptr && builtin == nullptr) {
      if (looksLikeOperation) fail(entry.line, entry.name + " is not an operation of the library");
      continue;
    }
    if (!documented.insert(symbol).second) fail(entry.line, "a second entry for " + entry.name);
    if (entry.syntax.empty()) {
      fail(entry.line, entry.name + " has no syntax line (\"    " + entry.name + "(...) --> result\")");
      continue;
    }
    if (entry.syntax.find(" --> ") == std::string::npos) {
      fail(entry.syntaxLine, "the syntax line of " + entry.name + " gives no result (\" --> ...\")");
    }
    if (op != nullptr) {
      checkOperationSyntax(entry, *op);
      if (entry.examples.empty()) fail(entry.line, entry.name + " has no example");
    } else if (entry.syntax != builtin->syntax) {
      fail(entry.syntaxLine,
           "the runner gives " + entry.name + " the syntax " + std::string(builtin->syntax));
    }
    for (const Example& example : entry.examples) checkExample(entry, example, binary, work);
  }
  for (int i = 0; i < kHostOperationCount; ++i) {
    if (!documented.count(kHostOperations[i].symbol)) {
      fail(0, std::string("no entry for the operation ") + kHostOperations[i].symbol);
    }
  }
  for (const qadrel::cli::BuiltinInfo& builtin : qadrel::cli::builtins()) {
    if (!documented.count(std::string(builtin.symbol))) {
      fail(0, "no entry for the built-in " + std::string(builtin.name));
    }
  }
  if (argc == 4) checkConstants(argv[3]);
  std::filesystem::remove_all(work);
  if (gFailures > 0) std::printf("%d disagreement(s)\n", gFailures);
  return gFailures > 0 ? 1 : 0;
}
