/*
 * Presents the back buffer by whichever back end is active, then pumps a NullPresenter to collect
 * the dots the screen received.
 */
#include "draw/blit/present_capture.h"

#include "draw/blit/scene.h"
#include "draw/surface/surface.h"
#include "platform/gfx/present/present.h"

int DDCaptureFrame(std::vector<uint32_t>& frame) {
  bool presented = false;
  if (lpDTCon) {
    presented = DDFlip(60) == 1;
  } else if (g_nWindowMode) {
    presented = PrimarySD.lpDDPart->lpDDS->Blt(&g_rcClient, BackBuffer.lpDDPart->lpDDS, nullptr, DDBLT_WAIT, nullptr) ==
                DD_OK;
  } else {
    presented = PrimarySD.lpDDPart->lpDDS->Flip(nullptr, DDFLIP_WAIT) == DD_OK;
  }
  // The frame is taken first, so the caller's vector is filled even when the present failed.
  return DDTakeShownFrame(frame) && presented ? 1 : 0;
}

int DDTakeShownFrame(std::vector<uint32_t>& frame) {
  plat::gfx::NullPresenter presenter;
  const bool shown = plat::gfx::PumpPresenter(presenter);
  const bool whole =
      presenter.width() == plat::gfx::kClientWidth && presenter.height() == plat::gfx::kClientHeight;
  frame = presenter.frame();
  // A smaller frame is padded with zeros, which the loop turns into opaque black.
  frame.resize(static_cast<size_t>(plat::gfx::kClientWidth) * plat::gfx::kClientHeight);
  for (uint32_t& p : frame) p |= 0xFF000000u;
  return shown && whole ? 1 : 0;
}
