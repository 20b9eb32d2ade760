/*
 * Ties BeginPaint to construction and EndPaint to destruction.
 */
#include "platform/window/paint_dc.h"

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) { m_hDC = BeginPaint(m_hWnd); }

CPaintDC::~CPaintDC() { EndPaint(m_hWnd, m_hDC); }
