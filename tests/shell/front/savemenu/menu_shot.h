// Screenshots of the menu screens in process: a game folder holding the pictures the
// menus load (a palette whose colour n is easy to tell apart, a window picture, the
// accessory sheet with a cursor and a pointer, a blank symbol sheet), the drawing layer
// opened on one back end as start-up opens it, the game's three fonts, and the frame
// as the screen shows it.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace menushot {

constexpr int kW = 640, kH = 480;

// The colour of palette entry n as the screen shows it (0xFFRRGGBB).
uint32_t PaletteColour(int n);
// The accessory sheet's pictures: every dot of the menu cursor (64, 0) is entry 50, of
// the chosen-row pointer (80, 0) entry 60, but for a transparent rim of one dot.
constexpr int kCursorColour = 50, kPointerColour = 60;
// Every dot of the window picture is entry 20 + (x / 8 + y / 8) % 4.
int WindowColour(int x, int y);

// Writes the pictures into the current folder.
bool WritePictures();
// Opens the drawing layer (Direct3D or DirectDraw, 32 bits, a window) and the fonts.
bool OpenLayer(bool d3d);
void CloseLayer();
// Presents the back buffer; the frame shown, opaque.
std::vector<uint32_t> Present();
// Keeps a frame as a BMP file in $PLAYER_SHOT_DIR for a look, when that is set.
void Keep(const std::vector<uint32_t>& frame, const std::string& name);

// Dots of the frame in the rectangle that are not `colour`.
int CountOther(const std::vector<uint32_t>& frame, int x, int y, int w, int h, uint32_t colour);
struct Rect {
  int x, y, w, h;
};
// Dots in which two frames differ outside the rectangles given (the back ends draw the
// glyphs of a text each in its own way; everything else is the same picture).
int CountDiffering(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                   std::initializer_list<Rect> texts = {});
// Whether the 14 x 14 inside of a 16 x 16 accessory picture at (x, y) is `colour`.
bool CellAt(const std::vector<uint32_t>& frame, int x, int y, uint32_t colour);

}  // namespace menushot
