// Timers: ticks never pile up, a tick waits behind input already waiting, and no tick reaches
// a dialog that has ended or a timer that was stopped.
#include <gmock/gmock.h>

#include "tests/platform/window/test_resources.h"

namespace {

using ::testing::ElementsAre;

// Three ticks queued for timer 1, one for timer 2 and another for timer 1 leave just one pending
// tick per timer. One delivery pass therefore calls OnTimer once for each, in the order the timers
// first became pending.
TEST_F(WindowTest, AtMostOneTickIsPendingPerTimer) {
  CProbeDlg dialog;
  Run(dialog, [](HWND dlg) {
    EXPECT_EQ(SetTimer(dlg, 1, 300, nullptr), 1u);
    EXPECT_EQ(SetTimer(dlg, 2, 50, nullptr), 2u);
    for (int period = 0; period < 3; ++period) window::QueueTimerTick(dlg, 1);
    window::QueueTimerTick(dlg, 2);
    window::QueueTimerTick(dlg, 1);
    // The first pass reports that it delivered something. The second pass finds nothing pending
    // and returns false.
    EXPECT_TRUE(window::DeliverPendingTicks());
    EXPECT_FALSE(window::DeliverPendingTicks());
    EXPECT_THAT(Probe(dlg).calls, ElementsAre("timer 1", "timer 2"));
    window::PressEscape(dlg);
  });
}

// Each case takes away the reason for a tick after it became pending and before delivery. Delivery
// must then report nothing delivered, and "timer 1" never appears in calls.
TEST_F(WindowTest, TicksThatNoLongerApplyAreDropped) {
  struct Case {
    const char* name;
    std::function<void(HWND)> between;  // runs after the tick became pending
  };
  const Case cases[] = {
      {"timer killed", [](HWND dlg) { EXPECT_TRUE(KillTimer(dlg, 1)); }},
      {"dialog ended", [](HWND dlg) { Probe(dlg).EndDialog(IDOK); }},
      {"input handled first stops the timer",
       [](HWND dlg) {
         // The click is handled before the pending tick is delivered, so OnOne's KillTimer runs
         // first and the tick has no live timer left to reach.
         Probe(dlg).onOne = [](CProbeDlg& self) { self.KillTimer(1); };
         window::ClickButton(dlg, probe::kOne);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProbeDlg dialog;
    Run(dialog, [&](HWND dlg) {
      SetTimer(dlg, 1, 300, nullptr);
      window::QueueTimerTick(dlg, 1);
      c.between(dlg);
      EXPECT_FALSE(window::DeliverPendingTicks());
      window::PressEscape(dlg);
    });
    EXPECT_THAT(dialog.calls, ::testing::Not(::testing::Contains("timer 1")));
  }
}

TEST_F(WindowTest, TicksOfUnknownTimersAndKillingThemAreHarmless) {
  CProbeDlg dialog;
  Run(dialog, [](HWND dlg) {
    // Timer 5 was never set, so its tick is not kept as pending and killing it returns FALSE.
    // SetTimer on a null window returns 0.
    window::QueueTimerTick(dlg, 5);
    EXPECT_FALSE(window::HasPendingTicks());
    EXPECT_FALSE(KillTimer(dlg, 5));
    EXPECT_EQ(SetTimer(nullptr, 1, 300, nullptr), 0u);
    window::PressEscape(dlg);
  });
  EXPECT_THAT(dialog.calls, ElementsAre("cancel"));
}

// Escape ends the dialog and destroys its window, and its timer and pending tick go with it, so
// nothing is left to deliver afterwards.
TEST_F(WindowTest, TimersEndWithTheirWindow) {
  CProbeDlg dialog;
  HWND ended = nullptr;
  Run(dialog, [&](HWND dlg) {
    ended = dlg;
    SetTimer(dlg, 1, 300, nullptr);
    window::QueueTimerTick(dlg, 1);
    window::PressEscape(dlg);
  });
  EXPECT_FALSE(IsWindow(ended));
  EXPECT_FALSE(window::HasPendingTicks());
  EXPECT_FALSE(window::DeliverPendingTicks());
  EXPECT_THAT(dialog.calls, ElementsAre("cancel"));
}

}  // namespace
