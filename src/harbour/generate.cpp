// qadrel_hbgen: writes the Harbour functions of the operation table.
//
//   qadrel_hbgen WRAPPERS.prg OUT.cpp
//
// Every row of kHostOperations becomes a Harbour function under its full
// name upper-cased and, where that is longer, under its ten-character
// symbol, all entered in Harbour's dynamic symbol table. A name that
// WRAPPERS.prg defines as a FUNCTION (a wrapper written in Harbour) is given
// to that wrapper; the row's own function is then called QADREL_ + symbol,
// for the wrapper to call. Exits 1 when a file cannot be read or written.
#include <cctype>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/frame.h"

namespace {

constexpr const char* kRawPrefix = "QADREL_";

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The upper-cased names of the FUNCTIONs a PRG file defines.
std::set<std::string> functionsOf(const std::string& prg) {
  static const std::regex kFunction(R"(^[ \t]*FUNCTION[ \t]+([A-Za-z_][A-Za-z0-9_]*))",
                                    std::regex::icase | std::regex::multiline);
  std::set<std::string> names;
  for (std::sregex_iterator it(prg.begin(), prg.end(), kFunction), end; it != end; ++it) {
    names.insert(upperCase((*it)[1].str()));
  }
  return names;
}

struct Binding {
  std::string function;  // Harbour function name
  int row;               // index into kHostOperations
};

// The Harbour functions of every row, in table order.
std::vector<Binding> bindings(const std::set<std::string>& wrapped) {
  std::vector<Binding> out;
  for (int i = 0; i < kHostOperationCount; ++i) {
    const HostOperation& op = kHostOperations[i];
    std::string full = upperCase(op.name != nullptr ? op.name : op.symbol);
    std::vector<std::string> names{full};
    if (full != op.symbol) names.emplace_back(op.symbol);
    bool anyWrapped = false;
    for (const std::string& name : names) {
      if (wrapped.count(name) != 0) {
        anyWrapped = true;
      } else {
        out.push_back({name, i});
      }
    }
    if (anyWrapped) out.push_back({kRawPrefix + std::string(op.symbol), i});
  }
  return out;
}

std::string source(const std::vector<Binding>& all) {
  std::ostringstream out;
  out << "// Made by qadrel_hbgen from the operation table: one Harbour function per name.\n"
         "#include \"harbour/harbour.h\"\n\n"
         "extern \"C\" {\n#include \"hbvmpub.h\"\n#include \"hbinit.h\"\n}\n\n";
  for (const Binding& b : all) {
    out << "HB_FUNC(" << b.function << ") { harbourCall(kHostOperations[" << b.row << "]); }\n";
  }
  out << "\nHB_INIT_SYMBOLS_BEGIN(hb_vm_SymbolInit_QADREL_OPERATIONS)\n";
  for (size_t i = 0; i < all.size(); ++i) {
    out << "{\"" << all[i].function << "\", {HB_FS_PUBLIC | HB_FS_LOCAL}, {HB_FUNCNAME(" << all[i].function
        << ")}, NULL}" << (i + 1 < all.size() ? "," : "") << "\n";
  }
  out << "HB_INIT_SYMBOLS_EX_END(hb_vm_SymbolInit_QADREL_OPERATIONS, \"qadrel_operations\", 0x0, 0x0003)\n\n"
         "#if defined(HB_PRAGMA_STARTUP)\n"
         "#pragma startup hb_vm_SymbolInit_QADREL_OPERATIONS\n"
         "#elif defined(HB_DATASEG_STARTUP)\n"
         "#define HB_DATASEG_BODY HB_DATASEG_FUNC(hb_vm_SymbolInit_QADREL_OPERATIONS)\n"
         "#include \"hbiniseg.h\"\n"
         "#endif\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qadrel_hbgen WRAPPERS.prg OUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream prg;
  prg << in.rdbuf();
  if (!in) {
    std::cerr << "qadrel_hbgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string text = source(bindings(functionsOf(prg.str())));
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "qadrel_hbgen: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
