// A message on the stage: a text window (kind 1) drawn once into its own surface of the
// message-surface pool and blitted every frame, a timer that is never drawn (kind 0),
// or a small rising icon (kind 2) or accessory chip (kind 3) for pick-ups and extra
// lives.  It is placed on the screen, above, below or at the centre of a character, at
// screen or at stage coordinates, may follow its anchor or stay where it first showed,
// and lasts until the advance key, the stage end or a countdown.
#pragma once
#include <string>

#include "platform/gfx/wintypes.h"

struct DDSURFACEDATA;
struct DDBMPDEF;

class cMessage {
 public:
  // The set-up, arguments in the order of the message record (text may be null).
  void Setup(int kind, const char* text, int iconKind, int iconNumber, int iconExtra, int posKind, int blockX,
             int blockY, int offsetX, int offsetY, int keepOnScreen, int fixPos, int durationKind, int countdown,
             int countWhileWaiting, int anchorKey, int instant, int insertVars, int refresh, int refreshInterval,
             int window, int hasId, int id, int keepSurface);
  // One frame: counts down, refreshes, places and draws onto dst; 1 when finished.
  int Update(DDSURFACEDATA* dst, int paused);
  // A surface of the text's size in the pool: inserted at position n, or, when n is
  // past the pool's end, made in the record of an ended message or appended.  A
  // failure asks the main window to close.
  void AllocSurface(int n);
  void CreateSurface();
  // The text drawn into the surface at (1, 1), in the window box or on a clear surface.
  void DrawText(DDSURFACEDATA* surface);
  // Gives the surface back to the pool (nothing without one): it is released, and its
  // record kept for the next message.
  void RemoveSurface();

  DDSURFACEDATA* m_pSurface = nullptr;  // in Off_Msg (kind 1 only)
  DDBMPDEF* m_pSurfaceDef = nullptr;
  int m_nKind = 0;  // 0 timer, 1 text window, 2 rising icon, 3 rising accessory chip
  std::string m_Text;        // as shown, variables inserted
  std::string m_SourceText;  // as given, for refreshing
  int m_nIconKind = 0, m_nIconNumber = 0, m_nIconExtra = 0;
  int m_bInsertVars = 0;
  int m_bRefresh = 0;
  int m_nRefreshInterval = 0;
  int m_bWindow = 0;
  int m_nPosKind = 0;
  int m_nBlockX = 0, m_nBlockY = 0;
  int m_nOffsetX = 0, m_nOffsetY = 0;
  int m_nWidth = 0, m_nHeight = 0;
  int m_bKeepOnScreen = 0;
  int m_nDurationKind = 0;  // 0 until the advance key, 1 until the stage ends, 2 for a time
  int m_bFixPos = 0;
  int m_bFixed = 0;
  int m_nFixedX = 0, m_nFixedY = 0;
  int m_bHasId = 0;
  int m_nId = 0;
  int m_nAnchor = 0;  // key of the anchor character
  int m_nCountdown = 0;
  int m_bCountWhileWaiting = 0;
  int m_bOpening = 0;
  double m_dOpeningCount = 0;
  // The last position drawn at (a popup whose anchor left keeps it).
  int m_nX = 0, m_nY = 0;

 private:
  // The position of this frame; false when a text window's anchor is gone.
  bool Place(int& x, int& y);
  void Refresh();
};

// Replaces the variable fields of a text ("#C5_4Z." and the like) by their values.
void ExpandMessageVars(std::string& text);
// The size of a text in the message font, 2 dots wider and higher than the text.
SIZE GetMessageTextSize(const char* text);
