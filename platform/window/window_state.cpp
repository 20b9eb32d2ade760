#include "platform/window/window_state.h"

#include <cstring>
#include <unordered_set>

#include "platform/text/codepage1251.h"
#include "platform/window/wnd.h"

namespace window {
namespace {

std::unordered_set<const Window*>& LiveWindows() {
  static std::unordered_set<const Window*> windows;
  return windows;
}

ControlKind KindOf(const ControlTemplate& control) {
  if (std::strcmp(control.windowClass, kButtonClass) == 0) {
    return (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? ControlKind::DefaultPushButton
                                                             : ControlKind::PushButton;
  }
  if (std::strcmp(control.windowClass, kEditClass) == 0) return ControlKind::Edit;
  if (std::strcmp(control.windowClass, kStaticClass) == 0) {
    return (control.style & SS_TYPEMASK) == SS_ICON ? ControlKind::StaticIcon : ControlKind::Static;
  }
  if (std::strcmp(control.windowClass, kProgressClass) == 0) return ControlKind::Progress;
  return ControlKind::Other;
}

}  // namespace

Window::Window(const DialogTemplate& dialogTemplate, CWnd* attached, Window* owner)
    : m_kind(ControlKind::Dialog),
      m_dialogTemplate(&dialogTemplate),
      m_attached(attached),
      m_owner(owner),
      m_text(Utf8ToCp1251(dialogTemplate.caption ? dialogTemplate.caption : "")),
      m_enabled((dialogTemplate.style & WS_DISABLED) == 0) {
  if (dialogTemplate.style & WS_SYSMENU) {
    m_menu = std::make_unique<SystemMenu>(SystemMenu{this, StandardSystemMenuItems()});
  }
  LiveWindows().insert(this);
}

Window::Window(const ControlTemplate& controlTemplate, Window& dialog)
    : m_kind(KindOf(controlTemplate)),
      m_controlTemplate(&controlTemplate),
      m_parent(&dialog),
      m_enabled((controlTemplate.style & WS_DISABLED) == 0) {
  if (m_kind == ControlKind::StaticIcon) {
    m_bigIcon = FindIconResource(controlTemplate.textResource);
  } else if (controlTemplate.text) {
    m_text = Utf8ToCp1251(controlTemplate.text);
  }
  LiveWindows().insert(this);
}

Window::~Window() {
  m_controls.clear();
  LiveWindows().erase(this);
}

bool IsLiveWindow(const Window* window) { return window && LiveWindows().count(window) != 0; }

int Window::Id() const { return m_controlTemplate ? m_controlTemplate->id : 0; }

DWORD Window::Style() const {
  return m_controlTemplate ? m_controlTemplate->style : m_dialogTemplate->style;
}

HICON Window::Icon(WPARAM which) const { return which == ICON_SMALL ? m_smallIcon : m_bigIcon; }

void Window::SetIcon(WPARAM which, HICON icon) {
  (which == ICON_SMALL ? m_smallIcon : m_bigIcon) = icon;
}

Window* Window::FindControl(int id) const {
  for (const auto& control : m_controls) {
    if (control->Id() == id) return control.get();
  }
  return nullptr;
}

Window* Window::DefaultButton() const {
  for (const auto& control : m_controls) {
    if (control->Kind() == ControlKind::DefaultPushButton) return control.get();
  }
  return nullptr;
}

void Window::AddControl(std::unique_ptr<Window> control) { m_controls.push_back(std::move(control)); }

void Window::AdoptWrapper(std::unique_ptr<CWnd> wrapper) {
  m_attached = wrapper.get();
  m_wrapper = std::move(wrapper);
}

void Window::MarkEnding(int result) {
  m_ending = true;
  m_result = result;
}

bool Window::IsSystemCommandAvailable(UINT command) const {
  switch (command) {
    case SC_RESTORE:
      return m_minimized;
    case SC_MINIMIZE:
      return !m_minimized && (Style() & WS_MINIMIZEBOX) != 0;
    case SC_MAXIMIZE:
      return (Style() & WS_MAXIMIZEBOX) != 0;
    case SC_SIZE:
      return !m_minimized && (Style() & WS_THICKFRAME) != 0;
    default:
      return true;
  }
}

std::vector<MenuItem> StandardSystemMenuItems() {
  return {
      {MF_STRING, SC_RESTORE, Utf8ToCp1251("&Восстановить")},
      {MF_STRING, SC_MOVE, Utf8ToCp1251("&Переместить")},
      {MF_STRING, SC_SIZE, Utf8ToCp1251("&Размер")},
      {MF_STRING, SC_MINIMIZE, Utf8ToCp1251("Св&ернуть")},
      {MF_STRING, SC_MAXIMIZE, Utf8ToCp1251("Ра&звернуть")},
      {MF_SEPARATOR, 0, {}},
      {MF_STRING, SC_CLOSE, Utf8ToCp1251("&Закрыть\tAlt+F4")},
  };
}

}  // namespace window
