// The ncursesw presenter. Output: the grid's cells are compared with a copy of
// what was last sent and only the changed ones go into curses, which sends the
// least it can. Input: the terminal's bytes are read raw from standard input
// and decoded here (term/keys.h), not by curses, so that every terminal's
// modified keys and the mouse come out the same.
#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#else
#include <curses.h>
#include <term.h>
#endif

#include "term/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/render.h"
#include "host/frame.h"
#include "memo/memo.h"
#include "qadrel/qadrel.h"
#include "runtime/runtime.h"
#include "term/clipboard.h"
#include "term/keys.h"

namespace qadrel::term {

namespace {

constexpr int kSequenceWaitMs = 50;  // how long the rest of an escape sequence may take to arrive
constexpr int kPasteWaitMs = 1000;   // how long the rest of a paste may take to arrive
constexpr size_t kReadChunk = 512;
constexpr size_t kResetMax = 256;  // room for the sequence that restores the terminal
constexpr int kBasicColours = 8;
constexpr int kBrightColours = 16;
constexpr int kExitSignalBase = 128;

// DECSCUSR cursor styles: blinking block, blinking underline, blinking bar.
constexpr int kStyleBlock = 1;
constexpr int kStyleUnderline = 3;
constexpr int kStyleBar = 5;

constexpr const char* kMouseOn = "\033[?1000h\033[?1006h";  // button events, SGR coordinates
constexpr const char* kMouseOff = "\033[?1006l\033[?1000l";

// What the signal handlers may touch: plain data only.
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gTerminate = 0;
int gWake[2] = {-1, -1};   // self-pipe that wakes the key wait on a signal
struct termios gOriginal;  // the terminal's modes before it was taken over
bool gHaveOriginal = false;
char gReset[kResetMax];  // restores the terminal's output state
size_t gResetLength = 0;

constexpr int kCaughtSignals[] = {SIGWINCH, SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct Presenter {
  bool open = false;
  TerminalOptions options;
  SCREEN* screen = nullptr;
  bool utf8 = true;         // glyphs beyond ASCII can be sent
  bool mouse = false;       // mouse reporting is on
  bool console = false;     // the Linux console: its ioctl tells the shift state
  int colours = 0;          // colours the terminal has; 0 without colour
  std::vector<Cell> shown;  // the grid as last sent, row by row
  int shownRows = 0;
  int shownCols = 0;
  bool fullPaint = true;                           // the next present sends every cell
  int pairs[kBrightColours][kBrightColours] = {};  // curses pair of (fg, bg); 0 not made
  int nextPair = 1;
  const char* setStyle = nullptr;  // the terminal's Ss capability, or null
  int style = 0;                   // the DECSCUSR style last sent; 0 none yet
  std::string pending;             // bytes read but not decoded
  int mouseRow = 0;
  int mouseCol = 0;
  uint32_t refused = 0;              // the character of the last kInkeyNotInPage
  std::string paste;                 // the text of the last kInkeyPaste, as the terminal sent it
  const char* pasteStart = nullptr;  // what starts a bracketed paste (PS); null when paste is not bracketed
  const char* pasteEnd = nullptr;    // what ends it (PE)
  const char* clipboard = nullptr;   // the terminal's Ms capability (OSC 52), or null
  std::function<void()> resizeHook;
  std::function<std::string(int)> terminateHook;
};

Presenter& presenter() {
  static Presenter p;
  return p;
}

void writeAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

void emit(const char* bytes) {
  if (bytes != nullptr) writeAll(STDOUT_FILENO, bytes, std::strlen(bytes));
}

// A terminfo string capability, or null when the terminal has none.
const char* capability(const char* name) {
  char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// The bytes of a capability string as the terminal is to get them: its
// padding ("$<2>") turned by the terminfo output routine into pad bytes or a
// delay, never sent as it is written.
std::string gPadded;
int collectByte(int byte) {
  gPadded += static_cast<char>(byte);
  return byte;
}
std::string terminalBytes(const char* value) {
  gPadded.clear();
  if (value != nullptr) tputs(value, 1, collectByte);
  return gPadded;
}

// Restores the terminal's modes and output state; safe inside a signal handler.
void restoreRaw() {
  if (gHaveOriginal) tcsetattr(STDIN_FILENO, TCSANOW, &gOriginal);
  writeAll(STDOUT_FILENO, gReset, gResetLength);
}

extern "C" void onSignal(int sig) {
  int saved = errno;
  if (sig == SIGWINCH) {
    gResized = 1;
  } else {
    gTerminate = sig;
  }
  if (gWake[1] >= 0) {
    char byte = 0;
    if (write(gWake[1], &byte, 1) < 0) {
    }
  }
  errno = saved;
}

extern "C" void onFatal(int sig) {
  restoreRaw();
  signal(sig, SIG_DFL);
  raise(sig);
}

void installHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = onSignal;
  for (int sig : kCaughtSignals) sigaction(sig, &action, nullptr);
  action.sa_handler = onFatal;
  action.sa_flags = SA_RESETHAND;
  for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
}

void removeHandlers() {
  for (int sig : kCaughtSignals) signal(sig, SIG_DFL);
  for (int sig : kFatalSignals) signal(sig, SIG_DFL);
}

// Prepares the bytes that give the terminal back: mouse off, cursor style and
// visibility as normal, attributes off, the normal screen.
void prepareReset(const Presenter& p) {
  std::string reset;
  if (p.mouse) reset += kMouseOff;
  for (const char* name : {"BD", "Se", "cnorm", "sgr0", "rmcup"}) {
    reset += terminalBytes(capability(name));
  }
  gResetLength = std::min(reset.size(), kResetMax);
  std::memcpy(gReset, reset.data(), gResetLength);
}

// Picks a UTF-8 character type when the environment's is not one; false when none is to be had.
bool chooseUtf8() {
  std::setlocale(LC_ALL, "");
  auto isUtf8Codeset = [] {
    const char* codeset = nl_langinfo(CODESET);
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
  };
  if (isUtf8Codeset()) return true;
  return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && isUtf8Codeset();
}

// Raw keys: no signals from Ctrl-C, no flow control on Ctrl-S and Ctrl-Q, CR stays CR.
void takeKeys() {
  raw();
  noecho();
  nonl();
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  def_prog_mode();
}

bool openWakePipe() {
  if (pipe(gWake) != 0) return false;
  for (int fd : gWake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

void closeWakePipe() {
  for (int& fd : gWake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

bool linuxConsole() {
  char request = TIOCL_GETSHIFTSTATE;
  return ioctl(STDIN_FILENO, TIOCLINUX, &request) == 0;
}

// The modifiers the Linux console's keyboard holds now.
uint8_t consoleMods() {
  char state = TIOCL_GETSHIFTSTATE;
  if (ioctl(STDIN_FILENO, TIOCLINUX, &state) != 0) return 0;
  unsigned bits = static_cast<unsigned char>(state);
  uint8_t mods = 0;
  if (bits & ((1u << KG_SHIFT) | (1u << KG_SHIFTL) | (1u << KG_SHIFTR))) mods |= kModShift;
  if (bits & ((1u << KG_CTRL) | (1u << KG_CTRLL) | (1u << KG_CTRLR))) mods |= kModCtrl;
  if (bits & (1u << KG_ALT)) mods |= kModAlt;
  return mods;
}

void closeAtExit() { closeTerminal(); }

}  // namespace

bool openTerminal(const TerminalOptions& options, std::string& error) {
  Presenter& p = presenter();
  if (p.open) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    error = "TERM is not set";
    return false;
  }
  p.utf8 = chooseUtf8();
  gHaveOriginal = tcgetattr(STDIN_FILENO, &gOriginal) == 0;
  p.screen = newterm(nullptr, stdout, stdin);
  if (p.screen == nullptr) {
    error = std::string("unknown terminal type ") + type;
    return false;
  }
  set_term(p.screen);
  takeKeys();
  if (has_colors() && start_color() == OK) p.colours = COLORS;
  p.options = options;
  p.console = linuxConsole();
  p.mouse = options.mouse && capability("kmous") != nullptr;
  p.setStyle = capability("Ss");
  // Bracketed paste and the clipboard where the terminal's description has them.
  const char* pasteStart = capability("PS");
  p.pasteEnd = capability("BE") != nullptr && pasteStart != nullptr ? capability("PE") : nullptr;
  p.pasteStart = p.pasteEnd != nullptr ? pasteStart : nullptr;
  p.clipboard = p.console ? nullptr : capability("Ms");
  prepareReset(p);
  openWakePipe();
  installHandlers();
  static bool registered = false;
  if (!registered) registered = std::atexit(closeAtExit) == 0;
  p.open = true;
  p.fullPaint = true;
  if (p.mouse) emit(kMouseOn);
  if (p.pasteEnd != nullptr) emit(terminalBytes(capability("BE")).c_str());
  setMouseDriver(p.mouse);
  setScreenSize(LINES, COLS);
  setPresentHook([] { present(); });
  qadrel::runtime::setInternalErrorHook(closeTerminal);
  present();
  return true;
}

void closeTerminal() {
  Presenter& p = presenter();
  if (!p.open) return;
  p.open = false;
  setPresentHook(nullptr);
  qadrel::runtime::setInternalErrorHook(nullptr);
  endwin();
  restoreRaw();
  delscreen(p.screen);
  p.screen = nullptr;
  setMouseDriver(false);
  removeHandlers();
  closeWakePipe();
  p.pending.clear();
  p.style = 0;
}

bool terminalOpen() { return presenter().open; }

namespace {

// What stands in for a glyph on a terminal that shows ASCII only.
uint32_t asciiFallback(uint32_t glyph) {
  if (glyph < 0x80) return glyph;
  if (glyph == 0x2500 || glyph == 0x2550) return '-';
  if (glyph == 0x2502 || glyph == 0x2551) return '|';
  if (glyph >= 0x2500 && glyph <= 0x257F) return '+';
  if (glyph == 0x00A0) return ' ';
  return '?';
}

int pairOf(Presenter& p, int fg, int bg) {
  int& pair = p.pairs[fg][bg];
  if (pair == 0) {
    if (p.nextPair >= COLOR_PAIRS) p.nextPair = 1;  // out of pairs: reuse the oldest
    pair = p.nextPair++;
    init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
  }
  return pair;
}

// The curses attributes and colour pair of a grid colour. Red, green and blue
// at 0 or 255 make the eight colours (curses numbers them red 1, green 2, blue 4);
// bright is the bright colour where the terminal has 16, else bold; '*' (which
// brightens the background) is the bright background there, else blink.
void attributesOf(Presenter& p, const Colour& c, attr_t& attr, int& pair) {
  int fg = (c[0] ? COLOR_RED : 0) | (c[1] ? COLOR_GREEN : 0) | (c[2] ? COLOR_BLUE : 0);
  int bg = (c[4] ? COLOR_RED : 0) | (c[5] ? COLOR_GREEN : 0) | (c[6] ? COLOR_BLUE : 0);
  bool bright = c[3] & 0x20, underline = c[3] & 0x40, blink = c[3] & 0x80, brightBack = c[7] & 0x20;
  attr = A_NORMAL;
  pair = 0;
  if (underline) attr |= A_UNDERLINE;
  if (p.colours >= kBrightColours) {
    if (bright) fg += kBasicColours;
    if (brightBack) bg += kBasicColours;
  } else {
    if (bright) attr |= A_BOLD;
    if (blink) attr |= A_BLINK;
  }
  if (p.colours >= kBasicColours) {
    pair = pairOf(p, fg, bg);
  } else if (std::popcount(static_cast<unsigned>(bg)) > std::popcount(static_cast<unsigned>(fg))) {
    attr |= A_REVERSE;  // without colour: dark on light shows as reverse video
  }
}

void drawCell(Presenter& p, int row, int col, const Cell& cell) {
  uint32_t glyph = glyphOf(p.options.page, cell.ch);
  if (!p.utf8) glyph = asciiFallback(glyph);
  attr_t attr;
  int pair;
  attributesOf(p, cell.colour, attr, pair);
  wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attr, static_cast<short>(pair), nullptr);
  mvwadd_wch(stdscr, row, col, &cc);  // ERR in the last cell is expected: the cursor cannot advance
}

bool sameCell(const Cell& a, const Cell& b) { return a.ch == b.ch && a.colour == b.colour; }

void sendCells(Presenter& p) {
  int rows = std::min(screenRows(), LINES);
  int cols = std::min(screenCols(), COLS);
  if (rows != p.shownRows || cols != p.shownCols) {
    p.shownRows = rows;
    p.shownCols = cols;
    p.shown.assign(static_cast<size_t>(rows) * cols, Cell{});
    p.fullPaint = true;
  }
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      Cell cell = screenCell(row, col);
      Cell& old = p.shown[static_cast<size_t>(row) * cols + col];
      if (!p.fullPaint && sameCell(cell, old)) continue;
      old = cell;
      drawCell(p, row, col, cell);
    }
  }
  p.fullPaint = false;
}

// The cursor as the grid has it: hidden for shape 0 or outside the screen;
// shape 1 an underline, 2 a bar, 3 and 4 a block where the terminal sets styles.
void placeCursor(Presenter& p) {
  int shape = cursorShape();
  int row = cursorRow(), col = cursorCol();
  bool visible = shape != 0 && row >= 0 && row < LINES && col >= 0 && col < COLS;
  if (visible) wmove(stdscr, row, col);
  curs_set(visible ? 1 : 0);
  wnoutrefresh(stdscr);
  doupdate();
  if (!visible || p.setStyle == nullptr) return;
  int style = shape == 1 ? kStyleUnderline : shape == 2 ? kStyleBar : kStyleBlock;
  if (style != p.style) {
    p.style = style;
    emit(terminalBytes(tiparm(p.setStyle, style)).c_str());
  }
}

}  // namespace

void present() {
  Presenter& p = presenter();
  if (!p.open) return;
  sendCells(p);
  placeCursor(p);
}

namespace {

enum class Wait { kInput, kTimeout, kSignal };

// Waits up to ms (negative: no limit) for input or a signal.
Wait waitInput(int ms) {
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gWake[0], POLLIN, 0}};
  int ready = poll(fds, gWake[0] >= 0 ? 2 : 1, ms);
  if (ready < 0) return Wait::kSignal;
  if (ready == 0) return Wait::kTimeout;
  if (gWake[0] >= 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(gWake[0], drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) return Wait::kInput;
  return Wait::kSignal;
}

// Holds the termination signals back for the rest of the program's life: a
// second hangup while the terminate hook saves would otherwise end the
// program mid-write. They stay pending, and exit() ends the program first.
void holdTerminationSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : kCaughtSignals) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

// Ends the program on a termination signal. The hook comes first, while the
// terminal may already be gone: giving it back can only fail, but what the
// hook saves must not wait for that.
[[noreturn]] void terminate(int sig) {
  holdTerminationSignals();
  std::function<std::string(int)> hook = presenter().terminateHook;
  std::string message = hook ? hook(sig) : std::string();
  closeTerminal();
  if (!message.empty()) writeAll(STDERR_FILENO, message.data(), message.size());
  std::exit(kExitSignalBase + sig);
}

// Reads what the terminal has sent; its end (a hangup) ends the program as SIGHUP would.
void readInput(Presenter& p) {
  char chunk[kReadChunk];
  ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
  if (n > 0) {
    p.pending.append(chunk, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    terminate(SIGHUP);
  }
}

void resize(Presenter& p) {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  setScreenSize(LINES, COLS);
  clearok(curscr, TRUE);
  p.fullPaint = true;
  redrawEveryMemo();
  if (p.resizeHook) p.resizeHook();
}

void handleSignals(Presenter& p) {
  if (gTerminate != 0) terminate(gTerminate);
  if (gResized != 0) {
    gResized = 0;
    resize(p);
  }
}

// The INKEY code of a decoded key; records the mouse position and sets the shift state.
int deliver(Presenter& p, TermKey key) {
  if (p.console) key.mods |= consoleMods();
  if (key.key == Key::kMouse) {
    p.mouseRow = key.row;
    p.mouseCol = key.col;
  }
  KeyCode code = inkeyCode(key, p.options.page);
  bool typed = key.key == Key::kChar && (key.mods & (kModCtrl | kModAlt)) == 0 && key.ch >= ' ';
  if (code.code == kInkeyNone && typed) {
    p.refused = key.ch;
    code.code = kInkeyNotInPage;
  }
  if (code.code != kInkeyNone) setShiftState(code.shift);
  return code.code;
}

// Takes a bracketed paste from the start of the pending bytes into p.paste,
// waiting for its end as long as more of it keeps coming.
void takePaste(Presenter& p) {
  size_t start = std::strlen(p.pasteStart);
  size_t end;
  while ((end = p.pending.find(p.pasteEnd, start)) == std::string::npos) {
    if (waitInput(kPasteWaitMs) != Wait::kInput) break;
    readInput(p);
  }
  size_t stop = end == std::string::npos ? p.pending.size() : end;
  p.paste = p.pending.substr(start, stop - start);
  p.pending.erase(0, end == std::string::npos ? stop : end + std::strlen(p.pasteEnd));
}

// Decodes the next key from the pending bytes, waiting briefly for the rest of
// a sequence; false when there is nothing to decode. A bracketed paste comes
// as kInkeyPaste.
bool nextKey(Presenter& p, TermKey& key, bool& pasted) {
  pasted = false;
  while (!p.pending.empty()) {
    if (p.pasteStart != nullptr && std::string_view(p.pending).starts_with(p.pasteStart)) {
      takePaste(p);
      pasted = true;
      return true;
    }
    size_t n = decodeKey(p.pending, false, key);
    if (n == 0) {
      if (waitInput(kSequenceWaitMs) == Wait::kInput) {
        readInput(p);
        continue;
      }
      n = decodeKey(p.pending, true, key);
    }
    p.pending.erase(0, n);
    return true;
  }
  return false;
}

}  // namespace

int inkey(int timeoutMs) {
  Presenter& p = presenter();
  if (!p.open) return kInkeyNone;
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    handleSignals(p);
    TermKey key;
    bool pasted;
    while (nextKey(p, key, pasted)) {
      if (pasted) return kInkeyPaste;
      int code = deliver(p, key);
      if (code != kInkeyNone) return code;
    }
    present();
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = static_cast<int>(std::max<long long>(left, 0));
    }
    Wait got = waitInput(wait);
    if (got == Wait::kInput) readInput(p);
    if (got == Wait::kTimeout) return kInkeyNone;
  }
}

uint32_t refusedCharacter() { return presenter().refused; }

std::string pastedText(size_t& missing) {
  Presenter& p = presenter();
  return pastedInPage(p.paste, p.options.page, missing);
}

bool copyToClipboard(std::string_view text) {
  Presenter& p = presenter();
  if (!p.open || p.clipboard == nullptr) return false;
  std::string payload = base64(clipboardText(text, p.options.page));
  emit(terminalBytes(tiparm(p.clipboard, "c", payload.c_str())).c_str());
  return true;
}

int mouseRow() { return presenter().mouseRow; }

int mouseCol() { return presenter().mouseCol; }

void setResizeHook(std::function<void()> hook) { presenter().resizeHook = std::move(hook); }

void setTerminateHook(std::function<std::string(int)> hook) { presenter().terminateHook = std::move(hook); }

void redrawEveryMemo() {
  for (int handle = 0; handle < kHandleSlots; ++handle) {
    Memo* memo = handleLookup(handle);
    if (memo == nullptr) continue;
    memo->lRedrawAll = 1;
    memoRedraw(*memo);
  }
}

}  // namespace qadrel::term
