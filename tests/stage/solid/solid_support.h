// Solid-character fixtures: plain characters on a small empty stage, some of them
// block characters, all in the character list.
#pragma once
#include <memory>
#include <vector>

#include "stage/chara/stage_lists.h"
#include "stage/stage_support.h"
#include "stage/solid/solid_list.h"

namespace solidtest {

using stagetest::CharaSpec;
using stagetest::Dot;
using stagetest::PlainChara;
using stagetest::StageWorld;

class SolidWorld {
 public:
  SolidWorld() : world({20, 12}) {}
  ~SolidWorld() {
    g_Charas.clear();
    solid::NoteCharasCleared();
  }

  // A character in the character list with its box's top-left corner at (x, y); the
  // saved box is where it stands now.
  PlainChara& Add(double x, double y, int w, int h, bool bSolid, int moveType = MOVETYPE_WALK) {
    CharaSpec spec;
    spec.width = w;
    spec.height = h;
    spec.moveType = moveType;
    charas.push_back(std::make_unique<PlainChara>(spec, ++keys));
    PlainChara& c = *charas.back();
    c.m_Data.m_cBlockChara = bSolid ? 1 : 0;
    c.m_bActive = 1;
    c.Place(x, y);
    c.SavePos();
    g_Charas.push_back(&c);
    return c;
  }
  PlainChara& Solid(double x, double y, int w = 64, int h = 32) { return Add(x, y, w, h, true); }
  PlainChara& Walker(double x, double y, int w = 32, int h = 32) { return Add(x, y, w, h, false); }

  StageWorld world;
  std::vector<std::unique_ptr<PlainChara>> charas;
  int keys = 0;
};

}  // namespace solidtest
