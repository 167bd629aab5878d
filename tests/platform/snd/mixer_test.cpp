// Secondary buffers in the mixer: volume, pan, frequency, looping, duplicates,
// stopping and freeing while they play, and the device's pull callback.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/snd/buffer.h"
#include "platform/snd/snd_support.h"

using namespace snd_support;
using plat::snd::cSoundBuffer;
using plat::snd::cWaveFormat;

namespace {

// A mono 16-bit buffer of frames samples of one value, at the mixer's rate.
std::unique_ptr<cSoundBuffer> Constant(int16_t value, int frames, uint32_t rate = 0) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < frames; ++i) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return cSoundBuffer::Create(PcmFormat(1, rate ? rate : static_cast<uint32_t>(MixerRate()), 16), bytes.data(),
                              bytes.size());
}

class MixerTest : public testing::Test {
 protected:
  NoDevice noDevice;
};
}  // namespace

TEST_F(MixerTest, VolumeAndPanScaleEachSide) {
  struct {
    int volume, pan;
    double left, right;  // expected gains
  } cases[] = {
      {0, 0, 1, 1},
      {-800, 0, std::pow(10, -0.4), std::pow(10, -0.4)},
      {-10000, 0, 0, 0},
      {0, -10000, 1, 0},
      {0, 10000, 0, 1},
      {-300, 600, std::pow(10, -0.45), std::pow(10, -0.15)},
      {-12000, 0, 0, 0},  // clamped to silence
  };
  auto buffer = Constant(16000, 4000);
  ASSERT_TRUE(buffer);
  for (const auto& c : cases) {
    buffer->SetVolume(c.volume);
    buffer->SetPan(c.pan);
    buffer->SetCurrentPosition(0);
    buffer->Play(0);
    const auto mix = Pull(100);
    EXPECT_NEAR(mix[100], 16000 * c.left, 2) << c.volume << " " << c.pan;
    EXPECT_NEAR(mix[101], 16000 * c.right, 2) << c.volume << " " << c.pan;
  }
  EXPECT_EQ(buffer->GetVolume(), -10000);
}

TEST_F(MixerTest, AOnceBufferEndsAndALoopingOneGoesOn) {
  auto buffer = Constant(1000, 300);
  buffer->Play(0);
  auto mix = Pull(1000);
  EXPECT_EQ(Length(mix), 300u);
  EXPECT_FALSE(buffer->IsPlaying());
  buffer->SetCurrentPosition(0);
  buffer->Play(plat::snd::kPlayLooping);
  mix = Pull(1000);
  EXPECT_EQ(Length(mix), 1000u);
  EXPECT_EQ(Peak(mix, 0, 290, 310), 1000);
  EXPECT_TRUE(buffer->IsPlaying());
}

TEST_F(MixerTest, FrequencyAndFormatsSetThePitch) {
  // 8-bit and 16-bit, mono and stereo, at other rates: the length in mixed frames
  // follows the rate it plays at.
  const int rate = MixerRate();
  struct {
    uint16_t channels, bits;
    uint32_t fileRate, playRate;
  } cases[] = {
      {1, 16, static_cast<uint32_t>(rate), 0},
      {1, 16, static_cast<uint32_t>(rate), static_cast<uint32_t>(rate * 2)},
      {2, 16, static_cast<uint32_t>(rate / 2), 0},
      {1, 8, 11025, 0},
      {2, 8, 22050, 44100},
  };
  for (const auto& c : cases) {
    const int frames = 1000;
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * c.channels * c.bits / 8, c.bits == 8 ? 0xC0 : 0x10);
    auto buffer = cSoundBuffer::Create(PcmFormat(c.channels, c.fileRate, c.bits), bytes.data(), bytes.size());
    ASSERT_TRUE(buffer);
    if (c.playRate) {
      ASSERT_TRUE(buffer->SetFrequency(c.playRate));
    }
    const double playRate = c.playRate ? c.playRate : c.fileRate;
    EXPECT_EQ(buffer->GetFrequency(), playRate);
    buffer->Play(0);
    const auto mix = Pull(8 * frames);
    EXPECT_NEAR(static_cast<double>(Length(mix)), frames * rate / playRate, 2) << c.channels << " " << c.bits;
    EXPECT_GT(Peak(mix, 0), 0);
    EXPECT_EQ(Peak(mix, 0), Peak(mix, 1));
  }
  auto buffer = Constant(1, 10);
  EXPECT_FALSE(buffer->SetFrequency(99));
  EXPECT_FALSE(buffer->SetFrequency(200001));
}

TEST_F(MixerTest, StereoSidesStaySeparateAndTheSumIsLimited) {
  const std::vector<uint8_t> frame = {0x00, 0x70, 0x00, 0x90};  // left 28672, right -28672
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 100; ++i) bytes.insert(bytes.end(), frame.begin(), frame.end());
  auto a = cSoundBuffer::Create(PcmFormat(2, static_cast<uint32_t>(MixerRate()), 16), bytes.data(), bytes.size());
  auto b = a->Duplicate();
  a->Play(0);
  b->Play(0);
  const auto mix = Pull(10);
  EXPECT_EQ(mix[0], 32112);
  EXPECT_EQ(mix[1], -32112);
}

TEST_F(MixerTest, ASumPastFullScaleIsTurnedDownSmoothlyAndTheGainComesBack) {
  // Two copies of a 441 Hz sine at three quarters of full scale: the sum is at 1.5.
  const int rate = MixerRate();
  std::vector<int16_t> sine(static_cast<size_t>(rate) / 2);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<int16_t>(24576 * std::sin(2 * 3.14159265358979 * 441 * static_cast<double>(i) / rate));
  std::vector<uint8_t> bytes;
  for (int16_t v : sine) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  auto a = cSoundBuffer::Create(PcmFormat(1, static_cast<uint32_t>(rate), 16), bytes.data(), bytes.size());
  auto b = a->Duplicate();
  a->Play(0);
  b->Play(0);
  const auto mix = Pull(rate / 2);
  size_t full = 0;
  double worstStep = 0;
  double previous = -1;
  for (size_t i = 0; i < sine.size(); ++i) {
    full += std::abs(mix[2 * i]) >= 32767;
    EXPECT_EQ(mix[2 * i], mix[2 * i + 1]);
    // The gain, where the sample is large enough to tell it.
    if (std::abs(sine[i]) < 4000) continue;
    const double gain = mix[2 * i] / (2.0 * sine[i]);
    if (previous >= 0 && i > 1000) worstStep = std::max(worstStep, std::abs(gain - previous));
    previous = gain;
  }
  EXPECT_LE(100.0 * static_cast<double>(full) / static_cast<double>(sine.size()), 0.1) << "samples at full scale";
  EXPECT_LT(worstStep, 0.01) << "the gain jumps: the sum is clipped";
  EXPECT_LT(previous, 0.7);
  // A second later the gain is back at 1.
  Pull(rate);
  auto quiet = Constant(1000, 100);
  quiet->Play(0);
  EXPECT_EQ(Peak(Pull(100), 0), 1000);
}

TEST_F(MixerTest, DuplicatesShareSamplesButNotPositionOrVolume) {
  auto a = Constant(8000, 1000);
  a->SetVolume(-600);
  auto b = a->Duplicate();
  EXPECT_EQ(b->GetVolume(), -600);
  b->SetVolume(0);
  EXPECT_EQ(a->GetVolume(), -600);
  a->Play(0);
  Pull(600);
  b->Play(0);  // starts at its own position 0 while a is at 600
  auto mix = Pull(1000);
  EXPECT_NEAR(mix[0], 8000 + 8000 * std::pow(10, -0.3), 3);
  EXPECT_NEAR(mix[2 * 500], 8000, 1) << "a has ended, b plays on";
  EXPECT_EQ(Length(mix), 1000u);
  EXPECT_EQ(b->GetCurrentPosition(), 2000u) << "bytes of its format";
  a.reset();  // freeing the source leaves the duplicate's samples alone
  b->SetCurrentPosition(0);
  b->Play(0);
  EXPECT_EQ(Peak(Pull(10), 0), 8000);
}

TEST_F(MixerTest, RefusesFormatsItCannotPlay) {
  const std::vector<uint8_t> bytes(64, 0);
  const cWaveFormat bad[] = {PcmFormat(3, 22050, 16), PcmFormat(1, 22050, 24), PcmFormat(1, 50, 8),
                             PcmFormat(1, 300000, 8)};
  for (const cWaveFormat& f : bad) EXPECT_FALSE(cSoundBuffer::Create(f, bytes.data(), bytes.size()));
  cWaveFormat misaligned = PcmFormat(2, 22050, 16);
  misaligned.nBlockAlign = 3;
  EXPECT_FALSE(cSoundBuffer::Create(misaligned, bytes.data(), bytes.size()));
  EXPECT_FALSE(cSoundBuffer::Create(PcmFormat(2, 22050, 16), bytes.data(), 3)) << "less than one frame";
}

TEST_F(MixerTest, StoppingAndFreeingWhileTheMixRunsIsSafe) {
  std::atomic<bool> run{true};
  std::thread puller([&run] {
    while (run) Pull(256);
  });
  for (int i = 0; i < 200; ++i) {
    auto a = Constant(500, 2000);
    auto b = a->Duplicate();
    a->Play(plat::snd::kPlayLooping);
    b->Play(0);
    if (i % 2) a->Stop();
    b->SetVolume(-100 * (i % 10));
    std::this_thread::yield();
  }  // freed while playing
  run = false;
  puller.join();
  EXPECT_EQ(Length(Pull(100)), 0u);
}

TEST(MixerDevice, TheDeviceCallbackPullsTheMix) {
  // SDL's dummy driver (the test environment) or a real output; without either the mix
  // stays silent and only pulled.
  MixerOpen();
  if (!MixerHasDevice()) {
    MixerClose();
    GTEST_SKIP() << "no audio output: " << SDL_GetError();
  }
  EXPECT_GE(MixerRate(), 8000);
  const uint64_t start = MixerDeviceFrames();
  for (int i = 0; i < 200 && MixerDeviceFrames() == start; ++i) SDL_Delay(10);
  EXPECT_GT(MixerDeviceFrames(), start);
  // A sound asked for starts at the device's next pull: within 10 ms.
  EXPECT_GT(MixerDeviceChunkFrames(), 0);
  EXPECT_LE(MixerDeviceChunkFrames() * 100, MixerRate());
  MixerOpen();  // a second user (the music)
  MixerClose();
  EXPECT_TRUE(MixerHasDevice());
  MixerClose();
  EXPECT_FALSE(MixerHasDevice());
}

// The mix calls only the buffers that play: thousands of stopped ones (a large sound
// table between its plays) are left out, a buffer comes back when it plays, and leaves
// again once it has found its end or been stopped; the sum is that of the playing ones.
TEST_F(MixerTest, StoppedBuffersAreLeftOutOfTheMix) {
  auto sound = Constant(1000, 300);
  auto looping = Constant(200, 300);
  std::vector<std::unique_ptr<cSoundBuffer>> waiting;
  for (int i = 0; i < 3000; ++i) waiting.push_back(sound->Duplicate());
  Pull(256);
  uint64_t last = MixerSourceCalls();
  auto calls = [&last] {
    const uint64_t now = MixerSourceCalls(), n = now - last;
    last = now;
    return n;
  };
  looping->Play(plat::snd::kPlayLooping);
  waiting[7]->Play(0);
  auto mix = Pull(300);
  EXPECT_EQ(calls(), 2u);
  EXPECT_EQ(mix[0], 1200);
  mix = Pull(256);  // the once buffer finds its end
  EXPECT_EQ(mix[0], 200);
  EXPECT_EQ(calls(), 2u);
  Pull(256);
  EXPECT_EQ(calls(), 1u);
  waiting[7]->SetCurrentPosition(0);
  waiting[7]->Play(0);
  waiting[9]->Play(0);
  waiting[9]->Stop();  // called once more, adding nothing, then left out
  mix = Pull(100);
  EXPECT_EQ(mix[0], 1200);
  EXPECT_EQ(calls(), 3u);
  Pull(100);
  EXPECT_EQ(calls(), 2u);
  waiting.clear();
  looping.reset();
  EXPECT_EQ(Length(Pull(100)), 0u);
}
