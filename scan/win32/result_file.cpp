// Replacing a file on Windows: a new file beside it (GetTempFileName), FlushFileBuffers, then
// MoveFileEx over the old one (which refuses a folder). Names are in the process's code page, as
// the command line that gave them (the C runtime's argv) is: UTF-8 where the system honours the
// program's manifest (activeCodePage), otherwise the system's.
#include "scan/result_file.h"

#include <windows.h>

#include "scan/win32/system_error.h"

namespace scan {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  if (separator == std::string::npos) return ".";
  if (path[separator] == ':') return path.substr(0, separator + 1) + ".";
  return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

// Every byte of `text` to `file`; the error, or ERROR_SUCCESS.
DWORD WriteAll(HANDLE file, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 20));
    DWORD done = 0;
    if (!::WriteFile(file, text.data() + written, chunk, &done, nullptr)) return ::GetLastError();
    written += done;
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::optional<std::string> ReplaceWithText(const std::string& path, const std::string& text) {
  char temporary[MAX_PATH];
  if (::GetTempFileNameA(FolderOf(path).c_str(), "isc", 0, temporary) == 0) return SystemErrorText(::GetLastError());
  const HANDLE file =
      ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : WriteAll(file, text);
  if (file != INVALID_HANDLE_VALUE) {
    if (error == ERROR_SUCCESS && !::FlushFileBuffers(file)) error = ::GetLastError();
    ::CloseHandle(file);
  }
  if (error == ERROR_SUCCESS &&
      !::MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = ::GetLastError();
  }
  if (error == ERROR_SUCCESS) return std::nullopt;
  ::DeleteFileA(temporary);
  return SystemErrorText(error);
}

}  // namespace scan
