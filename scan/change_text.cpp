/*
 * Turns a Change into one line of words. Column puts a dash in place of an empty text,
 * IdentityText joins three columns with two spaces, PlaceText names the port and address, and
 * ChangeText chooses the layout by kind. ChangeText dereferences only the optionals that its
 * kind's layout uses, so each Change must carry them.
 */
#include "scan/change_text.h"

namespace scan {

namespace {

std::string Column(const std::string& text) { return text.empty() ? "—" : text; }

}  // namespace

std::string IdentityText(const Identity& identity) {
  return Column(identity.name) + "  " + Column(identity.date) + "  " + Column(identity.maker);
}

std::string PlaceText(const Place& place) { return place.port + " address " + std::to_string(place.address); }

std::string ChangeText(const Change& change) {
  switch (change.kind) {
    case ChangeKind::kAdded:
      return "added  " + PlaceText(*change.now) + "  " + IdentityText(*change.after);
    case ChangeKind::kRemoved:
      return "removed  " + PlaceText(*change.then) + "  " + IdentityText(*change.before);
    case ChangeKind::kMoved:
      return "moved  " + PlaceText(*change.then) + " -> " + PlaceText(*change.now) + "  " + IdentityText(*change.after);
    case ChangeKind::kChanged: {
      // Equal name and maker with another date is read as a firmware change, for example
      // "15.03.03" becoming "02.07.05".
      const bool firmware = change.before->name == change.after->name && change.before->maker == change.after->maker &&
                            change.before->date != change.after->date;
      return "changed  " + PlaceText(*change.now) + "  " + IdentityText(*change.before) + " -> " +
             IdentityText(*change.after) + (firmware ? "  (another program date: the firmware changed)" : "");
    }
    case ChangeKind::kNotSearched:
      // The address 0 of a not-searched place is left out.
      return "not searched  " + change.then->port + ": what is there now is unknown";
  }
  // This is reached only for a kind outside the enum, and it gives an empty line.
  return {};
}

}  // namespace scan
