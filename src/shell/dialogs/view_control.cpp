/*
 * Acquires and frees the view's GDI objects, with Release serving as both the clean-up of a failed
 * Hold and the normal end.
 */
#include "shell/dialogs/view_control.h"

bool cViewControl::Hold(HDC dc, HBITMAP first, HBITMAP second, HFONT font) {
  // Deletes what is held, so the handles passed in must not be the ones already held.
  Release();
  // Stored before any step can fail, so Release finds and deletes them on the failure path too.
  m_hBitmap[0] = first;
  m_hBitmap[1] = second;
  m_hFont = font;
  bool ok = true;
  for (int i = 0; i < 2; ++i) {
    m_hDC[i] = CreateCompatibleDC(dc);
    if (!m_hDC[i]) {
      ok = false;
      continue;
    }
    if (m_hBitmap[i]) {
      m_hOldBitmap[i] = SelectObject(m_hDC[i], m_hBitmap[i]);
      ok = ok && m_hOldBitmap[i];
    }
  }
  if (m_hFont && m_hDC[0]) {
    m_hOldFont = SelectObject(m_hDC[0], m_hFont);
    ok = ok && m_hOldFont;
  }
  if (!ok) {
    Release();
    return false;
  }
  return true;
}

void cViewControl::Release() {
  for (int i = 0; i < 2; ++i) {
    // GDI does not delete a bitmap still selected into a context, so the old objects go back
    // first.
    if (m_hDC[i] && m_hOldBitmap[i]) SelectObject(m_hDC[i], m_hOldBitmap[i]);
    m_hOldBitmap[i] = nullptr;
  }
  if (m_hDC[0] && m_hOldFont) SelectObject(m_hDC[0], m_hOldFont);
  m_hOldFont = nullptr;
  // One bitmap given for both contexts is deleted once.
  if (m_hBitmap[1] == m_hBitmap[0]) m_hBitmap[1] = nullptr;
  for (HBITMAP& bitmap : m_hBitmap) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = nullptr;
  }
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = nullptr;
  for (HDC& context : m_hDC) {
    if (context) DeleteDC(context);
    context = nullptr;
  }
}
