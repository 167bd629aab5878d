// The sample's pictures: every picture slot of the program (palette picture, block
// chips, character sheets, shots, items, marks, window and digit pictures, title, world
// map) and the pictures the tables and stages name, drawn by code.
#include <cmath>
#include <cstdio>
#include <string>

#include "sample.h"

namespace sample {

// Draws the program's bitmaps with fill, shape and text calls on in-memory canvases and saves them
// as .bmp files. WritePictures runs the builders in turn; a builder makes its own canvases, places
// its pictures on fixed grids and returns what Save reports. The Draw helpers paint one cell at a
// given corner, so the same person or heart can serve sheets, title and icons. Recoloured variants
// come from a second pass over finished cells, which relies on kClear marking empty dots and on
// palette entries 16 to 207 lying in groups of sixteen shades.
const char* const kPictureSign = "bmp\\picture\\Sign.bmp";
const char* const kCharaBitmapBoss = "bmp\\chara_sp\\Boss.bmp";
const char* const kSwordLeft = "bmp\\sword\\SwordL.bmp";
const char* const kSwordRight = "bmp\\sword\\SwordR.bmp";
const char* const kEffectBurst = "bmp\\effect\\Burst.bmp";
const char* const kBackSky = "bmp\\back\\背景その1.bmp";
const char* const kBackHills = "bmp\\back\\背景その2.bmp";
const char* const kBackCave = "bmp\\back\\背景その3.bmp";
const char* const kBackCastle = "bmp\\back\\背景その4.bmp";

namespace {

// A pseudo-random but fixed speckle: the same picture on every run.
int Speckle(int x, int y) {
  // Unsigned arithmetic makes the overflow wrap, which is defined, and gives negative coordinates
  // a fixed value too. The result runs from 0 to 255 and callers compare it with a threshold:
  // "below 24" picks about 24 dots in 256.
  unsigned v = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  return static_cast<int>((v >> 16) & 0xFF);
}

// Enlarges by painting a scale x scale square for each source dot. Clear dots are skipped, so the
// background already in dst shows around the figure.
void BlitScaled(Canvas& dst, const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, int scale) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const uint8_t c = src.Get(sx + i, sy + j);
      if (c != kClear) dst.Fill(dx + i * scale, dy + j * scale, scale, scale, c);
    }
  }
}

// Recolours every pixel of a cell through a function of the old colour.
template <class F>
void Recolour(Canvas& c, int x, int y, int w, int h, F f) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // Empty dots are left alone, so a figure keeps its outline; without the test the block
      // variants would turn the whole cell into a solid square.
      const uint8_t old = c.Get(x + i, y + j);
      if (old != kClear) c.Set(x + i, y + j, f(old));
    }
  }
}

// --- Characters (32 x 32 cells, facing left) --------------------------------------------

struct Outfit {
  // Palette indices, not RGB values. The order matters because every Outfit is filled by position.
  uint8_t shirt, trousers, hair;
};

// Paints over a 32 x 32 cell whose top-left corner is (x, y). Pose 1 and 2 are the two steps, 3 is
// the jump, and other values stand still. The parts are layered: hair goes over the head disc but
// leaves its lower left free for the face, and the belt covers the last row of the shirt.
void DrawPerson(Canvas& c, int x, int y, int pose, Outfit o) {
  const int walk = pose == 1 ? 1 : pose == 2 ? -1 : 0;
  const bool jump = pose == 3;
  // Head and hair; the face looks left.
  c.Disc(x + 15, y + 8, 6, kSkinRamp + 12);
  c.Fill(x + 9, y + 2, 13, 4, o.hair);
  c.Fill(x + 18, y + 5, 4, 5, o.hair);
  c.Set(x + 12, y + 8, kBlack);
  c.Set(x + 12, y + 9, kBlack);
  // Body.
  c.Fill(x + 10, y + 14, 11, 9, o.shirt);
  c.Fill(x + 10, y + 22, 11, 2, kBrown);
  // Arms.
  if (jump) {
    c.Fill(x + 7, y + 8, 3, 8, o.shirt);
    c.Fill(x + 21, y + 8, 3, 8, o.shirt);
    c.Fill(x + 7, y + 6, 3, 3, kSkinRamp + 12);
  } else {
    // The arm swings one dot against the walk value: its left edge is x + 6 in pose 1 and x + 8 in
    // pose 2. It is drawn after the body, so it lies in front of the shirt.
    c.Fill(x + 7 - walk, y + 15, 3, 7, o.shirt);
    c.Fill(x + 7 - walk, y + 21, 3, 2, kSkinRamp + 12);
  }
  // Legs.
  if (jump) {
    c.Fill(x + 10, y + 24, 4, 5, o.trousers);
    c.Fill(x + 17, y + 24, 4, 3, o.trousers);
    c.Fill(x + 8, y + 28, 6, 2, kBrown);
    c.Fill(x + 17, y + 26, 6, 2, kBrown);
  } else {
    // The legs move in opposite directions. In pose 1 they start at x + 12 and x + 15 and overlap,
    // in pose 2 at x + 8 and x + 19, wide apart; at rest they are at 10 and 17. The shoes below
    // take the same shift and end on the cell's last row.
    c.Fill(x + 10 + walk * 2, y + 24, 4, 6, o.trousers);
    c.Fill(x + 17 - walk * 2, y + 24, 4, 6, o.trousers);
    c.Fill(x + 8 + walk * 2, y + 30, 6, 2, kBrown);
    c.Fill(x + 16 - walk * 2, y + 30, 6, 2, kBrown);
  }
}

void DrawWalker(Canvas& c, int x, int y, int pose) {
  // A round beetle on two stubby feet.
  const int bob = (pose == 1 || pose == 3) ? 1 : 0;
  c.Ellipse(x + 16, y + 20 + bob, 13, 10, kPurpleRamp + 7);
  c.Ellipse(x + 16, y + 18 + bob, 10, 6, kPurpleRamp + 11);
  c.Disc(x + 9, y + 17 + bob, 3, kWhite);
  c.Disc(x + 16, y + 17 + bob, 3, kWhite);
  c.Set(x + 8, y + 17 + bob, kBlack);
  c.Set(x + 15, y + 17 + bob, kBlack);
  // The feet close in by two dots each in pose 1 and spread in pose 2. Pose 3 lowers the body by
  // the bob but keeps the feet at rest.
  const int step = pose == 1 ? 2 : pose == 2 ? -2 : 0;
  c.Fill(x + 7 + step, y + 29, 6, 3, kBlack);
  c.Fill(x + 19 - step, y + 29, 6, 3, kBlack);
}

void DrawFlyer(Canvas& c, int x, int y, int pose) {
  // A bat: wings up in poses 0 and 2, down in 1 and 3.
  const bool up = pose % 2 == 0;
  c.Disc(x + 16, y + 16, 6, kNightRamp + 6);
  if (up) {
    c.Triangle(x + 10, y + 14, x + 1, y + 4, x + 3, y + 18, kNightRamp + 9);
    c.Triangle(x + 22, y + 14, x + 31, y + 4, x + 29, y + 18, kNightRamp + 9);
  } else {
    c.Triangle(x + 10, y + 16, x + 1, y + 26, x + 5, y + 14, kNightRamp + 9);
    c.Triangle(x + 22, y + 16, x + 31, y + 26, x + 27, y + 14, kNightRamp + 9);
  }
  c.Set(x + 13, y + 15, kYellow);
  c.Set(x + 18, y + 15, kYellow);
  c.Triangle(x + 11, y + 10, x + 13, y + 5, x + 14, y + 10, kNightRamp + 6);
  c.Triangle(x + 18, y + 10, x + 19, y + 5, x + 21, y + 10, kNightRamp + 6);
}

void DrawShooter(Canvas& c, int x, int y, int pose) {
  // A squat cannon creature with its barrel to the left.
  const int recoil = pose == 3 ? 2 : 0;
  c.Fill(x + 8, y + 14, 18, 16, kEarthRamp + 8);
  c.Frame(x + 8, y + 14, 18, 16, kEarthRamp + 4);
  c.Fill(x + 1 + recoil, y + 18, 9, 6, kDarkGrey);
  c.Fill(x + 1 + recoil, y + 19, 2, 4, kBlack);
  c.Disc(x + 20, y + 19, 3, kWhite);
  c.Set(x + 19, y + 19, kRed);
  c.Fill(x + 10, y + 30, 4, 2, kBlack);
  c.Fill(x + 20, y + 30, 4, 2, kBlack);
  if (pose == 1 || pose == 2) c.Fill(x + 12, y + 11, 10, 3, kEarthRamp + 11);
}

// Fills one row of a sheet from left to right. Poses 0 to 3 are the plain drawings, 4 to 7 repeat
// them brightened and 8 onwards in grey, so pose 6 is pose 2 drawn at x = 192 and then recoloured.
// A caller asking for four poses gets no variants. Only the hero row reads heroOutfit.
void DrawCharaRow(Canvas& sheet, int row, int poses, Outfit heroOutfit) {
  const int y = row * 32;
  for (int pose = 0; pose < poses; ++pose) {
    const int base = pose % 4;
    const int x = pose * 32;
    switch (row) {
      case kCharaHero:
        DrawPerson(sheet, x, y, base, heroOutfit);
        break;
      case kCharaWalker:
        DrawWalker(sheet, x, y, base);
        break;
      case kCharaFlyer:
        DrawFlyer(sheet, x, y, base);
        break;
      case kCharaShooter:
        DrawShooter(sheet, x, y, base);
        break;
      case kCharaGuide:
        DrawPerson(sheet, x, y, base, Outfit{kGreenRamp + 6, kEarthRamp + 5, kWhite});
        break;
      default:
        break;
    }
    // The recolouring reads back what the switch has just painted, so it must follow it, and it
    // stays inside this pose's own cell.
    if (pose >= 4 && pose < 8) {
      // Invincible: brighter colours with a golden rim.
      Recolour(sheet, x, y, 32, 32, [](uint8_t c) -> uint8_t {
        // The low four bits are the shade within a group of sixteen. Adding 4 only below shade 12
        // keeps the result in the same group: 41 (shade 9) becomes 45, while 44 (shade 12) stays,
        // since 48 would already be another colour.
        if (c >= 16 && c < 208 && (c & 15) < 12) return static_cast<uint8_t>(c + 4);
        return c == kBlack ? static_cast<uint8_t>(kGold) : c;
      });
    } else if (pose >= 8) {
      // Block character: stone grey.
      Recolour(sheet, x, y, 32, 32, [](uint8_t c) -> uint8_t {
        // Colours outside the ramps have no shade of their own and count as 8, the middle.
        const int shade = c >= 16 && c < 208 ? (c & 15) : 8;
        // Halving squeezes shades 0 to 15 into offsets 4 to 11 of the grey ramp, so the block
        // variant has less contrast than the original but keeps its light and dark parts.
        return static_cast<uint8_t>(kGreyRamp + 4 + shade / 2);
      });
    }
  }
}

bool CharacterSheets() {
  Canvas sheet(kCharaPoses * 32, 480);
  // The same three colours are written out again in Title() and twice in Accessory(); a new hero
  // outfit has to be changed in all of them to match.
  const Outfit hero{kRedRamp + 9, kSkyRamp + 3, kEarthRamp + 3};
  for (int row = kCharaHero; row <= kCharaGuide; ++row) DrawCharaRow(sheet, row, kCharaPoses, hero);
  if (!sheet.Save("bmp\\Character1.bmp")) return false;
  // Sheets 2 to 8: the hero in other colours, four poses each.
  const Outfit outfits[7] = {
      {kGreenRamp + 8, kEarthRamp + 6, kBlack},   {kSkyRamp + 6, kNightRamp + 8, kGold},
      {kYellowRamp + 9, kRedRamp + 5, kBrown},    {kPurpleRamp + 9, kGreyRamp + 6, kWhite},
      {kOrangeRamp + 9, kTealRamp + 5, kBlack},   {kTealRamp + 9, kPurpleRamp + 5, kOrange},
      {kGreyRamp + 12, kGreyRamp + 4, kRedRamp + 8},
  };
  for (int s = 0; s < 7; ++s) {
    Canvas small(4 * 32, 480);
    // All 15 rows of these sheets hold the same person, because DrawPerson is called directly and
    // the row only sets the position. The sheet number is s + 2, giving Character2 to Character8.
    for (int row = 0; row < 15; ++row) {
      for (int pose = 0; pose < 4; ++pose) DrawPerson(small, pose * 32, row * 32, pose, outfits[s]);
    }
    char path[64];
    std::snprintf(path, sizeof(path), "bmp\\Character%d.bmp", s + 2);
    if (!small.Save(path)) return false;
  }
  return true;
}

bool BossBitmap() {
  // A dedicated bitmap of 64 x 64 cells (giant size 2): four poses in a row.
  Canvas boss(4 * 64, 64);
  for (int pose = 0; pose < 4; ++pose) {
    const int x = pose * 64;
    // Odd poses open the mouth, making it 10 dots high instead of 4.
    const int open = pose % 2;
    boss.Ellipse(x + 34, 38, 28, 24, kRedRamp + 6);
    boss.Ellipse(x + 34, 44, 20, 14, kOrangeRamp + 11);
    boss.Triangle(x + 22, 16, x + 26, 2, x + 31, 15, kGold);
    boss.Triangle(x + 40, 15, x + 45, 2, x + 48, 16, kGold);
    boss.Disc(x + 22, 28, 5, kWhite);
    boss.Disc(x + 40, 28, 5, kWhite);
    boss.Disc(x + 20, 29, 2, kBlack);
    boss.Disc(x + 38, 29, 2, kBlack);
    boss.Fill(x + 14, 42, 22, 4 + open * 6, kBlack);
    // The teeth are 4 dots deep and hang from the upper lip at row 42. They fill most of a closed
    // mouth, and leave the dark lower part visible when it is open. They must be drawn after the
    // mouth.
    for (int t = 0; t < 5; ++t) boss.Triangle(x + 15 + t * 4, 42, x + 17 + t * 4, 46, x + 19 + t * 4, 42, kWhite);
    // Standing poses plant both feet; the two walking poses put one foot forward.
    const int step = pose < 2 ? 0 : (pose == 2 ? -4 : 4);
    // The offsets are opposite, so the feet spread in pose 2 (x + 12 and x + 46) and draw together
    // in pose 3 (x + 20 and x + 38).
    boss.Fill(x + 16 + step, 60, 10, 4, kRedRamp + 3);
    boss.Fill(x + 42 - step, 60, 10, 4, kRedRamp + 3);
  }
  return boss.Save(kCharaBitmapBoss);
}

// --- Blocks -----------------------------------------------------------------------------

void DrawChip(Canvas& c, int chip) {
  // Chips run down the sheet, 15 to a column, so chip 3 sits at (0, 96). A chip numbered 15 or
  // more would fall into the column that BlockChips() uses for its copies.
  const int x = (chip / 15) * 32, y = (chip % 15) * 32;
  switch (chip) {
    case kChipGrass:
      c.Fill(x, y, 32, 32, kEarthRamp + 7);
      for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i)
          if (Speckle(x + i, y + j) < 24) c.Set(x + i, y + j, kEarthRamp + 4);
      c.Fill(x, y, 32, 8, kGrassRamp + 9);
      // The blades hang 2, 3 and 4 dots below the turf in turn, which breaks up the straight edge
      // over the soil.
      for (int i = 0; i < 32; i += 4) c.Fill(x + i, y + 8, 2, 2 + (i / 4) % 3, kGrassRamp + 6);
      c.Fill(x, y, 32, 1, kGrassRamp + 13);
      break;
    case kChipDirt:
      c.Fill(x, y, 32, 32, kEarthRamp + 7);
      for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i)
          if (Speckle(x + i, y + j) < 24) c.Set(x + i, y + j, kEarthRamp + 4);
      break;
    case kChipBrick:
    case kChipCastle: {
      const uint8_t mortar = chip == kChipBrick ? kEarthRamp + 12 : kGreyRamp + 4;
      const uint8_t brick = chip == kChipBrick ? kRedRamp + 7 : kGreyRamp + 8;
      c.Fill(x, y, 32, 32, mortar);
      for (int row = 0; row < 4; ++row) {
        const int off = (row % 2) * 8;
        // Odd rows are shifted by half a brick. Starting at column -1 supplies the half brick at
        // their left edge: it begins at x - 7 and shows 7 dots. Bricks also run past the right
        // edge into the second column of the sheet, which does no harm only because BlockChips()
        // writes its copies there afterwards.
        for (int col = -1; col < 3; ++col) c.Fill(x + col * 16 + off + 1, y + row * 8 + 1, 14, 6, brick);
      }
      // Restores the joint at the tile's left edge, which the half bricks of the odd rows have
      // just covered.
      c.Fill(x, y, 1, 32, mortar);
      break;
    }
    case kChipStone:
      c.Fill(x, y, 32, 32, kGreyRamp + 9);
      c.Fill(x, y, 32, 2, kGreyRamp + 13);
      c.Fill(x, y, 2, 32, kGreyRamp + 13);
      c.Fill(x, y + 30, 32, 2, kGreyRamp + 5);
      c.Fill(x + 30, y, 2, 32, kGreyRamp + 5);
      break;
    case kChipBonus:
      c.Fill(x, y, 32, 32, kGold);
      c.Frame(x, y, 32, 32, kOrangeRamp + 4, 2);
      c.Text(x + 11, y + 9, "?", kWhite, 2);
      break;
    case kChipSpikes:
      for (int t = 0; t < 4; ++t) c.Triangle(x + t * 8, y + 31, x + t * 8 + 4, y + 14, x + t * 8 + 7, y + 31, kGreyRamp + 11);
      c.Fill(x, y + 28, 32, 4, kGreyRamp + 6);
      break;
    case kChipBridge:
      c.Fill(x, y, 32, 10, kEarthRamp + 10);
      for (int i = 0; i < 32; i += 8) c.Fill(x + i, y, 1, 10, kEarthRamp + 5);
      c.Fill(x, y + 9, 32, 1, kEarthRamp + 4);
      break;
    case kChipPole:
      c.Fill(x + 14, y, 4, 32, kLightGrey);
      c.Fill(x + 14, y, 1, 32, kWhite);
      break;
    case kChipFlag:
      c.Fill(x + 14, y, 4, 32, kLightGrey);
      c.Disc(x + 16, y + 3, 3, kGold);
      c.Triangle(x + 13, y + 6, x + 13, y + 22, x + 1, y + 14, kGreen);
      break;
    case kChipCloud:
      c.Ellipse(x + 16, y + 20, 14, 8, kWhite);
      c.Disc(x + 11, y + 15, 7, kWhite);
      c.Disc(x + 21, y + 13, 8, kWhite);
      break;
    case kChipBush:
      c.Ellipse(x + 16, y + 24, 15, 9, kGrassRamp + 7);
      c.Disc(x + 10, y + 20, 7, kGrassRamp + 9);
      c.Disc(x + 21, y + 18, 8, kGrassRamp + 10);
      break;
    case kChipWater:
      c.Fill(x, y, 32, 32, kSkyRamp + 3);
      // The cast cuts the sine to -1, 0 or 1, so the crest stays within rows y + 1 to y + 3.
      // Across the chip the angle grows by 12.8, slightly over two full waves, so the line starts
      // and ends near the same height and neighbouring chips join up.
      for (int i = 0; i < 32; ++i) c.Set(x + i, y + 2 + static_cast<int>(2 * std::sin(i * 0.4)), kSkyRamp + 12);
      break;
    case kChipSpring:
      c.Fill(x + 4, y + 26, 24, 6, kRedRamp + 7);
      for (int k = 0; k < 4; ++k) c.Frame(x + 8, y + 10 + k * 4, 16, 3, kGreyRamp + 12);
      c.Fill(x + 4, y + 6, 24, 4, kRedRamp + 9);
      break;
    default:
      break;
  }
}

bool BlockChips() {
  Canvas chips(64, 480);
  // Chip 0 is left out here and below, so its cell stays unpainted. All chips must be finished
  // before the copying starts, as some of them paint beyond their right edge.
  for (int chip = 1; chip < kChipCount; ++chip) DrawChip(chips, chip);
  // Column 2 holds the block characters' chips: grey copies of the first column.
  for (int chip = 1; chip < kChipCount; ++chip) {
    chips.Blit(chips, 0, chip * 32, 32, 32, 32, chip * 32, false);
    Recolour(chips, 32, chip * 32, 32, 32, [](uint8_t c) -> uint8_t {
      // Keeps the full shade, unlike the character variant, and only swaps the ramp; colours
      // outside the ramps become shade 10.
      const int shade = c >= 16 && c < 208 ? (c & 15) : 10;
      return static_cast<uint8_t>(kTealRamp + shade);
    });
  }
  return chips.Save("bmp\\Block.bmp");
}

// --- Shots, items, marks ----------------------------------------------------------------

bool Shots() {
  // 16 x 16 cells: row c at y = 16c; animation pairs at x = 32e and 32e + 16.
  Canvas shots(128, 480);
  for (int frame = 0; frame < 2; ++frame) {
    // Only the first animation pair, at x = 0 and x = 16, is painted. The second frame makes the
    // round shots one dot larger in radius and the fire one dot flatter, so alternating them gives
    // a pulse.
    const int fx = frame * 16;
    const int r = 4 + frame;
    shots.Disc(fx + 8, kShotHero * 16 + 8, r, kYellowRamp + 12);
    shots.Disc(fx + 8, kShotHero * 16 + 8, r - 2, kWhite);
    shots.Disc(fx + 8, kShotEnemy * 16 + 8, r, kRedRamp + 8);
    shots.Disc(fx + 7, kShotEnemy * 16 + 7, 2, kRedRamp + 14);
    shots.Ellipse(fx + 8, kShotFire * 16 + 8, 7, 5 - frame, kOrangeRamp + 10);
    shots.Ellipse(fx + 6, kShotFire * 16 + 8, 3, 2, kYellow);
  }
  return shots.Save("bmp\\Shot.bmp");
}

// All measures derive from size, so one routine makes both the 32-dot and the 16-dot items; the
// divisions round down. Frame 0 is the resting look and any other value the second animation step.
// An unknown item paints nothing.
void DrawItem(Canvas& c, int item, int x, int y, int size, int frame) {
  const int m = size / 2;
  switch (item) {
    case kItemCoin:
      // Frame 1 shows the coin nearly edge-on by narrowing only its width: at size 32 the
      // half-width drops from 14 to 5 while the half-height stays 14. The inner disc shrinks along
      // with it, from 11 to 3.
      c.Ellipse(x + m, y + m, frame ? m / 3 : m - 2, m - 2, kGold);
      c.Ellipse(x + m, y + m, frame ? m / 5 : m - 5, m - 5, kYellowRamp + 13);
      break;
    case kItemHeart:
      c.Disc(x + m - m / 2, y + m - m / 4, m / 2, kRedRamp + 9 + frame * 3);
      c.Disc(x + m + m / 2 - 1, y + m - m / 4, m / 2, kRedRamp + 9 + frame * 3);
      c.Triangle(x + 1, y + m - m / 8, x + size - 2, y + m - m / 8, x + m, y + size - 2, kRedRamp + 9 + frame * 3);
      break;
    case kItemStar:
      // Two slanted triangles share the top point and cross each other; together they form the
      // star.
      c.Triangle(x + m, y + 1, x + 2, y + size - 3, x + size - 3, y + m - 2, frame ? kWhite : kGold);
      c.Triangle(x + m, y + 1, x + size - 2, y + size - 3, x + 2, y + m - 2, frame ? kWhite : kGold);
      break;
    case kItemGem:
      c.Triangle(x + m, y + 2, x + 3, y + m, x + size - 4, y + m, kTealRamp + 10 + frame * 3);
      c.Triangle(x + 3, y + m, x + size - 4, y + m, x + m, y + size - 3, kTealRamp + 7 + frame * 3);
      break;
    default:
      break;
  }
}

bool Items() {
  Canvas items(64, 480);
  Canvas mini(32, 240);
  for (int item = kItemCoin; item <= kItemGem; ++item) {
    for (int frame = 0; frame < 2; ++frame) DrawItem(items, item, frame * 32, item * 32, 32, frame);
    // The small sheet uses the same row number as the large one, with 16-dot steps, and puts the
    // two frames side by side.
    DrawItem(mini, item, 0, item * 16, 16, 0);
    DrawItem(mini, item, 16, item * 16, 16, 1);
  }
  return items.Save("bmp\\Item.bmp") && mini.Save("bmp\\Item_Mini.bmp");
}

bool Marks() {
  Canvas marks(64, 480);
  const char* signs[] = {"", "!", "?", "+", "x"};
  const uint8_t colours[] = {0, kRed, kBlue, kGreen, kOrange};
  // The row is the mark's number and also the index into both arrays, so these must stay in step.
  // Number 0 is skipped: its array entries are placeholders and its row stays unpainted.
  for (int n = 1; n < 5; ++n) {
    marks.Disc(16, n * 32 + 16, 9, kWhite);
    marks.Text(11, n * 32 + 9, signs[n], colours[n], 2);
  }
  return marks.Save("bmp\\Mark.bmp");
}

// --- Front end --------------------------------------------------------------------------

bool Palettes() {
  // 16 x 24: rows 8 to 23 hold the palette, pixel (x, 8 + r) giving entry 16r + x; the
  // top-left pixel is the transparent colour.
  Canvas p(16, 24, kClear);
  for (int r = 0; r < 16; ++r) {
    // Entry 37, for example, is r = 2, x = 5 and lands at (5, 10). The eight rows above keep the
    // kClear fill, which is what puts that colour in the top-left corner.
    for (int x = 0; x < 16; ++x) p.Set(x, 8 + r, static_cast<uint8_t>(16 * r + x));
  }
  return p.Save("bmp\\plt\\Palette.bmp");
}

bool Debug() {
  Canvas d(160, 16, kClear);
  for (int i = 0; i < 10; ++i) d.Text(i * 16 + 5, 4, std::string(1, static_cast<char>('0' + i)), kWhite);
  return d.Save("bmp\\Debug.bmp");
}

// Paints a wavy ridge and fills everything below it down to the canvas edge, so distant hills must
// be drawn before near ones. The ridge stays between baseY - amplitude and baseY. The period
// divides x inside the sine, so a full wave is about 6.28 times as long: 70 gives some 440 dots.
// The phase shifts the wave in dots.
void Hills(Canvas& c, int baseY, uint8_t ramp, int amplitude, double period, int phase) {
  for (int x = 0; x < c.width(); ++x) {
    const int top = baseY - static_cast<int>(amplitude * (0.5 + 0.5 * std::sin((x + phase) / period)));
    // The colour darkens by one shade every 12 dots below the ridge, from 10 down to 2. The lower
    // limit is reached 96 dots down and stops deep hills from running below the ramp.
    for (int y = top; y < c.height(); ++y) c.Set(x, y, static_cast<uint8_t>(ramp + std::max(2, 10 - (y - top) / 12)));
  }
}

bool Title() {
  Canvas t(640, 480);
  t.VRamp(0, 0, 640, 360, kSkyRamp, 3, 14);
  t.Disc(540, 230, 40, kYellowRamp + 14);
  t.Disc(540, 230, 34, kYellowRamp + 15);
  // Back to front: this ridge covers the lower sky, the next one covers its foot, and the ground
  // strip covers both.
  Hills(t, 330, kGrassRamp, 60, 70.0, 0);
  Hills(t, 380, kGreenRamp, 40, 45.0, 90);
  t.Fill(0, 416, 640, 64, kEarthRamp + 7);
  t.Fill(0, 416, 640, 8, kGrassRamp + 10);
  // The title in big letters.
  const std::string title = "SAMPLE ACTION";
  const int scale = 6;
  const int w = Canvas::TextWidth(title, scale);
  // The plate leaves 16 dots around the letters: they are 7 x 6 = 42 dots high and start at 60,
  // inside a plate running from 44 to 118.
  t.Fill((640 - w) / 2 - 16, 44, w + 32, 7 * scale + 32, kNavy);
  t.Frame((640 - w) / 2 - 16, 44, w + 32, 7 * scale + 32, kGold, 3);
  t.ShadowText((640 - w) / 2, 60, title, kYellowRamp + 14, kOrangeRamp + 2, scale);
  const std::string sub = "A SIDE-VIEW ADVENTURE";
  t.ShadowText((640 - Canvas::TextWidth(sub, 2)) / 2, 130, sub, kWhite, kNavy, 2);
  // The hero and a walker, drawn large.
  Canvas sheet(kCharaPoses * 32, 480);
  // A scratch sheet that is never saved; it lets the title reuse the character drawings. Four
  // poses are enough, and the walker row ignores the outfit it is given.
  DrawCharaRow(sheet, kCharaHero, 4, Outfit{kRedRamp + 9, kSkyRamp + 3, kEarthRamp + 3});
  DrawCharaRow(sheet, kCharaWalker, 4, Outfit{});
  BlitScaled(t, sheet, 96, kCharaHero * 32, 32, 32, 70, 320, 3);
  BlitScaled(t, sheet, 32, kCharaWalker * 32, 32, 32, 480, 344, 2);
  return t.Save("bmp\\Title.bmp");
}

bool GameModes() {
  // One 32-dot row per title action, 256 dots wide.
  const char* captions[] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE PLAY", "REPLAY", "OPTIONS", "QUIT"};
  Canvas g(256, 7 * 32);
  for (int i = 0; i < 7; ++i) {
    g.Fill(0, i * 32 + 2, 256, 28, kWindowFill);
    g.Frame(0, i * 32 + 2, 256, 28, kGold);
    g.ShadowText((256 - Canvas::TextWidth(captions[i], 2)) / 2, i * 32 + 9, captions[i], kWhite, kBlack, 2);
  }
  return g.Save("bmp\\GameMode.bmp");
}

bool Windows() {
  // The inside of window boxes: a deep blue with faint diagonal lines.
  Canvas w(640, 480, kWindowFill);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Both sides of the picture are multiples of 16, so the diagonals also continue across the
      // edges when copies are laid side by side.
      if ((x + y) % 16 == 0) w.Set(x, y, kNightRamp + 7);
    }
  }
  Canvas s(640, 20);
  s.Fill(0, 0, 640, 20, kNightRamp + 2);
  s.Fill(0, 18, 640, 2, kGold);
  s.Fill(0, 0, 640, 1, kNightRamp + 8);
  return w.Save("bmp\\Window.bmp") && s.Save("bmp\\StatusWindow.bmp");
}

bool Accessory() {
  Canvas a(128, 208);
  // Cursor 32 x 32 at (0, 0): a pointing hand-like arrow.
  a.Triangle(4, 4, 4, 28, 28, 16, kYellowRamp + 13);
  a.Triangle(8, 10, 8, 22, 20, 16, kOrangeRamp + 8);
  // Menu cursor 16 x 16 at (64, 0), chosen-row pointer at (80, 0).
  a.Triangle(66, 2, 66, 13, 77, 8, kWhite);
  a.Triangle(82, 2, 82, 13, 93, 8, kYellow);
  // Cleared badge 32 x 32 at (96, 0).
  a.Disc(112, 16, 14, kGold);
  a.Text(103, 12, "OK", kRed);
  // Status icons 16 x 16 at y = 32: score, stage score, HP, SP, lives.
  a.Disc(8, 40, 6, kGold);
  a.Disc(24, 40, 6, kYellowRamp + 10);
  a.Text(26, 36, "S", kBlack);
  DrawItem(a, kItemHeart, 32, 32, 16, 0);
  a.Triangle(56, 33, 50, 46, 62, 46, kSkyRamp + 12);
  DrawPerson(a, 64, 32, 0, Outfit{kRedRamp + 9, kSkyRamp + 3, kEarthRamp + 3});  // drawn over 32 x 32, cut below
  // Removes the lower half of the person, leaving the head and shoulders. It has to come right
  // after the drawing and before anything else is placed in this area.
  a.Fill(64, 48, 32, 16, kClear);
  // Life icon 16 x 16 at (0, 48).
  a.Disc(8, 56, 6, kRedRamp + 10);
  a.Disc(8, 54, 3, kSkinRamp + 12);
  // The ranking's new-rank icon and row cursor 16 x 16 at (16, 48): a star on a red
  // badge.
  a.Disc(24, 56, 7, kRedRamp + 8);
  a.Triangle(24, 50, 20, 60, 28, 60, kYellowRamp + 14);
  a.Triangle(18, 54, 30, 54, 24, 61, kYellowRamp + 14);
  // World-map walker: (0, 64) down, (64, 64) up, (64, 96) left, (0, 96) right; the
  // second animation cell 32 dots to the right.
  const Outfit walker{kRedRamp + 9, kSkyRamp + 3, kEarthRamp + 3};
  for (int f = 0; f < 2; ++f) {
    DrawPerson(a, f * 32, 64, f + 1, walker);
    DrawPerson(a, 64 + f * 32, 64, f + 1, walker);
    // Turns the left-facing person into one seen from behind: the patch covers rows 2 to 11 of the
    // cell and with them the eyes at rows 8 and 9.
    a.Fill(64 + f * 32 + 9, 66, 13, 10, walker.hair);  // the back of the head
    DrawPerson(a, 64 + f * 32, 96, f + 1, walker);
  }
  Canvas right(64, 32);
  for (int f = 0; f < 2; ++f) DrawPerson(right, f * 32, 0, f + 1, walker);
  const Canvas mirrored = right.Mirrored();
  // Mirroring the whole strip also swaps its two cells, so they are fetched crosswise to put the
  // first step back at x = 0.
  a.Blit(mirrored, 32, 0, 32, 32, 0, 96);
  a.Blit(mirrored, 0, 0, 32, 32, 32, 96);
  // Gauges: frame 50 x 16 at (0, 128), fill at (0, 144), low fill at (0, 160); the same
  // for SP at column 64; the character gauge rows of 2 dots at 128 + 16k.
  for (int col = 0; col < 2; ++col) {
    const int x = col * 64;
    const uint8_t full = col == 0 ? kGreenRamp + 10 : kSkyRamp + 10;
    a.Frame(x, 128, 50, 16, kWhite);
    // Empties the 48 x 14 dots inside the one-dot frame, so that a gauge fill can be seen through
    // it.
    a.Fill(x + 1, 129, 48, 14, kClear);
    a.Fill(x, 144, 50, 16, full);
    a.Fill(x, 160, 50, 16, kRedRamp + 9);
    a.Fill(x, 176, 50, 16, kYellowRamp + 12);
    a.Fill(x, 192, 50, 16, kGreyRamp + 6);
  }
  return a.Save("bmp\\Accessory.bmp");
}

bool Symbols() {
  // Lower-case letters a to z shown as symbols: 16 x 16 cells at x = 16 x (c - 'a').
  Canvas s(416, 32);
  for (int i = 0; i < 26; ++i) {
    const int x = i * 16;
    // Eight colours, four entries apart, repeat along the alphabet, so "i" has the same colour as
    // "a". The picture shows capitals although the cells are chosen by lower-case letters.
    s.Disc(x + 8, 8, 6, static_cast<uint8_t>(kBoxColours + (i % 8) * 4 + 1));
    s.Text(x + 6, 5, std::string(1, static_cast<char>('A' + i)), kWhite);
  }
  return s.Save("bmp\\Symbol.bmp");
}

bool Words() {
  Canvas w(320, 192);
  auto banner = [&w](int y, int width, const char* text, uint8_t colour) {
    w.Fill(0, y + 2, width, 28, kNavy);
    w.Frame(0, y + 2, width, 28, colour, 2);
    // Uses the large letters if they leave at least 8 dots of the width free, and the next smaller
    // size otherwise.
    const int scale = Canvas::TextWidth(text, 3) <= width - 8 ? 3 : 2;
    // Centres letters of 7 x scale dots on the banner's middle line y + 16: scale 3 starts at y +
    // 6, scale 2 at y + 9.
    w.ShadowText((width - Canvas::TextWidth(text, scale)) / 2, y + 16 - 7 * scale / 2, text, colour, kBlack, scale);
  };
  banner(0, 128, "STAGE", kWhite);
  // The start banner, 80 x 32 at (160, 0).
  {
    // The banner helper can only draw from x = 0, so this one is built on its own canvas and
    // copied to its place.
    Canvas start(80, 32);
    start.Fill(0, 2, 80, 28, kNavy);
    start.Frame(0, 2, 80, 28, kGreen, 2);
    start.ShadowText((80 - Canvas::TextWidth("START", 2)) / 2, 9, "START", kGreen, kBlack, 2);
    w.Blit(start, 0, 0, 80, 32, 160, 0);
  }
  banner(32, 128, "REPLAY", kCyan);
  banner(64, 128, "CLEAR", kYellow);
  banner(96, 144, "GAME OVER", kRed);
  for (int d = 0; d < 10; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    // A digit's cell starts at 32 times its value, in a white row at y = 128 and a yellow one at y
    // = 160.
    w.ShadowText(d * 32 + 6, 128 + 6, digit, kWhite, kBlack, 3);
    w.ShadowText(d * 32 + 6, 160 + 6, digit, kYellow, kRedRamp + 3, 3);
  }
  return w.Save("bmp\\Word.bmp");
}

bool WorldMapPictures() {
  // Chips 0 to 4 are the blocked kinds of the map, 5 to 9 the passable ones; five to a row.
  Canvas chips(160, 64);
  for (int chip = 0; chip < 10; ++chip) {
    const int x = (chip % 5) * 32, y = (chip / 5) * 32;
    switch (chip) {
      case 0:  // sea
        chips.Fill(x, y, 32, 32, kSkyRamp + 2);
        for (int i = 0; i < 32; i += 8) chips.Fill(x + i + (y / 32) * 4, y + 10 + i / 4, 5, 1, kSkyRamp + 9);
        break;
      case 1:  // mountain
        chips.Fill(x, y, 32, 32, kGrassRamp + 8);
        chips.Triangle(x + 2, y + 30, x + 16, y + 3, x + 30, y + 30, kEarthRamp + 6);
        chips.Triangle(x + 11, y + 12, x + 16, y + 3, x + 21, y + 12, kWhite);
        break;
      case 2:  // forest
        chips.Fill(x, y, 32, 32, kGrassRamp + 8);
        chips.Disc(x + 10, y + 12, 8, kGreenRamp + 5);
        chips.Disc(x + 22, y + 20, 8, kGreenRamp + 6);
        break;
      case 3:  // rock wall
        chips.Fill(x, y, 32, 32, kGreyRamp + 7);
        chips.Frame(x, y, 32, 32, kGreyRamp + 4, 2);
        break;
      case 4:  // lava
        chips.Fill(x, y, 32, 32, kRedRamp + 6);
        chips.Disc(x + 12, y + 14, 4, kOrangeRamp + 12);
        break;
      case 5:  // grass
        chips.Fill(x, y, 32, 32, kGrassRamp + 9);
        break;
      case 6:  // path
        chips.Fill(x, y, 32, 32, kGrassRamp + 9);
        chips.Fill(x + 8, y, 16, 32, kEarthRamp + 11);
        chips.Fill(x, y + 8, 32, 16, kEarthRamp + 11);
        break;
      case 7:  // bridge
        chips.Fill(x, y, 32, 32, kSkyRamp + 2);
        chips.Fill(x, y + 8, 32, 16, kEarthRamp + 10);
        for (int i = 0; i < 32; i += 6) chips.Fill(x + i, y + 8, 1, 16, kEarthRamp + 5);
        break;
      case 8:  // sand
        chips.Fill(x, y, 32, 32, kYellowRamp + 11);
        break;
      case 9:  // flowers
        chips.Fill(x, y, 32, 32, kGrassRamp + 9);
        for (int k = 0; k < 5; ++k) chips.Disc(x + 5 + k * 6, y + 8 + (k % 2) * 14, 2, k % 2 ? kPink : kYellow);
        break;
      default:
        break;
    }
  }
  // Event icons: one 32-dot row per icon, column 0 before and column 1 after a clear.
  Canvas events(64, 96);
  for (int col = 0; col < 2; ++col) {
    const int x = col * 32;
    // A cleared event changes from red to gold. The same colour is used for the stage disc and the
    // castle's flag; the cave gets a gold disc instead.
    const uint8_t flag = col ? uint8_t{kGold} : uint8_t{kRed};
    events.Disc(x + 16, 16, 11, kWhite);
    events.Disc(x + 16, 16, 9, flag);
    events.Text(x + 14, 13, col ? "+" : "1", kWhite);
    events.Ellipse(x + 16, 56, 13, 10, kGreyRamp + 4);
    events.Ellipse(x + 16, 60, 7, 6, kBlack);
    if (col) events.Disc(x + 26, 44, 4, kGold);
    events.Fill(x + 5, 72, 22, 22, kGreyRamp + 9);
    for (int k = 0; k < 3; ++k) events.Fill(x + 5 + k * 8, 68, 6, 5, kGreyRamp + 9);
    events.Fill(x + 13, 84, 6, 10, kBlack);
    events.Fill(x + 15, 64, 2, 6, kBlack);
    events.Triangle(x + 17, 64, x + 17, 69, x + 24, 66, flag);
  }
  Canvas back(640, 480);
  back.VRamp(0, 0, 640, 480, kSkyRamp, 1, 6);
  for (int y = 8; y < 480; y += 24) {
    // Every second row of dashes is moved by 16 dots, half their spacing: y = 8 starts at 0, y =
    // 32 at 16.
    for (int x = (y / 24 % 2) * 16; x < 640; x += 32) back.Fill(x, y, 8, 1, kSkyRamp + 9);
  }
  return chips.Save("bmp\\WorldMapChip.bmp") && events.Save("bmp\\WorldEvent.bmp") &&
         back.Save("bmp\\WorldBack.bmp");
}

// --- Pictures the tables and stages name ------------------------------------------------

bool TablePictures() {
  Canvas sign(192, 96);
  sign.Fill(0, 0, 192, 96, kEarthRamp + 11);
  sign.Frame(0, 0, 192, 96, kEarthRamp + 4, 4);
  sign.Text((192 - Canvas::TextWidth("GO RIGHT", 2)) / 2, 24, "GO RIGHT", kBlack, 2);
  sign.Triangle(120, 56, 120, 80, 150, 68, kRed);
  sign.Fill(50, 63, 70, 10, kRed);
  if (!sign.Save(kPictureSign)) return false;

  // Sword steps 32 x 32 side by side: raised, level, lowered; the second file is the
  // mirror of the first.
  Canvas sword(96, 32);
  sword.Line(16, 28, 28, 4, kWhite);
  sword.Line(17, 28, 29, 4, kLightGrey);
  sword.Fill(40, 15, 26, 3, kWhite);
  sword.Fill(40, 18, 26, 1, kLightGrey);
  sword.Line(68, 4, 84, 28, kWhite);
  sword.Line(69, 4, 85, 28, kLightGrey);
  // The mirror image reverses the whole 96-dot strip, not each cell, so the leftmost cell of the
  // second file holds the lowered step.
  if (!sword.Save(kSwordLeft) || !sword.Mirrored().Save(kSwordRight)) return false;

  Canvas burst(128, 32);
  for (int f = 0; f < 4; ++f) {
    // The burst grows through radius 5, 8, 11 and 14, which still fits its 32-dot cell, while its
    // orange darkens by two shades a step.
    const int r = 5 + f * 3;
    burst.Disc(f * 32 + 16, 16, r, kOrangeRamp + 12 - f * 2);
    // In the last frame the centre is painted with kClear, which cuts a hole and leaves a ring.
    burst.Disc(f * 32 + 16, 16, r / 2, f < 3 ? kYellow : kClear);
  }
  return burst.Save(kEffectBurst);
}

bool Backgrounds() {
  // Tiles repeated over the screen: a sky (opaque), hills (keyed), a cave wall and a
  // castle wall.
  Canvas sky(320, 480);
  sky.VRamp(0, 0, 320, 480, kSkyRamp, 4, 15);
  for (int k = 0; k < 3; ++k) {
    const int cx = 40 + k * 110, cy = 60 + (k % 2) * 70;
    sky.Ellipse(cx, cy, 26, 9, kWhite);
    sky.Disc(cx - 8, cy - 6, 9, kWhite);
    sky.Disc(cx + 10, cy - 5, 8, kWhite);
  }
  Canvas hills(320, 480);
  // A full wave is about 314 dots, close to the tile's 320, so the ridge nearly meets itself when
  // repeated: its top is at 380 on the left edge and 377 on the right.
  Hills(hills, 420, kGreenRamp, 80, 50.0, 0);
  Canvas cave(320, 240, kEarthRamp + 2);
  // Dividing by 4 gives each 4 x 4 block a single speckle value, so the wall gets coarse spots, on
  // about 40 blocks in 256.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (Speckle(x / 4, y / 4) < 40) cave.Set(x, y, kEarthRamp + 4);
  Canvas castle(320, 240, kNightRamp + 3);
  for (int row = 0; row < 240 / 16; ++row) {
    // The extra columns supply the cut stones of the shifted rows. On odd rows one stone starts at
    // -15 and another at 305, exactly 320 apart, so the pattern continues across the edge of
    // repeated tiles.
    for (int col = -1; col < 320 / 32 + 1; ++col) {
      castle.Fill(col * 32 + (row % 2) * 16 + 1, row * 16 + 1, 30, 14, kNightRamp + 5);
    }
  }
  // With the disc below, whose diameter matches the width, this makes a dark opening with a
  // rounded top. Both come after the stones, which would cover them otherwise.
  castle.Fill(140, 60, 40, 60, kNightRamp + 1);
  castle.Disc(160, 60, 20, kNightRamp + 1);
  return sky.Save(kBackSky) && hills.Save(kBackHills) && cave.Save(kBackCave) && castle.Save(kBackCastle);
}

}  // namespace

// Stops at the first builder that fails and returns false; pictures saved before that remain on
// disk. The builders share no canvases, so their order affects only which files exist after a
// failure.
bool WritePictures() {
  return Palettes() && Debug() && BlockChips() && CharacterSheets() && BossBitmap() && Shots() && Items() &&
         Marks() && Title() && GameModes() && Windows() && Accessory() && Symbols() && Words() &&
         WorldMapPictures() && TablePictures() && Backgrounds();
}

}  // namespace sample
