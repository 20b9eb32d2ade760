// How the program's string table is found. The table itself is a resource of the program
// (res/), linked in like a Windows module's resources; a test may link a table of its own.
#pragma once

#include <span>

#include "platform/wintypes.h"

struct StringResource {
  UINT id;
  const char* utf8;  // the text as it reads in the source, converted to code page 1251 on load
};

// Defined by whichever resource table is linked into the executable.
std::span<const StringResource> ProgramStringTable();
