// make-sample: the bundled sample game, written into the current folder.
//
// Every file is our own: the records go through the system's own writers, the pictures
// are drawn here as 8-bit BMPs over one palette, the sounds are synthesised, the MIDI
// tune is composed note by note and the Ogg tune is encoded with libvorbisenc.
//
// Paths are project paths (code page 932, backslashes), resolved by the path boundary.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/wintypes.h"

namespace sample {

// --- Palette (pictures.cpp) ------------------------------------------------------------
// Entry 0 is the transparent colour (the top-left pixel of the palette picture); 16 is
// black (the default fill of stages and maps); 208 to 239 are the eight box colours of
// four shades each; 240 is the window fill and 241 the text colour of the fonts.
enum PaletteIndex : uint8_t {
  kClear = 0,
  kWhite = 1,
  kLightGrey = 2,
  kGrey = 3,
  kDarkGrey = 4,
  kRed = 5,
  kGreen = 6,
  kBlue = 7,
  kYellow = 8,
  kCyan = 9,
  kMagenta = 10,
  kOrange = 11,
  kBrown = 12,
  kPink = 13,
  kNavy = 14,
  kGold = 15,
  kBlack = 16,
  kGreyRamp = 16,    // 16 black .. 31 near white
  kRedRamp = 32,     // 16 shades each, dark to light
  kOrangeRamp = 48,
  kYellowRamp = 64,
  kGreenRamp = 80,
  kTealRamp = 96,
  kSkyRamp = 112,
  kPurpleRamp = 128,
  kSkinRamp = 144,
  kEarthRamp = 160,
  kGrassRamp = 176,
  kNightRamp = 192,
  kBoxColours = 208,
  kWindowFill = 240,
  kText = 241,
};
const PALETTEENTRY* Palette();  // 256 entries

// An 8-bit picture drawn by code (rows top-down).
class Canvas {
 public:
  Canvas(int width, int height, uint8_t fill = kClear);
  int width() const { return m_width; }
  int height() const { return m_height; }
  uint8_t Get(int x, int y) const;
  void Set(int x, int y, uint8_t c);
  void Fill(int x, int y, int w, int h, uint8_t c);
  void Frame(int x, int y, int w, int h, uint8_t c, int border = 1);
  void Disc(int cx, int cy, int r, uint8_t c);
  void Ellipse(int cx, int cy, int rx, int ry, uint8_t c);
  void Line(int x0, int y0, int x1, int y1, uint8_t c);
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t c);
  // Rows from ramp + from to ramp + to (shade indices 0 to 15) over the height h.
  void VRamp(int x, int y, int w, int h, uint8_t ramp, int from, int to);
  // Text of the built-in 5 x 7 letters (A-Z, 0-9 and a few signs), each dot scale x
  // scale, letters 6 x scale apart; returns the width drawn.
  int Text(int x, int y, const std::string& text, uint8_t c, int scale = 1);
  static int TextWidth(const std::string& text, int scale = 1);
  // The same with a one-dot shadow of colour shadow to the lower right.
  void ShadowText(int x, int y, const std::string& text, uint8_t c, uint8_t shadow, int scale);
  // Copies a w x h part of another canvas, skipping transparent pixels when keyed.
  void Blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, bool keyed = true);
  // The picture mirrored left to right.
  Canvas Mirrored() const;
  // Writes the picture as an 8-bit BMP with the sample's palette.
  bool Save(const char* projectPath) const;

 private:
  int m_width;
  int m_height;
  std::vector<uint8_t> m_pixels;
};

// --- Writers ------------------------------------------------------------------------------
// Each returns false after printing what went wrong.
bool WritePictures();
bool WriteBlendTables();  // the 8-bit blend tables of the palette schemes (blend_tables.cpp)
bool WriteSounds();
bool WriteMusic();
bool WriteRecords();  // System.dat, the ten tables, the world map, System.ini
bool WriteStages();   // the common palette and the stage files
// Adds the cast of stage c04-1 to its written file (stage_commands.cpp).
bool AddCommandStageCast(const char* file);
bool WriteMoveStage();  // the movement stage (stage_moves.cpp)

// Writes bytes to a project path; false (with a message) when that fails.
bool WriteBytes(const char* projectPath, const std::string& bytes);

// --- Names shared by the records and the files -------------------------------------------
// The project's sound rows (Sound.dat), 1 on; row 0 stands for no sound.
enum SoundRow { kSoundNone = 0, kSoundJump = 1, kSoundShot = 2, kSoundCoin = 3, kSoundHit = 4, kSoundBoss = 5,
                kSoundRowCount = 6 };
// The music rows (Bgm.dat).
enum BgmRow { kBgmNone = 0, kBgmTitleOgg = 1, kBgmTitleMidi = 2, kBgmRowCount = 3 };

struct NamedFile {
  const char* name;  // row name (code page 932)
  const char* file;  // project path
};
extern const NamedFile kSystemSoundFiles[17];
extern const NamedFile kSoundRows[kSoundRowCount];
extern const NamedFile kBgmRows[kBgmRowCount];

// Pictures named by the tables and stages.
extern const char* const kPictureSign;       // Picture.dat row 1
extern const char* const kCharaBitmapBoss;   // Bmp_CharaExc.dat row 1
extern const char* const kSwordLeft;         // SwordType.dat row 0
extern const char* const kSwordRight;
extern const char* const kEffectBurst;       // Effect.dat row 1
extern const char* const kBackSky;           // stage background layers
extern const char* const kBackHills;
extern const char* const kBackCave;
extern const char* const kBackCastle;

// Block chips of bmp\Block.bmp (picture numbers; column n / 15, row n % 15).
enum BlockChip {
  kChipNone = 0,
  kChipGrass = 1,
  kChipDirt = 2,
  kChipBrick = 3,
  kChipStone = 4,
  kChipBonus = 5,
  kChipSpikes = 6,
  kChipBridge = 7,
  kChipPole = 8,
  kChipFlag = 9,
  kChipCloud = 10,
  kChipBush = 11,
  kChipCastle = 12,
  kChipWater = 13,
  kChipSpring = 14,
  kChipCount = 15
};
// Rows of bmp\Character1.bmp (picture numbers of kind "キャラ").
enum CharaRow { kCharaHero = 1, kCharaWalker = 2, kCharaFlyer = 3, kCharaShooter = 4, kCharaGuide = 5 };
// Poses (columns) of a character row: 0 standing, 1-2 walking, 3 jumping; 4-7 the
// same while invincible; 8-11 as a block character.
constexpr int kCharaPoses = 12;
// Items of bmp\Item.bmp.
enum ItemPicture { kItemCoin = 1, kItemHeart = 2, kItemStar = 3, kItemGem = 4 };
// Shot pictures of bmp\Shot.bmp.
enum ShotPicture { kShotHero = 1, kShotEnemy = 2, kShotFire = 3 };
// World-map event icons (rows of bmp\WorldEvent.bmp).
enum EventIcon { kIconStage = 0, kIconCave = 1, kIconCastle = 2 };

}  // namespace sample
