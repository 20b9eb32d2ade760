// What the program checks in its window module's file before it lets the dynamic loader map it.
// The loader trusts the file: one cut short (an interrupted copy, a full disk during an
// upgrade) ends the program with SIGBUS inside dlopen, and a module of another version runs its
// constructors before any symbol of it could be asked for its version. Both are read from the
// file itself instead, without running any of its code.
#pragma once

#include <string>

namespace qt_window {

// Why the module at `path` must not be loaded, in a few words without a line break and with the
// path left out (the caller names it); empty when it is a whole module of `build` for this
// machine. The module carries its build in an ELF note (kBuildNoteOwner, kBuildNoteType) with
// the build's text, NUL-terminated, as its description.
std::string ModuleFileProblem(const std::string& path, const std::string& build);

inline constexpr char kBuildNoteOwner[] = "instrument-search";
inline constexpr unsigned kBuildNoteType = 1;

}  // namespace qt_window
