// What the program reads from the window module before it loads it (module_file.h), and what it
// looks up in the module once it has.
#include <cstdint>

#include "platform/qt/module_file.h"
#include "platform/qt/qt_program.h"

namespace {

constexpr char kBuild[] = IS_WINDOW_MODULE_BUILD;
constexpr uint32_t PaddedTo4(uint32_t size) { return (size + 3) / 4 * 4; }

// An ELF note: its section's name makes the assembler mark it SHT_NOTE, and the linker then
// gives it a PT_NOTE segment of its own that the program finds without the section table.
struct BuildNote {
  uint32_t ownerSize = sizeof qt_window::kBuildNoteOwner;
  uint32_t buildSize = sizeof kBuild;
  uint32_t type = qt_window::kBuildNoteType;
  char owner[PaddedTo4(sizeof qt_window::kBuildNoteOwner)];
  char build[PaddedTo4(sizeof kBuild)];
};

constexpr BuildNote MakeBuildNote() {
  BuildNote note{};
  for (uint32_t i = 0; i < sizeof qt_window::kBuildNoteOwner; ++i) note.owner[i] = qt_window::kBuildNoteOwner[i];
  for (uint32_t i = 0; i < sizeof kBuild; ++i) note.build[i] = kBuild[i];
  return note;
}

[[gnu::used, gnu::section(".note.instrument-search"), gnu::aligned(4)]] constexpr BuildNote kBuildNote =
    MakeBuildNote();

}  // namespace

extern "C" {

int instrument_search_qt_run(const char* programName);
int instrument_search_qt_run(const char* programName) { return qt_window::RunProgram(programName); }
}
