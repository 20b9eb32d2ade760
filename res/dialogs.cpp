// Dialog templates of the program, language Russian: 102 the main window (extended form),
// 100 the About box (classic form). Positions and sizes are dialog units; the controls stand
// in template order, which is also their tab and creation order.
#include "platform/window/dialog_template.h"
#include "res/resource.h"

namespace {

using window::ControlTemplate;
using window::DialogTemplate;
using window::kButtonClass;
using window::kEditClass;
using window::kProgressClass;
using window::kStaticClass;

// Every control gets these two styles. Each entry adds the styles of its own class on top, for
// example WS_TABSTOP for the controls reached by Tab.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Each row reads: id, class, text, an image resource id (0 unless the control shows an image),
// style, extended style, then x, y, width and height. Start is the default push button, so Enter
// in the window presses it. The log is read-only with ES_AUTOHSCROLL, so long lines scroll
// sideways rather than wrap.
constexpr ControlTemplate kSearchControls[] = {
    {IDC_START, kButtonClass, "Начать", 0, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 254, 62, 58, 15},
    {IDC_STOP, kButtonClass, "Остановить", 0, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 254, 112, 58, 15},
    {IDC_EXIT, kButtonClass, "Выход", 0, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 254, 134, 58, 15},
    {IDC_STATIC, kStaticClass, "Поиск приборов ВАРНИСТ, подключенных к последовательным портам компьютера", 0,
     kChild | WS_GROUP | SS_LEFT, 0, 7, 7, 305, 8},
    {IDC_PROGRESS, kProgressClass, "Progress1", 0, kChild | WS_BORDER, 0, 7, 35, 305, 9},
    {IDC_LOG, kEditClass, "", 0,
     kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY, 0, 7,
     63, 228, 84},
};

// The icon static has no text and names IDI_MAIN in the image field instead. This log lacks
// ES_AUTOHSCROLL, so the multiline edit wraps the long About text at its width; ES_WANTRETURN
// keeps Enter inside it rather than pressing OK.
constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, kStaticClass, nullptr, IDI_MAIN, kChild | SS_ICON, 0, 11, 17, 18, 20},
    {IDC_STATIC, kStaticClass, "Программа поиска приборов ВАРНИСТ V1.2", 0, kChild | WS_GROUP | SS_NOPREFIX | SS_LEFT,
     0, 39, 27, 171, 8},
    {IDOK, kButtonClass, "OK", 0, kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 178, 6, 32, 14},
    {IDC_LOG, kEditClass, "", 0,
     kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN, 0, 7,
     44, 203, 146},
};

// After the id, each entry holds: the extended-form flag, style, extended style, x, y, width,
// height, caption, font record and controls. Only the search window has WS_VISIBLE and
// WS_EX_APPWINDOW, which gives it a taskbar button. Both use an 8-point font; the search window
// asks for DEFAULT_CHARSET where the About box leaves the character set at 0.
constexpr DialogTemplate kDialogs[] = {
    {IDD_SEARCH,
     true,
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT,
     WS_EX_APPWINDOW,
     0,
     0,
     319,
     154,
     "Поиск приборов ВАРНИСТ",
     {8, 0, 0, DEFAULT_CHARSET, "MS Sans Serif"},
     kSearchControls},
    {IDD_ABOUT,
     false,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     0,
     0,
     0,
     217,
     197,
     "О программе",
     {8, 0, 0, 0, "MS Sans Serif"},
     kAboutControls},
};

}  // namespace

// A span over the constant array, valid for the program's whole run.
std::span<const window::DialogTemplate> window::ProgramDialogTemplates() { return kDialogs; }
