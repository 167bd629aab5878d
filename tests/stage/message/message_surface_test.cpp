// Text messages with the drawing layer open: the size of their surfaces, the pool
// position kept when a refresh changes the size, the surface given back at the end,
// and the opening that shows the text from the tenth frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <iterator>
#include <list>

#include "draw/blit/fill.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "draw/surface/picture_budget.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara_effect/fx_layer.h"
#include "stage/message/message.h"
#include "stage/mode/mode_progress.h"
#include "stage/stage_support.h"

namespace {

using fxtest::FxLayerTest;

class MessageSurface : public FxLayerTest {
 protected:
  void SetUp() override {
    FxLayerTest::SetUp();
    FONTDATA d{};
    std::snprintf(d.szFace, sizeof(d.szFace), "%s", "ＭＳ ゴシック");
    d.nHeight = 16;
    d.nCellW = d.nCellH = 16;
    d.nColor = 241;
    d.nWindow = -1;
    d.nSymbol = -1;
    d.nCacheMode = 1;
    m_fontDef = d;
    DDCreateFonts(&g_Fonts[1], &m_fontDef, 1);
    m_world = std::make_unique<stagetest::StageWorld>();
    m_savedVars = g_Progress.m_Variables;
    g_Progress.m_Variables.assign(1001, 0);
  }
  void TearDown() override {
    m_world.reset();
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Off_MsgDefs.clear();
    g_Fonts[1].Release();
    g_Progress.m_Variables = m_savedVars;
    FxLayerTest::TearDown();
  }
  // A text window on the screen at (100, 100), shown at once, refreshed every frame.
  static void Text(cMessage& m, const char* text, int duration = 1, int countdown = 0, int instant = 1) {
    m.Setup(1, text, 0, 0, 0, 7, 0, 0, 100, 100, 0, 1, duration, countdown, 0, 0, instant, 1, 1, 1, 0, 0, 0, 0);
  }
  int Position(const cMessage& m) const {
    int pos = 0;
    for (auto it = Off_Msg.begin(); it != Off_Msg.end(); ++it, ++pos)
      if (&*it == m.m_pSurface) return pos;
    return -1;
  }

  FONTDATA m_fontDef{};
  std::unique_ptr<stagetest::StageWorld> m_world;
  cSafeVector<int32_t> m_savedVars;
};

TEST_P(MessageSurface, SurfaceFitsTheTextAndTwoDots) {
  cMessage m;
  Text(m, "AB\nC");
  EXPECT_EQ(m.m_nWidth, 34);
  EXPECT_EQ(m.m_nHeight, 34);
  ASSERT_NE(m.m_pSurface, nullptr);
  EXPECT_EQ(m.m_pSurface->nWidth, 34);
  EXPECT_EQ(Off_Msg.size(), 1u);
  EXPECT_EQ(Off_MsgDefs.size(), 1u);
}

TEST_P(MessageSurface, RefreshThatChangesTheSizeKeepsThePoolPosition) {
  std::list<cMessage> messages(3);
  auto it = messages.begin();
  cMessage& first = *it++;
  cMessage& counter = *it++;
  cMessage& last = *it;
  Text(first, "A");
  Text(counter, "#C5");
  Text(last, "XYZ");
  ASSERT_EQ(Position(counter), 1);
  DDSURFACEDATA* firstSurface = first.m_pSurface;
  DDSURFACEDATA* lastSurface = last.m_pSurface;
  EXPECT_EQ(counter.m_Text, "0");
  EXPECT_EQ(counter.m_nWidth, 18);

  g_Progress.m_Variables[5] = 12345;
  EXPECT_EQ(counter.Update(&BackBuffer, 0), 0);
  EXPECT_EQ(counter.m_Text, "12345");
  EXPECT_EQ(counter.m_nWidth, 82);
  EXPECT_EQ(counter.m_pSurface->nWidth, 82);
  EXPECT_EQ(Position(counter), 1);
  EXPECT_EQ(Off_Msg.size(), 3u);
  EXPECT_EQ(first.m_pSurface, firstSurface);
  EXPECT_EQ(last.m_pSurface, lastSurface);
  EXPECT_EQ(Position(last), 2);
}

// The surface is released and its record stays in the pool for the next message.
TEST_P(MessageSurface, EndOfTheCountdownGivesTheSurfaceBack) {
  cMessage m;
  Text(m, "A", 2, 2);
  EXPECT_EQ(Off_Msg.size(), 1u);
  EXPECT_EQ(m.Update(&BackBuffer, 0), 0);
  EXPECT_EQ(m.Update(&BackBuffer, 0), 0);
  EXPECT_EQ(m.Update(&BackBuffer, 0), 1);
  EXPECT_EQ(m.m_pSurface, nullptr);
  ASSERT_EQ(Off_Msg.size(), 1u);
  EXPECT_EQ(Off_MsgDefs.size(), 1u);
  EXPECT_EQ(Off_Msg.front().lpDT, nullptr);
  EXPECT_EQ(Off_Msg.front().lpDDPart, nullptr);
}

// Messages shown one after another, each after the last one ended, keep the pool at the
// most that were shown at once: a new one takes the record of an ended one (of any
// size), wherever it lies in the pool, and draws its own text there.
TEST_P(MessageSurface, ANewMessageTakesTheRecordOfAnEndedOne) {
  std::list<cMessage> shown(3);
  auto it = shown.begin();
  cMessage& first = *it++;
  cMessage& second = *it++;
  cMessage& third = *it;
  Text(first, "A");
  Text(second, "B");
  Text(third, "C");
  DDSURFACEDATA* const record = first.m_pSurface;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    first.RemoveSurface();
    Text(first, round % 2 ? "AB\nCD" : "E");
    ASSERT_EQ(first.m_pSurface, record);
    EXPECT_EQ(Position(first), 0);
    EXPECT_EQ(first.m_pSurface->nWidth, first.m_nWidth);
    EXPECT_EQ(first.m_pSurface->nHeight, first.m_nHeight);
    EXPECT_EQ(Off_Msg.size(), 3u);
    EXPECT_EQ(Off_MsgDefs.size(), 3u);
  }
  // A pool emptied at the stage's end has no records left to take.
  DDReleaseSurfaceList(Off_Msg);
  Off_Msg.clear();
  Off_MsgDefs.clear();
  cMessage after;
  Text(after, "F");
  EXPECT_EQ(Off_Msg.size(), 1u);
  EXPECT_EQ(Position(after), 0);
}

TEST_P(MessageSurface, OpeningShowsTheTextFromTheTenthFrame) {
  cMessage m;
  Text(m, "\x81\xa1\x81\xa1", 0, 0, 0);  // two full-width squares, until the advance key
  ASSERT_EQ(m.m_bOpening, 1);
  auto inked = [&] {
    const std::vector<uint32_t> f = Frame();
    int n = 0;
    for (int y = 100; y < 100 + m.m_nHeight; ++y)
      for (int x = 100; x < 100 + m.m_nWidth; ++x) n += At(f, x, y) != Shown(16);
    return n;
  };
  for (int frame = 1; frame < 10; ++frame) {
    DDFillPal(&BackBuffer, 16);
    m.Update(&BackBuffer, 0);
    EXPECT_EQ(inked(), 0) << frame;
  }
  DDFillPal(&BackBuffer, 16);
  m.Update(&BackBuffer, 0);
  EXPECT_GT(inked(), 0);
}

// A line longer than the largest surface (1,100 and 2,100 half-width characters) makes
// a window cut to that surface, with the text clipped; the game is not closed.
TEST_P(MessageSurface, LineWiderThanTheLargestSurfaceIsCutToIt) {
  int maxW = 0, maxH = 0;
  DDLargestSurface(&maxW, &maxH);
  for (int chars : {1100, 2100}) {
    SCOPED_TRACE(chars);
    testing_support::RecordingMainWindow window;
    cMessage m;
    Text(m, std::string(static_cast<size_t>(chars), 'A').c_str());
    EXPECT_EQ(m.m_nWidth, std::min(chars * 16 + 2, maxW));
    EXPECT_EQ(m.m_nHeight, 18);
    ASSERT_NE(m.m_pSurface, nullptr);
    EXPECT_EQ(m.m_pSurface->nWidth, m.m_nWidth);
    EXPECT_EQ(m.Update(&BackBuffer, 0), 0);
    EXPECT_EQ(window.CountCloses(), 0);
    m.RemoveSurface();
  }
}

// A message's surface counts in the picture budget while it is held; one that would take
// the budget past its limit is not made (a new record, or an ended one's taken again at
// a larger size), and the stage ends with the out-of-memory box, once.
TEST_P(MessageSurface, SurfacesCountInThePictureBudgetAndPastItTheStageEndsWithTheBox) {
  plat::ForceHeadless(1);
  plat::TakeMessageBoxLog();
  const int64_t base = picture_budget::Held();
  {
    cMessage m;
    Text(m, "AB\nC");
    EXPECT_EQ(picture_budget::Held(), base + 34 * 34);
    m.RemoveSurface();
    EXPECT_EQ(picture_budget::Held(), base);
  }
  for (const bool retaken : {false, true}) {
    SCOPED_TRACE(retaken ? "an ended record taken again" : "a new record");
    m_world->m_mode.m_bQuit = 0;
    std::list<cMessage> shown(2);
    Text(shown.front(), "AB\nC");
    if (retaken) shown.front().RemoveSurface();
    picture_budget::SetLimit(picture_budget::Held() + 34 * 34 - 1);
    Text(shown.back(), "AB\nC");
    Text(shown.back(), "AB\nC");  // asked again in the same stage: no second box
    picture_budget::SetLimit(picture_budget::kMaxDots);
    EXPECT_EQ(shown.back().m_pSurface, nullptr);
    EXPECT_TRUE(m_world->m_mode.m_bQuit);
    const auto boxes = plat::TakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "メモリが不足しています！");
    for (cMessage& m : shown) m.RemoveSurface();
  }
  plat::ForceHeadless(-1);
}

INSTANTIATE_TEST_SUITE_P(Backends, MessageSurface, ::testing::ValuesIn(fxtest::Backends()), fxtest::BackendName);

}  // namespace
