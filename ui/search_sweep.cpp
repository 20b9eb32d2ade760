// The search sweep: Start, the timer ticks and Stop.
#include "protocol/instrument_link.h"
#include "protocol/result_text.h"
#include "res/resource.h"
#include "ui/search_dlg.h"

void CSearchDlg::OnStart() {
  CInstrumentLink link;
  link.FindPorts();
  m_portCount = link.m_ports[0];

  // The new log replaces whatever the previous search left.
  m_log.LoadString(IDS_PORTS_FOUND);
  m_log += ToDecimal(m_portCount).digits;
  m_log += "\r\n";
  UpdateData(FALSE);

  m_lastPort = 0;
  for (int i = 0; i <= LINK_PORT_COUNT; ++i) {
    m_present[i] = link.m_ports[i];
    if (m_present[i] != 0) m_lastPort = i;
  }

  // At most 8 ports: the maximum, 2048, fits the 16-bit high word.
  SendToProgress(PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(m_portCount * LINK_ADDRESS_COUNT)));
  SendToProgress(PBM_SETPOS, 0, 0);
  SendToProgress(PBM_SETSTEP, 1, 0);

  m_port = 0;
  m_address = 0;
  m_found = 0;

  SetTimer(SEARCH_TIMER_ID, SEARCH_TIMER_PERIOD_MS, nullptr);
  ShowSweepButtons(TRUE);
}

void CSearchDlg::OnTimer(UINT_PTR nIDEvent) {
  CInstrumentLink link;
  if (nIDEvent == SEARCH_TIMER_ID) PollNextAddress(link);
  Default();
}

void CSearchDlg::OnStop() {
  KillTimer(SEARCH_TIMER_ID);

  AppendText(IDS_STOPPED);
  m_log += ToDecimal(m_port).digits;
  AppendText(IDS_ADDR_SUFFIX);
  m_log += ToDecimal(m_address).digits;
  m_log += "\r\n";
  UpdateData(FALSE);

  // The progress bar keeps its position.
  ShowSweepButtons(FALSE);
}

void CSearchDlg::PollNextAddress(CInstrumentLink& link) {
  // Address 0: the previous port is finished, or the search has just begun.
  if (m_address == 0) {
    if (!MoveToNextPresentPort()) {
      CompleteSearch();
      return;
    }
    AppendText(IDS_PORT_HEADER);
    m_log += ToDecimal(m_port).digits;
    m_log += "\r\n";
    UpdateData(FALSE);
  }

  const int result = link.Identify(m_port, m_address);
  LogPollResult(link, result);
  // One step per polled address, whatever the result, silence included.
  SendToProgress(PBM_STEPIT, 0, 0);
  AdvanceAddress();
}

bool CSearchDlg::MoveToNextPresentPort() {
  // Past the last present port m_port stays greater than m_lastPort, so the table is never
  // read beyond element m_lastPort.
  do {
    ++m_port;
  } while (m_port <= m_lastPort && m_present[m_port] == 0);
  return m_port <= m_lastPort;
}

void CSearchDlg::CompleteSearch() {
  ShowSweepButtons(FALSE);
  KillTimer(SEARCH_TIMER_ID);
  AppendText(IDS_SEARCH_DONE);
  UpdateData(FALSE);
}

void CSearchDlg::LogPollResult(const CInstrumentLink& link, int result) {
  if (result == LINK_OK) {
    m_found = 1;
    m_log += link.m_name;
    m_log += ",  ";
    AppendText(IDS_ADDR_LABEL);
    m_log += ToDecimal(m_address).digits;
    m_log += ",  ";
    m_log += link.m_date;
    m_log += ",  ";
    m_log += link.m_maker;
    m_log += "\r\n";
    UpdateData(FALSE);
  } else if (result != LINK_NO_REPLY) {
    AppendErrorLine(result);
    UpdateData(FALSE);
  }
}

void CSearchDlg::AdvanceAddress() {
  if (m_address == LINK_ADDRESS_COUNT - 1) {
    if (m_found == 0) {
      AppendText(IDS_NONE_FOUND);
      UpdateData(FALSE);
    }
    // The next tick moves on to the next port.
    m_found = 0;
    m_address = 0;
  } else {
    ++m_address;
  }
}

void CSearchDlg::AppendText(UINT id) {
  CString text;
  text.LoadString(id);
  m_log += text;
}

void CSearchDlg::AppendErrorLine(int result) {
  AppendText(LinkResultTextId(result));
  m_log += "\r\n";
}

void CSearchDlg::ShowSweepButtons(BOOL running) {
  GetDlgItem(IDC_START)->EnableWindow(!running);
  GetDlgItem(IDC_STOP)->EnableWindow(running);
}

LRESULT CSearchDlg::SendToProgress(UINT message, WPARAM wParam, LPARAM lParam) {
  return GetDlgItem(IDC_PROGRESS)->SendMessage(message, wParam, lParam);
}
