// A control's text on user32. WM_SETTEXT puts an edit control's view back at its first line
// and drops the reader's selection, so a log that grows by a line a tick is appended to with
// EM_REPLACESEL instead.
#include "platform/classlib/control_text.h"

#include <algorithm>

#include "platform/classlib/wide_text.h"

namespace {

WideText ShownText(HWND control) {
  const int length = ::GetWindowTextLengthW(control);
  if (length <= 0) return {};
  WideText text(static_cast<std::size_t>(length) + 1, 0);
  text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
  return text;
}

bool IsEditControl(HWND control) { return (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0; }

// Where the reader left the view: its first line, and whether the last line was in view.
struct View {
  LRESULT firstLine;
  bool atEnd;
};

View ViewOf(HWND control) {
  SCROLLINFO scroll{sizeof(SCROLLINFO), SIF_POS | SIF_PAGE | SIF_RANGE, 0, 0, 0, 0, 0};
  const LRESULT firstLine = ::SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0);
  if (!::GetScrollInfo(control, SB_VERT, &scroll)) return {firstLine, true};
  return {firstLine, scroll.nPos + static_cast<int>(scroll.nPage) > scroll.nMax};
}

void ScrollTo(HWND control, const View& view) {
  LRESULT target = view.firstLine;
  SCROLLINFO scroll{sizeof(SCROLLINFO), SIF_PAGE | SIF_RANGE, 0, 0, 0, 0, 0};
  if (view.atEnd && ::GetScrollInfo(control, SB_VERT, &scroll)) {
    target = std::max(0, scroll.nMax + 1 - static_cast<int>(scroll.nPage));
  }
  const LRESULT lines = target - ::SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0);
  if (lines != 0) ::SendMessageW(control, EM_LINESCROLL, 0, lines);
}

void Append(HWND control, std::size_t shownLength, const WideText& added) {
  const View view = ViewOf(control);
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  ::SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                 reinterpret_cast<LPARAM>(&selectionEnd));
  // EM_REPLACESEL, unlike WM_SETTEXT, stops at the control's limit (32,767 characters unless
  // lifted): a log that grows by a line a tick would stop growing after some 780 ticks.
  const std::size_t length = shownLength + added.size();
  if (static_cast<std::size_t>(::SendMessageW(control, EM_GETLIMITTEXT, 0, 0)) < length) {
    ::SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
  }
  ::SendMessageW(control, EM_SETSEL, shownLength, static_cast<LPARAM>(shownLength));
  ::SendMessageW(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
  ::SendMessageW(control, EM_SETSEL, selectionStart, static_cast<LPARAM>(selectionEnd));
  ScrollTo(control, view);
}

}  // namespace

void ShowControlText(HWND control, std::string_view cp1251) {
  const WideText text = ToWindowText(cp1251);
  if (!IsEditControl(control)) {
    ::SetWindowTextW(control, text.c_str());
    return;
  }
  const WideText shown = ShownText(control);
  if (text == shown) return;
  if (!shown.empty() && text.starts_with(shown)) {
    Append(control, shown.size(), text.substr(shown.size()));
  } else {
    ::SetWindowTextW(control, text.c_str());
  }
}
