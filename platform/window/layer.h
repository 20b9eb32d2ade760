// Internals shared by the files of the dialog layer; neither the program nor a backend uses them.
#pragma once

#include <memory>
#include <string_view>

#include "platform/window/window_state.h"

namespace window {

// The window table (window_table.cpp): a window takes a slot as it is constructed and frees it
// as it is destroyed; from then on its handle, and every copy of it, names no window.
HWND AddToWindowTable(Window& window);
void RemoveFromWindowTable(HWND handle);

// The window procedure of a control class (the progress bar's messages), DefWindowProcA for
// the others.
WNDPROC ControlClassProcedure(ControlKind kind);

// Builds a dialog and its controls from a template.
std::unique_ptr<Window> BuildDialog(const DialogTemplate& dialogTemplate, DLGPROC procedure, HWND owner);

void SetWindowTextBytes(Window& window, std::string_view text);
// Moves the focus within `dialog` and tells the backend; null: no control has it.
void MoveFocus(Window& dialog, Window* control);
// The first enabled control with WS_TABSTOP, or null.
Window* FirstTabStop(const Window& dialog);

// Stops every timer of a dialog that goes away and drops its pending ticks.
void DropTimersOf(Window& dialog);

// The dialogs whose modal loops run, innermost last.
void PushActiveDialog(Window& dialog);
void PopActiveDialog(Window& dialog);
Window* ActiveDialog();

}  // namespace window
