/*
 * Keeps a player's direction and button words and derives two records from them: run rings that
 * tell what a word was some frames ago, and edge rows that time the state of each key test.
 * RecordHistory and UpdateEdgeLists count one frame per call, so each belongs once in a frame.
 * ApplyRepeat and LatchButtons filter the words in place, so whatever is recorded after them sees
 * the filtered input.
 */
#include "stage/input/input.h"

#include <climits>

namespace {
// Direction rows 0 .. 8 compare the whole word; row 9 tests any of the four bits.
constexpr uint16_t kDirRowTests[kDirEdgeRows] = {0, kDirLeft, kDirRight, kDirUp, kDirDown, 5, 9, 6, 10, 15};

// Stops at INT32_MAX, because a state that lasts long enough would otherwise overflow the signed
// counter.
int32_t Grow(int32_t n) { return n < INT32_MAX ? n + 1 : n; }
}  // namespace

// One input object from the start (player 1).
cSafeVector<cInput> g_Inputs(1);

int GetDirection(uint16_t dir) {
  int n = (dir & kDirLeft) ? 4 : ((dir & kDirRight) ? 6 : 5);
  if (dir & kDirUp) {
    n -= 3;
  } else if (dir & kDirDown) {
    n += 3;
  }
  return n;
}

cInput::cInput() { Reset(); }

// Assigns from the private constructor: the default constructor itself calls Reset, so building
// one here would recurse without end.
void cInput::Reset() { *this = cInput(0); }

cInput::cInput(int) {
  m_DirEdges.assign(kDirEdgeRows, cEdgeRow(kEdgeRowLength));
  m_BtnEdges.assign(kBtnEdgeRows, cEdgeRow(kEdgeRowLength));
}

void CreateInputs(int count) {
  const cInput fresh;
  g_Inputs.assign(count > 0 ? static_cast<size_t>(count) : 0, fresh);
}

void cInput::SetButtonMasks() {
  for (int i = 0; i < kButtonCount; ++i) m_wJoyMask[i] = static_cast<uint16_t>(1u << i);
}

void cInput::ClearHistory() {
  for (auto& ring : m_Runs) {
    for (INPUTRUN& r : ring) r = INPUTRUN{};
  }
  m_nRunPos[0] = m_nRunPos[1] = 0;
}

void cInput::RecordHistory() {
  const uint16_t words[2] = {m_wDir, m_wButtons};
  for (int c = 0; c < 2; ++c) {
    INPUTRUN* ring = m_Runs[c];
    INPUTRUN& now = ring[m_nRunPos[c]];
    if (now.wValue == words[c]) {
      now.nRun = Grow(now.nRun);
      continue;
    }
    m_nRunPos[c] = (m_nRunPos[c] + 1) % kRunRingSize;
    ring[m_nRunPos[c]] = INPUTRUN{words[c], 1};
  }
}

uint16_t cInput::GetPastValue(int channel, int framesAgo) const {
  if (channel < 0 || channel > 1) {
    ReportBadIndex('V', channel, 2, static_cast<int>(sizeof m_Runs[0]));
    return 0;
  }
  const INPUTRUN* ring = m_Runs[channel];
  int pos = m_nRunPos[channel];
  // Counts the current frame as 1 and takes off whole runs, newest first. With a newest run of 3
  // frames and 5 before it, 4 frames ago starts as 5, leaves 5 - 3 = 2 and so falls in the older
  // run. The 64 bits keep the + 1 from overflowing.
  int64_t a = static_cast<int64_t>(framesAgo) + 1;
  for (int i = 0; i < kRunRingSize; ++i) {
    if (a <= ring[pos].nRun) break;
    a -= ring[pos].nRun;
    pos = (pos + kRunRingSize - 1) % kRunRingSize;
  }
  return ring[pos].wValue;
}

void cInput::TrimEdgeLists() {
  for (auto* rows : {&m_DirEdges, &m_BtnEdges}) {
    for (cEdgeRow& row : *rows) row.resize(kEdgeRowLength);
  }
}

void cInput::ClearEdgeLists() {
  for (auto* rows : {&m_DirEdges, &m_BtnEdges}) {
    for (cEdgeRow& row : *rows) row.assign(kEdgeRowLength, INPUTEDGE{});
  }
}

void cInput::AddEdge(cEdgeRow& row, uint16_t word, uint16_t test, bool bitTest) {
  const int32_t s = bitTest ? ((word & test) != 0) : (word == test);
  if (row.empty()) row.resize(kEdgeRowLength);
  INPUTEDGE& newest = row.front();
  if (s == newest.nState) {
    newest.nFrames = Grow(newest.nFrames);
    return;
  }
  // The oldest pair goes before the new one enters, so the row keeps its length.
  row.pop_back();
  row.insert(row.begin(), INPUTEDGE{s, 1});
}

void cInput::UpdateEdgeLists() {
  for (int r = 0; r < kDirEdgeRows; ++r) AddEdge(m_DirEdges.At(r), m_wDir, kDirRowTests[r], r == 9);
  AddEdge(m_BtnEdges.At(0), m_wButtons, 0, false);
  for (int r = 1; r < kBtnEdgeRows; ++r) AddEdge(m_BtnEdges.At(r), m_wButtons, static_cast<uint16_t>(1u << (r - 1)), true);
}

void cInput::ClearDirection() {
  m_wDir = 0;
  m_nDirNum = kDirNone;
}

void cInput::ClearButtons() { m_wButtons = 0; }

void cInput::SetRepeat(int delay, int interval) {
  m_nRepeatDelay = delay;
  m_nRepeatInterval = interval;
}

void cInput::ApplyRepeat() {
  // The history takes the word before any bits are removed below, so a held key that is being
  // suppressed does not look like a change. Repeats fall on multiples of the interval counted from
  // the change: delay 20 with interval 6 first repeats at 24.
  m_wDirHistory = static_cast<uint16_t>((m_wDirHistory << 4) | m_wDir);
  const uint16_t previous = static_cast<uint16_t>(m_wDirHistory >> 4);
  struct Pair {
    uint16_t bits;
    int32_t* counter;
  };
  for (const Pair& p : {Pair{kDirLeft | kDirRight, &m_nRepeatLR}, Pair{kDirUp | kDirDown, &m_nRepeatUD}}) {
    if ((m_wDir & p.bits) != (previous & p.bits)) {
      *p.counter = 0;
      continue;
    }
    *p.counter = Grow(*p.counter);
    const int n = *p.counter;
    // An interval of 0 or less repeats on every frame from the delay on.
    const bool due = n >= m_nRepeatDelay && (m_nRepeatInterval <= 0 || n % m_nRepeatInterval == 0);
    if (!due) m_wDir = static_cast<uint16_t>(m_wDir & ~p.bits);
  }
}

void cInput::LatchButtons(uint16_t mask) {
  if (mask == 0) mask = 0xFF;
  // The word as it came in decides the release test below, since m_wButtons loses bits in the
  // loop. With button 1 held, the first call latches and returns with the bit still set; later
  // calls clear it until the masked buttons are up.
  const uint16_t entry = m_wButtons;
  for (int i = 0; i < 16; ++i) {
    const uint16_t m = static_cast<uint16_t>(1u << i);
    if (!(mask & m)) continue;
    if (m_bLatched && (entry & m)) m_wButtons = static_cast<uint16_t>(m_wButtons & ~m);
    if ((m_wButtons & m) && !m_bLatched) {
      m_bLatched = 1;
      return;
    }
  }
  if (!(entry & mask)) {
    m_bLatched = 0;
  } else {
    m_wButtons = static_cast<uint16_t>(m_wButtons & ~mask);
  }
}
