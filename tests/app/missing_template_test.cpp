// A program whose main dialog template is missing starts no window and ends all the same.
#include <gtest/gtest.h>

#include "app/search_app.h"
#include "platform/window/dialog_template.h"
#include "platform/window/headless/headless_backend.h"
#include "ui/search_dlg.h"

std::span<const window::DialogTemplate> window::ProgramDialogTemplates() { return {}; }
const window::VersionRecord& window::ProgramVersionRecord() {
  static const window::VersionRecord none{};
  return none;
}

namespace {

TEST(MissingTemplateTest, DoModalFailsAtOnceAndStartUpEnds) {
  window::HeadlessBackend windows;
  CSearchApp app;
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(windows.ModalRuns(), 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);

  CSearchDlg dialog;
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(windows.ModalRuns(), 0);
}

}  // namespace
