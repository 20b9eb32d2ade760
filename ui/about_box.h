// CAboutBox: what the program is for, how it reports an instrument and how to wire the cable.
#pragma once

#include "platform/classlib/afxwin.h"
#include "platform/text/cstring.h"

class CAboutBox : public CDialog {
 public:
  CAboutBox();

  const MessageMap* GetMessageMap() const override;

  // The displayed text, bound to the text control.
  CString m_text;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  static const MessageMap kMessageMap;
};
