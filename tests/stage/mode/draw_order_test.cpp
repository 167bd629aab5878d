// The stage picture's order of layers and objects, the layer filter, the pause screen
// that hides the stage, the captions, and the ends of death displays.
#include "stage/mode/mode_support.h"

namespace modetest {
namespace {

struct OrderCase {
  const char* name;
  int layered;
  std::vector<int> objects;  // the keys in drawing order
};

TEST_F(ModeTest, ObjectsAreDrawnByLayerOrInOnePass) {
  const OrderCase cases[] = {
      // One pass: the hero, then items, characters, shots, whatever their layer.
      {"layers off", 0, {1, 20, 21, 30, 31, 40, 41}},
      // By layer; a layer byte past 7 is drawn in layer 7, one below 0 in layer 0.
      {"layers on", 1, {21, 41, 30, 40, 1, 20, 31}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    g_PlayStage.m_bObjectLayers = c.layered;
    AddHero(1, 3);
    AddItem(20, 3);
    AddItem(21, 0);
    AddChara(30, 1);
    AddChara(31, 8);
    AddShot(40, 2);
    AddShot(41, -1);
    Mode().DrawStage(1, 0, 1, 1);
    std::vector<int> drawn;
    for (const DRAWNOTE& n : m_notes)
      if (n.nOp == DRAWOP_HERO || n.nOp == DRAWOP_ITEM || n.nOp == DRAWOP_CHARA || n.nOp == DRAWOP_SHOT)
        drawn.push_back(n.nKey);
    EXPECT_EQ(drawn, c.objects);
  }
}

// Characters and items whose appearance conditions fail are not on the stage: they
// are neither drawn nor animated, even in view.
TEST_F(ModeTest, InactiveObjectsAreNotDrawn) {
  AddHero(1, 0);
  AddItem(20, 0);
  AddItem(21, 0).m_bActive = 0;
  AddChara(30, 0);
  cChara& hidden = AddChara(31, 0);
  hidden.m_bActive = 0;
  hidden.m_bActNow = 1;
  Mode().DrawStage(1, 0, 1, 1);
  EXPECT_EQ(Keys(DRAWOP_ITEM), std::vector<int>{20});
  EXPECT_EQ(Keys(DRAWOP_CHARA), std::vector<int>{30});
  EXPECT_TRUE(Keys(DRAWOP_CHARA_HIDDEN).empty());
}

TEST_F(ModeTest, LayersOfTheStagePictureInOrder) {
  AddHero(1, 0);
  Mode().DrawStage(1, 0, 1, 1);
  const std::vector<int> expected = {DRAWOP_BACK_LAYERS,   DRAWOP_BACK_PICTURES,  DRAWOP_BACK_BLOCKS,
                                     DRAWOP_HERO,          DRAWOP_FRONT_BLOCKS,   DRAWOP_FRONT_LAYERS,
                                     DRAWOP_COND_AREAS,    DRAWOP_FOLLOW_PICTURE, DRAWOP_FRONT_PICTURES,
                                     DRAWOP_SCREEN_EFFECT, DRAWOP_STATUS,         DRAWOP_TIME_LIMIT,
                                     DRAWOP_SCREEN_COLOR};
  EXPECT_EQ(Ops(), expected);
}

TEST_F(ModeTest, PauseMayHideTheStage) {
  struct Case {
    int playing, hide, state;
    bool hidden;
  } cases[] = {{0, 1, STAGE_PAUSE, true}, {1, 1, STAGE_PAUSE, false}, {0, 0, STAGE_PAUSE, false},
               {0, 1, STAGE_RESULT, false}};
  AddHero(1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.playing << c.hide << c.state);
    m_notes.clear();
    g_SystemData.m_bPauseBackOnly = c.hide;
    Mode().m_nState = c.state;
    Mode().DrawStage(c.playing, 1, 0, 0);
    if (c.hidden) {
      EXPECT_EQ(Ops(), (std::vector<int>{DRAWOP_BACK_LAYERS, DRAWOP_FRONT_LAYERS, DRAWOP_SCREEN_COLOR}));
    } else {
      EXPECT_EQ(Keys(DRAWOP_HERO), std::vector<int>{1});
    }
  }
}

TEST_F(ModeTest, CaptionsOfTheStartFlags) {
  struct Case {
    int freeStart, editStart, caption;
    bool shown;
  } cases[] = {{1, 0, 1, true}, {1, 1, 1, true}, {0, 1, 1, true}, {0, 0, 1, false}, {1, 1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.freeStart << c.editStart << c.caption);
    m_notes.clear();
    g_bFreeStageStart = c.freeStart;
    g_bEditToolStart = c.editStart;
    Mode().DrawStage(1, 0, 1, c.caption);
    EXPECT_EQ(Keys(DRAWOP_CAPTION).size(), c.shown ? 1u : 0u);
  }
  // Text 27 has 9 characters, text 26 has 14.
  EXPECT_EQ(CaptionX(g_SystemData.m_Texts.At(27).c_str()), 248);
  EXPECT_EQ(CaptionX(g_SystemData.m_Texts.At(26).c_str()), 208);
}

struct DeathCase {
  const char* name;
  int gameType, gameKind, retryMenu, lives;
  int stateAfter, livesAfter;
};

TEST_F(ModeTest, TheEndOfTheHerosDeathDecidesTheNextState) {
  const DeathCase cases[] = {
      {"story game with the retry menu", GAMETYPE_CONTINUE, GAMEKIND_STORY, 1, 3, STAGE_RETRY, 2},
      {"story game without the retry menu", GAMETYPE_CONTINUE, GAMEKIND_STORY, 0, 3, STAGE_READY, 2},
      {"challenge", GAMETYPE_CHALLENGE, GAMEKIND_CHALLENGE, 1, 3, STAGE_READY, 2},
      {"unlimited lives", GAMETYPE_CHALLENGE, GAMEKIND_CHALLENGE, 1, kUnlimitedLives, STAGE_READY, kUnlimitedLives},
      {"the last life", GAMETYPE_CONTINUE, GAMEKIND_STORY, 1, 0, STAGE_GAMEOVER, 0},
      {"replay playback", GAMETYPE_REPLAY, GAMEKIND_REPLAY, 1, 3, STAGE_READY, -1},
  };
  for (const DeathCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    g_Game.m_nGameType = c.gameType;
    g_Game.m_nGameKind = c.gameKind;
    g_SystemData.m_bRetryMenu = c.retryMenu;
    g_Progress.m_nLives = c.lives;
    cHero& hero = AddHero(1, 0);
    hero.m_bRemoved = 1;
    Mode().m_nState = STAGE_PLAY;
    Mode().m_nSubState = 4;
    // Still frames do not count.
    for (int frame = 0; frame < 100; ++frame) Mode().DrawStage(0, 1, 0, 1);
    // One second of playing frames shows the death display; the next frame ends it.
    for (int frame = 0; frame < 60; ++frame) Mode().DrawStage(1, 0, 1, 1);
    EXPECT_EQ(Mode().m_nState, STAGE_PLAY);
    Mode().DrawStage(1, 0, 1, 1);
    EXPECT_EQ(Mode().m_nState, c.stateAfter);
    if (c.stateAfter == STAGE_RETRY) {
      EXPECT_EQ(Mode().m_nSubState, 0);
    }
    if (c.livesAfter >= 0) {
      EXPECT_EQ(g_Progress.m_nLives, c.livesAfter);
    }
    // Ready sets the attempt up again with a new hero.  Otherwise the end is reported
    // once: a hero that stays dying takes no further life.
    if (c.stateAfter == STAGE_READY) continue;
    const int state = Mode().m_nState, lives = g_Progress.m_nLives;
    Mode().m_nState = STAGE_PAUSE;
    for (int frame = 0; frame < 200; ++frame) Mode().DrawStage(1, 0, 1, 1);
    EXPECT_EQ(Mode().m_nState, STAGE_PAUSE) << "after " << state;
    EXPECT_EQ(g_Progress.m_nLives, lives);
    EXPECT_EQ(Keys(DRAWOP_HERO).size(), 0u) << "a dying hero shows only its death display";
  }
}

// A hero whose layer byte is past the last layer is still drawn, so its death display
// ends and the attempt goes on.  The display may end in an early layer and set the
// attempt up again: the later layers then draw the items of the new attempt (none), not
// those the frame began with.
TEST_F(ModeTest, TheEndOfTheHerosDeathInItsLayer) {
  const struct {
    int heroZ;
    std::vector<int> itemsLastFrame;  // drawn in the frame the attempt is set up again
  } cases[] = {{9, {20}}, {0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heroZ);
    TearDown();
    SetUp();
    g_PlayStage.m_bObjectLayers = 1;
    g_Game.m_nGameType = GAMETYPE_CHALLENGE;
    g_Game.m_nGameKind = GAMEKIND_CHALLENGE;
    g_Progress.m_nLives = 3;
    cHero& hero = AddHero(1, c.heroZ);
    AddItem(20, 6);
    Mode().DrawStage(1, 0, 1, 1);
    EXPECT_EQ(Keys(DRAWOP_HERO), std::vector<int>{1});
    EXPECT_EQ(Keys(DRAWOP_ITEM), std::vector<int>{20});
    hero.m_bRemoved = 1;
    Mode().m_nState = STAGE_PLAY;
    for (int frame = 0; frame < 60; ++frame) Mode().DrawStage(1, 0, 1, 1);
    m_notes.clear();
    Mode().DrawStage(1, 0, 1, 1);
    EXPECT_EQ(Mode().m_nState, STAGE_READY);
    EXPECT_EQ(g_Progress.m_nLives, 2);
    EXPECT_EQ(Keys(DRAWOP_ITEM), c.itemsLastFrame);
  }
}

TEST_F(ModeTest, CharactersByTheirState) {
  struct Case {
    const char* name;
    int dying, onScreen, acting, transparent;
    int op;  // the one drawing call, -1 none
    int result;
  } cases[] = {
      {"dying", 1, 1, 0, 0, DRAWOP_CHARA_DEATH, 1},
      {"off screen, acting", 0, 0, 1, 0, DRAWOP_CHARA_HIDDEN, 0},
      {"off screen, not acting", 0, 0, 0, 0, -1, 0},
      {"transparent", 0, 1, 0, 1, DRAWOP_CHARA_HIDDEN, 0},
      {"plain", 0, 1, 1, 0, DRAWOP_CHARA, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_notes.clear();
    cChara& chara = AddChara(static_cast<int>(m_owned.size()) + 50, 0);
    chara.m_bRemoved = c.dying;
    chara.m_bActNow = c.acting;
    chara.m_Data.m_cTransparent = static_cast<uint8_t>(c.transparent);
    if (!c.onScreen) {
      chara.m_dX += 2000;
      chara.m_dRight += 2000;
    }
    EXPECT_EQ(Mode().DrawChara(chara, 1), c.result);
    if (c.op < 0) {
      EXPECT_TRUE(m_notes.empty());
    } else {
      EXPECT_EQ(Ops(), std::vector<int>{c.op});
    }
  }
}

}  // namespace
}  // namespace modetest
