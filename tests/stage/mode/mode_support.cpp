/*
 * Gives the stage-mode tests a common start: SetUp saves the game and system globals, writes fixed
 * values, installs a fake surface loader and builds a small stage world; TearDown detaches the
 * hooks, empties the lists and puts the globals back. A test adds objects under keys of its
 * choice, then runs frames. The drawing calls collect in m_notes, which Keys and Ops turn into
 * plain lists to compare. The loader's log is shared through Loads, where a test can also make the
 * loading fail.
 */
#include "stage/mode/mode_support.h"

#include <memory>

#include "stage/mode/set_stage.h"
#include "stage/replay/replay.h"

namespace modetest {

LoaderLog& Loads() {
  static LoaderLog log;
  return log;
}

namespace {

// The count is logged before the result is chosen, so a load that is told to fail still shows up
// in the log.
bool FakeLoader(const int*, int count) {
  Loads().counts.push_back(count);
  return !Loads().fail;
}

}  // namespace

void ModeTest::SetUp() {
  m_savedSystem = g_SystemData;
  m_savedFreeStart = g_bFreeStageStart;
  m_savedEditStart = g_bEditToolStart;
  m_savedFps = g_Game.m_nFps;
  m_savedFade = g_Game.m_nFadeSpeed;
  m_savedMode = g_Game.m_nMode;
  m_savedNext = g_Game.m_nNextMode;
  m_savedPrev = g_Game.m_nPrevMode;
  m_savedType = g_Game.m_nGameType;
  m_savedKind = g_Game.m_nGameKind;
  m_savedRanking = g_Game.m_bRanking;
  g_SystemData.SetDefault();
  g_bFreeStageStart = 0;
  g_bEditToolStart = 0;
  g_Game.m_nFps = 60;
  g_Game.m_nFadeSpeed = 10;
  g_Game.m_nMode = GAMEMODE_STAGE;
  g_Game.m_nNextMode = GAMEMODE_TITLE;
  g_Game.m_nPrevMode = GAMEMODE_WORLDMAP;
  g_Game.m_nGameType = GAMETYPE_NEW_STORY;
  g_Game.m_nGameKind = GAMEKIND_STORY;
  g_Game.m_bRanking = 0;
  g_Progress.Reset();
  Loads() = LoaderLog();
  SetSurfaceLoader(FakeLoader);
  // Fades start from their first step.
  DDFadeIn(g_PaletteCopy, 0, 255, 0, 0, 0, 10, g_Palette, 1);
  DDFadeOut(g_PaletteCopy, 0, 255, 0, 0, 0, 10, g_Palette, 1);
  m_world = std::make_unique<stagetest::StageWorld>();
  // The settings of a new stage: stage banner off, start banner on, layers on.
  g_PlayStage.m_bStageBanner = 0;
  g_PlayStage.m_bStartBanner = 1;
  g_PlayStage.m_bObjectLayers = 1;
  g_PlayStage.m_bTakeOver = 0;
  g_PlayStage.m_BackLayers.clear();
  // A following sub-stage sets up again from the pristine copy.
  g_StageSettings = g_PlayStage;
  m_notes.clear();
  // The recorder gets the address of this fixture's own vector, so TearDown has to detach it
  // before the fixture is destroyed.
  SetDrawRecorder(&m_notes);
}

void ModeTest::TearDown() {
  SetDrawRecorder(nullptr);
  SetSurfaceLoader(nullptr);
  g_Items.clear();
  ClearStageCharacters();
  m_world.reset();
  m_owned.clear();
  ClearReplayLog(g_Replay);
  ClearReplayLog(g_PrevReplay);
  g_SystemData = m_savedSystem;
  g_bFreeStageStart = m_savedFreeStart;
  g_bEditToolStart = m_savedEditStart;
  g_Game.m_nFps = m_savedFps;
  g_Game.m_nFadeSpeed = m_savedFade;
  g_Game.m_nMode = m_savedMode;
  g_Game.m_nNextMode = m_savedNext;
  g_Game.m_nPrevMode = m_savedPrev;
  g_Game.m_nGameType = m_savedType;
  g_Game.m_nGameKind = m_savedKind;
  g_Game.m_bRanking = m_savedRanking;
  g_Progress.Reset();
}

// The state is tested after each Run, so at least one frame runs even if the mode is already in
// `state`. A state that is entered and left within one Run goes unseen, and a limit of 0 gives -1.
int ModeTest::RunUntil(int state, int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    Mode().Run();
    if (Mode().m_nState == state) return frame;
  }
  return -1;
}

std::vector<int> ModeTest::Keys(int op) const {
  std::vector<int> keys;
  for (const DRAWNOTE& n : m_notes)
    if (n.nOp == op) keys.push_back(n.nKey);
  return keys;
}

std::vector<int> ModeTest::Ops() const {
  std::vector<int> ops;
  for (const DRAWNOTE& n : m_notes) ops.push_back(n.nOp);
  return ops;
}

// Uses the scroll position at the time of the call, so scroll first and place afterwards. Edges
// are inclusive: with the scroll at 0 the object covers dots 100 to 131, which is 32 dots.
void ModeTest::PlaceOnScreen(cStageObj& obj) {
  obj.m_dX = Mode().m_ScrollX.m_dPos + 100;
  obj.m_dY = Mode().m_ScrollY.m_dPos + 100;
  obj.m_dRight = obj.m_dX + 31;
  obj.m_dBottom = obj.m_dY + 31;
  obj.m_nPicW = obj.m_nPicH = 32;
}

cHero& ModeTest::AddHero(int key, int z) {
  auto hero = std::make_unique<cHero>();
  hero->m_nKey = key;
  hero->m_nObjKind = 0;
  hero->m_Data.m_cZ = static_cast<uint8_t>(z);
  PlaceOnScreen(*hero);
  // Taken before release() empties the pointer; the object itself stays where it is.
  cHero& ref = *hero;
  g_Heroes.push_back(hero.release());  // the heroes own it
  return ref;
}

cChara& ModeTest::AddChara(int key, int z) {
  auto chara = std::make_unique<cChara>();
  chara->m_nKey = key;
  chara->m_nObjKind = 1;
  chara->m_Data.m_cZ = static_cast<uint8_t>(z);
  chara->m_bActive = 1;
  PlaceOnScreen(*chara);
  cChara& ref = *chara;
  g_Charas.push_back(chara.release());  // the character list owns it
  return ref;
}

cItem& ModeTest::AddItem(int key, int z) {
  g_Items.emplace_back();
  cItem& item = g_Items.back();
  item.m_nKey = key;
  item.OwnData().m_cZ = static_cast<uint8_t>(z);
  item.m_bActive = 1;
  PlaceOnScreen(item);
  return item;
}

cShot& ModeTest::AddShot(int key, int z) {
  Mode().m_Shots.emplace_back();
  cShot& shot = Mode().m_Shots.back();
  shot.m_nKey = key;
  // The layer is signed here, unlike the unsigned byte of the other kinds: a z of 200 becomes -56
  // for a shot but stays 200 for a hero.
  shot.m_cLayer = static_cast<int8_t>(z);
  PlaceOnScreen(shot);
  return shot;
}

}  // namespace modetest
