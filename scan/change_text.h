// A change found by --compare in words, as the table and the CSV write it (UTF-8, not yet
// escaped for a terminal).
#pragma once

#include <string>

#include "scan/change.h"

namespace scan {

// "ВАРНИСТ ЗРН-101  15.03.03  НПП \"ВЕЛТРА\"": an identity's three texts, a dash for one that
// is empty.
std::string IdentityText(const Identity& identity);

// "COM1 address 5".
std::string PlaceText(const Place& place);

// What changed, in one line: "moved  COM1 address 5 -> COM2 address 3  ВАРНИСТ ЗРН-101 ...".
std::string ChangeText(const Change& change);

}  // namespace scan
