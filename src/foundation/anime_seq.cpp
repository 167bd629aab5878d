/*
 * Plays step tables as animations: Build copies them into sequences, Set and Change choose one,
 * and Update counts ticks and acts on the control step that ends a list.
 */
#include "foundation/anime_seq.h"

cAnimeSeq::cAnimeSeq() : m_nSeq(0), m_nStep(0), m_nTick(0) {}

void cAnimeSeq::Build(const int* const* tables) {
  if (!tables) return;
  m_Seqs.clear();
  for (const int* const* t = tables; *t; ++t) {
    AnimeStepList steps;
    // The control step is stored as well, because Update has to meet it.
    for (const int* p = *t;; p += 3) {
      steps.push_back(ANIMESTEP{p[0], p[1], p[2] & 0xFF});
      if (p[0] < 0) break;
    }
    m_Seqs.push_back(steps);
  }
  m_nSeq = 0;
  m_nStep = 0;
  m_nTick = 0;
}

int cAnimeSeq::Set(int seq, int force) {
  if (!force && m_Seqs.At(m_nSeq).At(m_nStep).nFlag != 0) return 0;
  m_nSeq = seq;
  m_nStep = 0;
  m_nTick = 0;
  return 1;
}

int cAnimeSeq::Change(int seq, int force) {
  if (seq == m_nSeq) return 1;
  return Set(seq, force);
}

int cAnimeSeq::Update() {
  if (m_Seqs.empty()) return 0;
  AnimeStepList& steps = m_Seqs.At(m_nSeq);
  const ANIMESTEP& cur = steps.At(m_nStep);
  // A control step as the current step: the animation is empty or has ended.
  if (cur.nFrame < 0) return cur.nFrame;
  ++m_nTick;
  // With duration 3, two updates return this step's frame and the third already returns the next
  // one.
  if (m_nTick >= cur.nDuration) {
    m_nTick = 0;
    // A list without a control step holds its last step.
    if (m_nStep + 1 < static_cast<int>(steps.size())) ++m_nStep;
    const ANIMESTEP& next = steps.At(m_nStep);
    switch (next.nFrame) {
      case -3:
        // Forced, since Set would otherwise test the flag of the control step itself.
        Set(next.nDuration, 1);
        break;
      case -2:
        m_nStep = 0;
        break;
      case -1:
        --m_nStep;
        break;
      default:
        break;
    }
  }
  return GetFrame();
}

int cAnimeSeq::GetFrame() { return m_Seqs.At(m_nSeq).At(m_nStep).nFrame; }
