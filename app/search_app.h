// CSearchApp: the application object. It runs the main window modally from InitInstance and
// then lets the process end; the one static instance lives in the executable's entry file.
#pragma once

#include "platform/window/afxwin.h"

class CSearchApp : public CWinApp {
 public:
  const MessageMap* GetMessageMap() const override;
  BOOL InitInstance() override;

 private:
  static const MessageEntry kMessages[];
  static const MessageMap kMessageMap;
};
