#include "stage/grid/scroll_axis.h"

#include <algorithm>
#include <cstdint>

#include "data/project/stage_data.h"

void cScrollAxis::Setup(int axis, int size, int extent) {
  m_nAxis = axis;
  m_nView = axis == 0 ? kViewWidth : kViewHeight;
  m_nMargin = kStageMargin;
  m_nCells = size + 2 * kStageMargin;
  // The stored extent comes from the data: held within int.
  m_nObjLimit = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(extent) + 2 * kStageMargin * 32, INT32_MAX));
  m_nBase = kStageMargin * 32;
  m_nDefaultMax = std::max((size + kStageMargin) * 32, 0);
  if (axis == 0) {
    // The smallest power of two above size + 19: as many doublings as halvings
    // bring size + 19 to 0, so every row has room for all its cells.
    m_nShift = 0;
    for (unsigned v = static_cast<unsigned>(std::max(size + 2 * kStageMargin - 1, 0)); v != 0; v >>= 1) ++m_nShift;
    m_nPitch = 1 << m_nShift;
  } else {
    m_nShift = 0;
    m_nPitch = m_nCells;
  }
}

void cScrollAxis::Clamp() {
  if (m_dPos < m_nMin) {
    m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else if (m_dPos + m_nView >= m_nMax) {
    m_dPos = std::max(m_nMax - m_nView, m_nMin);
    m_bAtLimit = 1;
  } else {
    m_bAtLimit = 0;
  }
}

void cScrollAxis::Update() {
  m_dPos += m_dSpeed;
  Clamp();
}

void cScrollAxis::SetAutoScroll(int on, int speed) {
  if (!on) {
    m_dSpeed = 0;
    m_bAuto = 0;
    return;
  }
  m_bAuto = 1;
  m_dSpeed = speed * 0.1 / g_PlayStage.m_dSubSteps;
}

namespace {
// base + blocks x 32, held within int (the block numbers come from the data).
int BlockEdge(int base, long long blocks) {
  const long long v = base + blocks * 32;
  return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

void cScrollAxis::SetBounds(int first, int last, int useFirst, int useLast) {
  m_nMin = useFirst ? BlockEdge(m_nBase, first) : m_nBase;
  m_nMax = useLast ? std::max(BlockEdge(m_nBase, last + 1LL), m_nMin) : m_nDefaultMax;
}
