/*
 * Keeps the program's name in a function-local static and puts it before each sentence, then
 * writes the line to standard error.
 */
#include "platform/text/stderr_messages.h"

#include <cstdio>

#include "platform/text/terminal_escape.h"

namespace messages {

namespace {

std::string& Name() {
  static std::string name;
  return name;
}

}  // namespace

void SetProgramName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  Name() = EscapeForTerminal(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

const std::string& ProgramName() { return Name(); }

std::string Attributed(std::string_view sentence) {
  // With no name set, the sentence goes out bare, without a colon.
  if (Name().empty()) return std::string(sentence);
  std::string line = Name();
  line += ": ";
  line += sentence;
  return line;
}

void Say(std::string_view sentence) { WriteLine(Attributed(sentence)); }

void Warn(std::string_view sentence) { WriteLine(Attributed(std::string("warning: ").append(sentence))); }

// The whole line, newline included, is built first, so that one fwrite and one flush carry it.
void WriteLine(std::string_view line) {
  std::string whole(line);
  whole += '\n';
  std::fwrite(whole.data(), 1, whole.size(), stderr);
  std::fflush(stderr);
}

}  // namespace messages
