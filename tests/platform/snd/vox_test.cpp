// The Ogg music channel: opening, playing once or in loops, stopping and freeing.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/snd/ogg.h"
#include "platform/snd/snd_support.h"
#include "platform/snd/vox.h"
#include "support/test_support.h"

using namespace snd_support;
using plat::snd::cVox;

namespace {
constexpr int kToneFrames = 4410;  // 0.1 s at 44.1 kHz

// Every test gets fresh tune files under a relative bgm directory, and the mixer stays off the
// device, so only the test's own Pull calls advance a tune and frame counts can be checked.
class VoxTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("bgm");
    WriteFile("bgm/tone.ogg", Ogg(44100, 2, kToneFrames));
    // Half the frames at half the rate: 2205 / 22050 is 0.1 s too, so both tunes fill the same
    // stretch of the mix.
    WriteFile("bgm/mono22.ogg", Ogg(22050, 1, kToneFrames / 2));
    WriteFile("bgm/bad.ogg", "OggS but not really an Ogg Vorbis stream");
    std::string cut = Ogg(44100, 1, kToneFrames);
    WriteFile("bgm/cut.ogg", cut.substr(0, cut.size() / 2));
  }
  testing_support::ScopedTempDir dir;
  NoDevice noDevice;
};
}  // namespace

TEST_F(VoxTest, OpensOggFilesOfTheGameAndRefusesOthers) {
  cVox vox;
  std::string why;
  EXPECT_TRUE(vox.Open("BGM\\Tone.OGG", why)) << why << " (letter case and separators as the data writes them)";
  EXPECT_TRUE(vox.Open("bgm\\mono22.ogg", why)) << why;
  for (const char* path : {"bgm\\missing.ogg", "bgm\\bad.ogg", "bgm", ""}) {
    // Cleared each time, or a reason left by the previous path would satisfy the check below.
    why.clear();
    EXPECT_FALSE(vox.Open(path, why)) << path;
    EXPECT_FALSE(why.empty()) << path;
  }
  // The failed opens above have also dropped mono22.ogg, which had opened before them.
  vox.Play();  // nothing open: nothing plays
  EXPECT_FALSE(vox.IsPlaying());
}

TEST_F(VoxTest, PlaysOnceOrLoopsAtItsEndWithoutAGap) {
  struct {
    const char* file;
    int loop;
    // One more than loop, which counts the repeats after the first pass: loop 2 gives 3 plays.
    int plays;  // 0: endless
  } cases[] = {{"bgm\\tone.ogg", 0, 1}, {"bgm\\tone.ogg", 2, 3}, {"bgm\\mono22.ogg", 0, 1},
               {"bgm\\tone.ogg", plat::snd::kVoxLoopEndless, 0}};
  for (const auto& c : cases) {
    cVox vox;
    std::string why;
    ASSERT_TRUE(vox.Open(c.file, why)) << why;
    vox.SetLoop(c.loop);
    vox.Play();
    // Eight tone lengths outlast the longest finite case, 3 * 4410 = 13230 frames, so a finite
    // tune must have ended and an endless one must fill the whole pull.
    const auto mix = Pull(kToneFrames * 8);
    if (c.plays == 0) {
      EXPECT_TRUE(vox.IsPlaying());
      EXPECT_EQ(Length(mix), mix.size() / 2) << c.file;
    } else {
      EXPECT_FALSE(vox.IsPlaying());
      EXPECT_NEAR(static_cast<double>(Length(mix)), kToneFrames * c.plays, 40) << c.file << " " << c.loop;
    }
    // No gap at a loop point: the tone is loud around every pass boundary.
    for (int pass = 1; pass < (c.plays ? c.plays : 8); ++pass)
      EXPECT_GT(Peak(mix, 0, pass * kToneFrames - 20, pass * kToneFrames + 20), 3000) << c.file << " pass " << pass;
    // The right side is checked as well, so the mono file has to reach both sides.
    EXPECT_GT(Peak(mix, 1), 10000);
  }
}

TEST_F(VoxTest, StopLeavesNoTailAndPlayStartsAgainFromTheTop) {
  cVox vox;
  std::string why;
  ASSERT_TRUE(vox.Open("bgm\\tone.ogg", why));
  vox.Play();
  Pull(1000);
  vox.Stop();
  EXPECT_EQ(Length(Pull(1000)), 0u);
  vox.Play();
  // A tune resumed after the 1000 frames already pulled would give only about 3410; a full 4410
  // shows the restart.
  EXPECT_NEAR(static_cast<double>(Length(Pull(kToneFrames * 2))), kToneFrames, 40);
  vox.Play();
  vox.Close();
  EXPECT_FALSE(vox.IsPlaying());
  EXPECT_EQ(Length(Pull(100)), 0u);
}

TEST_F(VoxTest, ACutFileIsRefusedOrPlaysWhatIsThere) {
  cVox vox;
  std::string why;
  if (!vox.Open("bgm\\cut.ogg", why)) {
    EXPECT_FALSE(why.empty());
    return;
  }
  vox.Play();
  const auto mix = Pull(kToneFrames * 2);
  EXPECT_FALSE(vox.IsPlaying());
  // The missing half may shorten the tune but must not be made up by repeated or extra frames.
  EXPECT_LE(Length(mix), static_cast<size_t>(kToneFrames));
}

// The first pages of an Ogg file: its header packets without any audio.
std::string HeaderPages(const std::string& ogg, int pages) {
  size_t at = 0;
  for (int p = 0; p < pages && at + 27 <= ogg.size(); ++p) {
    // An Ogg page has 27 fixed header bytes, the last being the number of segments; that many size
    // bytes follow, and their sum is the body's length. A single 30-byte packet makes a page of 27
    // + 1 + 30 = 58 bytes.
    const size_t segments = static_cast<uint8_t>(ogg[at + 26]);
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += static_cast<uint8_t>(ogg[at + 27 + i]);
    at += 27 + segments + body;
  }
  return ogg.substr(0, at);
}

TEST_F(VoxTest, ALoopOfAFileWithoutFramesEndsTheTune) {
  // With 0 frames the encoder is told of the end at once, so the stream is complete but holds no
  // audio.
  WriteFile("bgm/silent.ogg", Ogg(44100, 2, 0));
  WriteFile("bgm/headers.ogg", HeaderPages(Ogg(44100, 2, kToneFrames), 2));
  int opened = 0;
  for (const char* file : {"bgm\\silent.ogg", "bgm\\headers.ogg"}) {
    for (int loop : {plat::snd::kVoxLoopEndless, plat::snd::kVoxLoopEndless - 1}) {
      SCOPED_TRACE(std::string(file) + " loop " + std::to_string(loop));
      cVox vox;
      std::string why;
      if (!vox.Open(file, why)) continue;  // refused: nothing to play
      ++opened;
      vox.SetLoop(loop);
      vox.Play();
      // The mix ends the tune in its first pull instead of decoding it again for ever.
      EXPECT_EQ(Length(Pull(1024)), 0u);
      EXPECT_FALSE(vox.IsPlaying());
      vox.Play();
      vox.Stop();  // takes the mixer's lock at once
      EXPECT_FALSE(vox.IsPlaying());
    }
  }
  // Refused files are skipped above, so this keeps the test from passing with nothing played:
  // silent.ogg must open for both loop values, while headers.ogg may be refused.
  EXPECT_GE(opened, 2) << "the file without frames opens";
}

TEST_F(VoxTest, FreeingAndReopeningWhileTheMixRunsIsSafe) {
  std::atomic<bool> run{true};
  std::thread puller([&run] {
    while (run) Pull(512);
  });
  // Each pass destroys its cVox while an endless tune plays and the other thread pulls; every
  // third pass also replaces the file in mid-play.
  for (int i = 0; i < 40; ++i) {
    cVox vox;
    std::string why;
    ASSERT_TRUE(vox.Open(i % 2 ? "bgm\\tone.ogg" : "bgm\\mono22.ogg", why));
    vox.SetLoop(plat::snd::kVoxLoopEndless);
    vox.Play();
    std::this_thread::yield();
    if (i % 3 == 0) {
      ASSERT_TRUE(vox.Open("bgm\\tone.ogg", why));
    }
    vox.Play();
  }
  run = false;
  puller.join();
}

TEST(OggDecoder, RefusesWhatIsNotOggVorbis) {
  plat::snd::cOggDecoder decoder;
  std::string why;
  EXPECT_FALSE(decoder.Open({}, why));
  EXPECT_FALSE(decoder.Open(std::vector<uint8_t>(100, 'O'), why));
  int16_t out[16];
  // With nothing open Read gives -1, distinct from the 0 or less that ends the loop below.
  EXPECT_EQ(decoder.Read(out, 8), -1);
  EXPECT_FALSE(decoder.Rewind());
  const std::string tone = Ogg(8000, 1, 800);
  ASSERT_TRUE(decoder.Open(std::vector<uint8_t>(tone.begin(), tone.end()), why)) << why;
  EXPECT_EQ(decoder.Channels(), 1);
  EXPECT_EQ(decoder.Rate(), 8000u);
  int total = 0;
  for (int n; (n = decoder.Read(out, 8)) > 0;) total += n;
  // Exact although Vorbis codes in blocks: the stream's end position lets the decoder drop the
  // padding of the last block.
  EXPECT_EQ(total, 800);
}
