// The run states of a character's flows: one cFlowRun per flow (in the character's
// m_FlowRuns, in the order of its flows) and one cCmdRun per command of that flow.
// Flows advance once per simulation sub-step.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "foundation/anime_seq.h"
#include "foundation/safe_container.h"

class cCharaBase;
class cFlow;
class cFlowCmd;
class cKeyCond;

// One entry of an executor's work list: a remembered point in stage dots.
struct CMDWORK {
  double dX = 0;
  double dY = 0;
};

// Counts the objects alive of the class that holds one, as a running total: the
// commands and the flows the characters hold in play (a command's run state is made and
// dropped with its flow's).
template <class Owner>
class cLiveCount {
 public:
  cLiveCount() noexcept { s_nLive.fetch_add(1, std::memory_order_relaxed); }
  cLiveCount(const cLiveCount&) noexcept { s_nLive.fetch_add(1, std::memory_order_relaxed); }
  cLiveCount& operator=(const cLiveCount&) noexcept { return *this; }
  ~cLiveCount() { s_nLive.fetch_sub(1, std::memory_order_relaxed); }
  static size_t Live() { return s_nLive.load(std::memory_order_relaxed); }

 private:
  static inline std::atomic<size_t> s_nLive{0};
};
class cCmdRun;
class cFlowRun;
using cCmdRunCount = cLiveCount<cCmdRun>;
using cFlowRunCount = cLiveCount<cFlowRun>;

class cCmdRun {
 public:
  // Prepares the command for its start (the arrangements of the running flow applied,
  // the executor work values cleared).
  void Reset();
  // Executes the command once through the dispatcher; 1 when it has finished.
  int Step();

  cFlowCmd* m_pCmd = nullptr;  // not owned
  int m_bDone = 0;
  int m_nUseTime = 0;    // sub-steps
  int m_nCountdown = 0;  // sub-steps left; 0 while not started
  uint8_t m_nMoveDir = 0;
  int m_nMoveWork[3] = {0, 0, 0};  // movement work values of the movement set-up
  double m_dSpeed = 0;             // dots per sub-step
  double m_dSpeed2 = 0;
  std::list<CMDWORK> m_Work;
  // Executor work values, cleared by Reset at every start.
  int m_nWork0 = 0, m_nWork1 = 0;
  double m_dWork0 = 0, m_dWork1 = 0;
  cCmdRunCount m_Counted;
};

// Derives speed from time or time from speed for a movement command (its timing mode).
// A use time of 0 (speed from time) or a speed of 0 (time from speed) keeps the value
// it would have divided into.
void CalcMoveRate(cCmdRun& run, const cFlowCmd& cmd, int16_t clone);

// A command's use time in sub-steps: (base + clone x increase) x N x 6, wrapping as
// 32-bit arithmetic does.
int CmdUseTime(int16_t base, int16_t increase, int16_t clone, int subSteps);

// The executor cCmdRun::Step calls instead of the dispatcher while one is set (tests
// drive flows with their own executors); null restores the dispatcher.  Returns the
// previous one.
using CmdExecFunc = int (*)(cCharaBase& chara, cCmdRun& run);
CmdExecFunc SetCmdExecOverride(CmdExecFunc func);

// An animation a command puts over a character's base animation (m_Overlays).
struct FLOWOVERLAY {
  cAnimeSeq m_Seq;
  int m_bPriority = 0;
  int m_nCountdown = 0;  // frames left to the hold frame
  int m_nCmdFrames = 0;
  int m_nSerial = 0;  // m_nSerial of the run state that made it
  int m_bStop = 0;
};

// One entry of a flow's animation schedule.
struct ANIMESCHEDULE {
  int nStart = 0;  // sub-steps after the flow's start
  int16_t sAnime = 0;
  int16_t sSkip = 0;
  int16_t sLength = 0;
  int16_t sCmdFrames = 0;
  int bHold = 0;
};

class cFlowRun {
 public:
  // Starts the flow of owner (the character whose flows these are, which need not be
  // the acting one) from its first command; a flow of trigger "ステージ開始前" runs to
  // its end at once, acting on owner, and the flows of that trigger it starts run inside
  // it.  A flow started while its own step is under way (it restarts itself, or a flow
  // it started restarts it) runs no further command in that step; one of trigger
  // "ステージ開始前" that restarts itself runs again at its next step instead of inside
  // itself.  Such a run (with the runs inside it) runs each flow once: a flow it already
  // ran, or that runs now further out, is not run again by it.  Past 256 runs inside
  // runs, a flow runs at its next step instead.
  void Start(cCharaBase* owner);
  void Stop(cCharaBase* character);
  // Whether the run of "ステージ開始前" flows under way (started further out) already ran
  // this one: a restart that reaches it again is served by that run.
  bool RanInThisRun() const;
  // One sub-step; 1 when the flow has finished.
  int Step();
  void Pause() { m_bPaused = 1; }
  void Resume() { m_bPaused = 0; }
  void Terminate(cCharaBase* character);

  int m_nFlowIndex = 0;
  int m_nSerial = 0;
  cFlow* m_pFlow = nullptr;  // not owned
  uint8_t m_bCondLatched = 0;
  std::vector<cKeyCond*> m_KeySteps;  // not owned
  int m_bKeyHeld = 0;
  std::vector<cCmdRun> m_Cmds;
  std::vector<ANIMESCHEDULE> m_AnimeSchedule;
  cFlowRunCount m_Counted;
  int m_bRunning = 0;
  int m_bPaused = 0;
  int m_bTerminated = 0;
  int m_bRemove = 0;
  int m_nIndex = 0;
  int m_nSteps = 0;
  int m_nStartDir = 0;
  int m_bTriggered = 0;
  int m_bStarted = 0;
  int m_bMsgContinue = 0;
  int m_bAbort = 0;
  std::list<std::vector<int32_t>> m_Arranges;
  // Steps of this flow under way on the stack (Step, or Start running a "ステージ開始前"
  // flow): while there are any, its run states are neither changed nor erased.
  int m_nExecuting = 0;
  int m_bRestarted = 0;       // started again during its own step: that step ends at once
  int m_bRestartPending = 0;  // a "ステージ開始前" flow that started itself during its own run: runs at its next step
  unsigned m_nBeforeStageRun = 0;  // the run of "ステージ開始前" flows it last ran in
};

// A run of "ステージ開始前" flows, for as long as it lives: a flow that it already ran
// is not run again by a restart that reaches it.  One that starts at once is a run,
// and so is a character's flow pass, so that the restarts of one step, which reach a
// flow by many paths, run it once.  Runs inside a run are part of it.
class cBeforeStageRun {
 public:
  cBeforeStageRun();
  ~cBeforeStageRun();
  cBeforeStageRun(const cBeforeStageRun&) = delete;
  cBeforeStageRun& operator=(const cBeforeStageRun&) = delete;
};
// The number of the run under way (the outermost one); 0 when there is none.
unsigned CurrentBeforeStageRun();

// Whether a step of any flow of the character is under way on the stack: its flows are
// then changed and deleted only when that step has ended.
bool FlowsExecuting(const cCharaBase& chara);
