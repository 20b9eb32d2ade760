/*
 * Builds dialog and control windows from their templates, enters each in the window table, and
 * answers queries on their state: ids, styles, icons, window longs, child lookup and which system
 * commands apply. The dialog constructor converts the UTF-8 caption to code page 1251 and gives a
 * WS_SYSMENU dialog the standard system menu. The control constructor derives the control kind
 * from class name and style, and that kind picks its window procedure. A dialog destroys its
 * controls, freeing their slots, before it frees its own slot.
 */
#include "platform/window/window_state.h"

#include <cstring>

#include "platform/text/codepage1251.h"
#include "platform/window/layer.h"

namespace window {
namespace {

// Class names must match exactly. Every button whose BS_TYPEMASK bits are not BS_DEFPUSHBUTTON
// counts as kPushButton. An unknown class gives kOther.
ControlKind KindOf(const ControlTemplate& control) {
  if (std::strcmp(control.windowClass, kButtonClass) == 0) {
    return (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? ControlKind::kDefaultPushButton
                                                             : ControlKind::kPushButton;
  }
  if (std::strcmp(control.windowClass, kEditClass) == 0) return ControlKind::kEdit;
  if (std::strcmp(control.windowClass, kStaticClass) == 0) {
    return (control.style & SS_TYPEMASK) == SS_ICON ? ControlKind::kStaticIcon : ControlKind::kStatic;
  }
  if (std::strcmp(control.windowClass, kProgressClass) == 0) return ControlKind::kProgress;
  return ControlKind::kOther;
}

}  // namespace

// The window procedure is DefDlgProcA, and `procedure` is kept for DWLP_DLGPROC. A null caption
// becomes empty text. The handle is taken after every member is set.
Window::Window(const DialogTemplate& dialogTemplate, DLGPROC procedure, HWND owner)
    : kind_(ControlKind::kDialog),
      dialogTemplate_(&dialogTemplate),
      procedure_(DefDlgProcA),
      dialogProcedure_(procedure),
      owner_(owner),
      text_(Utf8ToCp1251(dialogTemplate.caption ? dialogTemplate.caption : "")),
      enabled_((dialogTemplate.style & WS_DISABLED) == 0) {
  if (dialogTemplate.style & WS_SYSMENU) {
    menu_ = std::make_unique<SystemMenu>(SystemMenu{StandardSystemMenuItems(dialogTemplate.style)});
  }
  handle_ = AddToWindowTable(*this);
}

// kind_ is declared before procedure_, so it is already set when ControlClassProcedure reads it.
Window::Window(const ControlTemplate& controlTemplate, Window& dialog)
    : kind_(KindOf(controlTemplate)),
      controlTemplate_(&controlTemplate),
      procedure_(ControlClassProcedure(kind_)),
      parent_(&dialog),
      enabled_((controlTemplate.style & WS_DISABLED) == 0) {
  // A static icon control reads textResource as an icon id, and an unknown id leaves the icon
  // null. Its text stays empty.
  if (kind_ == ControlKind::kStaticIcon) {
    bigIcon_ = FindIconResource(controlTemplate.textResource);
  } else if (controlTemplate.text) {
    text_ = Utf8ToCp1251(controlTemplate.text);
  }
  handle_ = AddToWindowTable(*this);
}

// Clearing controls_ here frees every control's slot before the dialog's own; member destruction
// alone would run after it.
Window::~Window() {
  controls_.clear();
  RemoveFromWindowTable(handle_);
}

// Any dialog has id 0.
int Window::Id() const { return controlTemplate_ ? controlTemplate_->id : 0; }

// dialogTemplate_ is set whenever controlTemplate_ is null, because each constructor sets one of
// the two.
DWORD Window::Style() const { return controlTemplate_ ? controlTemplate_->style : dialogTemplate_->style; }

// Any value other than ICON_SMALL selects the big icon, which is also a static icon control's
// image.
HICON Window::Icon(WPARAM which) const { return which == ICON_SMALL ? smallIcon_ : bigIcon_; }

void Window::SetIcon(WPARAM which, HICON icon) { (which == ICON_SMALL ? smallIcon_ : bigIcon_) = icon; }

// Template order: when ids repeat, only the first control with the id is found.
Window* Window::FindControl(int id) const {
  for (const auto& control : controls_) {
    if (control->Id() == id) return control.get();
  }
  return nullptr;
}

// When several controls are default push buttons, the first one in order wins.
Window* Window::DefaultButton() const {
  for (const auto& control : controls_) {
    if (control->Kind() == ControlKind::kDefaultPushButton) return control.get();
  }
  return nullptr;
}

void Window::AddControl(std::unique_ptr<Window> control) { controls_.push_back(std::move(control)); }

// GWLP_WNDPROC and GWLP_USERDATA exist on every window, while the DWLP_ indexes exist on dialogs
// only and read 0 on a control.
LONG_PTR Window::Long(int index) const {
  if (index == GWLP_WNDPROC) return reinterpret_cast<LONG_PTR>(procedure_);
  if (index == GWLP_USERDATA) return userData_;
  if (!IsDialog()) return 0;
  if (index == DWLP_MSGRESULT) return messageResult_;
  if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(dialogProcedure_);
  if (index == DWLP_USER) return dialogUser_;
  return 0;
}

// The old value is read through Long before writing, so both paths recognise the same indexes.
LONG_PTR Window::SetLong(int index, LONG_PTR value) {
  const LONG_PTR previous = Long(index);
  if (index == GWLP_WNDPROC) {
    procedure_ = reinterpret_cast<WNDPROC>(value);
  } else if (index == GWLP_USERDATA) {
    userData_ = value;
  } else if (IsDialog() && index == DWLP_MSGRESULT) {
    messageResult_ = value;
  } else if (IsDialog() && index == DWLP_DLGPROC) {
    dialogProcedure_ = reinterpret_cast<DLGPROC>(value);
  } else if (IsDialog() && index == DWLP_USER) {
    dialogUser_ = value;
  }
  return previous;
}

// This records the outcome only; the window stays alive until DialogBoxParamA destroys it.
void Window::MarkEnding(int result) {
  ending_ = true;
  result_ = result;
}

// Restore is available only while minimised. Minimise and Size need a window that is not minimised
// and their frame style. Maximise depends on the style alone. Move, Close and any other command
// are always available. Example: WS_MINIMIZEBOX while minimised enables Restore and disables
// Minimise.
bool Window::IsSystemCommandAvailable(UINT command) const {
  switch (command) {
    case SC_RESTORE:
      return minimized_;
    case SC_MINIMIZE:
      return !minimized_ && (Style() & WS_MINIMIZEBOX) != 0;
    case SC_MAXIMIZE:
      return (Style() & WS_MAXIMIZEBOX) != 0;
    case SC_SIZE:
      return !minimized_ && (Style() & WS_THICKFRAME) != 0;
    default:
      return true;
  }
}

// The order is Restore, Move, Size, Minimise, Maximise, separator, Close, and every call converts
// the texts anew. Example: WS_MINIMIZEBOX gives Restore, Move, Minimise, separator, Close.
std::vector<MenuItem> StandardSystemMenuItems(DWORD style) {
  // Each item comes with the part of the frame it works on; Move and Close come with the menu.
  const bool minimizeBox = (style & WS_MINIMIZEBOX) != 0;
  std::vector<MenuItem> items;
  if (minimizeBox) items.push_back({MF_STRING, SC_RESTORE, Utf8ToCp1251("&Восстановить")});
  items.push_back({MF_STRING, SC_MOVE, Utf8ToCp1251("&Переместить")});
  if (style & WS_THICKFRAME) items.push_back({MF_STRING, SC_SIZE, Utf8ToCp1251("&Размер")});
  if (minimizeBox) items.push_back({MF_STRING, SC_MINIMIZE, Utf8ToCp1251("Св&ернуть")});
  if (style & WS_MAXIMIZEBOX) items.push_back({MF_STRING, SC_MAXIMIZE, Utf8ToCp1251("Ра&звернуть")});
  // The separator has id 0 and no text.
  items.push_back({MF_SEPARATOR, 0, {}});
  items.push_back({MF_STRING, SC_CLOSE, Utf8ToCp1251("&Закрыть\tAlt+F4")});
  return items;
}

}  // namespace window
