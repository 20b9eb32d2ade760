// CSearchDlg: the main window. Between Start and Stop it sweeps every network address of
// every serial port found at Start, one address per timer tick, and lists what answers in
// the log. The window side (initialisation, system menu, painting, ending) is in
// search_dlg.cpp; the sweep (Start, the ticks, Stop) in search_sweep.cpp.
#pragma once

#include "platform/classlib/afxwin.h"
#include "platform/text/cstring.h"
#include "protocol/instrument_link.h"

inline constexpr UINT_PTR SEARCH_TIMER_ID = 1;
inline constexpr UINT SEARCH_TIMER_PERIOD_MS = 300;

class CSearchDlg : public CDialog {
 public:
  explicit CSearchDlg(CWnd* pParent = nullptr);

  const MessageMap* GetMessageMap() const override;

  // The whole log; the log control shows it after every change.
  CString m_log;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnTimer(UINT_PTR nIDEvent);
  void OnStart();
  void OnStop();
  void OnExit();

  // Sweep position: the port COMn being scanned (0 before the first tick) and the next
  // address to poll on it; m_found is 1 once an instrument answered on that port.
  int m_port = 0;
  int m_address = 0;
  int m_found = 0;
  // Taken at Start: the number of ports found, the highest present port number, and the
  // port table (element 0 the count, element n 1 when COMn is present).
  int m_portCount = 0;
  int m_lastPort = 0;
  int m_present[LINK_PORT_COUNT + 1] = {};
  HICON m_hIcon;

 private:
  // One tick of a running search: port advance, header, poll, progress step, address advance.
  void PollNextAddress(CInstrumentLink& link);
  bool MoveToNextPresentPort();
  void CompleteSearch();
  void LogPollResult(const CInstrumentLink& link, int result);
  void AdvanceAddress();
  // Appends text `id` of the string table to the log (without showing it).
  void AppendText(UINT id);
  // Appends the error text for `result` and CR LF.
  void AppendErrorLine(int result);
  // Start disabled and Stop enabled while running; the other way round when idle.
  void ShowSweepButtons(BOOL running);
  LRESULT SendToProgress(UINT message, WPARAM wParam, LPARAM lParam);

  static const MessageEntry kMessages[];
  static const MessageMap kMessageMap;
};
