/*
 * Supplies the resource tables the window layer reads in place of the program's: two dialog
 * templates, one 8 x 2 icon and an empty string table, each handed out as a span over a static
 * array. CProbeDlg's message table lists its own command and timer entries and names CDialog's map
 * beside them, so messages none of its entries takes go on to the dialog defaults.
 */
#include "tests/platform/window/test_resources.h"

#include "platform/text/string_table.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Only One carries BS_DEFPUSHBUTTON, making it the default button. The edit is multiline and
// read-only, and CProbeDlg's DoDataExchange moves m_text through it.
constexpr window::ControlTemplate kProbeControls[] = {
    {probe::kOne, window::kButtonClass, "One", 0, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 4, 4, 40, 14},
    {probe::kTwo, window::kButtonClass, "Two", 0, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 4, 24, 40, 14},
    {probe::kEdit, window::kEditClass, "", 0, kChild | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_WANTRETURN, 0, 50,
     4, 80, 40},
    {probe::kProgress, window::kProgressClass, "Progress1", 0, kChild | WS_BORDER, 0, 4, 50, 120, 8},
};

constexpr window::ControlTemplate kBoxControls[] = {
    {IDOK, window::kButtonClass, "OK", 0, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 4, 4, 40, 14},
};

// Probe has WS_SYSMENU and a minimize box while Box has neither, so only Probe's window offers
// system commands such as SC_CLOSE.
constexpr window::DialogTemplate kDialogs[] = {
    {probe::kDialog,
     true,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT,
     0,
     0,
     0,
     140,
     70,
     "Probe",
     {8, 0, 0, 1, "MS Sans Serif"},
     kProbeControls},
    {probe::kBox,
     false,
     WS_POPUP | WS_CAPTION | DS_SETFONT,
     0,
     0,
     0,
     60,
     30,
     "Box",
     {8, 0, 0, 0, "MS Sans Serif"},
     kBoxControls},
};

// Row 0: palette indices 0..7; row 1: 8..15 with the last two pixels transparent.
constexpr BYTE kPixels[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
// There is one mask byte per row of eight pixels. Row 0's zero leaves every pixel visible, and row
// 1's 0x03 sets the two lowest bits, the last two pixels, which IconPixelIndex then reports as -1.
constexpr BYTE kMask[] = {0x00, 0x03};
const window::IconImage kImages[] = {{8, 2, kPixels, kMask}};
const window::IconResource kIcons[] = {{probe::kIcon, kImages}};

}  // namespace

// The second entry for One is never reached: the first matching entry takes the message.
const MessageEntry CProbeDlg::kMessages[] = {
    route::Command<CProbeDlg, &CProbeDlg::OnOne>(probe::kOne),
    route::Command<CProbeDlg, &CProbeDlg::OnOneAgain>(probe::kOne),
    route::Command<CProbeDlg, &CProbeDlg::OnTwo>(probe::kTwo),
    route::Timer<CProbeDlg, &CProbeDlg::OnTimer>(),
};

// The message table pairs CDialog's map with the probe's entries, which is how WM_CLOSE and IDOK
// still reach the dialog defaults when no probe entry matches.
const MessageMap CProbeDlg::kMessageMap{&CDialog::kMessageMap, kMessages};

std::span<const window::DialogTemplate> window::ProgramDialogTemplates() { return kDialogs; }
std::span<const window::IconResource> window::ProgramIcons() { return kIcons; }
// The layer tests need no strings, so the table is an empty span.
std::span<const StringResource> ProgramStringTable() { return {}; }
