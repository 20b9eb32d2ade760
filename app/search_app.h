// CSearchApp: the application object. It runs the main window modally from InitInstance and
// then lets the process end; the one static instance lives in the executable's entry file.
#pragma once

#include "platform/classlib/afxwin.h"

class CSearchApp : public CWinApp {
 public:
  const MessageMap* GetMessageMap() const override;
  BOOL InitInstance() override;

 protected:
  // The Help command (F1 in any of the program's windows). No help file belongs to the
  // program: Help opens the About box, the one place that tells how to wire the cable, as
  // the system menu's About command does.
  void OnHelp();

 private:
  static const MessageEntry kMessages[];
  static const MessageMap kMessageMap;
};
