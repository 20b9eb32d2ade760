// The real terminal, through ncurses (wide-character build): the program's screen in the
// terminal's alternate screen, keys and mouse presses, SIGWINCH, and the signals that end the
// program. The terminal is handed back as it was found by Restore(), by the destructor, at
// exit, and (as far as a crashing process can) on a fatal signal. When standard error is this
// terminal, what is written to it in between is kept (stderr_capture.h) and written out once
// the terminal has been handed back.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "platform/terminal/terminal.h"

struct screen;

namespace terminal {

// Picks a character type for the screen: the environment's locale when it is a UTF-8 one that
// exists, else C.UTF-8 (without a UTF-8 locale ncursesw draws every Cyrillic letter as a blank).
// Returns the locale now in effect for LC_CTYPE.
std::string ChooseUtf8CharacterType();

class CursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on `input` / `output` (standard input and output by default) as
  // `termType` (null: $TERM). Check Ready() before use; Problem() says why not.
  explicit CursesTerminal(std::FILE* input = stdin, std::FILE* output = stdout, const char* termType = nullptr);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  bool Ready() const { return screen_ != nullptr; }
  const std::string& Problem() const { return problem_; }
  // Gives the terminal back (normal screen, cursor, modes); safe to call more than once.
  void Restore();

  ScreenSize Size() override;
  void Show(const ScreenGrid& grid) override;
  void ForgetShown() override;
  void Bell() override;
  std::optional<InputEvent> WaitForInput(std::optional<std::chrono::milliseconds> timeout) override;

 private:
  void ReadAvailable();
  void Decode(int status, unsigned value);

  screen* screen_ = nullptr;
  int inputFd_;
  std::string problem_;
  std::deque<InputEvent> pending_;
  // An escape sequence that ncurses did not know, being read: ESC, then "[" and the rest.
  bool afterEscape_ = false;
  bool inSequence_ = false;
  std::string sequence_;
};

}  // namespace terminal
