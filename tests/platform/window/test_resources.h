// Resources the layer tests link instead of the program's, and a dialog that records what
// reaches its handlers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classlib/afxwin.h"
#include "platform/window/headless/headless_backend.h"

namespace probe {

inline constexpr UINT kDialog = 1;    // buttons One (default) and Two, an edit, a progress bar
inline constexpr UINT kBox = 2;       // OK only, no system menu
inline constexpr UINT kMissing = 99;  // no such template
inline constexpr WORD kIcon = 7;      // one 8 x 2 image

inline constexpr int kOne = 10;
inline constexpr int kTwo = 11;
inline constexpr int kEdit = 12;
inline constexpr int kProgress = 13;

}  // namespace probe

class CProbeDlg : public CDialog {
 public:
  explicit CProbeDlg(UINT templateId = probe::kDialog, CWnd* parent = nullptr) : CDialog(templateId, parent) {}

  const MessageMap* GetMessageMap() const override { return &kMessageMap; }

  std::vector<std::string> calls;
  CString m_text;
  std::function<void(CProbeDlg&)> onInit;
  std::function<void(CProbeDlg&)> onOne;

  using CDialog::KillTimer;
  using CDialog::SetTimer;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (onInit) onInit(*this);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, probe::kEdit, m_text); }
  void OnCancel() override {
    calls.push_back("cancel");
    CDialog::OnCancel();
  }

 private:
  void OnOne() {
    calls.push_back("one");
    if (onOne) onOne(*this);
  }
  void OnOneAgain() { calls.push_back("one again"); }
  void OnTwo() { calls.push_back("two"); }
  void OnTimer(UINT_PTR id) { calls.push_back("timer " + std::to_string(id)); }

  static const MessageEntry kMessages[];
  static const MessageMap kMessageMap;
};

// A dialog fixture: the headless backend and a probe dialog run with the script given.
class WindowTest : public ::testing::Test {
 protected:
  INT_PTR Run(CProbeDlg& dialog, std::function<void(HWND)> script) {
    windows_.PushModalScript(std::move(script));
    return dialog.DoModal();
  }

  static CProbeDlg& Probe(HWND dialog) { return static_cast<CProbeDlg&>(*CWnd::FromHandle(dialog)); }

  window::HeadlessBackend windows_;
};
