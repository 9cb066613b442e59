// The script engine: each line is read into tokens, parsed into a statement
// (names resolved) and only then run, so a line with a syntax error or an
// unknown name has no effect at all; the lines before it have run.
//
// Choices of this dialect, kept close to Clipper:
//   - numbers are digits with an optional fraction ("12", "3.5", ".5");
//     "1e3", "0x1F" and "3." are syntax errors, as is a literal beyond the
//     range of a double;
//   - a string literal must end on its line; an unterminated one is a syntax
//     error, and one longer than kMaxStringLength is "string too long";
//   - a syntax error names the column and what was expected or found; the
//     operators and statements of Clipper that the runner lacks (*, =, FOR,
//     IF, ...) are named as such;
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
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "cli/builtins.h"
#include "cli/decimal.h"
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
  std::string text;         // kName: the name as written; kString: the bytes
  double number = 0;        // kNumber
  size_t column = 0;        // where it starts, 1 for the line's first byte
  std::string_view source;  // the token as written; empty for kEnd
};

[[noreturn]] void syntaxError(const std::string& what, size_t column) {
  throw ScriptError("syntax error: " + what, column);
}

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

// How a message shows a byte of the script: 'x', or Chr(n) when it is not printable.
std::string quotedByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte < 32 || byte > 126) return "Chr(" + std::to_string(byte) + ")";
  return std::string("'") + c + "'";
}

// How a message shows what was found: "end of line", or the token as written
// (a long one cut short).
std::string found(const Token& t) {
  constexpr size_t kShown = 24;
  if (t.kind == Tok::kEnd) return "end of line";
  if (t.source.size() > kShown) return std::string(t.source.substr(0, kShown)) + "...";
  if (t.kind == Tok::kString) return std::string(t.source);
  return "'" + std::string(t.source) + "'";
}

struct Lexer {
  std::string_view line;  // the whole line, so columns count from its first byte
  size_t at = 0;
};

bool lookingAt(const Lexer& lx, std::string_view s) { return lx.line.substr(lx.at, s.size()) == s; }

Token token(const Lexer& lx, Tok kind, size_t start) {
  return {kind, {}, 0, start + 1, lx.line.substr(start, lx.at - start)};
}

// A number: digits with an optional fraction. Letters, digits or a dot right
// after it make a form the runner does not read (1e3, 0x10, 3.), said so whole.
Token lexNumber(Lexer& lx) {
  size_t start = lx.at;
  while (lx.at < lx.line.size() && isDigit(lx.line[lx.at])) ++lx.at;
  if (lx.at + 1 < lx.line.size() && lx.line[lx.at] == '.' && isDigit(lx.line[lx.at + 1])) {
    ++lx.at;
    while (lx.at < lx.line.size() && isDigit(lx.line[lx.at])) ++lx.at;
  }
  if (lx.at < lx.line.size() && (isNameChar(lx.line[lx.at]) || lx.line[lx.at] == '.')) {
    while (lx.at < lx.line.size() && (isNameChar(lx.line[lx.at]) || lx.line[lx.at] == '.')) ++lx.at;
    syntaxError("number " + std::string(lx.line.substr(start, lx.at - start)) +
                    " is not a form the runner reads (write digits with an optional fraction: 12, 3.5, .5)",
                start + 1);
  }
  Token t = token(lx, Tok::kNumber, start);
  if (!readDecimal(lx.line.substr(start, lx.at - start), t.number))
    syntaxError("number out of range", start + 1);
  return t;
}

Token lexString(Lexer& lx) {
  size_t start = lx.at;
  char quote = lx.line[lx.at++];
  size_t end = lx.line.find(quote, lx.at);
  if (end == std::string_view::npos) {
    syntaxError(std::string("unterminated string: no closing ") + quote + " on this line", start + 1);
  }
  std::string_view bytes = lx.line.substr(lx.at, end - lx.at);
  if (bytes.size() > kMaxStringLength) throw ScriptError("string too long", start + 1);
  lx.at = end + 1;
  Token t = token(lx, Tok::kString, start);
  t.text = std::string(bytes);
  return t;
}

[[noreturn]] void unknownOperator(std::string_view op, size_t column) {
  std::string hint = op == "=" ? "assign with :=; the operators are + and -" : "the operators are + and -";
  syntaxError("operator '" + std::string(op) + "' is not in the runner's language (" + hint + ")", column);
}

// A token that starts with '.': a number such as .5, .T. / .F., or a logical
// operator such as .AND., which the runner does not have.
Token lexDot(Lexer& lx) {
  size_t start = lx.at;
  if (lx.at + 1 < lx.line.size() && isDigit(lx.line[lx.at + 1])) return lexNumber(lx);
  if (lx.at + 2 < lx.line.size() && lx.line[lx.at + 2] == '.') {
    char letter = upper(lx.line[lx.at + 1]);
    lx.at += 3;
    if (letter == 'T') return token(lx, Tok::kTrue, start);
    if (letter == 'F') return token(lx, Tok::kFalse, start);
    lx.at = start;
  }
  size_t end = lx.at + 1;
  while (end < lx.line.size() && isNameStart(lx.line[end])) ++end;
  if (end > lx.at + 1 && end < lx.line.size() && lx.line[end] == '.') {
    unknownOperator(upperCase(lx.line.substr(start, end + 1 - start)), start + 1);
  }
  syntaxError("unexpected '.'", start + 1);
}

// Operators of the language that the runner does not have, longest first.
constexpr std::string_view kForeignOperators[] = {
    "==", "!=", "<>", "<=", ">=", "**", "+=", "-=", "*=", "/=", "%=", "^=", "++", "--",
    "->", "*",  "/",  "%",  "^",  "=",  "<",  ">",  "!",  "#",  "$",  "|",  "&"};

Token lexPunctuation(Lexer& lx) {
  size_t start = lx.at;
  if (lookingAt(lx, ":=")) {
    lx.at += 2;
    return token(lx, Tok::kAssign, start);
  }
  for (std::string_view op : kForeignOperators) {
    // "++" and "--" are repeated signs in this language, as in "--1".
    if ((op == "++" || op == "--") && lookingAt(lx, op)) continue;
    if (lookingAt(lx, op)) unknownOperator(op, start + 1);
  }
  static constexpr std::string_view kSingles = "?,(){}@+-";
  static constexpr Tok kSingleTokens[] = {Tok::kQuestion, Tok::kComma,     Tok::kOpen,
                                          Tok::kClose,    Tok::kOpenBrace, Tok::kCloseBrace,
                                          Tok::kAt,       Tok::kPlus,      Tok::kMinus};
  char c = lx.line[lx.at];
  size_t which = kSingles.find(c);
  if (which == std::string_view::npos) {
    if (c == ':') syntaxError("':' is not in the runner's language (assign with :=)", start + 1);
    syntaxError("unexpected character " + quotedByte(c), start + 1);
  }
  ++lx.at;
  return token(lx, kSingleTokens[which], start);
}

// The tokens of the line from column from + 1, up to a // or && comment; the
// last is kEnd, placed just after the last token.
std::vector<Token> tokenize(std::string_view line, size_t from) {
  Lexer lx{line, from};
  std::vector<Token> tokens;
  size_t lastEnd = from;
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
      Token t = token(lx, Tok::kName, start);
      t.text = std::string(t.source);
      tokens.push_back(std::move(t));
    } else {
      tokens.push_back(lexPunctuation(lx));
    }
    lastEnd = lx.at;
  }
  Token end;
  end.column = lastEnd + 1;
  tokens.push_back(end);
  return tokens;
}

// Statements of the language that the runner does not have. A line that starts
// with one of these words and goes on (other than "word := ..." or a call
// "word(...)") is taken for that statement; the block enders also alone.
struct ForeignStatement {
  std::string_view word;  // upper case
  bool alone;             // also when nothing follows it on the line
};

constexpr ForeignStatement kForeignStatements[] = {
    {"FOR", false},       {"NEXT", true},       {"IF", false},     {"ELSEIF", false}, {"ELSE", true},
    {"ENDIF", true},      {"DO", false},        {"WHILE", false},  {"ENDDO", true},   {"CASE", false},
    {"OTHERWISE", true},  {"ENDCASE", true},    {"RETURN", true},  {"EXIT", true},    {"LOOP", true},
    {"LOCAL", false},     {"PRIVATE", false},   {"PUBLIC", false}, {"STATIC", false}, {"MEMVAR", false},
    {"FUNCTION", false},  {"PROCEDURE", false}, {"BEGIN", false},  {"END", true},     {"RECOVER", true},
    {"PARAMETERS", false}};

// Refuses a line that starts with a statement word the runner does not have.
void refuseForeignStatement(std::string_view line, size_t from) {
  size_t end = from;
  while (end < line.size() && isNameChar(line[end])) ++end;
  if (end == from || !isNameStart(line[from])) return;
  std::string word = upperCase(line.substr(from, end - from));
  size_t next = end;
  while (next < line.size() && isBlank(line[next])) ++next;
  std::string_view rest = line.substr(next);
  bool nothing = rest.empty() || rest.starts_with("//") || rest.starts_with("&&");
  if (rest.starts_with(":=") || rest.starts_with("(") || (next == end && !nothing)) return;
  for (const ForeignStatement& s : kForeignStatements) {
    if (s.word == word && (s.alone || !nothing)) {
      syntaxError("statement " + word +
                      " is not in the runner's language (a line is ? values, name := expression, or an "
                      "expression)",
                  from + 1);
    }
  }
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
  Value value;                           // kLiteral
  std::string name;                      // kVariable, kReference: upper case; kCall: the symbol
  std::string written;                   // kVariable, kReference, kCall: the name as written
  const BuiltinInfo* builtin = nullptr;  // kCall: null for a library operation
  std::vector<Expr> operands;            // see ExprKind
  std::string ops;                       // kSigned, kChain: '+' and '-'
  std::vector<size_t> opColumns;         // kChain: the column of each of ops
  size_t column = 0;                     // where the expression starts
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
  int depth = 0;                   // open parentheses, calls and arrays
  const Token* unknown = nullptr;  // the first called name that is neither a built-in nor an operation
};

const Token& peek(const Parser& p) { return p.tokens[p.at]; }
bool peekIs(const Parser& p, Tok kind) { return peek(p).kind == kind; }

bool accept(Parser& p, Tok kind) {
  if (!peekIs(p, kind)) return false;
  ++p.at;
  return true;
}

// Reads a token of the kind; what says how the message names it ("')'").
void expect(Parser& p, Tok kind, const char* what) {
  if (!accept(p, kind)) syntaxError(std::string(what) + " expected, found " + found(peek(p)), peek(p).column);
}

// Enters one level of nesting; the matching leave is the caller's.
void enter(Parser& p) {
  if (++p.depth > kMaxNesting) throw ScriptError("nesting too deep", peek(p).column);
}

Expr parseExpr(Parser& p);

Expr literal(Value v, size_t column) {
  Expr e;
  e.value = std::move(v);
  e.column = column;
  return e;
}

// One argument: empty (NIL), @name, or an expression.
Expr parseArgument(Parser& p) {
  if (peekIs(p, Tok::kComma) || peekIs(p, Tok::kClose)) return literal(Value::nil(), peek(p).column);
  if (peekIs(p, Tok::kEnd)) syntaxError("')' expected, found end of line", peek(p).column);
  size_t column = peek(p).column;
  if (!accept(p, Tok::kAt)) return parseExpr(p);
  if (!peekIs(p, Tok::kName) || upperCase(peek(p).text) == "NIL") {
    syntaxError("a variable's name expected after '@', found " + found(peek(p)), peek(p).column);
  }
  Expr e;
  e.kind = ExprKind::kReference;
  e.written = p.tokens[p.at++].text;
  e.name = upperCase(e.written);
  e.column = column;
  return e;
}

// A call of the name token, after its '(' was read: resolves the name, reads the arguments.
Expr parseCall(Parser& p, const Token& name) {
  Expr e;
  e.kind = ExprKind::kCall;
  e.written = name.text;
  e.name = symbolOf(name.text);
  e.builtin = findBuiltin(e.name);
  e.column = name.column;
  if (e.builtin == nullptr && !isOperation(e.name) && p.unknown == nullptr) p.unknown = &name;
  enter(p);
  if (!accept(p, Tok::kClose)) {
    do {
      e.operands.push_back(parseArgument(p));
    } while (accept(p, Tok::kComma));
    expect(p, Tok::kClose, "')'");
  }
  --p.depth;
  return e;
}

Expr parseArray(Parser& p, size_t column) {
  Expr e;
  e.kind = ExprKind::kArray;
  e.column = column;
  enter(p);
  if (!accept(p, Tok::kCloseBrace)) {
    do {
      e.operands.push_back(parseExpr(p));
    } while (accept(p, Tok::kComma));
    expect(p, Tok::kCloseBrace, "'}'");
  }
  --p.depth;
  return e;
}

Expr parseName(Parser& p) {
  const Token& name = p.tokens[p.at++];
  if (upperCase(name.text) == "NIL") return literal(Value::nil(), name.column);
  if (accept(p, Tok::kOpen)) return parseCall(p, name);
  Expr e;
  e.kind = ExprKind::kVariable;
  e.written = name.text;
  e.name = upperCase(name.text);
  e.column = name.column;
  return e;
}

Expr parsePrimary(Parser& p) {
  const Token& t = peek(p);
  switch (t.kind) {
    case Tok::kNumber: ++p.at; return literal(Value::numeric(t.number), t.column);
    case Tok::kString: ++p.at; return literal(Value::character(t.text), t.column);
    case Tok::kTrue: ++p.at; return literal(Value::boolean(true), t.column);
    case Tok::kFalse: ++p.at; return literal(Value::boolean(false), t.column);
    case Tok::kName: return parseName(p);
    case Tok::kOpenBrace: ++p.at; return parseArray(p, t.column);
    case Tok::kOpen: {
      ++p.at;
      enter(p);
      Expr inner = parseExpr(p);
      expect(p, Tok::kClose, "')'");
      --p.depth;
      return inner;
    }
    default: syntaxError("a value expected, found " + found(t), t.column);
  }
}

Expr parseSigned(Parser& p) {
  std::string signs;
  size_t column = peek(p).column;
  while (peekIs(p, Tok::kPlus) || peekIs(p, Tok::kMinus)) {
    signs += peekIs(p, Tok::kPlus) ? '+' : '-';
    ++p.at;
  }
  Expr operand = parsePrimary(p);
  if (signs.empty()) return operand;
  Expr e;
  e.kind = ExprKind::kSigned;
  e.ops = signs;
  e.column = column;
  e.operands.push_back(std::move(operand));
  return e;
}

Expr parseExpr(Parser& p) {
  Expr first = parseSigned(p);
  if (!peekIs(p, Tok::kPlus) && !peekIs(p, Tok::kMinus)) return first;
  Expr e;
  e.kind = ExprKind::kChain;
  e.column = first.column;
  e.operands.push_back(std::move(first));
  while (peekIs(p, Tok::kPlus) || peekIs(p, Tok::kMinus)) {
    e.ops += peekIs(p, Tok::kPlus) ? '+' : '-';
    e.opColumns.push_back(peek(p).column);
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
    expect(p, Tok::kEnd, "',' or end of line");
  } else if (peekIs(p, Tok::kName) && tokens[1].kind == Tok::kAssign) {
    s.kind = StatementKind::kAssign;
    s.target = upperCase(tokens[0].text);
    if (s.target == "NIL") syntaxError("NIL cannot be assigned", tokens[0].column);
    p.at = 2;
    s.exprs.push_back(parseExpr(p));
    expect(p, Tok::kEnd, "end of line");
  } else {
    s.exprs.push_back(parseExpr(p));
    expect(p, Tok::kEnd, "end of line");
  }
  if (p.unknown != nullptr) throw ScriptError("unknown name: " + p.unknown->text, p.unknown->column);
  return s;
}

// ---------------------------------------------------------------- running

using Variables = std::map<std::string, Value>;

Value evaluate(Variables& vars, const Expr& e);

const Value& variable(const Variables& vars, const Expr& e) {
  auto found = vars.find(e.name);
  if (found == vars.end()) throw ScriptError("unassigned variable: " + e.written, e.column);
  return found->second;
}

// The type's name as messages give it.
const char* typeName(Type type) {
  switch (type) {
    case Type::Nil: return "NIL";
    case Type::Character: return "a string";
    case Type::Numeric: return "a number";
    case Type::Logical: return "a logical";
    case Type::Date: return "a date";
    case Type::Array: return "an array";
  }
  return "a value";
}

Value combine(const Value& left, char op, const Value& right, size_t column) {
  if (left.type == Type::Numeric && right.type == Type::Numeric) {
    double n = op == '+' ? left.number + right.number : left.number - right.number;
    if (!std::isfinite(n)) throw ScriptError("numeric overflow", column);
    return Value::numeric(n);
  }
  if (op == '+' && left.type == Type::Character && right.type == Type::Character) {
    if (left.text.size() + right.text.size() > kMaxStringLength) throw ScriptError("string too long", column);
    return Value::character(left.text + right.text);
  }
  std::string rule = op == '+' ? "+ adds two numbers or joins two strings" : "- subtracts two numbers";
  throw ScriptError(std::string("mismatched types: ") + typeName(left.type) + " " + op + " " +
                        typeName(right.type) + " (" + rule + ")",
                    column);
}

Value evaluateChain(Variables& vars, const Expr& e) {
  Value total = evaluate(vars, e.operands[0]);
  for (size_t i = 0; i < e.ops.size(); ++i)
    total = combine(total, e.ops[i], evaluate(vars, e.operands[i + 1]), e.opColumns[i]);
  return total;
}

Value evaluateSigned(Variables& vars, const Expr& e) {
  Value v = evaluate(vars, e.operands[0]);
  if (v.type != Type::Numeric) {
    throw ScriptError(
        std::string("mismatched types: a sign before ") + typeName(v.type) + " (signs apply to numbers)",
        e.column);
  }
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
  if (m.depth > kMaxNesting) throw ScriptError("nesting too deep", e.column);
  if (m.size > kMaxArraySize) throw ScriptError("array too large", e.column);
  return array;
}

// Calls a library operation; stdout is flushed first, as an internal error
// ends the process from inside the call.
Value callOperation(const Expr& e, std::vector<Value> args) {
  std::fflush(stdout);
  try {
    return call(e.name, std::move(args));
  } catch (const UnknownSymbol&) {
    throw ScriptError("unknown name: " + e.written, e.column);
  }
}

Value evaluateCall(Variables& vars, const Expr& e) {
  std::vector<Value> args;
  for (const Expr& a : e.operands) args.push_back(evaluate(vars, a));
  if (e.builtin == nullptr) return callOperation(e, std::move(args));
  try {
    return callBuiltin(*e.builtin, args);
  } catch (const ScriptError& error) {
    if (error.column() != 0) throw;
    throw ScriptError(error.what(), e.column);
  }
}

Value evaluate(Variables& vars, const Expr& e) {
  switch (e.kind) {
    case ExprKind::kLiteral: return e.value;
    case ExprKind::kVariable: return variable(vars, e);
    case ExprKind::kReference: {
      Value v = variable(vars, e);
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
  std::string_view body = trimmed(line);
  if (body.empty() || body.front() == '*') return;
  size_t from = static_cast<size_t>(body.data() - line.data());
  refuseForeignStatement(line, from);
  std::vector<Token> tokens = tokenize(line, from);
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

// "FILE(LINE): message", or "FILE(LINE:COLUMN): message" when the column is known.
void reportScriptError(std::string_view fileName, size_t lineNumber, size_t column, const char* message) {
  std::fflush(stdout);
  std::string place = std::to_string(lineNumber);
  if (column != 0) place += ":" + std::to_string(column);
  std::fprintf(stderr, "%.*s(%s): %s\n", static_cast<int>(fileName.size()), fileName.data(), place.c_str(),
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
      reportScriptError(fileName, lineNumber, e.column(), e.what());
      return kStatusScriptError;
    } catch (const std::bad_alloc&) {
      reportScriptError(fileName, lineNumber, 0, "out of memory");
      return kStatusScriptError;
    } catch (const std::exception& e) {
      reportScriptError(fileName, lineNumber, 0, e.what());
      return kStatusScriptError;
    }
    start = end + 1;
  }
  std::fflush(stdout);
  return kStatusOk;
}

std::string languageHelp() {
  std::string help =
      "qadrel run FILE (or - for standard input): runs a script, one statement a line.\n"
      "\n"
      "Statements\n"
      "  ? e1, e2, ...        prints the values, one blank between them (? alone: an empty line)\n"
      "  name := expr         assigns a variable (names without regard to case)\n"
      "  expr                 evaluates, as a call, and drops the value\n"
      "  * comment            a whole-line comment; // and && start one after a statement\n"
      "\n"
      "Expressions\n"
      "  12  3.5  .5          numbers: digits with an optional fraction\n"
      "  \"text\"  'text'       strings, ending on their line, without escapes (use Chr())\n"
      "  .T.  .F.  NIL        logicals and NIL\n"
      "  {a, b}               arrays\n"
      "  f(a, , @v)           calls: an empty argument passes NIL, @v passes v by reference\n"
      "  a + b  a - b  -a     + adds numbers or joins strings, - subtracts; left to right\n"
      "  (expr)               grouping\n"
      "Called names are the library's operations (qdCreate, qdApplyKey, ...) and the\n"
      "built-ins below, looked up without regard to case after being cut to ten characters.\n"
      "\n"
      "Output and status\n"
      "  An operation's error prints \"Error Qadrel/7202  Missing or Invalid argument: QDAPPLYKEY\"\n"
      "  and the script goes on. A script error prints FILE(LINE:COLUMN): message on standard\n"
      "  error and ends the run with status 2; an unrecoverable error ends it with status 3.\n"
      "\n"
      "Built-ins\n";
  for (const BuiltinInfo& b : builtins()) {
    help += "  " + std::string(b.syntax) + "\n      " + std::string(b.summary) + "\n";
  }
  return help;
}

}  // namespace qadrel::cli
