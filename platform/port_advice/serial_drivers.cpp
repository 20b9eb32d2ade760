/*
 * Turns the kernel's modules.dep and modules.alias into a list of USB alias patterns for serial
 * drivers, then matches an interface's modalias against that list. ReadSerialDriverAliases must
 * run first: it gathers the serial modules' names from modules.dep, then keeps, in file order,
 * only the alias lines that name one of them. SerialDriverFor walks the list it returns.
 * ModuleLoaded and RunningKernelModules are separate lookups in sysfs and uname.
 */
#include "platform/port_advice/serial_drivers.h"

#include <fnmatch.h>
#include <sys/utsname.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace serial {

namespace {

namespace fs = std::filesystem;

// Where the serial drivers sit in the kernel's tree, as modules.dep names their files.
bool IsSerialDriverFile(const std::string& file) {
  // A substring test, so neither the "kernel/" prefix nor a compression suffix on the file name
  // matters.
  return file.find("drivers/usb/serial/") != std::string::npos ||
         file.find("drivers/usb/class/cdc-acm.ko") != std::string::npos;
}

// "kernel/drivers/usb/class/cdc-acm.ko.xz" -> "cdc_acm": the file's name up to its first dot,
// dashes as underscores, which is how modules.alias and sysfs name the module.
std::string ModuleNameOf(const std::string& file) {
  std::string name = fs::path(file).filename().string();
  // With no dot, find gives npos, min clamps it to the size, and nothing is erased.
  name.erase(std::min(name.find('.'), name.size()));
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// Lines "kernel/drivers/usb/serial/ch341.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz".
std::set<std::string> SerialDriverModules(const fs::path& modulesDep) {
  std::set<std::string> modules;
  std::ifstream dep(modulesDep);
  for (std::string line; std::getline(dep, line);) {
    // A line without ':' gets npos here, and substr then keeps the whole line.
    const std::string file = line.substr(0, line.find(':'));
    if (IsSerialDriverFile(file)) modules.insert(ModuleNameOf(file));
  }
  return modules;
}

}  // namespace

std::vector<ModuleAlias> ReadSerialDriverAliases(const fs::path& modulesDir) {
  const std::set<std::string> serialModules = SerialDriverModules(modulesDir / "modules.dep");
  std::vector<ModuleAlias> aliases;
  // An unreadable modules.dep, or one with no serial driver, ends the search here, and
  // modules.alias is never opened.
  if (serialModules.empty()) return aliases;
  std::ifstream table(modulesDir / "modules.alias");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string word;
    ModuleAlias alias;
    if (!(fields >> word >> alias.pattern >> alias.module) || word != "alias") continue;
    // rfind at position 0 is a prefix test: only "usb:" patterns pass, and only for modules found
    // in modules.dep.
    if (alias.pattern.rfind("usb:", 0) != 0 || serialModules.count(alias.module) == 0) continue;
    aliases.push_back(std::move(alias));
  }
  return aliases;
}

std::optional<std::string> SerialDriverFor(const std::string& modalias, const std::vector<ModuleAlias>& aliases) {
  for (const ModuleAlias& alias : aliases) {
    if (::fnmatch(alias.pattern.c_str(), modalias.c_str(), 0) == 0) return alias.module;
  }
  return std::nullopt;
}

bool ModuleLoaded(const std::string& module, const fs::path& sysfsRoot) {
  std::error_code error;
  // With the error_code overload, a missing folder or an unreadable sysfs gives false instead of
  // throwing.
  return fs::is_directory(sysfsRoot / "module" / module, error);
}

fs::path RunningKernelModules() {
  utsname system{};
  if (::uname(&system) != 0) return {};
  return fs::path("/lib/modules") / system.release;
}

}  // namespace serial
