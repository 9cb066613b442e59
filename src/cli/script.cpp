// The script engine: each line is read into tokens, parsed into a statement
// (names resolved) and only then run, so a line with a syntax error or an
// unknown name has no effect at all; the lines before it have run.
//
// Choices of this dialect, kept close to Clipper:
//   - numbers are digits with an optional fraction ("12", "3.5", ".5");
//     "1e3", "0x1F" and "3." are syntax errors, as is a literal beyond the
//     range of a double;
//   - a string literal must end on its line; an unterminated one is a syntax
//     error;
//   - `+` applies to two numbers or two strings, `-` to two numbers, unary
//     `-` and `+` to a number; anything else is "mismatched types"; a sum that
//     overflows a double is "numeric overflow";
//   - variable names are compared in full, without regard to case (called
//     names are cut to ten characters, as the host's symbol table does);
//   - `?` evaluates all its expressions before it prints anything, as QOut()
//     receives its arguments;
//   - values are bounded (kMaxStringLength, kMaxArraySize, kMaxNesting) so that
//     no input can exhaust the process; going beyond is a script error.
#include "cli/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "cli/builtins.h"
#include "cli/valuetext.h"
#include "qadrel/qadrel.h"

namespace qadrel::cli {

namespace {

// ---------------------------------------------------------------- tokens

enum class Tok : uint8_t {
  kEnd,
  kNumber,
  kString,
  kName,
  kTrue,
  kFalse,
  kQuestion,
  kAssign,
  kComma,
  kOpen,
  kClose,
  kOpenBrace,
  kCloseBrace,
  kAt,
  kPlus,
  kMinus,
};

struct Token {
  Tok kind = Tok::kEnd;
  std::string text;   // kName: the name as written; kString: the bytes
  double number = 0;  // kNumber
};

[[noreturn]] void syntaxError() { throw ScriptError("syntax error"); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

struct Lexer {
  std::string_view line;
  size_t at = 0;
};

bool lookingAt(const Lexer& lx, std::string_view s) { return lx.line.substr(lx.at, s.size()) == s; }

Token lexNumber(Lexer& lx) {
  size_t start = lx.at;
  while (lx.at < lx.line.size() && isDigit(lx.line[lx.at])) ++lx.at;
  if (lx.at + 1 < lx.line.size() && lx.line[lx.at] == '.' && isDigit(lx.line[lx.at + 1])) {
    ++lx.at;
    while (lx.at < lx.line.size() && isDigit(lx.line[lx.at])) ++lx.at;
  }
  Token t{Tok::kNumber, {}, 0};
  auto result = std::from_chars(lx.line.data() + start, lx.line.data() + lx.at, t.number);
  if (result.ec != std::errc() || result.ptr != lx.line.data() + lx.at) syntaxError();
  return t;
}

Token lexString(Lexer& lx) {
  char quote = lx.line[lx.at++];
  size_t end = lx.line.find(quote, lx.at);
  if (end == std::string_view::npos) syntaxError();
  Token t{Tok::kString, std::string(lx.line.substr(lx.at, end - lx.at)), 0};
  lx.at = end + 1;
  return t;
}

// A token that starts with '.': a number such as .5, or .T. / .F.
Token lexDot(Lexer& lx) {
  if (lx.at + 1 < lx.line.size() && isDigit(lx.line[lx.at + 1])) return lexNumber(lx);
  if (lx.at + 2 < lx.line.size() && lx.line[lx.at + 2] == '.') {
    char letter = upper(lx.line[lx.at + 1]);
    lx.at += 3;
    if (letter == 'T') return {Tok::kTrue, {}, 0};
    if (letter == 'F') return {Tok::kFalse, {}, 0};
  }
  syntaxError();
}

Token lexPunctuation(Lexer& lx) {
  if (lookingAt(lx, ":=")) {
    lx.at += 2;
    return {Tok::kAssign, {}, 0};
  }
  static constexpr std::string_view kSingles = "?,(){}@+-";
  static constexpr Tok kSingleTokens[] = {Tok::kQuestion, Tok::kComma,     Tok::kOpen,
                                          Tok::kClose,    Tok::kOpenBrace, Tok::kCloseBrace,
                                          Tok::kAt,       Tok::kPlus,      Tok::kMinus};
  size_t which = kSingles.find(lx.line[lx.at]);
  if (which == std::string_view::npos) syntaxError();
  ++lx.at;
  return {kSingleTokens[which], {}, 0};
}

// The tokens of one line, up to a // or && comment; the last is kEnd.
std::vector<Token> tokenize(std::string_view line) {
  Lexer lx{line, 0};
  std::vector<Token> tokens;
  while (true) {
    while (lx.at < line.size() && isBlank(line[lx.at])) ++lx.at;
    if (lx.at >= line.size() || lookingAt(lx, "//") || lookingAt(lx, "&&")) break;
    char c = line[lx.at];
    if (isDigit(c)) {
      tokens.push_back(lexNumber(lx));
    } else if (c == '"' || c == '\'') {
      tokens.push_back(lexString(lx));
    } else if (c == '.') {
      tokens.push_back(lexDot(lx));
    } else if (isNameStart(c)) {
      size_t start = lx.at;
      while (lx.at < line.size() && isNameChar(line[lx.at])) ++lx.at;
      tokens.push_back({Tok::kName, std::string(line.substr(start, lx.at - start)), 0});
    } else {
      tokens.push_back(lexPunctuation(lx));
    }
  }
  tokens.push_back({});
  return tokens;
}

// ---------------------------------------------------------------- syntax

// A line is parsed whole before names are checked, so a syntax error is
// reported before an unknown name on the same line.

enum class ExprKind : uint8_t {
  kLiteral,    // value
  kVariable,   // name
  kReference,  // @name in an argument list
  kCall,       // name (the symbol), builtin, operands = arguments
  kArray,      // operands = elements
  kSigned,     // ops = unary signs, outermost first; operands[0]
  kChain,      // operands joined left to right by ops[i] between i and i + 1
};

struct Expr {
  ExprKind kind = ExprKind::kLiteral;
  Value value;                 // kLiteral
  std::string name;            // kVariable, kReference: upper case; kCall: the symbol
  Builtin builtin = nullptr;   // kCall: null for a library operation
  std::vector<Expr> operands;  // see ExprKind
  std::string ops;             // kSigned, kChain: '+' and '-'
};

enum class StatementKind : uint8_t { kPrint, kAssign, kEvaluate };

struct Statement {
  StatementKind kind = StatementKind::kEvaluate;
  std::string target;       // kAssign: the variable, upper case
  std::vector<Expr> exprs;  // kPrint: the items; otherwise one expression
};

struct Parser {
  const std::vector<Token>& tokens;
  size_t at = 0;
  int depth = 0;             // open parentheses, calls and arrays
  bool unknownName = false;  // a called name is neither a built-in nor an operation
};

const Token& peek(const Parser& p) { return p.tokens[p.at]; }
bool peekIs(const Parser& p, Tok kind) { return peek(p).kind == kind; }

bool accept(Parser& p, Tok kind) {
  if (!peekIs(p, kind)) return false;
  ++p.at;
  return true;
}

void expect(Parser& p, Tok kind) {
  if (!accept(p, kind)) syntaxError();
}

// Enters one level of nesting; the matching leave is the caller's.
void enter(Parser& p) {
  if (++p.depth > kMaxNesting) throw ScriptError("nesting too deep");
}

Expr parseExpr(Parser& p);

Expr literal(Value v) {
  Expr e;
  e.value = std::move(v);
  return e;
}

// One argument: empty (NIL), @name, or an expression.
Expr parseArgument(Parser& p) {
  if (peekIs(p, Tok::kComma) || peekIs(p, Tok::kClose)) return literal(Value::nil());
  if (!accept(p, Tok::kAt)) return parseExpr(p);
  if (!peekIs(p, Tok::kName) || upperCase(peek(p).text) == "NIL") syntaxError();
  Expr e;
  e.kind = ExprKind::kReference;
  e.name = upperCase(p.tokens[p.at++].text);
  return e;
}

// A call of name, after its '(' was read: resolves the name, reads the arguments.
Expr parseCall(Parser& p, const std::string& name) {
  Expr e;
  e.kind = ExprKind::kCall;
  e.name = symbolOf(name);
  e.builtin = findBuiltin(e.name);
  if (e.builtin == nullptr && !isOperation(e.name)) p.unknownName = true;
  enter(p);
  if (!accept(p, Tok::kClose)) {
    do {
      e.operands.push_back(parseArgument(p));
    } while (accept(p, Tok::kComma));
    expect(p, Tok::kClose);
  }
  --p.depth;
  return e;
}

Expr parseArray(Parser& p) {
  Expr e;
  e.kind = ExprKind::kArray;
  enter(p);
  if (!accept(p, Tok::kCloseBrace)) {
    do {
      e.operands.push_back(parseExpr(p));
    } while (accept(p, Tok::kComma));
    expect(p, Tok::kCloseBrace);
  }
  --p.depth;
  return e;
}

Expr parseName(Parser& p) {
  std::string name = p.tokens[p.at++].text;
  if (upperCase(name) == "NIL") return literal(Value::nil());
  if (accept(p, Tok::kOpen)) return parseCall(p, name);
  Expr e;
  e.kind = ExprKind::kVariable;
  e.name = upperCase(name);
  return e;
}

Expr parsePrimary(Parser& p) {
  const Token& t = peek(p);
  switch (t.kind) {
    case Tok::kNumber: ++p.at; return literal(Value::numeric(t.number));
    case Tok::kString: ++p.at; return literal(Value::character(t.text));
    case Tok::kTrue: ++p.at; return literal(Value::boolean(true));
    case Tok::kFalse: ++p.at; return literal(Value::boolean(false));
    case Tok::kName: return parseName(p);
    case Tok::kOpenBrace: ++p.at; return parseArray(p);
    case Tok::kOpen: {
      ++p.at;
      enter(p);
      Expr inner = parseExpr(p);
      expect(p, Tok::kClose);
      --p.depth;
      return inner;
    }
    default: syntaxError();
  }
}

Expr parseSigned(Parser& p) {
  std::string signs;
  while (peekIs(p, Tok::kPlus) || peekIs(p, Tok::kMinus)) {
    signs += peekIs(p, Tok::kPlus) ? '+' : '-';
    ++p.at;
  }
  Expr operand = parsePrimary(p);
  if (signs.empty()) return operand;
  Expr e;
  e.kind = ExprKind::kSigned;
  e.ops = signs;
  e.operands.push_back(std::move(operand));
  return e;
}

Expr parseExpr(Parser& p) {
  Expr first = parseSigned(p);
  if (!peekIs(p, Tok::kPlus) && !peekIs(p, Tok::kMinus)) return first;
  Expr e;
  e.kind = ExprKind::kChain;
  e.operands.push_back(std::move(first));
  while (peekIs(p, Tok::kPlus) || peekIs(p, Tok::kMinus)) {
    e.ops += peekIs(p, Tok::kPlus) ? '+' : '-';
    ++p.at;
    e.operands.push_back(parseSigned(p));
  }
  return e;
}

Statement parseStatement(const std::vector<Token>& tokens) {
  Parser p{tokens};
  Statement s;
  if (accept(p, Tok::kQuestion)) {
    s.kind = StatementKind::kPrint;
    if (!peekIs(p, Tok::kEnd)) {
      do {
        s.exprs.push_back(parseExpr(p));
      } while (accept(p, Tok::kComma));
    }
  } else if (peekIs(p, Tok::kName) && tokens[1].kind == Tok::kAssign) {
    s.kind = StatementKind::kAssign;
    s.target = upperCase(tokens[0].text);
    if (s.target == "NIL") syntaxError();
    p.at = 2;
    s.exprs.push_back(parseExpr(p));
  } else {
    s.exprs.push_back(parseExpr(p));
  }
  expect(p, Tok::kEnd);
  if (p.unknownName) throw ScriptError("unknown name");
  return s;
}

// ---------------------------------------------------------------- running

using Variables = std::map<std::string, Value>;

Value evaluate(Variables& vars, const Expr& e);

const Value& variable(const Variables& vars, const std::string& name) {
  auto found = vars.find(name);
  if (found == vars.end()) throw ScriptError("unassigned variable");
  return found->second;
}

Value checkedNumber(double n) {
  if (!std::isfinite(n)) throw ScriptError("numeric overflow");
  return Value::numeric(n);
}

Value combine(const Value& left, char op, const Value& right) {
  if (left.type == Type::Numeric && right.type == Type::Numeric) {
    return checkedNumber(op == '+' ? left.number + right.number : left.number - right.number);
  }
  if (op == '+' && left.type == Type::Character && right.type == Type::Character) {
    if (left.text.size() + right.text.size() > kMaxStringLength) throw ScriptError("string too long");
    return Value::character(left.text + right.text);
  }
  throw ScriptError("mismatched types");
}

Value evaluateChain(Variables& vars, const Expr& e) {
  Value total = evaluate(vars, e.operands[0]);
  for (size_t i = 0; i < e.ops.size(); ++i)
    total = combine(total, e.ops[i], evaluate(vars, e.operands[i + 1]));
  return total;
}

Value evaluateSigned(Variables& vars, const Expr& e) {
  Value v = evaluate(vars, e.operands[0]);
  if (v.type != Type::Numeric) throw ScriptError("mismatched types");
  for (char sign : e.ops) {
    if (sign == '-') v.number = -v.number;
  }
  v.byRef = false;
  return v;
}

struct Measure {
  size_t size = 0;  // elements and string bytes, nested arrays included
  int depth = 0;    // 0 for a value that is not an array
};

Measure measure(const Value& v) {
  if (v.type != Type::Array) return {v.text.size(), 0};
  Measure m{v.items.size(), 1};
  for (const Value& item : v.items) {
    Measure inner = measure(item);
    m.size += inner.size;
    m.depth = std::max(m.depth, inner.depth + 1);
  }
  return m;
}

Value evaluateArray(Variables& vars, const Expr& e) {
  std::vector<Value> items;
  for (const Expr& item : e.operands) items.push_back(evaluate(vars, item));
  Value array = Value::array(std::move(items));
  Measure m = measure(array);
  if (m.depth > kMaxNesting) throw ScriptError("nesting too deep");
  if (m.size > kMaxArraySize) throw ScriptError("array too large");
  return array;
}

// Calls a library operation; stdout is flushed first, as an internal error
// ends the process from inside the call.
Value callOperation(const std::string& symbol, std::vector<Value> args) {
  std::fflush(stdout);
  try {
    return call(symbol, std::move(args));
  } catch (const UnknownSymbol&) {
    throw ScriptError("unknown name");
  }
}

Value evaluateCall(Variables& vars, const Expr& e) {
  std::vector<Value> args;
  for (const Expr& a : e.operands) args.push_back(evaluate(vars, a));
  if (e.builtin != nullptr) return e.builtin(args);
  return callOperation(e.name, std::move(args));
}

Value evaluate(Variables& vars, const Expr& e) {
  switch (e.kind) {
    case ExprKind::kLiteral: return e.value;
    case ExprKind::kVariable: return variable(vars, e.name);
    case ExprKind::kReference: {
      Value v = variable(vars, e.name);
      v.byRef = true;
      return v;
    }
    case ExprKind::kCall: return evaluateCall(vars, e);
    case ExprKind::kArray: return evaluateArray(vars, e);
    case ExprKind::kSigned: return evaluateSigned(vars, e);
    case ExprKind::kChain: return evaluateChain(vars, e);
  }
  return Value::nil();
}

void write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void runStatement(Variables& vars, const Statement& s) {
  switch (s.kind) {
    case StatementKind::kPrint: {
      std::vector<Value> values;
      for (const Expr& e : s.exprs) values.push_back(evaluate(vars, e));
      std::string line;
      for (size_t i = 0; i < values.size(); ++i) line += (i > 0 ? " " : "") + valueText(values[i]);
      write(line + "\n");
      break;
    }
    case StatementKind::kAssign: {
      Value v = evaluate(vars, s.exprs[0]);
      v.byRef = false;
      vars[s.target] = std::move(v);
      break;
    }
    case StatementKind::kEvaluate: evaluate(vars, s.exprs[0]); break;
  }
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return line;
}

void runLine(Variables& vars, std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line.front() == '*') return;
  std::vector<Token> tokens = tokenize(line);
  if (tokens.size() == 1) return;  // nothing but a comment
  runStatement(vars, parseStatement(tokens));
}

// The host error line: "Error Qadrel/7202  Missing or Invalid argument: QDAPPLYKEY",
// the description and the operation each left out when empty.
void printHostError(const ErrorInfo& error) {
  std::string line = "Error " + error.subSystem + "/" + std::to_string(error.subCode);
  if (!error.description.empty()) line += "  " + error.description;
  if (!error.operation.empty()) line += ": " + error.operation;
  write(line + "\n");
}

void reportScriptError(std::string_view fileName, size_t lineNumber, const char* message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s(%zu): %s\n", static_cast<int>(fileName.size()), fileName.data(), lineNumber,
               message);
  std::fflush(stderr);
}

}  // namespace

int runScript(std::string_view text, std::string_view fileName) {
  setErrorHandler(printHostError);
  Variables vars;
  size_t lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = std::min(text.find('\n', start), text.size());
    ++lineNumber;
    try {
      runLine(vars, text.substr(start, end - start));
    } catch (const ScriptError& e) {
      reportScriptError(fileName, lineNumber, e.what());
      return kStatusScriptError;
    } catch (const std::bad_alloc&) {
      reportScriptError(fileName, lineNumber, "out of memory");
      return kStatusScriptError;
    } catch (const std::exception& e) {
      reportScriptError(fileName, lineNumber, e.what());
      return kStatusScriptError;
    }
    start = end + 1;
  }
  std::fflush(stdout);
  return kStatusOk;
}

}  // namespace qadrel::cli
