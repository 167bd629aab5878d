/*
 * Turns a Windows face name into an opened FreeType font and renders its glyphs as coverage maps.
 * Open classifies the name, asks fontconfig for a font file, measures it, converts the GDI height
 * into an em size and opens the sized face, with a second face as fallback when that is another
 * file. Glyph answers from the font's cache and calls Render on a miss; TextWidth decodes the text
 * and sums advances. g_libraryMutex covers the FreeType library, the match cache and the opening
 * and closing of faces, while each font's m_mutex covers its glyph cache and rendering.
 */
#include "platform/gfx/gdi/glyph.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/text/sjis.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses a few bytes while it parses its configuration files; that is
// not ours to fix, so LeakSanitizer is told to pass over it.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

namespace plat::gfx {
namespace {

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The FreeType library: face creation and release are serialised through it.
std::mutex g_libraryMutex;
FT_Library g_library = nullptr;

// Initialises FreeType on first use and needs g_libraryMutex held. A failed start leaves the
// pointer null, so the next call tries again.
FT_Library Library() {
  if (!g_library && FT_Init_FreeType(&g_library) != 0) g_library = nullptr;
  return g_library;
}

struct FontFile {
  std::string file;
  int index = 0;
  std::string family;
};

// fontconfig's best match for a family with the Japanese language ("" when none).
FontFile Match(const char* family) {
  FontFile out;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return out;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // Both substitutions must run before FcFontMatch, which expects a pattern already completed by
  // the configuration's rules and the defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* name = nullptr;
    int index = 0;
    // Only the file is required: a missing index stays 0 and a missing family stays empty. The
    // strings belong to match, so they are copied before it is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      out.file = reinterpret_cast<const char*>(file);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
      if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
        out.family = reinterpret_cast<const char*>(name);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return out;
}

// Matches are asked once per family and kept (under g_libraryMutex).
const FontFile& CachedMatch(const char* family) {
  // A std::map keeps its elements in place when others are inserted, so Open can hold two returned
  // references at once. A match without a file is kept as well and is not asked for again.
  static std::map<std::string, FontFile> cache;
  auto it = cache.find(family);
  if (it == cache.end()) it = cache.emplace(family, Match(family)).first;
  return it->second;
}

// Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

// The four Japanese names are compared whole; other names set two independent flags from
// case-sensitive substrings. "Courier New" is both serif and fixed and gives Mincho, while "Arial"
// is neither and gives PGothic.
FaceKind ClassifyFace(std::string_view name) {
  if (name == "ＭＳ ゴシック") return FaceKind::Gothic;
  if (name == "ＭＳ Ｐゴシック") return FaceKind::PGothic;
  if (name == "ＭＳ 明朝") return FaceKind::Mincho;
  if (name == "ＭＳ Ｐ明朝") return FaceKind::PMincho;

  // Serif faces take mincho.
  bool serif = false;
  for (std::string_view part : {"明朝", "Mincho", "Times", "Roman", "Garamond", "Antiqua", "Bookman", "Georgia",
                                "Palatino", "Batang", "Gungsuh", "SimSun", "MingLiU", "Sylfaen", "教科書", "行書",
                                "楷書", "Courier", "MS Serif"})
    if (Contains(name, part)) serif = true;
  // "Century Gothic" is a sans-serif face, so the second test keeps it out.
  if (Contains(name, "Century") && !Contains(name, "Gothic")) serif = true;

  // Fixed-pitch faces take the fixed kinds.  "HG" faces are fixed unless "HGP" or "HGS".
  bool fixed = false;
  for (std::string_view part : {"Courier", "Console", "FixedSys", "Terminal", "NSimSun", "OCRB"})
    if (Contains(name, part)) fixed = true;
  // Catches the fixed variants of the Korean faces: "BatangChe" becomes Mincho, "Batang" stays
  // PMincho.
  if (EndsWith(name, "Che")) fixed = true;
  // Compared whole, because "PMingLiU" contains "MingLiU" but is proportional.
  if (name == "MingLiU" || name == "SimSun") fixed = true;
  if (name.substr(0, 2) == "HG" && name.substr(0, 3) != "HGP" && name.substr(0, 3) != "HGS") fixed = true;

  if (serif) return fixed ? FaceKind::Mincho : FaceKind::PMincho;
  return fixed ? FaceKind::Gothic : FaceKind::PGothic;
}

const char* FamilyOfKind(FaceKind kind) {
  switch (kind) {
    case FaceKind::Gothic: return "IPAGothic";
    case FaceKind::PGothic: return "IPAPGothic";
    case FaceKind::Mincho: return "IPAMincho";
    case FaceKind::PMincho: return "IPAPMincho";
  }
  return "IPAPGothic";
}

// Wraps the FreeType handle; the header only declares this struct and so needs no FreeType types.
struct GlyphFont::Face {
  FT_Face face = nullptr;
};

namespace {

// Opens a face and sizes it: em height ppem, em width xppem (0 = proportional).
GlyphFont::Face* OpenFace(const FontFile& file, int xppem, int ppem) {
  if (file.file.empty() || !Library()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(g_library, file.file.c_str(), file.index, &face) != 0) return nullptr;
  // A face that refuses the requested size but carries fixed bitmap sizes falls back to its first
  // one.
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(xppem), static_cast<FT_UInt>(ppem)) != 0 &&
      face->num_fixed_sizes > 0)
    FT_Select_Size(face, 0);
  auto* f = new GlyphFont::Face;
  f->face = face;
  return f;
}

// Accepts null, which is what a font without a fallback passes. The caller holds g_libraryMutex,
// since FT_Done_Face alters the library's own list of faces.
void CloseFace(GlyphFont::Face* f) {
  if (!f) return;
  FT_Done_Face(f->face);
  delete f;
}

}  // namespace

std::shared_ptr<GlyphFont> GlyphFont::Open(std::string_view faceUtf8, int height, int width) {
  std::lock_guard<std::mutex> lock(g_libraryMutex);
  if (!Library()) return nullptr;
  FcInit();
  const FontFile& primary = CachedMatch(FamilyOfKind(ClassifyFace(faceUtf8)));
  const FontFile& fallback = CachedMatch("IPAGothic");
  const FontFile& file = primary.file.empty() ? fallback : primary;
  if (file.file.empty()) return nullptr;

  // Measure the face in design units first.
  FT_Face probe = nullptr;
  // This first face is never sized: the em size to open with depends on the design metrics read
  // here.
  if (FT_New_Face(g_library, file.file.c_str(), file.index, &probe) != 0) return nullptr;
  const double upem = probe->units_per_EM > 0 ? probe->units_per_EM : 1000;
  // FreeType gives the descender as a negative number below the baseline, so it is negated to make
  // desc a positive depth.
  double asc = probe->ascender, desc = -static_cast<double>(probe->descender);
  // Half an em stands in for the average character width unless the OS/2 table gives a positive
  // one.
  double avg = upem / 2;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(probe, FT_SFNT_OS2))) {
    if (asc + desc <= 0) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
    if (os2->xAvgCharWidth > 0) avg = os2->xAvgCharWidth;
  }
  // The os2 table belongs to the probe, so its values had to be copied out before this.
  FT_Done_Face(probe);
  if (asc + desc <= 0) {
    asc = upem * 0.8;
    desc = upem * 0.2;
  }

  if (height == 0) height = 16;
  int ppem, ascent, descent;
  // The height covers ascent plus descent, so the em is scaled down from it. With 1000 units per
  // em, ascent 900 and descent 300, height 24 gives ppem 20, ascent 18 and descent 6. Taking
  // descent as the remainder makes the cell exactly the asked height despite rounding.
  if (height > 0) {
    ppem = std::max(1, Round(height * upem / (asc + desc)));
    ascent = Round(asc * height / (asc + desc));
    descent = height - ascent;
  } else {
    // The height is the em itself: with the same metrics, -20 gives ppem 20, ascent 18 and descent
    // 6, a cell of 24 dots.
    ppem = -height;
    ascent = Round(asc * ppem / upem);
    descent = Round(desc * ppem / upem);
  }
  // Scales the em width so that the average character comes out at width dots: width 10 with an
  // average of 500 in 1000 units gives 20.
  const int xppem = width > 0 ? std::max(1, Round(width * upem / avg)) : 0;

  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<GlyphFont> font(new GlyphFont);
  font->m_primary = OpenFace(file, xppem, ppem);
  if (!font->m_primary) return nullptr;
  // No second face is opened when the primary is the fallback entry itself, or when fontconfig
  // answered both families with the same file.
  if (&file != &fallback && fallback.file != file.file) font->m_fallback = OpenFace(fallback, xppem, ppem);
  font->m_ascent = ascent;
  font->m_descent = descent;
  font->m_family = file.family;
  font->m_file = file.file;
  return font;
}

GlyphFont::~GlyphFont() {
  std::lock_guard<std::mutex> lock(g_libraryMutex);
  CloseFace(m_primary);
  CloseFace(m_fallback);
}

// Moves on by the byte length the decoder reports for each character, so single-byte and
// double-byte characters can be mixed.
std::vector<char32_t> GlyphFont::Decode(std::string_view sjis) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < sjis.size()) {
    int length = 1;
    out.push_back(plat::DecodeSjisChar(sjis.substr(i), length));
    i += static_cast<size_t>(length);
  }
  return out;
}

// Needs m_mutex held, because loading a glyph overwrites the face's single glyph slot. Each early
// return leaves the coverage empty but sets an advance, so the pen still moves past characters
// that show nothing.
GlyphImage GlyphFont::Render(char32_t cp, Coverage coverage) {
  GlyphImage g;
  FT_Face face = m_primary->face;
  const int halfEm = std::max(1, static_cast<int>(face->size->metrics.y_ppem) / 2);
  // Control codes and undecodable bytes take a half-width cell and show nothing.
  if (cp < 0x20 || cp == 0xFFFD) {
    g.advance = halfEm;
    return g;
  }
  FT_UInt index = FT_Get_Char_Index(face, cp);
  if (!index && m_fallback) {
    face = m_fallback->face;
    index = FT_Get_Char_Index(face, cp);
  }
  // Neither face has the character. From U+2E80, where the East Asian blocks begin, it takes two
  // half cells: at 15 pixels per em that is 14 dots, and 7 for lower code points.
  if (!index) {
    g.advance = cp >= 0x2E80 ? halfEm * 2 : halfEm;
    return g;
  }
  const bool mono = coverage == Coverage::Mono;
  // The load target also selects the hinting, so mono and grey loads of one glyph may differ in
  // advance.
  if (FT_Load_Glyph(face, index, mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL) != 0) {
    g.advance = halfEm;
    return g;
  }
  FT_GlyphSlot slot = face->glyph;
  // Advances are in 1/64 dots, and adding 32 rounds to the nearest: 500 becomes 532 >> 6 = 8.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
    return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  // bitmap_top counts upwards from the baseline, so with ascent 18 and bitmap_top 15 the ink
  // starts in row 3. Fallback glyphs use the primary's ascent too, which keeps both fonts on one
  // baseline.
  g.top = m_ascent - slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      uint8_t a;
      // Mono rows pack eight dots to a byte, leftmost in the high bit: dot 10 is byte 1 shifted
      // right by 5. Pixel modes other than mono and grey give no ink.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        a = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
      else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
        a = row[x];
      else
        a = 0;
      // An embedded grey bitmap can arrive even for a mono request, so any ink in it becomes full
      // coverage.
      if (mono && a) a = 255;
      g.coverage[static_cast<size_t>(y) * g.width + x] = a;
    }
  }
  return g;
}

const GlyphImage& GlyphFont::Glyph(char32_t codePoint, Coverage coverage) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The low bit tells the coverages apart: U+0041 is kept under 0x82 for mono and 0x83 for grey.
  const uint64_t key = (static_cast<uint64_t>(codePoint) << 1) | (coverage == Coverage::Grey ? 1u : 0u);
  auto it = m_cache.find(key);
  if (it != m_cache.end()) return it->second;
  GlyphImage g = Render(codePoint, coverage);
  if (coverage == Coverage::Grey) {
    // Layout follows the hinted advances of the mono glyphs, whichever coverage is drawn.
    const uint64_t monoKey = static_cast<uint64_t>(codePoint) << 1;
    auto mono = m_cache.find(monoKey);
    // Calls Render rather than Glyph because m_mutex is already held and is not recursive. The
    // mono glyph is kept, so a later Advance finds it.
    if (mono == m_cache.end()) mono = m_cache.emplace(monoKey, Render(codePoint, Coverage::Mono)).first;
    g.advance = mono->second.advance;
  }
  // An unordered_map never moves its elements on a rehash and nothing is erased from this one,
  // which keeps returned references valid.
  return m_cache.emplace(key, std::move(g)).first->second;
}

int GlyphFont::TextWidth(std::string_view sjis) {
  int width = 0;
  for (char32_t c : Decode(sjis)) width += Advance(c);
  return width;
}

}  // namespace plat::gfx
