// The stage-play mode: the run-time state of one stage attempt.  It owns the scroll
// axes, the shots and the group lists, the run-time messages, effects, pictures,
// screen effect and screen colour, the pause thread's wait request, the time and play
// counters, the stage variables and the in-stage command menu.  The heroes, the other
// characters and the items live in the global containers of stage/chara/stage_lists.h,
// which this mode fills and empties.
//
// The mode is a state machine of eight states (eStageState).  Each frame the game
// object calls Run, which calls Enter once and then the current state's handler.
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "foundation/safe_container.h"
#include "stage/grid/scroll_axis.h"
#include "stage/mode/mode.h"
#include "stage/mode/stage_parts.h"
#include "stage/shot/shot.h"

class cBlockData;
class cCharaBase;
class cChara;
class cHero;
class cItem;
class cCharaData;
class cItemData;
class cFlowRun;
class cCmdRun;
class cStageSwitch;
struct DDSURFACEDATA;

enum eStageState : int {
  STAGE_FADEIN = 0,
  STAGE_READY = 1,
  STAGE_PLAY = 2,
  STAGE_PAUSE = 3,
  STAGE_RESULT = 4,
  STAGE_RETRY = 5,
  STAGE_GAMEOVER = 6,
  STAGE_FADEOUT = 7
};

// Results of the simulation steps: go on, the stage ends (clear), the hero dies.
enum eStepResult : int { STEP_GO_ON = 0, STEP_STAGE_END = 1, STEP_HERO_DIES = 2 };

class cModeStage : public cMode {
 public:
  cModeStage();
  ~cModeStage() override;

  // --- states and life (mode_states.cpp) ---
  void Run() override;
  void Enter() override;
  void FadeIn() override;
  void FadeOut() override;
  void Ready();
  void ResetAttempt();
  // 1 when the player may (re)start, 0 when no life is left.
  int UseLife(class cProgressData& progress);
  // A set-up that failed (a picture that cannot be loaded, no memory for the grid, a
  // replay that cannot be read) asked the main window to close; until it has, Run
  // neither simulates nor draws.
  void MarkFailed() { m_bFailed = 1; }
  bool IsFailed() const { return m_bFailed != 0; }

  // --- the play step (play_frame.cpp) ---
  void Play();
  void CheckPauseKey();
  void CountPlayTime();
  // -1 counts down; 1 when the time is up.
  int CountTimeLimit(int delta);
  // The hero's death and the stage's end as the play step handles them.
  void HeroDies();
  void StageEnds();

  // --- set-up, summoning (set_stage.cpp, spawn.cpp, summon.cpp) ---
  void SetStage(int restore, int newAttempt);
  void SpawnChara(std::list<cCharaBase*>& list, int column, int row, int* keyCounter, cCharaData& placement,
                  const cItem* carriedItem);
  void SpawnItem(std::list<cItem>& list, int column, int row, int* keyCounter, cItemData& placement);
  cChara* SummonChara(std::list<cCharaBase*>& list, double x, double y, int group, int facing, int summonerFacing,
                      const class cEdShot& params, cCharaData& definition, int* keyCounter, cCharaBase* summoner);
  cItem* SummonItem(std::list<cItem>& list, double x, double y, int summonerFacing, const class cEdShot& params,
                    cItemData& definition, int* keyCounter);
  void SummonBlock(double x, double y, int facing, const class cEdShot& params, cBlockData& definition);
  int IsCellOccupied(cBlockData& cell, int column, int row, const class cEdShot& params);
  // Removes a character: references unlinked, out of its group list, destroyed; while a
  // walk over the lists is under way (cWalk) or a modal wait holds the game thread it is
  // only marked off the stage and erased when the last walk ends.  Returns the next
  // position.
  std::list<cCharaBase*>::iterator EraseChara(std::list<cCharaBase*>::iterator position);
  void RemoveChara(cCharaBase* chara);
  // Erases the characters marked off the stage, unless a walk or a wait still runs.
  void EraseOffStage();
  // Held by every walk over the character list or the group lists: nothing is erased
  // from them while one is under way, so that no walk steps onto a freed character.
  class cWalk {
   public:
    explicit cWalk(cModeStage& mode) : m_mode(mode) { ++m_mode.m_nWalks; }
    ~cWalk() {
      if (--m_mode.m_nWalks == 0) m_mode.EraseOffStage();
    }
    cWalk(const cWalk&) = delete;
    cWalk& operator=(const cWalk&) = delete;

   private:
    cModeStage& m_mode;
  };

  // --- drawing (draw_stage.cpp) ---
  void DrawStage(int playing, int still, int countTime, int caption);
  void DrawHero(int still);
  int DrawChara(cCharaBase& chara, int still);
  // Frames of the hero's death display so far; 0 while the hero lives.
  int m_nHeroDeathCount = 0;

  // --- the other states and parts (stage/pause, stage/activity, stage/draw) ---
  void Pause();
  void Result();
  void Retry();
  void GameOver();
  void UpdateActivity();
  int ApplyBlockEffect(cHero& hero);
  int TakeBlockItem(cHero& hero);
  int HitGroups();
  int CheckHitPoints();
  int PickUpItems(cHero& hero);
  void EndStage();
  int OnCharaKilled(cCharaBase& chara);
  int RideCarrier(cCharaBase& obj);
  int HitSolidCharas(cCharaBase& obj);
  bool CheckFlowConditions(cCharaBase& chara, cFlowRun& run);
  void SelectSurfaces();

  // --- pause, result, retry, game over, the stage end and item pick-up ---
  // (stage/pause/, stage/end/)
  // The pause menu's entries for this game kind: leave, resume, retry, world map.
  void PreparePauseCmds();
  // Totals, extra lives and the ranking places of a stage that ended.
  void AddStageTotals();
  // 1 and the file's name when the next sub-stage file (or the named next stage)
  // exists; n is the sub-stage number.
  int GetNextStageFile(std::string& out, int n);
  int IsLastStage(int n) { std::string name; return GetNextStageFile(name, n) ? 0 : 1; }
  // The game mode (eGameMode) that follows the result screen.
  int NextStage();
  // The name entry for the ranking and the ranking pages.
  void EnterRanking();
  // Loads the next sub-stage into the pristine stage record; 1 when it plays next.
  int ChainSubStage();
  // The extra-life notices of a total that passed score steps.
  void GrantExtraLives(int oldTotal, int newTotal);

  // --- group hits ---
  // (HitGroups and CheckHitPoints are declared with the other states and parts above.)
  // 0; 1 the death ended the stage; 2 the character is player-operated (the caller
  // kills the hero).
  int KillChara(cCharaBase& chara);
  // The three passes of HitGroups; the first two return as HitGroups does.
  int HitShotsOnCharas();
  int HitCharasOnCharas();
  void ClashShots();

  // --- stage graphics, layer drawing, effects and pictures ---
  // Stage graphics (stage/draw/stage_graphics.cpp): each loader rebuilds one surface
  // group from its database table (shell_globals.h): four surfaces per character
  // bitmap row from row 1, four per sword row from row 0, two per effect row from row 1.
  void LoadCharaBitmaps();
  void LoadSwordBitmaps();
  void LoadEffectBitmaps();
  // The darkness overlay of the first hero's light (its sight and sight shape): dark
  // (1280 + 2r) x (960 + 2r) with a round (shapes 1, 2) or square hole of radius r.
  void CreateLightSurfaces(DDSURFACEDATA* darkness, DDSURFACEDATA* disc);
  // The surfaces of the attempt's pictures (and the pictures), and of the messages.
  void FreePictureSurfaces();
  void FreeMessageSurfaces();
  // Backgrounds (stage/draw/backgrounds.cpp): the automatic layers advance once per
  // drawn frame; the shown layers of pass 0 (back) or 1 (front) tile the screen.  The
  // other layer operations are the drawing order's (stage/draw/layer_ops.h).
  void ScrollBackgrounds() const;
  void DrawBackgrounds(DDSURFACEDATA* target, int pass) const;
  // The surfaces chosen at entry by SelectSurfaces (stage/draw/draw_source.cpp): the
  // mark sheet, the scratch surfaces and the two work surfaces of character effects.
  DDSURFACEDATA* m_pMarkSheet = nullptr;
  DDSURFACEDATA* m_pScratch = nullptr;
  DDSURFACEDATA* m_pScratch2 = nullptr;
  DDSURFACEDATA* m_pCharaWorkA = nullptr;
  DDSURFACEDATA* m_pCharaWorkB = nullptr;

  // --- screen effects and messages ---
  // The screen effect of this frame (drawn after the messages): the handler of the
  // running row's kind; an effect that ends is cleared and the virtual back buffer
  // switched off.  Paused frames draw the effect standing still.
  void RunScreenEffect(int paused);
  // Handlers by kind (ScreenEffectTable): 1 when the effect is over.
  int ScreenEffectNone(int paused);
  int ScreenEffectMove(int paused);
  int ScreenEffectShakeX(int paused);
  int ScreenEffectShakeY(int paused);
  int ScreenEffectSplitX(int paused);
  int ScreenEffectSplitY(int paused);
  int ScreenEffectWaveX(int paused);
  int ScreenEffectWaveY(int paused);
  int ScreenEffectBlink(int paused);
  int ScreenEffectRotate(int paused);
  int ScreenEffectCircle(int paused);
  int ScreenEffectZoom(int paused);
  int ScreenEffectLens(int paused);
  int ScreenEffectMosaic(int paused);
  using ScreenEffectHandler = int (cModeStage::*)(int paused);
  static const ScreenEffectHandler ScreenEffectTable[14];

  // --- the grid and block collision (mode_stage.cpp, collision/) ---
  // The grid part of the set-up: checks the stage's sizes, sets the hit-check level
  // again (deriving N and the per-sub-step values), lays out both scroll axes with
  // their automatic scrolling and limits, and builds the block grid with the placed
  // blocks.  A stage without room (width or height below 1, a grid past the bound, a
  // hit-check level outside 1 to 19, or no memory) is refused: the set-up failure box,
  // WM_CLOSE to the main window, result 0.
  int SetupGrid();

  // Block collision of characters.  Results: 0 nothing fatal, 2 the block or the
  // screen edge kills the character.
  int GetEdgeBlock(cCharaBase& obj, int x1, int y1, int x2, int y2);
  int GetFootBlock(cCharaBase& obj);
  int GetCornerBlock(int leftCol, int topRow, int rightCol, int bottomRow, int blockKind);
  int HitBlockLeft(cCharaBase& obj);
  int HitBlockRight(cCharaBase& obj);
  int HitBlockTop(cCharaBase& obj);
  int HitBlockBottom(cCharaBase& obj);
  int HitBlocksX(cCharaBase& obj);
  int HitBlocksXBoth(cCharaBase& obj);
  int HitBlocksY(cCharaBase& obj);
  int HitBlocksYBoth(cCharaBase& obj);
  void PushByScreenX(cCharaBase& obj);
  int PushByScreenY(cCharaBase& obj);
  bool IsBlocked(cCharaBase& obj);

  // Members in declared order.
  int m_nSavedState = 0, m_nSavedSubState = 0;
  int m_nEndRequest = 0;  // 0 none, 1 clear the stage, 2 kill the hero
  cScrollAxis m_ScrollX;
  cScrollAxis m_ScrollY;
  std::list<cShot> m_Shots;
  cSafeVector<std::list<cCharaBase*>> m_CharaGroups;  // by group number 0..7
  cSafeVector<std::list<cShot*>> m_ShotGroups;
  std::list<cMessage> m_Messages;
  std::list<cEffect> m_Effects;
  std::list<cPicture> m_Pictures;
  cScreenEffect m_ScreenEffect;
  cScreenColor m_ScreenColor;
  cPauseWait m_PauseWait;
  int m_bQuit = 0;
  cCharaBase* m_pCurChara = nullptr;
  cFlowRun* m_pCurFlowRun = nullptr;
  cCmdRun* m_pCurCmdRun = nullptr;
  int m_bMessageChain = 0;
  int m_nHeroCount = 0;
  int m_nSubStep = 0;       // 1..N inside the sub-step loop, else 0
  int m_nSubStepTotal = 0;  // sub-steps run since set-up
  cSafeVector<int> m_GroupHitSteps;
  int m_nTimeLimit = 0;
  int m_bTimeStopped = 0;
  int m_nPlayFrames = 0;
  int m_nPlayTime = 0;  // hundredths of a second, at most 599999
  int m_nBannerCount = 0, m_nBannerCount2 = 0;
  int m_nSeed = 0;
  int m_bButtonLock = 0;
  int m_bCheckHitPoints = 0;
  cSafeVector<int> m_StageVars;
  cSafeVector<uint8_t> m_AppearSwitches;
  int m_nCharaSerial = 0;  // key counters of characters, items and shots
  int m_nItemSerial = 0;
  int m_nShotSerial = 0;
  int m_bRemoveCharas = 0, m_bRemoveBlockCharas = 0, m_bRemoveItems = 0;
  cSafeVector<int> m_ToggledCells;
  int m_nFrame = 0;
  int m_nNextSubStage = 0;
  std::string m_NextStageName;
  int m_bNewRankEntry = 0;
  cSafeVector<int> m_RankPositions;
  cSafeVector<int> m_RankValues;
  std::string m_PlayerName;
  int m_bRankingEntered = 0;
  int m_nStatusMode = 0;
  int m_bGroupHitsStarted = 0;
  // Modal waits running (the pause loop draws while the game thread waits inside a
  // flow, perhaps in the middle of a walk over the lists): the drawing then only marks
  // the characters it would erase (cCharaBase::m_bOffStage).
  int m_nWaits = 0;
  int m_nWalks = 0;  // walks over the character lists under way (cWalk)
  // Set while SetStage runs the flows before the start: a stage end found then is left
  // as the end request, which the first play frame serves once.
  int m_bSettingUp = 0;
  cSafeVector<cCmd> m_Cmds;  // the pause menu
  int m_bFailed = 0;

 private:
  // The feet of HitBlocksYBoth; -1 when the rising exception ends the test at once.
  int HitFeetBoth(cCharaBase& obj);
};

// The live stage-play mode; null outside stage play.
extern cModeStage* g_pModeStage;

// The set-up limits of a stage's grid, in cells (pitch x rows).
constexpr long long kMaxGridCells = 1LL << 22;
