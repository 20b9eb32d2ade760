// A terminal that is only a picture in memory, with a clock of its own: a test scripts the
// keys, mouse presses and time the backend will read, and looks at the picture in between.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "platform/terminal/screen_text.h"
#include "platform/terminal/terminal.h"

namespace terminal_test {

using std::chrono::milliseconds;
using terminal::InputEvent;
using terminal::Key;

class ScriptedTerminal final : public terminal::Terminal {
 public:
  // Input that is waiting when the backend next looks.
  void Press(Key key) { Add(Step{.event = InputEvent{key}}); }
  // A mouse event (a press, the wheel) at the screen's cell (x, y).
  void PressAt(Key key, int x, int y) { Add(Step{.event = InputEvent{.key = key, .x = x, .y = y}}); }
  // A press on the first cell of `text` where the screen shows it when the press is read.
  void ClickOn(std::u32string text) { Add(Step{.event = InputEvent{Key::kPress}, .clickOn = std::move(text)}); }
  // Time passes with nothing to read: the backend's timers run.
  void Wait(milliseconds time) { Add(Step{.wait = time}); }
  // Time passes at once, from inside a handler (a long exchange, say); the next input read
  // has been waiting meanwhile.
  void Advance(milliseconds time) { now_ += time; }
  // Runs `check` once everything before it has been handled and the screen is drawn.
  void Then(std::function<void()> check) { Add(Step{.check = std::move(check)}); }
  void Resize(int columns, int rows) {
    Then([this, columns, rows] { size_ = {columns, rows}; });
    Press(Key::kResize);
  }

  terminal::ScreenSize Size() override { return size_; }
  void Show(const terminal::ScreenGrid& grid) override { screen_ = grid; }
  // As a real terminal cleared for a repaint: blank until the next Show.
  void ForgetShown() override {
    screen_ = terminal::ScreenGrid(size_.columns, size_.rows);
    ++forgotten_;
  }
  void Bell() override { ++bells_; }
  Clock::time_point Now() override { return now_; }
  std::optional<InputEvent> WaitForInput(std::optional<milliseconds> timeout) override;

  const terminal::ScreenGrid& Screen() const { return screen_; }
  std::string ScreenText() const { return screen_.Text(); }
  bool Shows(const std::string& utf8) const { return ScreenText().find(utf8) != std::string::npos; }
  // The cell where `text` starts on the screen, or (-1, -1).
  std::pair<int, int> Find(std::u32string_view text) const;
  std::uint8_t AttributesAt(std::u32string_view text) const;
  Clock::time_point Start() const { return start_; }
  int Forgotten() const { return forgotten_; }

 private:
  struct Step {
    std::optional<InputEvent> event = std::nullopt;
    std::u32string clickOn = {};
    milliseconds wait{0};
    std::function<void()> check = nullptr;
  };
  void Add(Step step) { steps_.push_back(std::move(step)); }

  std::deque<Step> steps_;
  terminal::ScreenSize size_{80, 24};
  terminal::ScreenGrid screen_{0, 0};
  int bells_ = 0;
  int forgotten_ = 0;
  Clock::time_point start_ = Clock::time_point() + std::chrono::hours(1);
  Clock::time_point now_ = start_;
  bool exhausted_ = false;
};

inline std::optional<InputEvent> ScriptedTerminal::WaitForInput(std::optional<milliseconds> timeout) {
  const bool onlyWaiting = timeout && timeout->count() == 0;
  while (!steps_.empty()) {
    Step& step = steps_.front();
    // A press aimed at what the screen shows comes after the screen has been drawn.
    if (onlyWaiting && !step.clickOn.empty()) return std::nullopt;
    if (step.event) {
      InputEvent event = *step.event;
      if (!step.clickOn.empty()) {
        std::tie(event.x, event.y) = Find(step.clickOn);
        EXPECT_GE(event.x, 0) << terminal::ToUtf8(step.clickOn) << " is not on the screen:\n" << ScreenText();
      }
      steps_.pop_front();
      return event;
    }
    // Checks and waits are not input: what is waiting ends before them.
    if (onlyWaiting) return std::nullopt;
    if (step.check) {
      const std::function<void()> check = std::move(step.check);
      steps_.pop_front();
      check();
      continue;
    }
    const milliseconds passes = timeout ? std::min(*timeout, step.wait) : step.wait;
    now_ += passes;
    step.wait -= passes;
    if (step.wait.count() <= 0) steps_.pop_front();
    return std::nullopt;
  }
  if (!exhausted_) ADD_FAILURE() << "the script ran out with a dialog still running";
  exhausted_ = true;
  return InputEvent{Key::kEscape};
}

inline std::pair<int, int> ScriptedTerminal::Find(std::u32string_view text) const {
  for (int y = 0; y < screen_.Rows(); ++y) {
    for (int x = 0; x + static_cast<int>(text.size()) <= screen_.Columns(); ++x) {
      bool match = true;
      for (std::size_t i = 0; i < text.size() && match; ++i) {
        match = screen_.At(x + static_cast<int>(i), y).character == text[i];
      }
      if (match) return {x, y};
    }
  }
  return {-1, -1};
}

inline std::uint8_t ScriptedTerminal::AttributesAt(std::u32string_view text) const {
  const auto [x, y] = Find(text);
  EXPECT_GE(x, 0) << terminal::ToUtf8(text) << " is not on the screen:\n" << ScreenText();
  return x >= 0 ? screen_.At(x, y).attributes : 0;
}

}  // namespace terminal_test
