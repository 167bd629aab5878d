// Drawing of dialogs into a frame of 0xAARRGGBB dots: rectangles, sunken and raised
// edges, and code page 932 text in the dialog font (a proportional Japanese gothic of
// 12 dots, as a 9-point dialog font shows on a 96-dpi display).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

constexpr uint32_t kFace = 0xFFD4D0C8;      // dialog face
constexpr uint32_t kLight = 0xFFFFFFFF;
constexpr uint32_t kShadow = 0xFF808080;
constexpr uint32_t kDark = 0xFF404040;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWindow = 0xFFFFFFFF;    // edit and list background
constexpr uint32_t kHighlight = 0xFF0A246A;  // selection, caption
constexpr uint32_t kGreyText = 0xFF808080;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

class Canvas {
 public:
  Canvas(uint32_t* argb, int width, int height) : m_px(argb), m_w(width), m_h(height) {}
  int width() const { return m_w; }
  int height() const { return m_h; }
  uint32_t Pixel(int x, int y) const;

  void Fill(const Rect& r, uint32_t colour);
  void Frame(const Rect& r, uint32_t colour);
  // Raised (buttons, the dialog) or sunken (edits, lists) double edge.
  void Raised(const Rect& r);
  void Sunken(const Rect& r);
  // Text with the cell's top-left at (x, y), clipped to clip.
  void Text(std::string_view sjis, int x, int y, uint32_t colour, const Rect& clip);

 private:
  void Plot(int x, int y, uint32_t colour);
  uint32_t* m_px;
  int m_w, m_h;
};

// The dialog font's width of a text and its cell height.
int TextWidth(std::string_view sjis);
int TextHeight();
// The lines of a text in the dialog font no wider than width (where one character
// fits): broken at its line feeds ("\r\n" or "\n"), and where a line is too wide,
// before the word (a run of one-byte letters and digits) or character that does not fit.
std::vector<std::string> WrapText(std::string_view sjis, int width);

}  // namespace plat::ui
