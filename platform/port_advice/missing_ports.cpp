#include "platform/port_advice/missing_ports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

#include "platform/port_advice/brltty_advice.h"
#include "platform/port_advice/open_diagnostics.h"
#include "platform/ports/linux/usb_sysfs.h"
#include "platform/ports/usb_facts.h"
#include "platform/text/terminal_escape.h"

namespace serial {

namespace {

namespace fs = std::filesystem;

// A terminal device and the folder of the device tree it hangs off (class/tty/NAME/device).
struct Tty {
  std::string name;
  fs::path device;
};

std::vector<Tty> TtysOf(const fs::path& sysfsRoot) {
  std::vector<Tty> ttys;
  std::error_code error;
  for (fs::directory_iterator it(sysfsRoot / "class" / "tty", error), end; !error && it != end; it.increment(error)) {
    std::error_code unlinked;
    const fs::path device = fs::canonical(it->path() / "device", unlinked);
    if (!unlinked) ttys.push_back({it->path().filename().string(), device});
  }
  return ttys;
}

// The folders of the USB interfaces ("1-1.4:1.0"; the devices themselves have no colon), links
// followed, in name order so that the lines come in a steady order.
std::vector<fs::path> UsbInterfaces(const fs::path& sysfsRoot) {
  std::vector<std::pair<std::string, fs::path>> found;
  std::error_code error;
  for (fs::directory_iterator it(sysfsRoot / "bus" / "usb" / "devices", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code unlinked;
    const fs::path folder = fs::canonical(it->path(), unlinked);
    if (name.find(':') != std::string::npos && !unlinked) found.emplace_back(name, folder);
  }
  std::sort(found.begin(), found.end());
  std::vector<fs::path> interfaces;
  for (auto& [name, folder] : found) interfaces.push_back(std::move(folder));
  return interfaces;
}

bool IsAtOrBelow(const fs::path& path, const fs::path& folder) {
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

std::vector<std::string> TtysBelow(const fs::path& interface, const std::vector<Tty>& ttys) {
  std::vector<std::string> names;
  for (const Tty& tty : ttys) {
    if (IsAtOrBelow(tty.device, interface)) names.push_back(tty.name);
  }
  return names;
}

// "USB adapter 1a86:7523 [USB Serial] at USB 1-1.4": the ids always, the product and serial
// number where the adapter gives them (AdapterName stands in the ids for a missing product).
std::string AdapterLabel(const UsbFacts& usb) {
  std::string label = "USB adapter " + usb.vid.value_or("?") + ":" + usb.pid.value_or("?");
  if (usb.product) {
    label += " [" + AdapterName(usb) + "]";
  } else if (usb.serial) {
    label += " [serial " + *usb.serial + "]";
  }
  return label + " at USB " + usb.usbPath.value_or("?");
}

bool MayReadAndWrite(const struct stat& node, const Credentials& user) {
  if (user.uid == 0) return true;
  const auto both = [&node](unsigned read, unsigned write) { return (node.st_mode & read) && (node.st_mode & write); };
  if (node.st_uid == user.uid) return both(S_IRUSR, S_IWUSR);
  if (std::find(user.groups.begin(), user.groups.end(), node.st_gid) != user.groups.end()) {
    return both(S_IRGRP, S_IWGRP);
  }
  return both(S_IROTH, S_IWOTH);
}

// The serial driver aliases, read once per look and only when an interface needs them: the
// alias table is large and most machines have no interface without a driver.
class LazyAliases {
 public:
  explicit LazyAliases(fs::path modulesDir) : modulesDir_(std::move(modulesDir)) {}
  const std::vector<ModuleAlias>& Get() {
    if (!aliases_) aliases_ = ReadSerialDriverAliases(modulesDir_);
    return *aliases_;
  }

 private:
  fs::path modulesDir_;
  std::optional<std::vector<ModuleAlias>> aliases_;
};

class Look {
 public:
  Look(const AdapterLookRoots& roots, const Credentials& user)
      : roots_(roots), user_(user), aliases_(roots.modulesDir) {}

  void ExplainInterface(const fs::path& interface, const std::vector<Tty>& ttys, const std::set<std::string>& mapped) {
    const std::optional<UsbFacts> usb = ReadInterfaceFacts(interface, roots_.sysfsRoot);
    if (!usb) return;
    const std::vector<std::string> below = TtysBelow(interface, ttys);
    if (below.empty()) return ExplainNoTty(interface, *usb);
    for (const std::string& tty : below) {
      if (mapped.count(tty) == 0) portsShort_ = true;
      ExplainNode(tty, *usb);
    }
  }

  // The lines, when the map is short of the adapters: one has no tty, or a tty of one has no
  // port. Otherwise every adapter has its port, and a port that does not open is explained
  // when it is opened.
  std::vector<std::string> TakeLines() {
    if (!portsShort_) return {};
    std::vector<std::string> lines = std::move(noTtyLines_);
    for (std::string& line : nodeLines_) lines.push_back(std::move(line));
    return lines;
  }

 private:
  // An interface bound to a driver that makes no tty is another kind of device (a modem's
  // network interface, a CDC ACM data interface): only one without a driver, or claimed from
  // user space through usbfs, is looked at.
  void ExplainNoTty(const fs::path& interface, const UsbFacts& usb) {
    if (usb.driver && *usb.driver != "usbfs") return;
    const std::optional<std::string> module =
        SerialDriverFor(ReadAttribute(interface / "modalias").value_or(""), aliases_.Get());
    if (!module) return;
    if (!ModuleLoaded(*module, roots_.sysfsRoot)) {
      return AddNoTty(usb, " has no port: its driver, the kernel module " + *module +
                               ", is not loaded; load it with \"sudo modprobe " + *module + "\"");
    }
    const std::string held = usb.driver ? "a program has claimed it through usbfs" : "no driver is bound to it";
    AddNoTty(usb, " has no port: " + held + ", though the kernel's " + *module +
                      " driver is loaded and would take it; " + UnboundAdvice());
  }

  std::string UnboundAdvice() {
    if (!brltty_) brltty_ = BrlttyAdvice(roots_.systemRoot, roots_.procRoot).value_or("");
    if (!brltty_->empty()) return *brltty_;
    return "unplug it and plug it in again (\"sudo dmesg\" tells why a driver let it go)";
  }

  void ExplainNode(const std::string& tty, const UsbFacts& usb) {
    const fs::path node = roots_.devRoot / tty;
    struct stat facts {};
    if (::stat(node.c_str(), &facts) != 0 || MayReadAndWrite(facts, user_)) return;
    Add(nodeLines_, usb, ": " + node.string() + ": permission denied; " + PermissionAdvice(ExamineNode(node.string())));
  }

  void AddNoTty(const UsbFacts& usb, const std::string& why) {
    portsShort_ = true;
    Add(noTtyLines_, usb, why);
  }

  void Add(std::vector<std::string>& lines, const UsbFacts& usb, const std::string& why) {
    const std::string line = EscapeForTerminal(AdapterLabel(usb) + why);
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }

  const AdapterLookRoots& roots_;
  const Credentials& user_;
  LazyAliases aliases_;
  std::optional<std::string> brltty_;
  std::vector<std::string> noTtyLines_;  // adapters that have no tty
  std::vector<std::string> nodeLines_;   // ttys this user may not open
  bool portsShort_ = false;
};

}  // namespace

Credentials ProcessCredentials() {
  Credentials user;
  user.uid = ::getuid();
  user.groups.push_back(::getgid());
  const int count = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0 && ::getgroups(count, groups.data()) == count)
    user.groups.insert(user.groups.end(), groups.begin(), groups.end());
  return user;
}

std::vector<std::string> ExplainMissingPorts(const PortMap& map, const AdapterLookRoots& roots,
                                             const Credentials& user) {
  if (!map.discovered) return {};
  const std::vector<Tty> ttys = TtysOf(roots.sysfsRoot);
  std::set<std::string> mapped;
  for (const auto& entry : map.devices) mapped.insert(fs::path(entry.second).filename().string());
  Look look(roots, user);
  for (const fs::path& interface : UsbInterfaces(roots.sysfsRoot)) look.ExplainInterface(interface, ttys, mapped);
  return look.TakeLines();
}

}  // namespace serial
