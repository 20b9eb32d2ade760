// Handles: a handle kept after its window is gone names nothing, also once a new window has
// taken the old one's place.
#include <gmock/gmock.h>

#include "tests/platform/window/test_resources.h"

namespace {

constexpr int kControlIds[] = {probe::kOne, probe::kTwo, probe::kEdit, probe::kProgress};

struct DialogHandles {
  HWND dialog;
  std::vector<HWND> controls;
  HMENU menu;
};

DialogHandles HandlesOf(HWND dialog) {
  DialogHandles handles{dialog, {}, GetSystemMenu(dialog, FALSE)};
  for (int id : kControlIds) handles.controls.push_back(GetDlgItem(dialog, id));
  return handles;
}

// Whatever a call that reached the dialog by mistake would change.
struct Observed {
  std::vector<std::string> calls;
  bool ending;
  BOOL minimized;
  std::vector<BOOL> enabled;  // per control
  HWND focus;
  LRESULT progressPos;
  bool timerRunning;
  bool tickPending;
  std::size_t menuItems;
  bool operator==(const Observed&) const = default;
};

Observed Observe(CProbeDlg& object, HWND dialog) {
  const window::Window& state = *window::WindowOf(dialog);
  Observed seen{object.calls,
                state.IsEnding(),
                IsIconic(dialog),
                {},
                GetFocus(),
                SendMessageA(GetDlgItem(dialog, probe::kProgress), PBM_GETPOS, 0, 0),
                state.IsTimerRunning(1),
                window::HasPendingTicks(),
                state.Menu()->items.size()};
  for (int id : kControlIds) seen.enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)));
  return seen;
}

TEST_F(WindowTest, StaleHandlesAreRefusedAfterANewWindowTakesTheirPlace) {
  struct Case {
    const char* name;
    // Uses the handles of a dialog that is gone while `fresh` runs; 0 when every call failed.
    std::function<LRESULT(const DialogHandles& stale, HWND fresh)> call;
  };
  const Case cases[] = {
      {"SendMessageA",
       [](const DialogHandles& stale, HWND) {
         LRESULT result = SendMessageA(stale.dialog, WM_COMMAND, MAKEWPARAM(probe::kTwo, BN_CLICKED), 0);
         for (HWND control : stale.controls) result |= SendMessageA(control, PBM_SETPOS, 50, 0);
         return result;
       }},
      {"window calls",
       [](const DialogHandles& stale, HWND) {
         LRESULT result = IsWindow(stale.dialog) | IsWindowEnabled(stale.dialog);
         result |= GetDlgItem(stale.dialog, probe::kTwo) ? 1 : 0;
         result |= GetSystemMenu(stale.dialog, FALSE) ? 1 : 0;
         for (HWND control : stale.controls) {
           result |= EnableWindow(control, FALSE);
           result |= SetFocus(control) ? 1 : 0;
         }
         return result;
       }},
      {"timers",
       [](const DialogHandles& stale, HWND) {
         LRESULT result = static_cast<LRESULT>(SetTimer(stale.dialog, 2, 100, nullptr));
         result |= KillTimer(stale.dialog, 1);
         // The backend's timer of the old dialog fires late.
         window::QueueTimerTick(stale.dialog, 1);
         return result | window::DeliverPendingTicks();
       }},
      {"the system menu",
       [](const DialogHandles& stale, HWND) {
         return LRESULT{RemoveMenu(stale.menu, SC_CLOSE, MF_BYCOMMAND) |
                        AppendMenuA(stale.menu, MF_STRING, 0x10, "&Item")};
       }},
      {"the class-library object",
       [](const DialogHandles& stale, HWND) {
         LRESULT result = CWnd::FromHandle(stale.dialog) ? 1 : 0;
         for (HWND control : stale.controls) result |= CWnd::FromHandle(control) ? 1 : 0;
         return result;
       }},
      {"input from the backend",
       [](const DialogHandles& stale, HWND fresh) {
         window::ClickButton(stale.dialog, probe::kTwo);
         window::PressEnter(stale.dialog);
         window::ChooseSystemCommand(stale.dialog, SC_MINIMIZE);
         window::MinimizedChanged(stale.dialog, true);
         window::PressEscape(stale.dialog);
         for (HWND control : stale.controls) window::FocusMovedTo(fresh, control);
         return LRESULT{0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProbeDlg old;
    DialogHandles stale;
    Run(old, [&](HWND dlg) {
      stale = HandlesOf(dlg);
      SetTimer(dlg, 1, 300, nullptr);
      window::PressEscape(dlg);
    });
    CProbeDlg next;
    Run(next, [&](HWND fresh) {
      // The table gives the freed slot out again first, so the new dialog has the old one's
      // slot (and may well have its memory): only the generation tells the handles apart.
      EXPECT_EQ(fresh.Slot(), stale.dialog.Slot());
      EXPECT_NE(fresh, stale.dialog);
      SetTimer(fresh, 1, 300, nullptr);
      const Observed before = Observe(next, fresh);
      EXPECT_EQ(c.call(stale, fresh), 0);
      EXPECT_TRUE(Observe(next, fresh) == before) << "a stale handle reached the new dialog";
      window::PressEscape(fresh);
    });
    EXPECT_THAT(next.calls, ::testing::ElementsAre("cancel"));
  }
}

}  // namespace
