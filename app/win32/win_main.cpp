// The program's entry point on Windows: the one application object, the common controls its
// main window uses, then the class library's entry routine on user32.
#include <windows.h>
// Included after <windows.h>, which it needs.
#include <commctrl.h>

#include "app/search_app.h"

namespace {

// Constructed before WinMain runs, as the class library expects of the application object.
CSearchApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The progress bar's window class is registered by comctl32 only on request.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  return AfxWinMain();
}
