// One scroll axis of the stage: the view's position along it, its limits and the
// automatic scrolling, with the sizes of the whole area and of the block grid.
#pragma once

class cScrollAxis {
 public:
  // Lays the axis out for a stage `size` blocks long with the stage record's extent
  // value (size x 32) along it: axis 0 horizontal (view 640, grid pitch a power of
  // two), 1 vertical (view 480, pitch = cells).  Speed, limits and position stay.
  void Setup(int axis, int size, int extent);
  // Keeps the position within [m_nMin, m_nMax - m_nView]; m_bAtLimit tells whether a
  // limit was met.
  void Clamp();
  // One sub-step of automatic scrolling, then Clamp.
  void Update();
  // speed in tenths of a dot per frame.
  void SetAutoScroll(int on, int speed);
  // first and last: the first and last block the view may show when the switch is on.
  void SetBounds(int first, int last, int useFirst, int useLast);

  double m_dPos = 0;      // left or top edge of the view, stage dots
  int m_bAtLimit = 0;     // the last Clamp met a limit
  int m_nAxis = 0;        // 0 horizontal, 1 vertical
  int m_nView = 0;        // 640 or 480
  int m_nMin = 0;         // lowest position
  int m_nMax = 0;         // highest position of the view's far edge
  int m_nBase = 0;        // 320: the margin in dots
  int m_nDefaultMax = 0;  // (size + 10) x 32, not below 0
  int m_nMargin = 0;      // 10 blocks
  int m_nObjLimit = 0;    // size of the whole area (stage and both margins), dots
  int m_nCells = 0;       // size + 20
  int m_nPitch = 0;       // cells per grid row (horizontal) or rows (vertical)
  int m_nShift = 0;       // horizontal: log2 of the pitch; vertical: 0
  double m_dSpeed = 0;    // automatic scrolling, dots per sub-step
  int m_bAuto = 0;        // automatic scrolling on
};

// The margin around the stage, in blocks, and the view sizes.
constexpr int kStageMargin = 10;
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
