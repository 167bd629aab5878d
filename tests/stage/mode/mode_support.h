// A stage-play mode on a small stage for the state and drawing tests: the game object,
// the progress record and the settings saved and restored around each test, a
// surface loader that loads nothing (and can be told to fail), the fades back at
// their start, and a recorder of the stand-in drawing calls.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The game object's header and the settings record's each name a game-kind enum of
// their own; the tests use the game object's under another name.
#define eGameKind eShellGameKind
#include "shell/game.h"
#undef eGameKind

#include "data/project/system_data.h"
#include "draw/fade/fade.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "shell/globals/bitmap_table.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/mode_progress.h"
#include "stage/stage_support.h"

namespace modetest {

// What the fake loader was asked for.
struct LoaderLog {
  std::vector<int> counts;
  bool fail = false;
};
LoaderLog& Loads();

class ModeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  cModeStage& Mode() { return m_world->m_mode; }
  // Runs frames until the state is `state`; the frame number it was reached in (1
  // for the first frame), or -1 after `limit` frames.
  int RunUntil(int state, int limit = 1000);
  // The recorded calls of one kind of object, as keys in drawing order.
  std::vector<int> Keys(int op) const;
  std::vector<int> Ops() const;

  // An object of each kind placed on screen, with its layer byte.
  cHero& AddHero(int key, int z);
  cChara& AddChara(int key, int z);
  cItem& AddItem(int key, int z);
  cShot& AddShot(int key, int z);
  void PlaceOnScreen(cStageObj& obj);

  std::unique_ptr<stagetest::StageWorld> m_world;
  std::vector<DRAWNOTE> m_notes;
  std::vector<std::unique_ptr<cCharaBase>> m_owned;

 private:
  cSystemData m_savedSystem;
  int m_savedFreeStart = 0, m_savedEditStart = 0;
  int m_savedFps = 60, m_savedFade = 10, m_savedMode = 0, m_savedNext = 0, m_savedPrev = 0, m_savedType = 0,
      m_savedKind = 0, m_savedRanking = 0;
};

}  // namespace modetest
