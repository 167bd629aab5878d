// How a dialog looks: a raised face with a caption bar, and each control drawn in the
// classic style of the window system's dialogs.
#include <algorithm>
#include <limits>

#include "platform/text/sjis.h"
#include "platform/ui/form.h"

namespace plat::ui {
namespace {
constexpr int kRowPad = 2;
constexpr int kEditPad = 3;

void Disk(Canvas& c, int cx, int cy, int r, uint32_t colour) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) c.Fill({cx + x, cy + y, 1, 1}, colour);
}

void CenteredText(Canvas& c, const std::string& sjis, const Rect& r, uint32_t colour) {
  const int x = r.x + (r.w - TextWidth(sjis)) / 2;
  const int y = r.y + (r.h - TextHeight()) / 2;
  c.Text(sjis, x, y, colour, r);
}

Rect Intersect(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void FocusFrame(Canvas& c, const Rect& r) {
  for (int x = r.x; x < r.x + r.w; x += 2) {
    c.Fill({x, r.y, 1, 1}, kBlack);
    c.Fill({x, r.y + r.h - 1, 1, 1}, kBlack);
  }
  for (int y = r.y; y < r.y + r.h; y += 2) {
    c.Fill({r.x, y, 1, 1}, kBlack);
    c.Fill({r.x + r.w - 1, y, 1, 1}, kBlack);
  }
}

// The small picture at the dialog's top-left: an emblem at its own size in the
// control's top-left corner, as a picture control shows a bitmap (at the bitmap's size,
// not the template's).  The dialogs place their next control 8 units on, right and
// down: the emblem keeps out of it.
constexpr int kEmblemW = 13, kEmblemH = 11;

void Emblem(Canvas& c, const Rect& control) {
  const Rect r{control.x, control.y, std::min(control.w, kEmblemW), std::min(control.h, kEmblemH)};
  const int cx = r.x + r.w / 2, cy = r.y + r.h / 2, rad = std::min(r.w, r.h) / 2;
  for (int y = -rad; y <= rad; ++y) {
    const int half = rad - std::abs(y);
    c.Fill({cx - half, cy + y, 2 * half + 1, 1}, y < 0 ? 0xFF3060C0 : 0xFF2040A0);
  }
}

void EditBox(Canvas& c, const Widget& w, const Rect& r, bool focused) {
  c.Sunken(r);
  const Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
  c.Fill(inner, kWindow);
  const std::string& t = w.edit.text;
  const int lo = std::min(w.edit.selStart, w.edit.selEnd), hi = std::max(w.edit.selStart, w.edit.selEnd);
  const int caretX = TextWidth(std::string_view(t).substr(0, w.edit.selEnd));
  // Scroll so that the caret stays inside the box.
  const int room = inner.w - 2 * kEditPad + 2;
  const int scroll = std::max(0, caretX - room + 1);
  const int x0 = r.x + kEditPad - scroll, y0 = r.y + (r.h - TextHeight()) / 2;
  if (focused && hi > lo) {
    const int sx = x0 + TextWidth(std::string_view(t).substr(0, lo));
    const int ex = x0 + TextWidth(std::string_view(t).substr(0, hi));
    const Rect sel{sx, y0, ex - sx, TextHeight()};
    c.Fill({std::max(sel.x, inner.x), sel.y, std::min(sel.x + sel.w, inner.x + inner.w) - std::max(sel.x, inner.x), sel.h},
           kHighlight);
    c.Text(std::string_view(t).substr(0, lo), x0, y0, kBlack, inner);
    c.Text(std::string_view(t).substr(lo, hi - lo), sx, y0, kLight, inner);
    c.Text(std::string_view(t).substr(hi), ex, y0, kBlack, inner);
  } else {
    c.Text(t, x0, y0, kBlack, inner);
  }
  if (!focused) return;
  int cx = x0 + caretX;
  if (!w.composition.empty()) {
    const std::string comp = Utf8ToSjis(w.composition);
    c.Fill({cx, y0, TextWidth(comp), TextHeight()}, kWindow);
    c.Text(comp, cx, y0, kBlack, inner);
    c.Fill({cx, y0 + TextHeight() - 1, TextWidth(comp), 1}, kBlack);
    cx += TextWidth(comp);
  }
  c.Fill({cx, y0, 1, TextHeight()}, kBlack);
}

void List(Canvas& c, const Widget& w, const Rect& r, bool focused) {
  c.Sunken(r);
  const Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
  c.Fill(inner, kWindow);
  const int rowH = TextHeight() + kRowPad;
  for (int i = w.top; i < static_cast<int>(w.items.size()); ++i) {
    const int y = inner.y + (i - w.top) * rowH;
    if (y >= inner.y + inner.h) break;
    const Rect row{inner.x, y, inner.w, rowH};
    const bool cur = i == w.current;
    if (cur) c.Fill(row, focused ? kHighlight : kFace);
    c.Text(w.items[i], row.x + 2, row.y + 1, cur && focused ? kLight : kBlack, inner);
    if (cur && focused) FocusFrame(c, row);
  }
}
}  // namespace

void Form::Paint(Canvas& c) const {
  c.Fill(outer, kFace);
  c.Raised(outer);
  if (hasCaption) {
    const Rect bar{outer.x + kBorder, outer.y + kBorder, outer.w - 2 * kBorder, kCaption - 1};
    c.Fill(bar, kHighlight);
    c.Text(title, bar.x + 4, bar.y + (bar.h - TextHeight()) / 2, kLight, bar);
    const Rect box = CloseBox();
    c.Fill(box, kFace);
    c.Raised(box);
    for (int i = 0; i < 7; ++i) {
      c.Fill({box.x + 4 + i, box.y + 3 + i, 2, 1}, kBlack);
      c.Fill({box.x + 10 - i, box.y + 3 + i, 2, 1}, kBlack);
    }
  }
  const Rect client = Client();
  for (const Widget& w : m_widgets) {
    const Rect r{client.x + w.rc.x, client.y + w.rc.y, w.rc.w, w.rc.h};
    const bool focused = w.id == m_focus;
    switch (w.kind) {
      case Kind::Static: {
        // Broken into lines at the control's width and kept inside it, as a static
        // text control of the window system shows its text, where the control has room
        // for those lines.  Where it has not, the text keeps the lines it was written in
        // (the layout the dialog was made for) and shows them whole.
        std::vector<std::string> lines = WrapText(w.text, r.w);
        Rect clip = Intersect(r, client);
        if (static_cast<int>(lines.size()) * TextHeight() > r.h) {
          lines = WrapText(w.text, std::numeric_limits<int>::max());
          clip = client;
        }
        for (size_t i = 0; i < lines.size(); ++i)
          c.Text(lines[i], r.x, r.y + static_cast<int>(i) * TextHeight(), kBlack, clip);
        break;
      }
      case Kind::Group: {
        const int half = TextHeight() / 2;
        const Rect box{r.x, r.y + half, r.w, r.h - half};
        c.Frame(box, kShadow);
        c.Frame({box.x + 1, box.y + 1, box.w, box.h}, kLight);
        c.Frame(box, kShadow);
        const int tw = TextWidth(w.text);
        c.Fill({r.x + 6, r.y, tw + 4, TextHeight()}, kFace);
        c.Text(w.text, r.x + 8, r.y, kBlack, client);
        break;
      }
      case Kind::Button: {
        Rect b = r;
        if (w.isDefault || focused) {
          c.Frame(b, kBlack);
          b = Rect{b.x + 1, b.y + 1, b.w - 2, b.h - 2};
        }
        c.Fill(b, kFace);
        c.Raised(b);
        CenteredText(c, w.text, b, kBlack);
        if (focused) FocusFrame(c, Rect{b.x + 3, b.y + 3, b.w - 6, b.h - 6});
        break;
      }
      case Kind::Radio:
      case Kind::Check: {
        const int box = 13, by = r.y + (r.h - box) / 2;
        if (w.kind == Kind::Radio) {
          Disk(c, r.x + 6, by + 6, 6, kShadow);
          Disk(c, r.x + 6, by + 6, 5, kWindow);
          if (w.checked) Disk(c, r.x + 6, by + 6, 2, kBlack);
        } else {
          c.Sunken({r.x, by, box, box});
          c.Fill({r.x + 2, by + 2, box - 4, box - 4}, kWindow);
          if (w.checked)
            for (int i = 0; i < 7; ++i) {
              const int y = i < 3 ? by + 5 + i : by + 9 - (i - 2);
              c.Fill({r.x + 3 + i, y, 1, 3}, kBlack);
            }
        }
        const int tx = r.x + box + 4, ty = r.y + (r.h - TextHeight()) / 2;
        c.Text(w.text, tx, ty, kBlack, client);
        if (focused) FocusFrame(c, Rect{tx - 1, ty - 1, TextWidth(w.text) + 2, TextHeight() + 2});
        break;
      }
      case Kind::Edit:
        EditBox(c, w, r, focused);
        break;
      case Kind::Picture:
        Emblem(c, r);
        break;
      case Kind::List:
        List(c, w, r, focused);
        break;
    }
  }
}

}  // namespace plat::ui
