// Dialog units of the dialogs' templates (a 9-point proportional gothic) in dots.
#pragma once
#include "platform/ui/canvas.h"

// 222 x 171 units make the start-up dialog's client area of 368 x 247 dots.
inline plat::ui::Rect DluRect(int x, int y, int w, int h) {
  auto dx = [](int u) { return u * 368 / 222; };
  auto dy = [](int u) { return u * 247 / 171; };
  return plat::ui::Rect{dx(x), dy(y), dx(w), dy(h)};
}
