// Glyphs for the text stand-ins: Windows face names mapped to installed Japanese fonts
// through fontconfig, sized by GDI's height rule and rendered with FreeType.
//
// A Windows face name falls into one of four kinds (gothic or mincho, fixed or
// proportional), and each kind asks fontconfig for its IPA font (IPAGothic, IPAPGothic,
// IPAMincho, IPAPMincho, from the fonts-ipafont packages) with the Japanese language, so
// a similar font is found when those are missing.  A code point the chosen font lacks is
// taken from one fallback font (fontconfig's best Japanese gothic); a code point neither
// has is not drawn at all, so text never shows as boxes.
//
// Height rule: a positive height is the cell height (the face's ascent + descent), a
// negative one the character (em) height, 0 means 16.  The text origin is the top-left
// corner of the cell, the baseline lies `ascent` dots below it.  A width of 0 keeps the
// face's proportions; another width is the average character width.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat::gfx {

enum class FaceKind { Gothic, PGothic, Mincho, PMincho };

// The kind of a Windows face name (UTF-8); an empty or unknown name is PGothic.
FaceKind ClassifyFace(std::string_view faceUtf8);
// The fontconfig family asked for a kind: "IPAGothic", "IPAPGothic", "IPAMincho", "IPAPMincho".
const char* FamilyOfKind(FaceKind kind);

enum class Coverage {
  Mono,  // 0 or 255 per dot, as GDI draws text without smoothing
  Grey,  // 0 to 255 per dot
};

struct GlyphImage {
  int advance = 0;  // pen advance in dots
  int left = 0;     // first ink column relative to the pen
  int top = 0;      // first ink row relative to the cell's top
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width x height, rows top to bottom
};

class GlyphFont {
 public:
  // A font for a Windows face name (UTF-8) at a GDI height and width; null only when no
  // font at all can be opened.
  static std::shared_ptr<GlyphFont> Open(std::string_view faceUtf8, int height, int width = 0);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  int cellHeight() const { return m_ascent + m_descent; }
  int ascent() const { return m_ascent; }
  // The family name of the font the face name was mapped to (e.g. "IPAGothic").
  const std::string& familyName() const { return m_family; }
  // The file of that font.
  const std::string& fileName() const { return m_file; }

  // The glyph of a code point (kept once rendered).  Safe to call from several threads;
  // the reference stays valid for the font's lifetime.
  const GlyphImage& Glyph(char32_t codePoint, Coverage coverage);
  int Advance(char32_t codePoint) { return Glyph(codePoint, Coverage::Mono).advance; }

  // Width of code page 932 text in dots (the sum of the advances).
  int TextWidth(std::string_view sjis);
  // Calls plot(x, y, coverage) for every inked dot of code page 932 text drawn with the
  // cell's top-left corner at (x, y).
  template <class Plot>
  void Draw(std::string_view sjis, int x, int y, Coverage coverage, Plot&& plot);

  struct Face;

 private:
  GlyphFont() = default;
  GlyphImage Render(char32_t codePoint, Coverage coverage);
  static std::vector<char32_t> Decode(std::string_view sjis);

  std::mutex m_mutex;
  Face* m_primary = nullptr;
  Face* m_fallback = nullptr;
  int m_ascent = 0;
  int m_descent = 0;
  std::string m_family;
  std::string m_file;
  std::unordered_map<uint64_t, GlyphImage> m_cache;
};

template <class Plot>
void GlyphFont::Draw(std::string_view sjis, int x, int y, Coverage coverage, Plot&& plot) {
  int pen = x;
  for (char32_t c : Decode(sjis)) {
    const GlyphImage& g = Glyph(c, coverage);
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col) {
        const uint8_t a = g.coverage[static_cast<size_t>(row) * g.width + col];
        if (a) plot(pen + g.left + col, y + g.top + row, a);
      }
    pen += g.advance;
  }
}

}  // namespace plat::gfx
