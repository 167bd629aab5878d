// Where the objects of a formation start: next to the owner's picture edge that faces
// their direction, in from the screen edge through the lightning target, or on a line
// turned around the owner.  Results are whole stage dots; every halving of an integer
// is a shift, and a truncated sum is computed in doubles first.
#include <cmath>

#include "data/project/system_data.h"
#include "data/records/ed_shot.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"
#include "stage/shot/formation.h"

namespace {
// The sine and cosine of 45 degrees, which the diagonals use to split a distance over both axes.
constexpr double k = 0.7071067811865476;
constexpr double kRad = 0.017453292519943278;

// The symbols of the formulas.
struct GEO {
  // A snapshot taken when the GEO is built. v is the speed of that moment, so a later AimAngle
  // that changes dSpeed is not seen in it. S is the gap between objects, given in units of 16
  // dots.
  int L, T, R, B, W, H;  // the owner's picture on the screen
  double sx, sy;
  int ix, iy;
  int w, h, n, S;
  double v;
  explicit GEO(const FORMATION& f)
      : L(f.owner.m_rcScreen[0]),
        T(f.owner.m_rcScreen[1]),
        R(f.owner.m_rcScreen[2]),
        B(f.owner.m_rcScreen[3]),
        W(f.owner.m_nPicW),
        H(f.owner.m_nPicH),
        sx(g_pModeStage->m_ScrollX.m_dPos),
        sy(g_pModeStage->m_ScrollY.m_dPos),
        ix(TruncToInt(sx)),
        iy(TruncToInt(sy)),
        w(f.p.nW),
        h(f.p.nH),
        n(f.def.m_cCount),
        S(f.def.m_sFormParam[0] * 16),
        v(f.p.dSpeed) {}
  int AnchorX(int code) const {
    // Moves the object's centre out from the owner's centre by the two half widths, scaled for the
    // diagonal. With the scroll at 0, L 100, W 64 and w 32: 116 - 47 * 0.7071 = 82.8, so the
    // object starts at x 82. The other side, with R 163, gives 149.
    if (code == 8 || code == 9) return TruncToInt(ix + L + (W >> 1) + (1 - (W >> 1) - (w >> 1)) * k - (w >> 1));
    return TruncToInt((R - (W >> 1) - L + (w >> 1) + 1) * k + ix + (W >> 1) + L - (w >> 1));
  }
  int AnchorY(int code) const {
    if (code == 8 || code == 10) return TruncToInt(iy + T + (H >> 1) - ((H >> 1) + (h >> 1)) * k - (h >> 1));
    return TruncToInt((B - T - (H >> 1) + (h >> 1) + 1) * k + iy + T + (H >> 1) - (h >> 1));
  }
};

bool IsDiagonal(int code) { return code >= 8 && code <= 11; }
// Signs of the diagonals along x and y.
int SignX(int code) { return code == 8 || code == 9 ? -1 : 1; }
int SignY(int code) { return code == 8 || code == 10 ? -1 : 1; }

void SetVelocity(SHOTPLACE& p, double vx, double vy) {
  p.dVX = vx;
  p.dVY = vy;
}
// The straight-line velocity of a direction code.
void CodeVelocity(SHOTPLACE& p, int code, double v) {
  switch (code) {
    case 2: SetVelocity(p, -v, 0); break;
    case 3: SetVelocity(p, v, 0); break;
    case 6: SetVelocity(p, 0, -v); break;
    case 7: SetVelocity(p, 0, v); break;
    case 8:
    case 9:
    case 10:
    // Scaling both parts by k keeps the length of the velocity at v on the diagonals too.
    case 11: SetVelocity(p, SignX(code) * k * v, SignY(code) * k * v); break;
    // An unknown code leaves the velocity as it was.
    default: break;
  }
}
void AngleVelocity(SHOTPLACE& p, double degrees) {
  const double a = degrees * kRad;
  SetVelocity(p, p.dSpeed * -std::cos(a), p.dSpeed * -std::sin(a));
}
void AddOffsets(SHOTPLACE& p) {
  p.nStartX += p.nOffX;
  p.nStartY += p.nOffY;
}
// AimAngle may rewrite dSpeed, so the angle has to be worked out before a velocity is built from
// that speed.
double BaseOrAim(FORMATION& f, int x, int y) { return f.def.m_cAim ? AimAngle(f, x, y) : DirBaseAngle(f.p.nDir); }
}  // namespace

void PlaceStraightA(FORMATION& f) {
  const GEO g(f);
  SHOTPLACE& p = f.p;
  const int code = p.nDir;
  const int S2 = g.S >> 1;
  if (code == 2 || code == 3) {
    p.nStartX = code == 2 ? TruncToInt(g.sx + g.L + 1 - g.w) : TruncToInt(g.sx + g.R + 1);
    // Centres the line on the owner's picture. Three objects of height 32 with gap 16, T 100, H 64
    // and no scroll: -16 - 48 + 32 + 100 = 68. With step 48 they stand at 68, 116 and 164 and span
    // 68 to 196, whose middle, 132, is the owner's.
    p.nStartY = g.iy - (g.n - 1) * S2 - g.n * (g.h >> 1) + (g.H >> 1) + g.T;
    p.nStepX = 0;
    p.nStepY = g.h + g.S;
  } else if (code == 6 || code == 7) {
    p.nStartX = g.ix - (g.n - 1) * S2 - g.n * (g.w >> 1) + (g.W >> 1) + g.L;
    p.nStartY = code == 6 ? g.iy + g.T - g.h : g.iy + g.B + 1;
    p.nStepX = g.w + g.S;
    p.nStepY = 0;
  } else if (IsDiagonal(code)) {
    const int ax = g.AnchorX(code), ay = g.AnchorY(code);
    // A and C are half the distance between the first and the last object, so stepping back by
    // them centres the line on the anchor. Three objects of 32 with gap 16 give 48; from anchor 82
    // the x positions are 48, 81 and 114.
    const int A = (g.n - 1) * ((g.w >> 1) + S2);
    const int C = (g.n - 1) * (S2 + (g.h >> 1));
    p.nStartX = TruncToInt(ax - A * k);
    p.nStepX = TruncToInt((g.w + g.S) * k);
    // Up-left and down-right lines climb to the right, the other two fall.
    if (code == 8 || code == 11) {
      p.nStartY = TruncToInt(C * k + ay);
      p.nStepY = TruncToInt(-(g.h + g.S) * k);
    } else {
      p.nStartY = TruncToInt(ay - C * k);
      p.nStepY = TruncToInt((g.h + g.S) * k);
    }
  }
  CodeVelocity(p, code, g.v);
  AddOffsets(p);
}

void PlaceStraightB(FORMATION& f) {
  const GEO g(f);
  SHOTPLACE& p = f.p;
  const int code = p.nDir;
  const bool known = code == 2 || code == 3 || (code >= 6 && code <= 11);
  if (known) {
    // For up and down the facing picks the side, since the direction itself has none.
    const bool left = code == 2 || code == 8 || code == 9 || ((code == 6 || code == 7) && f.owner.m_nDir == 0);
    p.nStartX = left ? TruncToInt(g.sx + g.L + 1 - g.w) : TruncToInt(g.sx + g.R + 1);
    // The first object stands level with the bottom of the owner's picture, and the negative step
    // stacks the others upward.
    p.nStartY = g.iy + g.B - g.h + 1;
    p.nStepX = 0;
    p.nStepY = -(g.h + g.S);
  }
  CodeVelocity(p, code, g.v);
  AddOffsets(p);
}

void PlaceSpread(FORMATION& f) {
  const GEO g(f);
  SHOTPLACE& p = f.p;
  // Sets one common start and no velocity: SpawnSpread gives each object of the fan its own.
  switch (p.nDir) {
    case 2:
    case 3:
      p.nStartX = p.nDir == 2 ? g.ix - g.w + g.L + 1 : g.ix + g.R + 1;
      p.nStartY = g.iy - (g.h >> 1) + (g.H >> 1) + g.T;
      break;
    case 6:
    case 7:
      p.nStartX = g.ix - (g.w >> 1) + (g.W >> 1) + g.L;
      p.nStartY = p.nDir == 6 ? g.iy - g.h + g.T : g.iy + g.B + 1;
      break;
    case 8:
    case 9:
    case 10:
    case 11:
      p.nStartX = g.AnchorX(p.nDir);
      p.nStartY = g.AnchorY(p.nDir);
      break;
    default: break;
  }
  AddOffsets(p);
}

void PlaceAtOwnerCentre(FORMATION& f) {
  const GEO g(f);
  f.p.nStartX = TruncToInt(g.L + (g.W >> 1) + g.sx - (g.w >> 1));
  f.p.nStartY = TruncToInt(g.T + (g.H >> 1) + g.sy - (g.h >> 1));
  AddOffsets(f.p);
}

void PlaceLightning(FORMATION& f, const cCharaBase& target) {
  const GEO g(f);
  SHOTPLACE& p = f.p;
  const int code = p.nDir;
  const int tL = target.m_rcScreen[0], tT = target.m_rcScreen[1];
  const int tW = target.m_nPicW, tH = target.m_nPicH;
  const int tcx = tL + (tW >> 1), tcy = tT + (tH >> 1);
  // With m_bCompat555 set, the gap along the line is dropped; the gap between rows stays.
  const int S1 = g_SystemData.m_bCompat555 ? 0 : g.S;
  const int S3 = f.def.m_sFormParam[2] * 16;
  const int rows = f.def.m_sFormParam[1];
  // Half the distance from the first row to the last, to centre the rows on the target. With S3 at
  // 32, three rows give 32; four give 32 + 16 = 48 and stand at -48, -16, 16 and 48.
  const int m = rows >= 2 ? ((rows - 1) >> 1) * S3 + ((rows & 1) ? 0 : (S3 >> 1)) : 0;
  const double sx = g.sx, sy = g.sy;
  switch (code) {
    case 2:
    case 3:
      // The line enters at the edge the objects fly away from: flying left starts at the right
      // edge and steps left, at the height of the target's centre.
      p.nStartX = code == 2 ? TruncToInt(sx + 640 - g.w) : g.ix;
      p.nStartY = g.iy - (g.h >> 1) + (tH >> 1) + tT;
      p.nStepX = code == 2 ? -(g.w + S1) : g.w + S1;
      p.nStepY = 0;
      if (rows >= 2) {
        p.nRowStepX = 0;
        p.nRowStepY = S3;
        p.nStartY -= m;
      }
      break;
    case 6:
    case 7:
      p.nStartX = g.ix - (g.w >> 1) + (tW >> 1) + tL;
      p.nStartY = code == 6 ? TruncToInt(sy + 480 - g.h) : g.iy;
      p.nStepX = 0;
      p.nStepY = code == 6 ? -(g.h + S1) : g.h + S1;
      if (rows >= 2) {
        p.nRowStepX = S3;
        p.nRowStepY = 0;
        p.nStartX -= m;
      }
      break;
    case 8:
      // Follows the diagonal back from the target's centre to the edge it meets first. For a
      // target at (500, 400) the bottom is 80 dots away and the right edge 140, so with no scroll
      // and size 32 the start is (548, 448).
      if (640 - tcx >= 480 - tcy) {
        p.nStartX = TruncToInt(tcx + sx + (480 - tcy) - g.w);
        p.nStartY = TruncToInt(sy + 480 - g.h);
      } else {
        p.nStartX = TruncToInt(sx + 640 - g.w);
        p.nStartY = TruncToInt(tcy + sy + (640 - tcx) - g.h);
      }
      break;
    case 9:
      // The same search toward the right and the top edge, for objects flying down-left.
      if (640 - tcx >= tcy) {
        p.nStartX = TruncToInt(tcx + sx + tcy - g.w);
        p.nStartY = g.iy;
      } else {
        p.nStartX = TruncToInt(sx + 640 - g.w);
        p.nStartY = TruncToInt(tcy + sy - (640 - tcx));
      }
      break;
    case 10:
      // Flying up-right, the way back leads to the left or the bottom edge.
      if (tcx >= 480 - tcy) {
        p.nStartX = TruncToInt(tcx + sx - (480 - tcy));
        p.nStartY = TruncToInt(sy + 480 - g.h);
      } else {
        p.nStartX = g.ix;
        p.nStartY = TruncToInt(tcy + sy + tcx - g.h);
      }
      break;
    case 11:
      // Flying down-right it leads to the left or the top edge: a target at (100, 200) meets the
      // left edge first, at height 100.
      if (tcx >= tcy) {
        p.nStartX = TruncToInt(tcx + sx - tcy);
        p.nStartY = g.iy;
      } else {
        p.nStartX = g.ix;
        p.nStartY = TruncToInt(tcy + sy - tcx);
      }
      break;
    default: break;
  }
  if (IsDiagonal(code)) {
    p.nStepX = TruncToInt(SignX(code) * (g.w + S1) * k);
    p.nStepY = TruncToInt(SignY(code) * (g.h + S1) * k);
    if (rows >= 2) {
      // The rows lie across the flight direction. The start moves back along them by half their
      // extent, so the middle of the rows runs through the target: m = 48 gives d = 33.
      const bool climbs = code == 8 || code == 11;
      p.nRowStepX = TruncToInt(S3 * k);
      p.nRowStepY = climbs ? TruncToInt(-(S3 * k)) : TruncToInt(S3 * k);
      const int d = TruncToInt(m * k);
      p.nStartX -= d;
      p.nStartY += climbs ? d : -d;
    }
  }
  CodeVelocity(p, code, g.v);
  AddOffsets(p);
}

void RotateAround(FORMATION& f, double angle) {
  const GEO g(f);
  const double X = k * (g.R - g.L - (g.W >> 1) + (g.w >> 1) + 1);
  const double Y = k * (g.B - g.T - (g.H >> 1) + (g.h >> 1) + 1);
  // The 225 makes angle 0 point left: for equal half extents of 48, the sine and cosine of 225
  // degrees put the object 48 dots left of the owner's centre, and angle 90 puts it 48 above. The
  // offsets are left to the caller.
  const double th = (angle + 225) * kRad;
  f.p.nStartX = TruncToInt(g.L + (g.W >> 1) + g.sx + std::cos(th) * X + std::sin(th) * Y - (g.w >> 1));
  f.p.nStartY = TruncToInt(g.T + (g.H >> 1) + g.sy + std::sin(th) * X - std::cos(th) * Y - (g.h >> 1));
}

void PlaceStraightAAngled(FORMATION& f) {
  SHOTPLACE& p = f.p;
  if (!f.def.m_cRotateLine) {
    PlaceStraightA(f);
    // The line stays as placed for the plain direction and only the flight is turned, aimed from
    // the centre of the first object.
    AngleVelocity(p, BaseOrAim(f, p.nStartX + (p.nW >> 1), p.nStartY + (p.nH >> 1)) + p.nAngle);
    return;
  }
  const GEO g(f);
  // The first angle, seen from the owner's centre with the offsets, decides where around the owner
  // the line goes.
  const double c0 =
      BaseOrAim(f, g.ix + (g.W >> 1) + p.nOffX + g.L, g.iy + (g.H >> 1) + p.nOffY + g.T) + p.nAngle;
  RotateAround(f, c0);
  // Aims again from the turned start, since the target lies at another angle from there.
  // RotateAround leaves the offsets out, so they are added by hand here.
  const double c =
      f.def.m_cAim ? AimAngle(f, p.nStartX + p.nOffX + (g.w >> 1), p.nStartY + p.nOffY + (g.h >> 1)) + p.nAngle
                   : c0;
  const double s = std::sin(c * kRad), o = std::cos(c * kRad);
  const double A = ((g.w >> 1) + (g.S >> 1)) * (g.n - 1);
  const double C = ((g.h >> 1) + (g.S >> 1)) * (g.n - 1);
  // Both branches lay the same line across the flight direction and differ in the end they begin
  // at. At angle 0, s is 0 and o is 1: three objects of 32 with gap 16 start 48 dots below the
  // middle and step up by 48.
  if ((s >= 0) == (o >= 0)) {
    p.nStartX = TruncToInt(p.nStartX - A * s);
    p.nStepX = TruncToInt((g.w + g.S) * s);
    p.nStartY = TruncToInt(C * o + p.nStartY);
    p.nStepY = TruncToInt(-(g.h + g.S) * o);
  } else {
    p.nStartX = TruncToInt(A * s + p.nStartX);
    p.nStepX = TruncToInt(-(g.w + g.S) * s);
    p.nStartY = TruncToInt(p.nStartY - C * o);
    p.nStepY = TruncToInt((g.h + g.S) * o);
  }
  AddOffsets(p);
  SetVelocity(p, p.dSpeed * -o, p.dSpeed * -s);  // the speed AimAngle may have changed
}

void PlaceStraightBAngled(FORMATION& f) {
  SHOTPLACE& p = f.p;
  PlaceStraightB(f);
  // The stack beside the owner is not turned; the angle affects just the common velocity.
  AngleVelocity(p, BaseOrAim(f, p.nStartX + (p.nW >> 1), p.nStartY + (p.nH >> 1)) + p.nAngle);
}

void PlaceSpreadAngled(FORMATION& f) {
  if (!f.def.m_cRotateLine) {
    PlaceSpread(f);
    return;
  }
  const GEO g(f);
  SHOTPLACE& p = f.p;
  // Turns the start around the owner. The direction of each object comes later from SpawnSpread,
  // which aims anew from this start.
  RotateAround(f, BaseOrAim(f, g.ix + (g.W >> 1) + p.nOffX + g.L, g.iy + (g.H >> 1) + p.nOffY + g.T) + p.nAngle);
  AddOffsets(p);
}

void PlaceLightningAngled(FORMATION& f, const cCharaBase& target) {
  PlaceLightning(f, target);
  // Replaces the velocity set by PlaceLightning; the line and its rows keep the unturned
  // direction.
  AngleVelocity(f.p, DirBaseAngle(f.p.nDir) + f.p.nAngle);
}
