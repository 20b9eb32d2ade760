// The one writer of lines on standard error. Every line a program says starts with its name,
// given once at start-up; the layers below the program return bare sentences and never name
// it. Each line goes out in one write, so lines of several threads and of the frame trace do
// not interleave mid-line. Whoever builds a sentence escapes what it quotes from outside.
#pragma once

#include <string>
#include <string_view>

namespace messages {

// Names the program in every later line: the file name of `path`, without its folders
// ("/usr/bin/instrument-scan" -> "instrument-scan"), escaped for a terminal. Called once, before
// any thread that speaks starts.
void SetProgramName(std::string_view path);

// The name SetProgramName gave; empty before.
const std::string& ProgramName();

// "NAME: sentence", for a sentence that is also kept (a port's reason in the scan's results);
// the sentence alone while no name is given.
std::string Attributed(std::string_view sentence);

// Writes "NAME: sentence".
void Say(std::string_view sentence);

// Writes "NAME: warning: sentence".
void Warn(std::string_view sentence);

// Writes `line` as it stands: a line already attributed, or one of the frame trace and the port
// map's description, which follow the lines they explain.
void WriteLine(std::string_view line);

}  // namespace messages
