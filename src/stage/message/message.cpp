#include "stage/message/message.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "draw/backend/graphics_report.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "draw/surface/picture_budget.h"
#include "foundation/failed_end.h"
#include "foundation/sat_math.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/win/window.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/draw/work_surfaces.h"
#include "stage/draw/draw_source.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"

namespace {

constexpr int kMessageFont = 1;
constexpr int kIconSize = 16;
constexpr int kPopupFrames = 30;
constexpr int kOpeningFrames = 10;
constexpr int kStatusBarH = 20;
constexpr int kScreenW = 640, kScreenH = 480;

enum ePosKind {
  POS_SCREEN_CENTRE = 0,
  POS_ABOVE_SELF = 1,
  POS_BELOW_SELF = 2,
  POS_CENTRE_SELF = 3,
  POS_ABOVE_HERO = 4,
  POS_BELOW_HERO = 5,
  POS_CENTRE_HERO = 6,
  POS_SCREEN = 7,
  POS_STAGE = 8
};

cFont& MessageFont() { return g_Fonts[kMessageFont]; }

// A message's surface of w x h dots that could not be made closes the main window; one
// refused by the picture budget ends the stage with the out-of-memory box (once: a stage
// that ends makes no more).
void SurfaceRefused(int w, int h) {
  if (picture_budget::Fits(w, h)) {
    CloseAfterError();
    return;
  }
  if (g_pModeStage && g_pModeStage->m_bQuit) return;
  OutOfMemory();
  if (g_pModeStage) g_pModeStage->m_bQuit = 1;
}

// The pool's records whose messages ended, emptied, for the next messages to take (the
// pool keeps its records in place).  Only the messages grow the pool; a pool of another
// size than they left it was emptied at the stage's end, and its free records with it.
struct FreeRecord {
  DDSURFACEDATA* surface;
  DDBMPDEF* def;
};
std::vector<FreeRecord> g_FreeRecords;
size_t g_nPoolSize = 0;

// The memory a message surface takes: system memory under DirectDraw when little video
// memory is free.
int SurfaceMemory() {
  if (stagefx::UseD3D()) return 0;
  int total = 0, free = 0;
  GetVideoMemory(&total, &free);
  return total > 0 && free < total / 5 ? 1 : 0;
}

// A record of the pool made again, as new, at a size.
bool RemakeRecord(DDSURFACEDATA* surface, DDBMPDEF* def, int w, int h, int nDDMem) {
  DDReleaseSurfaceData(surface);
  *surface = DDSURFACEDATA();
  if (def) def->nDDMem = nDDMem;
  return DDCreateCountedSurface(surface, w, h, 1, nDDMem, 0, 0);
}

void SyncPool() {
  if (Off_Msg.size() == g_nPoolSize) return;
  g_FreeRecords.clear();
  g_nPoolSize = Off_Msg.size();
}

double ScrollX() { return g_pModeStage ? g_pModeStage->m_ScrollX.m_dPos : 0; }
double ScrollY() { return g_pModeStage ? g_pModeStage->m_ScrollY.m_dPos : 0; }

}  // namespace

SIZE GetMessageTextSize(const char* text) {
  cFont& font = MessageFont();
  SIZE size{0, 0};
  // The font lays text out in its cells whenever it has them, cached or not.
  if (font.m_nCellW != 0) {
    size = font.GetMultiLineExtent(text);
  } else {
    const HWND wnd = g_hWndMain.load();
    HDC dc = GetDC(wnd);
    if (dc && font.m_hFont) SelectObject(dc, font.m_hFont);
    size = font.GetExtent(dc, text);
    if (dc) ReleaseDC(wnd, dc);
  }
  // A window never grows past the largest surface the back end makes; the text is
  // clipped to it.
  int maxW = 0, maxH = 0;
  DDLargestSurface(&maxW, &maxH);
  return SIZE{std::min<LONG>(size.cx + 2, maxW), std::min<LONG>(size.cy + 2, maxH)};
}

void cMessage::Setup(int kind, const char* text, int iconKind, int iconNumber, int iconExtra, int posKind, int blockX,
                     int blockY, int offsetX, int offsetY, int keepOnScreen, int fixPos, int durationKind,
                     int countdown, int countWhileWaiting, int anchorKey, int instant, int insertVars, int refresh,
                     int refreshInterval, int window, int hasId, int id, int keepSurface) {
  m_nKind = kind;
  if (text) m_Text = m_SourceText = text;
  m_nIconKind = iconKind;
  m_nIconNumber = iconNumber;
  m_nIconExtra = iconExtra;
  m_nPosKind = posKind;
  m_nBlockX = blockX;
  m_nBlockY = blockY;
  m_nOffsetX = offsetX;
  m_nOffsetY = offsetY;
  m_bKeepOnScreen = keepOnScreen;
  m_bFixPos = fixPos;
  m_nDurationKind = durationKind;
  m_nCountdown = countdown;
  m_bCountWhileWaiting = countWhileWaiting;
  m_nAnchor = anchorKey;
  m_bInsertVars = insertVars;
  m_bRefresh = refresh;
  m_nRefreshInterval = refreshInterval;
  m_bWindow = window;
  m_bHasId = hasId;
  m_nId = id;
  if (m_bInsertVars) ExpandMessageVars(m_Text);
  if (m_nKind == 1) {
    const SIZE size = GetMessageTextSize(m_Text.c_str());
    m_nWidth = size.cx;
    m_nHeight = size.cy;
  } else if (m_nKind == 2 || m_nKind == 3) {
    m_nWidth = m_nHeight = kIconSize;
  }
  m_bOpening = m_nDurationKind == 0 && !instant ? 1 : 0;
  m_bFixed = 0;
  m_dOpeningCount = 0;
  if (m_nKind != 1) return;
  if (!keepSurface) CreateSurface();
  if (m_pSurface) DrawText(m_pSurface);
}

void cMessage::AllocSurface(int n) {
  const int nDDMem = SurfaceMemory();
  m_pSurface = nullptr;
  m_pSurfaceDef = nullptr;
  SyncPool();
  const int pool = static_cast<int>(Off_Msg.size());
  if (n >= pool && !g_FreeRecords.empty()) {
    // The record of an ended message, made again at this message's size.
    const FreeRecord r = g_FreeRecords.back();
    g_FreeRecords.pop_back();
    if (!RemakeRecord(r.surface, r.def, m_nWidth, m_nHeight, nDDMem)) {
      g_FreeRecords.push_back(r);
      SurfaceRefused(m_nWidth, m_nHeight);
      return;
    }
    m_pSurface = r.surface;
    m_pSurfaceDef = r.def;
    return;
  }
  const bool ok = n < pool ? DDInsertSurface(Off_Msg, Off_MsgDefs, n, m_nWidth, m_nHeight, 1, nDDMem, 0, 0)
                           : DDAddSurfaceList(Off_Msg, Off_MsgDefs, m_nWidth, m_nHeight, 1, nDDMem, 0, 0);
  g_nPoolSize = Off_Msg.size();
  const int at = n < pool ? (n < 0 ? 0 : n) : static_cast<int>(Off_Msg.size()) - 1;
  if (!ok) {
    // The record stays in the pool, empty; this message draws nothing.
    SurfaceRefused(m_nWidth, m_nHeight);
    return;
  }
  if (at == static_cast<int>(Off_Msg.size()) - 1) {
    m_pSurface = &Off_Msg.back();
    if (Off_MsgDefs.size() == Off_Msg.size()) m_pSurfaceDef = &Off_MsgDefs.back();
    return;
  }
  m_pSurface = &*std::next(Off_Msg.begin(), at);
  if (at < static_cast<int>(Off_MsgDefs.size())) m_pSurfaceDef = &*std::next(Off_MsgDefs.begin(), at);
}

void cMessage::CreateSurface() { AllocSurface(static_cast<int>(Off_Msg.size())); }

void cMessage::DrawText(DDSURFACEDATA* surface) {
  if (!surface) return;
  cFont& font = MessageFont();
  if (m_bWindow) {
    font.DrawBox(surface, 0, 0, m_nWidth, m_nHeight);
  } else {
    DDFillPal(surface, 0);
  }
  font.DrawText(surface, 1, 1, m_Text.c_str());
}

void cMessage::RemoveSurface() {
  // The record stays in the pool, emptied, for the next message (unless the pool was
  // emptied since, with its records).
  if (m_pSurface && Off_Msg.size() == g_nPoolSize) {
    DDReleaseSurfaceData(m_pSurface);
    g_FreeRecords.push_back(FreeRecord{m_pSurface, m_pSurfaceDef});
  }
  m_pSurface = nullptr;
  m_pSurfaceDef = nullptr;
}

void cMessage::Refresh() {
  std::string text = m_SourceText;
  ExpandMessageVars(text);
  if (text == m_Text) return;
  m_Text = text;
  const SIZE size = GetMessageTextSize(m_Text.c_str());
  if (size.cx != m_nWidth || size.cy != m_nHeight || !m_pSurface) {
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    // Made again at the new size in its own record.
    if (m_pSurface) {
      if (!RemakeRecord(m_pSurface, m_pSurfaceDef, m_nWidth, m_nHeight, SurfaceMemory())) {
        RemoveSurface();
        SurfaceRefused(m_nWidth, m_nHeight);
        return;
      }
    } else {
      CreateSurface();
    }
  }
  DrawText(m_pSurface);
}

bool cMessage::Place(int& x, int& y) {
  // In 64 bits: offsets and block positions come from the flow and may be at the ends
  // of int; the result saturates.
  const int64_t w = m_nWidth, h = m_nHeight;
  switch (m_nPosKind) {
    case POS_SCREEN_CENTRE:
      x = SatInt(m_nOffsetX - w / 2 + kScreenW / 2);
      y = SatInt(m_nOffsetY - h / 2 + kScreenH / 2);
      return true;
    case POS_SCREEN:
      x = SatInt(m_nOffsetX + int64_t{m_nBlockX} * 32);
      y = SatInt(m_nOffsetY + int64_t{m_nBlockY} * 32);
      return true;
    case POS_STAGE:
      x = TruncToInt((m_nBlockX + static_cast<double>(g_pModeStage ? g_pModeStage->m_ScrollX.m_nMargin : 0)) * 32.0 +
                     m_nOffsetX - ScrollX());
      y = TruncToInt((m_nBlockY + static_cast<double>(g_pModeStage ? g_pModeStage->m_ScrollY.m_nMargin : 0)) * 32.0 +
                     m_nOffsetY - ScrollY());
      return true;
    default:
      break;
  }
  if (m_nPosKind < POS_ABOVE_SELF || m_nPosKind > POS_CENTRE_HERO) {
    x = m_nX;
    y = m_nY;
    return true;
  }
  const cCharaBase* a = FindCharaByKey(m_nAnchor);
  if (!a || a->m_bRemoved) return false;
  const int64_t ax = TruncToInt(a->m_dX - TruncToInt(ScrollX()));
  const int64_t ay = TruncToInt(a->m_dY - TruncToInt(ScrollY()));
  x = SatInt(ax + a->m_nPicW / 2 - w / 2 - a->m_nPicOffX + m_nOffsetX);
  switch (m_nPosKind) {
    case POS_ABOVE_SELF:
    case POS_ABOVE_HERO:
      y = SatInt(ay - a->m_nPicOffY - h + m_nOffsetY);
      break;
    case POS_BELOW_SELF:
    case POS_BELOW_HERO:
      y = SatInt(ay + a->m_nPicH - a->m_nPicOffY + 1 + m_nOffsetY);
      break;
    default:
      y = SatInt(ay + a->m_nPicH / 2 - h / 2 - a->m_nPicOffY + m_nOffsetY);
      break;
  }
  return true;
}

int cMessage::Update(DDSURFACEDATA* dst, int paused) {
  if (m_nDurationKind == 2 && (m_bCountWhileWaiting || !paused) && --m_nCountdown < 0) {
    if (m_nKind == 1) RemoveSurface();
    return 1;
  }
  if (m_nKind == 1 && m_bInsertVars && m_bRefresh && m_nRefreshInterval > 0 && g_pModeStage &&
      g_pModeStage->m_nFrame % m_nRefreshInterval == 0)
    Refresh();

  int x = m_nX, y = m_nY;
  const bool anchored = m_nPosKind >= POS_ABOVE_SELF && m_nPosKind <= POS_CENTRE_HERO;
  if (!Place(x, y)) {
    // The anchor is gone: a text window ends, a popup stays where it last was.
    if (m_nKind == 1) {
      RemoveSurface();
      return 1;
    }
    x = m_nX;
    y = m_nY;
  } else if (anchored || m_nPosKind == POS_STAGE) {
    if (m_bFixPos) {
      if (!m_bFixed) {
        m_bFixed = 1;
        m_nFixedX = x;
        m_nFixedY = y;
      }
      x = m_nFixedX;
      y = m_nFixedY;
    }
  } else if (!m_bFixPos) {
    // On the screen without fixing: the first position is kept in stage dots, so the
    // message scrolls with the stage.
    if (!m_bFixed) {
      m_bFixed = 1;
      m_nFixedX = TruncToInt(x + ScrollX());
      m_nFixedY = TruncToInt(y + ScrollY());
    } else {
      x = TruncToInt(m_nFixedX - ScrollX());
      y = TruncToInt(m_nFixedY - ScrollY());
    }
  }

  if (m_bKeepOnScreen) {
    if (x < 0)
      x = 0;
    else if (int64_t{x} + m_nWidth >= kScreenW - 1)
      x = kScreenW - m_nWidth;
    if (y < kStatusBarH)
      y = kStatusBarH;
    else if (int64_t{y} + m_nHeight >= kScreenH - 1)
      y = kScreenH - m_nHeight;
  }
  m_nX = x;
  m_nY = y;

  // (a popup's own countdown runs from kPopupFrames; other kinds' may lie anywhere in int)
  const int rise = SatInt((kPopupFrames - static_cast<int64_t>(m_nCountdown)) >> 2);
  switch (m_nKind) {
    case 1:
      if (!m_pSurface) break;
      if (m_pSurface->bLost) {
        DrawText(m_pSurface);
        m_pSurface->bLost = 0;
      }
      if (m_Text.empty()) break;
      if (m_bOpening) {
        m_dOpeningCount += 1;
        if (m_dOpeningCount < kOpeningFrames) {
          if (m_bWindow) {
            const double f = m_dOpeningCount * 0.1;
            MessageFont().DrawBox(dst, TruncToInt(x + static_cast<double>(m_nWidth / 2) - f * m_nWidth / 2),
                                  TruncToInt(y + static_cast<double>(m_nHeight / 2) - f * m_nHeight / 2), TruncToInt(f * m_nWidth),
                                  TruncToInt(f * m_nHeight));
          }
          break;
        }
        m_bOpening = 0;
      }
      DDBlt(dst, x, y, m_nWidth, m_nHeight, m_pSurface, 0, 0, DDBLT_TRANSPARENT);
      break;
    case 2:
      DrawIcon(dst, x, y - rise, m_nIconKind, m_nIconNumber, m_nIconExtra);
      break;
    case 3:
      DDBlt(dst, x, y - rise, kIconSize, kIconSize, stagefx::Accessory(), 0, 48, DDBLT_TRANSPARENT);
      break;
    default:
      break;
  }
  return 0;
}

int DrawMessage(cMessage& message, int still) {
  NoteDrawOp(DRAWOP_MESSAGE);
  return message.Update(&BackBuffer, still);
}

void cCharaBase::PopupMessage(int text, int16_t a, int16_t b) {
  if (!g_pModeStage) return;
  g_pModeStage->m_Messages.emplace_back();
  g_pModeStage->m_Messages.back().Setup(2, nullptr, text, a, b, POS_ABOVE_HERO, 0, 0, 0, 0, 0, 1, 2, kPopupFrames, 0,
                                        m_nKey, 0, 0, 0, 0, 0, 0, 0, 0);
}
