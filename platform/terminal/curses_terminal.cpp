/*
 * Drives a real terminal through ncurses for the Terminal interface. The constructor checks the
 * terminal type, sets the input modes, prepares the crash-restore bytes and takes over signals.
 * Restore() undoes all of this, and is also reached from the destructor and, through g_active,
 * from an atexit handler. Show() copies a ScreenGrid into stdscr cell by cell and refreshes once.
 * WaitForInput() polls the input descriptor and the signal pipe, then ReadAvailable() drains every
 * ready key through Decode(), which turns key codes, mouse reports, characters and escape
 * sequences ncurses did not recognise into queued events that are handed out one per call.
 */
#include "platform/terminal/curses_terminal.h"

#include <curses.h>
#include <errno.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal/stderr_capture.h"
#include "platform/terminal/terminal_signals.h"

namespace terminal {

namespace {

using std::chrono::milliseconds;

// ncurses waits a whole second after ESC for the rest of a key's sequence by default.
constexpr int kEscapeDelayMs = 25;
// Compared with sequence_ once Decode() has collected a whole sequence after ESC; the ESC itself
// is never part of it, since Decode() starts sequence_ at "[".
constexpr char kMenuKeySequence[] = "[29~";

// Process-wide, for the exit handler: one terminal is taken over at a time.
CursesTerminal* g_active = nullptr;

// The bytes that hand the terminal back when a crash leaves no time for ncurses: mouse reports
// off, attributes reset, keypad mode left, the cursor shown, the alternate screen left.
std::string CrashRestoreBytes() {
  // Mouse reporting is switched off by fixed sequences; the other pieces come from terminfo, so
  // they match the type newterm() loaded.
  std::string bytes = "\033[?1006l\033[?1000l";
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
    const char* value = tigetstr(name);
    // tigetstr() gives null for an absent capability and (char*)-1 for a name that is not a string
    // capability; either is skipped.
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) bytes += value;
  }
  return bytes;
}

// Does nothing when no terminal is active, and Restore() itself returns early once restored, so
// running at exit after an explicit Restore() is harmless.
void RestoreAtExit() {
  if (g_active) g_active->Restore();
}

bool IsUtf8CharacterType() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// Bits without a case here are dropped rather than passed to curses.
attr_t CursesAttributes(std::uint8_t attributes) {
  attr_t result = A_NORMAL;
  if (attributes & kBold) result |= A_BOLD;
  if (attributes & kReverse) result |= A_REVERSE;
  if (attributes & kDim) result |= A_DIM;
  if (attributes & kUnderline) result |= A_UNDERLINE;
  return result;
}

// Only the listed codes become events; any other function key gives nullopt and Decode() queues
// nothing for it.
std::optional<InputEvent> KeyCodeEvent(unsigned code) {
  switch (code) {
    case KEY_BTAB:
      return InputEvent{Key::kBackTab};
    case KEY_ENTER:
      return InputEvent{Key::kEnter};
    case KEY_UP:
      return InputEvent{Key::kUp};
    case KEY_DOWN:
      return InputEvent{Key::kDown};
    case KEY_LEFT:
      return InputEvent{Key::kLeft};
    case KEY_RIGHT:
      return InputEvent{Key::kRight};
    case KEY_PPAGE:
      return InputEvent{Key::kPageUp};
    case KEY_NPAGE:
      return InputEvent{Key::kPageDown};
    case KEY_HOME:
      return InputEvent{Key::kHome};
    case KEY_END:
      return InputEvent{Key::kEnd};
    case KEY_RESIZE:
      return InputEvent{Key::kResize};
    case KEY_F(1):
      return InputEvent{Key::kHelp};
    case KEY_F(10):
    case KEY_F(22):  // Shift+F10
      return InputEvent{Key::kSystemMenu};
    case KEY_F(52):  // Alt+F4
      return InputEvent{Key::kClose};
    default:
      return std::nullopt;
  }
}

// Only a left press or click and wheel steps (buttons 4 and 5) become events, carrying the cell
// coordinates ncurses reports; releases and other buttons are dropped.
std::optional<InputEvent> MouseEvent() {
  MEVENT mouse;
  if (getmouse(&mouse) != OK) return std::nullopt;
  if (mouse.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))
    return InputEvent{.key = Key::kPress, .x = mouse.x, .y = mouse.y};
  if (mouse.bstate & BUTTON4_PRESSED) return InputEvent{.key = Key::kWheelUp, .x = mouse.x, .y = mouse.y};
  if (mouse.bstate & BUTTON5_PRESSED) return InputEvent{.key = Key::kWheelDown, .x = mouse.x, .y = mouse.y};
  return std::nullopt;
}

// ESC never arrives here, because Decode() handles it first; other C0 controls and DEL are
// dropped, and every other character, non-ASCII included, becomes kCharacter.
std::optional<InputEvent> CharacterEvent(char32_t c) {
  switch (c) {
    case U'\t':
      return InputEvent{Key::kTab};
    case U'\r':
    case U'\n':
      return InputEvent{Key::kEnter};
    case U' ':
      return InputEvent{Key::kSpace};
    case U'\f':  // Ctrl+L
      return InputEvent{Key::kRepaint};
    default:
      if (c < 0x20 || c == 0x7F) return std::nullopt;
      return InputEvent{.key = Key::kCharacter, .character = c};
  }
}

}  // namespace

// The environment's locale is kept only if it is UTF-8; if neither it nor C.UTF-8 can be set,
// whatever LC_CTYPE already is gets reported, and an empty string only if even that query fails.
std::string ChooseUtf8CharacterType() {
  const char* chosen = std::setlocale(LC_CTYPE, "");
  if (chosen == nullptr || !IsUtf8CharacterType()) chosen = std::setlocale(LC_CTYPE, "C.UTF-8");
  if (chosen == nullptr) chosen = std::setlocale(LC_CTYPE, nullptr);
  return chosen ? chosen : "";
}

CursesTerminal::CursesTerminal(std::FILE* input, std::FILE* output, const char* termType) : inputFd_(fileno(input)) {
  // An explicit termType wins over $TERM; on each early return screen_ stays null, so Ready() is
  // false and Problem() holds the reason.
  const char* type = termType ? termType : std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    problem_ = "TERM is not set, so the terminal's type is unknown";
    return;
  }
  // The modes are read before cbreak() and noecho() below change them, so a crash can put back the
  // terminal as it was found.
  CrashRestore restore;
  restore.inputFd = inputFd_;
  restore.outputFd = fileno(output);
  restore.haveModes = tcgetattr(inputFd_, &restore.modes) == 0;
  KeepProcessHandlers();
  screen_ = newterm(type, output, input);
  if (screen_ == nullptr) {
    problem_ = std::string("the terminal type \"") + type + "\" is unknown";
    return;
  }
  set_term(screen_);
  // Without cursor addressing the screen cannot be painted cell by cell, so the terminal is handed
  // back at once and the object stays not ready.
  char* cursorAddress = tigetstr("cup");
  if (cursorAddress == nullptr || cursorAddress == reinterpret_cast<char*>(-1)) {
    problem_ = std::string("the terminal type \"") + type + "\" cannot place the cursor";
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    return;
  }
  // cbreak and noecho deliver keys one at a time without echo; nonl keeps Return as '\r', which
  // CharacterEvent() maps to Enter; nodelay makes wget_wch return ERR when nothing is waiting,
  // which ends the loop in ReadAvailable().
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  curs_set(0);
  set_escdelay(kEscapeDelayMs);
  mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
  // An interval of 0 turns off click resolution, so a press is reported at once instead of after a
  // wait for its release.
  mouseinterval(0);
  // Built only after set_term(), because tigetstr() reads the current terminal's entry.
  const std::string restoreBytes = CrashRestoreBytes();
  restore.bytes = restoreBytes;
  TakeOverSignals(restore);
  g_active = this;
  // Standard error on this terminal would write over the picture: it is kept until Restore().
  if (StderrIsTerminal(inputFd_) || StderrIsTerminal(fileno(output))) BeginStderrCapture();
  // The static makes the atexit() registration happen once per process, however many terminals are
  // built.
  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
}

CursesTerminal::~CursesTerminal() { Restore(); }

// The screen is ended before the signals are handed back and before captured standard error is
// written out, so that output lands on the normal screen.
void CursesTerminal::Restore() {
  if (screen_ == nullptr) return;
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  HandBackSignals();
  if (g_active == this) g_active = nullptr;
  EndStderrCapture();
}

// Zero by zero when the terminal was never taken over.
ScreenSize CursesTerminal::Size() {
  if (!screen_) return {0, 0};
  return {getmaxx(stdscr), getmaxy(stdscr)};
}

// Only the overlap of grid and screen is drawn: an 80×24 grid on a 70×30 terminal writes columns
// 0–69 of rows 0–23 and leaves the rest blank. werase() clears only stdscr's buffer, and
// doupdate() then sends the differences.
void CursesTerminal::Show(const ScreenGrid& grid) {
  if (!screen_) return;
  const ScreenSize size = Size();
  const int columns = std::min(size.columns, grid.Columns());
  const int rows = std::min(size.rows, grid.Rows());
  werase(stdscr);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const Cell& cell = grid.At(x, y);
      // One character per cell, passed as a one-character wide string with colour pair 0.
      const wchar_t text[2] = {static_cast<wchar_t>(cell.character), L'\0'};
      cchar_t shown;
      setcchar(&shown, text, CursesAttributes(cell.attributes), 0, nullptr);
      mvwadd_wch(stdscr, y, x, &shown);
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::ForgetShown() {
  // Marks the known screen contents invalid, so the next doupdate() repaints everything.
  if (screen_) clearok(curscr, TRUE);
}

void CursesTerminal::Bell() {
  if (screen_) beep();
}

// Handles what ncurses left undecoded. ESC sets afterEscape_, and the next byte decides: a space
// means Alt+Space, '[' starts collecting a sequence, another ESC reports the first one as Escape
// and waits on the second, and anything else is dropped. A collected sequence equal to
// kMenuKeySequence queues kSystemMenu; any other is dropped.
void CursesTerminal::Decode(int status, unsigned value) {
  if (inSequence_) {
    sequence_ += static_cast<char>(value);
    // A control sequence ends with a byte from '@' to '~'.
    if (status == OK && value >= 0x40 && value <= 0x7E && sequence_.size() > 1) {
      inSequence_ = false;
      if (sequence_ == kMenuKeySequence) pending_.push_back({Key::kSystemMenu});
    }
    return;
  }
  if (afterEscape_) {
    afterEscape_ = false;
    if (status == OK && value == ' ') {
      pending_.push_back({Key::kSystemMenu});  // Alt+Space
      return;
    }
    if (status == OK && value == '[') {
      inSequence_ = true;
      sequence_ = "[";
      return;
    }
    if (status == OK && value == 0x1B) {
      pending_.push_back({Key::kEscape});
      afterEscape_ = true;
      return;
    }
    // Alt with another key: nothing in a dialog.
    return;
  }
  std::optional<InputEvent> event;
  // KEY_CODE_YES means value is a function-key code, not a character.
  if (status == KEY_CODE_YES) {
    event = value == KEY_MOUSE ? MouseEvent() : KeyCodeEvent(value);
  } else if (value == 0x1B) {
    afterEscape_ = true;
  } else {
    event = CharacterEvent(static_cast<char32_t>(value));
  }
  if (event) pending_.push_back(*event);
}

void CursesTerminal::ReadAvailable() {
  wint_t value = 0;
  int status;
  while ((status = wget_wch(stdscr, &value)) != ERR) Decode(status, static_cast<unsigned>(value));
  // ESC with nothing after it within the escape delay is the Escape key itself.
  if (afterEscape_) {
    afterEscape_ = false;
    pending_.push_back({Key::kEscape});
  }
  // An unfinished sequence is abandoned, so bytes from a later read are never taken as its
  // continuation.
  inSequence_ = false;
}

// Queued events are returned without polling. With a timeout, the wait is recomputed each round
// from a fixed deadline; without one, poll waits indefinitely. Returns nullopt on timeout, on a
// poll failure other than EINTR, or when no terminal is active.
std::optional<InputEvent> CursesTerminal::WaitForInput(std::optional<milliseconds> timeout) {
  const auto deadline = timeout ? std::optional(Now() + *timeout) : std::nullopt;
  while (pending_.empty()) {
    if (!screen_) return std::nullopt;
    int waitMs = -1;
    if (deadline)
      waitMs = static_cast<int>(std::max<long long>(std::chrono::ceil<milliseconds>(*deadline - Now()).count(), 0));
    pollfd fds[2] = {{inputFd_, POLLIN, 0}, {SignalPipe(), POLLIN, 0}};
    const int ready = poll(fds, 2, waitMs);
    // EINTR falls through, so the byte the signal left in the pipe is read below.
    if (ready < 0 && errno != EINTR) return std::nullopt;
    unsigned char signal = 0;
    // The first signal other than SIGWINCH returns at once; any bytes after it stay in the pipe
    // for the next call.
    while (SignalPipe() >= 0 && read(SignalPipe(), &signal, 1) == 1) {
      if (signal != SIGWINCH) return InputEvent{.key = Key::kSignal, .signal = signal};
    }
    // A resize interrupts the wait; ncurses then reports it as a key.
    ReadAvailable();
    if (!pending_.empty()) break;
    // A hang-up or error on the input with nothing read is reported as SIGHUP, as if the terminal
    // had been closed.
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      return InputEvent{.key = Key::kSignal, .signal = SIGHUP};  // the terminal went away
    }
    // A wake-up that yields no event, such as a mouse release, loops and waits again; only a
    // timeout ends the loop here.
    if (ready == 0) return std::nullopt;
  }
  const InputEvent event = pending_.front();
  pending_.pop_front();
  return event;
}

}  // namespace terminal
