// The view binding: a control drawn from two off-screen drawing contexts, each with its
// own bitmap selected into it, and a font selected into the first.  The binding owns
// them; releasing it (or destroying it) selects the contexts' old objects back, deletes
// the bitmaps and the font, and then the contexts.
#pragma once
#include "platform/gfx/gdi/gdi.h"
#include "shell/dialogs/controls.h"

class cViewControl : public cControl {
 public:
  cViewControl() : cControl(kView) {}
  ~cViewControl() override { Release(); }
  cViewControl(const cViewControl&) = delete;
  cViewControl& operator=(const cViewControl&) = delete;

  // Takes over the two bitmaps and the font (any may be null): two memory contexts
  // compatible with dc are made and each bitmap selected into its own, the font into the
  // first.  What the binding held before is released first.  False when a context cannot
  // be made or a bitmap or the font cannot be selected; everything given is then released.
  bool Hold(HDC dc, HBITMAP first, HBITMAP second, HFONT font);
  void Release();

  HDC m_hDC[2] = {nullptr, nullptr};
  HBITMAP m_hBitmap[2] = {nullptr, nullptr};
  HGDIOBJ m_hOldBitmap[2] = {nullptr, nullptr};
  HFONT m_hFont = nullptr;
  HGDIOBJ m_hOldFont = nullptr;
};
