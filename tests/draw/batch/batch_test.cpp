// The fill and draw queues: queued drawing gives the picture unqueued drawing gives, runs
// are formed and ordered as the sort table says, and the queues' corner cases.
#include <gtest/gtest.h>

#include <string>

#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/helpers/frame.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "draw/draw_support.h"
#include "foundation/log.h"
#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/hooks.h"

namespace draw_test {
namespace {

// The sheets use separate palette ranges, A 20 to 49, B 60 to 89 and C 100 to 129, so a pixel
// tells which sheet it came from. The pixels of index 0 are the holes of a keyed blit.
int SheetA(int x, int y) { return (x + 2 * y) % 7 == 0 ? 0 : 20 + (x + y) % 30; }
int SheetB(int x, int y) { return (x + 3 * y) % 11 == 0 ? 0 : 60 + (x * 3 + y) % 30; }
int SheetC(int x, int y) { return (x % 9 == 0) ? 0 : 100 + (x + y * 5) % 30; }

class Batch : public DrawTest {
 protected:
  // The sheets must be on disk before the bitmaps are loaded, and the log must be open before a
  // test makes a call fail and reads the report.
  void SetUp() override {
    DrawTest::SetUp();
    Write("bmp\\a.bmp", Bmp8(64, 32, SheetA));
    Write("bmp\\b.bmp", Bmp8(64, 32, SheetB));
    Write("bmp\\c.bmp", Bmp8(64, 32, SheetC));
    testing_support::WriteFileBytes(m_dir.path() + "/Report_Game.txt", "");
    ASSERT_EQ(1, OpenLog("Report_Game.txt"));
    // A definition's position is its table index, which is why the palette comes first and the
    // sheets load as 1, 2 and 3.
    Open({Def("bmp\\plt\\Palette.bmp", 0, 1), Def("bmp\\a.bmp", 1), Def("bmp\\b.bmp", 1), Def("bmp\\c.bmp", 1)});
    const int load[] = {1, 2, 3};
    ASSERT_TRUE(DDLoadBitmaps(m_table.data(), load, 3));
    A = &m_table[1];
    B = &m_table[2];
    C = &m_table[3];
    // Index 3 lies in no sheet's range, so finding it later means that nothing was drawn there.
    DDFillPal(&BackBuffer, 3);
  }
  // The colour as this configuration displays it, including the rounding at 16 bits.
  uint32_t Pal(int n) { return Shown(GetParam(), PaletteArgb(n)); }
  // Runs drawn so far: each run makes one index buffer.
  uint64_t Runs() const { return plat::gfx::DrawCountsOf(lpDevice).indexBuffers; }

  // These point into m_table, which Open sizes once, so they hold for the whole test.
  DDSURFACEDATA *A = nullptr, *B = nullptr, *C = nullptr;
};

// Runs and failing device calls need a Direct3D device, so these tests are instantiated for those
// configurations only.
class BatchD3D : public Batch {};

// Fills and blits that never overlap, drawn with or without the queues.
void Scene(DDSURFACEDATA* A, DDSURFACEDATA* B, int queue) {
  DDFillPal(&BackBuffer, 3);
  if (queue) DDBeginFill();
  DDFillRectPal(&BackBuffer, 0, 0, 40, 40, 20);
  // This fill and the next cross the edges of the 640 by 480 screen, so clipping is compared too.
  DDFillRectPal(&BackBuffer, -5, 50, 20, 10, 21);
  DDFillRectPal(&BackBuffer, 600, 440, 60, 60, 22);
  if (lpDTCon) DDFillRectRGB(&BackBuffer, 50, 0, 40, 40, 0x80FF0000);
  DDFillRectPal(&BackBuffer, 100, 50, 30, 5, 23);
  if (queue) DDEndFill();
  if (queue) {
    // The table order, B then A, differs from the order of issue. Sorting therefore really
    // reorders the blits, which must not show because none overlap.
    DDBeginBatch(queue == 2);
    DDBatchTexture(B);
    DDBatchTexture(A);
  }
  DDBlt(&BackBuffer, 100, 0, 32, 32, A, 0, 0, 1);
  DDBlt(&BackBuffer, 140, 0, 32, 32, B, 8, 0, 1);
  DDBlt(&BackBuffer, 180, 0, 32, 32, A, 32, 0, 0);
  DDBlt(&BackBuffer, 220, 0, 32, 32, B, 0, 0, 0);
  DDBlt(&BackBuffer, -10, 100, 32, 32, A, 0, 0, 1);
  DDBlt(&BackBuffer, 630, 470, 32, 32, B, 0, 0, 1);
  DDStretchBlt(&BackBuffer, 0, 200, 64, 64, A, 0, 0, 32, 32, 1);
  // The negative source width reads leftward from x 32, giving a mirrored copy.
  DDStretchBlt(&BackBuffer, 100, 200, 32, 32, A, 32, 0, -32, 32, 1);
  DDBltColor(&BackBuffer, 200, 200, 32, 32, B, 0, 0, 1, DDCOLORSTATE{static_cast<int32_t>(0xFF00FF00), 4});
  DDBlt(&BackBuffer, 300, 200, 32, 32, A, 16, 0, 1);
  if (queue) DDEndBatch();
}

TEST_P(Batch, QueuedDrawingGivesTheSamePicture) {
  Scene(A, B, 0);
  const auto direct = Frame();
  // Guards against two empty frames passing as equal.
  ASSERT_EQ(At(direct, 0, 0), Pal(20));
  for (int queue : {1, 2}) {
    Scene(A, B, queue);
    const auto queued = Frame();
    int differ = 0;
    // Counting gives one failure for a frame instead of one for each differing pixel.
    for (size_t i = 0; i < direct.size(); ++i) differ += direct[i] != queued[i];
    EXPECT_EQ(differ, 0) << (queue == 2 ? "sorted" : "unsorted");
  }
}

// Both blits cover the same place and only A is entered in the sort table. Sheets not entered draw
// first, so A ends on top although B was issued later.
TEST_P(Batch, QueuedBlitsWaitForTheEndOfTheBatch) {
  DDBeginBatch(1);
  DDBatchTexture(A);
  DDBlt(&BackBuffer, 10, 10, 32, 32, A, 1, 0, 0);
  DDBlt(&BackBuffer, 10, 10, 32, 32, B, 1, 0, 0);
  // Captured with the batch still open, so under Direct3D it must show only the background.
  const auto during = Frame();
  EXPECT_EQ(DDEndBatch(), 1);
  if (!lpDTCon) {
    EXPECT_EQ(At(during, 10, 10), Pal(SheetB(1, 0))) << "DirectDraw draws at once, in issue order";
    return;
  }
  const auto after = Frame();
  EXPECT_EQ(At(during, 10, 10), Pal(3));
  EXPECT_EQ(At(after, 10, 10), Pal(SheetA(1, 0))) << "the entered sheet draws last";
}

// Each sheet's cell 1 drawn at x; the blits that overlap show which came last.
TEST_P(BatchD3D, RunsAndTheirOrder) {
  struct Case {
    const char* name;
    int sort;
    bool withC;
    uint64_t runs;
    int topAB;  // 'A' or 'B': which sheet shows where A1 and B1 overlap
    int topAC;  // which shows where A2 and C1 overlap (0: no C)
  };
  // Unsorted, only neighbours on the same sheet share a run, so A, B, A makes 3 and a C after them
  // 4. Sorted, the two A blits meet in one run, leaving 2, or 3 with C.
  const Case cases[] = {
      {"A, B, A unsorted", 0, false, 3, 'B', 0},
      {"B entered before A", 1, false, 2, 'A', 0},
      {"unentered C last draws first", 1, true, 3, 'A', 'A'},
      {"unsorted with C", 0, true, 4, 'B', 'C'},
  };
  for (const Case& c : cases) {
    DDFillPal(&BackBuffer, 3);
    const uint64_t before = Runs();
    DDBeginBatch(c.sort);
    DDBatchTexture(B);
    DDBatchTexture(A);
    // Entering B again must not move it behind A: the sorted cases still expect A on top.
    DDBatchTexture(B);
    DDBlt(&BackBuffer, 0, 0, 32, 32, A, 1, 0, 0);    // A1
    DDBlt(&BackBuffer, 16, 0, 32, 32, B, 1, 0, 0);   // B1 over A1's right half
    DDBlt(&BackBuffer, 100, 0, 32, 32, A, 1, 0, 0);  // A2
    if (c.withC) DDBlt(&BackBuffer, 116, 0, 32, 32, C, 1, 0, 0);
    EXPECT_EQ(DDEndBatch(), 1);
    EXPECT_EQ(Runs() - before, c.runs) << c.name;
    const auto f = Frame();
    // Screen x 20 is 20 columns into A1 but only 4 into B1, which starts at 16. Both read their
    // sheet from column 1, hence columns 21 and 5.
    EXPECT_EQ(At(f, 20, 5), c.topAB == 'A' ? Pal(SheetA(1 + 20, 5)) : Pal(SheetB(1 + 4, 5))) << c.name;
    if (c.topAC) {
      EXPECT_EQ(At(f, 120, 5), c.topAC == 'A' ? Pal(SheetA(1 + 20, 5)) : Pal(SheetC(1 + 4, 5))) << c.name;
    }
    EXPECT_EQ(At(f, 0, 5), Pal(SheetA(1, 5))) << c.name;
  }
}

TEST_P(BatchD3D, FillRunsAndEmptyQueues) {
  uint64_t before = Runs();
  const uint64_t draws = plat::gfx::DrawCountsOf(lpDevice).indexedDraws;
  DDBeginFill();
  DDFillRectPal(&BackBuffer, 0, 0, 10, 10, 30);
  DDFillRectPal(&BackBuffer, 20, 0, 10, 10, 31);
  DDEndFill();
  EXPECT_EQ(Runs() - before, 1u) << "two fills of one surface share a run";
  // Sharing a run saves buffers, not draws: each rectangle still has its own indexed draw.
  EXPECT_EQ(plat::gfx::DrawCountsOf(lpDevice).indexedDraws - draws, 2u);
  before = Runs();
  // No queue is open here, so the frame and the text have to batch their own pieces.
  DDDrawFrame(&BackBuffer, 100, 100, 40, 40, 2, 33);
  EXPECT_EQ(DDTextOutBmp(&BackBuffer, 300, 0, 8, 16, A, "\x01\x02\x03"), 1);
  EXPECT_EQ(Runs() - before, 2u) << "a frame's four fills and a text's glyphs each go out as one run";

  before = Runs();
  DDBeginBatch(1);
  EXPECT_EQ(DDEndBatch(), 1);
  DDBeginFill();
  DDEndFill();
  EXPECT_EQ(Runs(), before);
  // Direct drawing makes no index buffer, so it is measured by the plain draw count.
  const uint64_t direct = plat::gfx::DrawCountsOf(lpDevice).draws;
  DDBlt(&BackBuffer, 40, 0, 32, 32, A, 0, 0, 0);
  DDFillRectPal(&BackBuffer, 80, 0, 10, 10, 32);
  EXPECT_EQ(plat::gfx::DrawCountsOf(lpDevice).draws - direct, 2u) << "closed queues draw at once";

  const auto f = Frame();
  EXPECT_EQ(At(f, 5, 5), Pal(30));
  EXPECT_EQ(At(f, 25, 5), Pal(31));
  EXPECT_EQ(At(f, 85, 5), Pal(32));
  EXPECT_EQ(At(f, 100, 139), Pal(33));
  // The second character, code 2, starts at x 308 and takes the sheet cell at 2 * 8, so its column
  // 1 is sheet column 17.
  EXPECT_EQ(At(f, 8 + 300 + 1, 1), Pal(SheetA(8 * 2 + 1, 1)));
}

// Opening an open queue starts it afresh. Releasing a surface must remove entries that use it as
// source or target, or closing the queue would reach a surface that is gone.
TEST_P(BatchD3D, ReopeningDiscardsAndReleasingDrops) {
  DDSURFACEDATA* E = &m_table[10];
  ASSERT_TRUE(DDCreateSurface(E, 64, 32, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  // No queue is open yet, so E is filled at once.
  DDFillRectPal(E, 0, 0, 64, 32, 40);
  DDBeginBatch(0);
  DDBlt(&BackBuffer, 0, 0, 32, 32, A, 1, 0, 0);
  DDBeginBatch(1);
  DDBatchTexture(E);
  DDBlt(&BackBuffer, 40, 0, 32, 32, A, 1, 0, 0);
  DDBlt(&BackBuffer, 80, 0, 32, 32, E, 0, 0, 0);
  DDBlt(E, 0, 0, 32, 32, A, 1, 0, 0);
  DDBeginFill();
  DDFillRectPal(&BackBuffer, 0, 100, 10, 10, 30);
  DDBeginFill();
  DDFillRectPal(&BackBuffer, 20, 100, 10, 10, 31);
  DDFillRectPal(E, 0, 0, 10, 10, 31);
  // E is now the source of one queued blit and the target of another and of a fill, and both
  // queues are still open.
  DDReleaseSurfaceData(E);
  DDEndFill();
  EXPECT_EQ(DDEndBatch(), 1);
  const auto f = Frame();
  EXPECT_EQ(At(f, 0, 5), Pal(3)) << "discarded when the batch was opened again";
  EXPECT_EQ(At(f, 40, 5), Pal(SheetA(1, 5)));
  EXPECT_EQ(At(f, 80, 5), Pal(3)) << "the released surface's blits were dropped";
  EXPECT_EQ(At(f, 5, 105), Pal(3));
  EXPECT_EQ(At(f, 25, 105), Pal(31));
}

// Runs that cannot be drawn: a failed creation or target drops the run's first entry
// and goes on with the rest; a failed lock drops the whole run.
TEST_P(BatchD3D, RunsThatCannotBeDrawn) {
  struct Case {
    const char* call;
    bool wholeRun;
  };
  const Case cases[] = {{"CreateVertexBuffer", false}, {"CreateIndexBuffer", false}, {"SetRenderTarget", false},
                        {"VertexBuffer::Lock", true}, {"IndexBuffer::Lock", true}};
  for (const Case& c : cases) {
    DDFillPal(&BackBuffer, 3);
    DDBeginBatch(0);
    // The three A blits form one run and the B blit a second, so the checks can tell a lost entry
    // from a lost run.
    for (int i = 0; i < 3; ++i) DDBlt(&BackBuffer, 40 * i, 0, 32, 32, A, 0, 0, 0);
    DDBlt(&BackBuffer, 200, 0, 32, 32, B, 0, 0, 0);
    // Set only after the background is filled and the blits are queued, so the failure falls on
    // the calls made when the batch ends. Only one call fails, so later entries can succeed.
    plat::gfx::FailNext(c.call, E_FAIL);
    DDEndBatch();
    const auto f = Frame();
    EXPECT_EQ(At(f, 1, 5), Pal(3)) << c.call;
    EXPECT_EQ(At(f, 41, 5), c.wholeRun ? Pal(3) : Pal(SheetA(1, 5))) << c.call;
    EXPECT_EQ(At(f, 81, 5), c.wholeRun ? Pal(3) : Pal(SheetA(1, 5))) << c.call;
    EXPECT_EQ(At(f, 201, 5), Pal(SheetB(1, 5))) << c.call;
  }
  EXPECT_NE(testing_support::ReadFileBytes(m_dir.path() + "/Report_Game.txt").find("CreateVertexBuffer Err\r\n"),
            std::string::npos);
}

TEST_P(BatchD3D, LongRunsAreSplitForSixteenBitIndices) {
  // A quad takes 4 vertices, so 16384 quads use all 65536 values of a 16-bit index. Three more
  // force a second run.
  const int n = 16384 + 3;
  const uint64_t before = Runs();
  DDBeginBatch(0);
  for (int i = 0; i < n; ++i) DDBlt(&BackBuffer, i % 640, i / 640, 1, 1, A, 1, 0, 0);
  DDEndBatch();
  EXPECT_EQ(Runs() - before, 2u);
  const auto f = Frame();
  // The last blit, number 16386, lands at (386, 25), and the pixel after it must still be
  // background.
  EXPECT_EQ(At(f, (n - 1) % 640, (n - 1) / 640), Pal(SheetA(1, 0)));
  EXPECT_EQ(At(f, n % 640, n / 640), Pal(3));
}

std::vector<Config> D3DConfigs() {
  std::vector<Config> out;
  for (const Config& c : AllConfigs())
    if (c.bUseD3D) out.push_back(c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Configs, Batch, ::testing::ValuesIn(AllConfigs()), ConfigName);
// Tests belong to the suite they name, so this does not repeat the Batch tests although BatchD3D
// derives from it.
INSTANTIATE_TEST_SUITE_P(Configs, BatchD3D, ::testing::ValuesIn(D3DConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
