/*
 * Finds the window module beside the running program and checks it in order: the program's own
 * path, that the file exists, that its build matches, that it loads, then its entry symbol. Each
 * failed step returns a null run function with a one-line reason.
 */
#include "platform/qt/window_module.h"

#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/qt/module_file.h"

namespace qt_window {

namespace {

// The running program's file, symbolic links resolved; empty when /proc cannot tell.
std::string OwnExecutable() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink writes no terminator, and a result that fills the whole buffer may have been cut
  // short, so it counts as unknown.
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  return path;
}

std::string LoadError() {
  const char* error = dlerror();
  return error ? error : "unknown error";
}

}  // namespace

std::string WindowModulePath(const std::string& executable) {
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  return (folder / IS_WINDOW_MODULE_FROM_PROGRAM).lexically_normal().string();
}

WindowModule LoadWindowModule() {
  const std::string executable = OwnExecutable();
  if (executable.empty())
    return {nullptr, "the program cannot read /proc/self/exe, so it cannot find its window module"};
  const std::string path = WindowModulePath(executable);
  struct stat status {};
  // Only a missing file gets its own message; any other stat failure is left for ModuleFileProblem
  // to report.
  if (stat(path.c_str(), &status) != 0 && errno == ENOENT) {
    return {nullptr, "the window module " + path + " is missing (the package instrument-search-qt installs it)"};
  }
  if (std::string problem = ModuleFileProblem(path, IS_WINDOW_MODULE_BUILD); !problem.empty())
    return {nullptr, "the window module " + path + " " + problem};
  // RTLD_NOW binds every symbol here, so an unresolvable one fails this load rather than a later
  // call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return {nullptr, "the window module cannot be loaded: " + LoadError()};
  const auto run = reinterpret_cast<RunFunction>(dlsym(module, kRunSymbol));
  if (run == nullptr) {
    dlclose(module);
    return {nullptr, "the window module " + path + " has no entry " + kRunSymbol};
  }
  return {run, {}};
}

}  // namespace qt_window
