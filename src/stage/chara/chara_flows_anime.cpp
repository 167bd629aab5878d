// Character flows: the animations that commands put over the character's base
// animation, and the frame to draw.
#include <climits>
#include <cstdint>

#include "data/tables/runtime_tables.h"
#include "stage/chara/chara_base.h"

namespace {
// The serial ties the overlay to the flow run that started it; removal, stopping and resuming find
// it by that alone.
void StartOverlay(std::list<FLOWOVERLAY>& overlays, const ANIMESCHEDULE& e, int serial) {
  overlays.emplace_back();
  FLOWOVERLAY& ov = overlays.back();
  ov.m_Seq.m_Seqs.assign(1, g_AnimeSteps.At(e.sAnime));
  ov.m_bPriority = 1;
  ov.m_nCountdown = e.sLength;
  ov.m_nCmdFrames = e.sCmdFrames;
  ov.m_nSerial = serial;
  ov.m_Seq.Set(0, 1);
  ov.m_Seq.m_nTick += e.sSkip;
  // A held animation lengthens only its first step that has a frame of 0 or more and a set flag:
  // with sCmdFrames 5 that step lasts 4 longer, and the others keep their durations.
  if (e.sCmdFrames >= 2 && e.bHold == 1) {
    for (ANIMESTEP& s : ov.m_Seq.m_Seqs[0]) {
      if (s.nFrame >= 0 && s.nFlag != 0) {
        s.nDuration += e.sCmdFrames - 1;
        break;
      }
    }
  }
}

int FrameOf(cAnimeSeq& seq) { return seq.m_Seqs.empty() ? 0 : seq.GetFrame(); }
}  // namespace

void cCharaBase::StepFlowAnimes() {
  for (size_t i = 0; i < m_FlowRuns.size(); ++i) {
    cFlowRun& run = m_FlowRuns[i];
    if (!run.m_bRunning || run.m_bPaused) continue;
    for (const ANIMESCHEDULE& e : run.m_AnimeSchedule) {
      // Only an exact match starts an entry, so it waits for the pass on which the run's step
      // count equals nStart.
      if (e.nStart != run.m_nSteps) continue;
      StartOverlay(m_Overlays, e, run.m_nSerial);
      NoteOverlayAdded(run.m_nSerial);
      m_FlowOpMarks.Unmark(i);
    }
  }
}

// Call this right after the overlay joins the list, when the count is one behind. On any other
// difference SIZE_MAX marks the counts as stale, and MayHaveOverlays rebuilds them.
void cCharaBase::NoteOverlayAdded(int serial) {
  if (m_nOverlaysCounted + 1 != m_Overlays.size()) {
    m_nOverlaysCounted = SIZE_MAX;
    return;
  }
  ++m_OverlaysBySerial[serial];
  ++m_nOverlaysCounted;
}

bool cCharaBase::MayHaveOverlays(int serial) {
  if (m_nOverlaysCounted != m_Overlays.size()) {
    m_OverlaysBySerial.clear();
    for (const FLOWOVERLAY& ov : m_Overlays) ++m_OverlaysBySerial[ov.m_nSerial];
    m_nOverlaysCounted = m_Overlays.size();
  }
  auto found = m_OverlaysBySerial.find(serial);
  return found != m_OverlaysBySerial.end() && found->second > 0;
}

// Expects one call per erased overlay; a count that cannot be lowered turns stale instead of
// wrapping below 0.
void cCharaBase::NoteOverlayGone(int serial) {
  auto found = m_OverlaysBySerial.find(serial);
  if (m_nOverlaysCounted == 0 || m_nOverlaysCounted == SIZE_MAX || found == m_OverlaysBySerial.end() ||
      found->second == 0) {
    m_nOverlaysCounted = SIZE_MAX;
    return;
  }
  if (--found->second == 0) m_OverlaysBySerial.erase(found);
  --m_nOverlaysCounted;
}

int cCharaBase::RemoveFlowAnimes(int serial) {
  if (!MayHaveOverlays(serial)) return 0;
  const size_t before = m_Overlays.size();
  m_Overlays.remove_if([serial](const FLOWOVERLAY& ov) { return ov.m_nSerial == serial; });
  const int removed = static_cast<int>(before - m_Overlays.size());
  for (int k = 0; k < removed; ++k) NoteOverlayGone(serial);
  return removed;
}

int cCharaBase::EndFlowAnimes(int serial) {
  if (!MayHaveOverlays(serial)) return 0;
  int changed = 0;
  for (auto it = m_Overlays.begin(); it != m_Overlays.end();) {
    if (it->m_nSerial != serial) {
      ++it;
    } else if (it->m_nCountdown + it->m_nCmdFrames - 1 < 0) {
      // With 5 command frames, a countdown of -4 gives 0 and the overlay is kept but stopped; -5
      // gives -1 and it is erased.
      it = m_Overlays.erase(it);
      NoteOverlayGone(serial);
      ++changed;
    } else {
      changed += it->m_bStop == 0;
      it->m_bStop = 1;
      ++it;
    }
  }
  return changed;
}

// Stopped overlays neither advance nor count down in CurrentFrame, so these resume where
// EndFlowAnimes halted them.
int cCharaBase::KeepFlowAnimes(int serial) {
  if (!MayHaveOverlays(serial)) return 0;
  int changed = 0;
  for (FLOWOVERLAY& ov : m_Overlays) {
    if (ov.m_nSerial != serial) continue;
    changed += ov.m_bStop != 0;
    ov.m_bStop = 0;
  }
  return changed;
}

// Draw calls this before its test for hidden characters, so their animations advance too; a paused
// draw picks a frame without moving anything.
int cCharaBase::CurrentFrame(bool bNoStep) {
  if (!bNoStep) {
    m_Anime.Update();
    for (auto it = m_Overlays.begin(); it != m_Overlays.end();) {
      if (it->m_bStop) {
        ++it;
      } else if (it->m_Seq.Update() == -4) {
        const int serial = it->m_nSerial;
        it = m_Overlays.erase(it);
        NoteOverlayGone(serial);
      } else {
        --it->m_nCountdown;
        ++it;
      }
    }
  }
  // The priority overlay nearest its hold frame wins; once one has reached it, the one
  // that reached it last.  Other overlays show only when no overlay was taken.
  FLOWOVERLAY* best = nullptr;
  int a = INT_MAX;
  bool phase = false;
  for (FLOWOVERLAY& ov : m_Overlays) {
    if (ov.m_bStop) continue;
    const int c = ov.m_nCountdown;
    // Take countdowns 3, -2, -1 in list order: 3 is taken, -2 beats it as smaller, then -1 is the
    // second at or below 0 and sets phase. From there only a countdown closer to 0 wins.
    if (phase) {
      if (c <= 0 && a <= 0 && c > a) {
        best = &ov;
        a = c;
      }
    } else if (ov.m_bPriority) {
      if (c <= 0 && a <= 0) {
        best = &ov;
        a = c;
        phase = true;
      } else if (c < a) {
        best = &ov;
        a = c;
      }
    } else if (!best) {
      best = &ov;
      // INT_MAX lets a later priority overlay replace this one.
      a = INT_MAX;
    }
  }
  return best ? FrameOf(best->m_Seq) : FrameOf(m_Anime);
}
