/*
 * BeginPaint and EndPaint run on the same stored handle and bracket the object's lifetime.
 */
#include "platform/classlib/paint_dc.h"

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr), m_ps{} {
  m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }
