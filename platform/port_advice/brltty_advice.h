// brltty, the program that drives braille displays, takes USB serial adapters whose ids some
// braille displays share (the CH340's 1a86:7523 among them) away from their serial driver, so
// they get no port. Where it is on the machine, it is named with the way to stop it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace serial {

// Whether brltty is installed (its program in `systemRoot`'s usr/bin or bin, or dpkg's record
// of the package) or running (a process named brltty under `procRoot`), and if so what to do:
// remove the package, or keep it and disable its udev rule (85-brltty.rules, where the package
// ships one in usr/lib/udev/rules.d or lib/udev/rules.d) or, without one (Debian 12 starts it
// as a service), mask its service. nullopt when brltty is neither installed nor running.
std::optional<std::string> BrlttyAdvice(const std::filesystem::path& systemRoot, const std::filesystem::path& procRoot);

}  // namespace serial
