// Which kernel module would drive a USB interface as a serial port, from the kernel's own
// tables: modules.dep says where each module sits in the kernel's tree, modules.alias which
// devices each one takes (glob patterns over an interface's modalias). Nothing is loaded.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace serial {

// "alias usb:v1A86p7523d*dc*dsc*dp*ic*isc*ip*in* ch341": a pattern and the module it names.
struct ModuleAlias {
  std::string pattern;
  std::string module;
};

// The USB aliases of the serial drivers: the modules below drivers/usb/serial/ (the usbserial
// family: ftdi_sio, ch341, cp210x, pl2303, option, ...) and cdc_acm, module names with
// underscores as the kernel gives them ("cdc-acm.ko" is cdc_acm). Read from `modulesDir`'s
// modules.dep and modules.alias; empty when either cannot be read (a kernel without modules,
// a container without /lib/modules).
std::vector<ModuleAlias> ReadSerialDriverAliases(const std::filesystem::path& modulesDir);

// The first serial driver whose alias matches `modalias` (an interface's modalias file:
// "usb:v1A86p7523d0264dcFFdsc00dp00icFFisc01ip02in00"), as modprobe matches it (fnmatch).
std::optional<std::string> SerialDriverFor(const std::string& modalias, const std::vector<ModuleAlias>& aliases);

// Whether the kernel has the module: sysfs has a folder for each loaded module (and each
// built-in one with parameters) under module/.
bool ModuleLoaded(const std::string& module, const std::filesystem::path& sysfsRoot);

// The running kernel's modules folder: /lib/modules/RELEASE.
std::filesystem::path RunningKernelModules();

}  // namespace serial
