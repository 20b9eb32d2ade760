// Reads the state of another program's dialog for the Windows window tests, the way a screen
// reader would: through messages to its windows, never through the program's memory.
//   window_probe shown TITLE          exit 0 when a visible window has the caption TITLE
//   window_probe caption TITLE        that window's caption as its procedure gives it (WM_GETTEXT
//                                     in UTF-16), as UTF-8
//   window_probe text TITLE ID        the text of control ID, as UTF-8
//   window_probe enabled TITLE ID     1 when control ID is enabled, else 0
//   window_probe progress TITLE ID    the position of progress bar ID
//   window_probe centre TITLE ID      the screen position of control ID's centre: "X Y"
// The title comes as UTF-8 from the command line (Wine hands it over as UTF-16). Exit status 1
// when there is no such window or control, 2 on a usage error.
#include <windows.h>
// Included after <windows.h>, which it needs.
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8Of(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::wstring TextOf(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

void Print(const std::string& bytes) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

int Usage() {
  std::fputs("usage: window_probe shown|caption TITLE | text|enabled|progress|centre TITLE ID\n", stderr);
  return 2;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count < 3) return Usage();
  const std::wstring command = args[1];
  HWND dialog = FindWindowW(nullptr, args[2]);
  if (command == L"shown") return dialog && IsWindowVisible(dialog) ? 0 : 1;
  if (command == L"caption") {
    if (!dialog) return 1;
    Print(Utf8Of(TextOf(dialog)) + "\n");
    return 0;
  }
  if (count < 4) return Usage();
  HWND control = dialog ? GetDlgItem(dialog, _wtoi(args[3])) : nullptr;
  if (!control) return 1;
  if (command == L"text") {
    Print(Utf8Of(TextOf(control)));
  } else if (command == L"enabled") {
    Print(IsWindowEnabled(control) ? "1\n" : "0\n");
  } else if (command == L"progress") {
    Print(std::to_string(SendMessageW(control, PBM_GETPOS, 0, 0)) + "\n");
  } else if (command == L"centre") {
    RECT rect{};
    GetWindowRect(control, &rect);
    Print(std::to_string((rect.left + rect.right) / 2) + " " + std::to_string((rect.top + rect.bottom) / 2) + "\n");
  } else {
    return Usage();
  }
  return 0;
}
