// Small wave and Ogg files made in code, and pulling the mix.
#pragma once
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/snd/mixer.h"
#include "platform/snd/wave.h"
#include "support/le_bytes.h"

namespace snd_support {

using testing_support::Put16;
using testing_support::Put32;
inline std::string Chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  Put32(s, static_cast<uint32_t>(body.size()));
  s += body;
  if (body.size() & 1) s += '\0';
  return s;
}
inline std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool withCbSize = false) {
  std::string f;
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * align);
  Put16(f, align);
  Put16(f, bits);
  if (withCbSize) Put16(f, 0);
  return f;
}
inline std::string Riff(const std::string& chunks) {
  std::string s = "RIFF";
  Put32(s, static_cast<uint32_t>(4 + chunks.size()));
  return s + "WAVE" + chunks;
}
// The format record of PCM samples.
inline plat::snd::cWaveFormat PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  plat::snd::cWaveFormat f;
  f.wFormatTag = 1;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// A PCM wave file of 16-bit samples (interleaved when stereo).
inline std::string Wav16(uint32_t rate, int channels, const std::vector<int16_t>& samples) {
  std::string data;
  for (int16_t v : samples) Put16(data, static_cast<uint16_t>(v));
  return Riff(Chunk("fmt ", FmtBody(1, static_cast<uint16_t>(channels), rate, 16)) + Chunk("data", data));
}

inline void WriteFile(const std::string& osPath, const std::string& bytes) {
  std::ofstream(osPath, std::ios::binary) << bytes;
}

// An Ogg Vorbis file of a sine tone (amplitude of full scale) lasting frames frames.
inline std::string Ogg(uint32_t rate, int channels, int frames, double hz = 440.0, double amplitude = 0.5) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, static_cast<long>(rate), 0.4f) != 0) std::abort();
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::string out;
  auto emit = [&out](const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  };
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) emit(page);
  int written = 0;
  bool eos = false;
  while (!eos) {
    const int n = std::min(1024, frames - written);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buf[c][i] = static_cast<float>(amplitude * std::sin(2 * 3.14159265358979323846 * hz * (written + i) / rate));
      vorbis_analysis_wrote(&vd, n);
      written += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) {
          emit(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// frames of the mix (stereo, interleaved).
inline std::vector<int16_t> Pull(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  MixerPull(out.data(), frames);
  return out;
}

// The largest magnitude of one side (0 left, 1 right) in a stretch of the mix.
inline int Peak(const std::vector<int16_t>& mix, int side, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < mix.size() / 2 && i < to; ++i) peak = std::max(peak, std::abs(mix[2 * i + side]));
  return peak;
}

// Frames of the mix up to the last one that is not silent (+1).
inline size_t Length(const std::vector<int16_t>& mix) {
  for (size_t i = mix.size() / 2; i > 0; --i)
    if (mix[2 * i - 2] != 0 || mix[2 * i - 1] != 0) return i;
  return 0;
}

// The mixer off the audio device for a test (the mix is pulled), and on it again after.
class NoDevice {
 public:
  NoDevice() { MixerUseDeviceForTests(false); }
  ~NoDevice() { MixerUseDeviceForTests(true); }
};

}  // namespace snd_support
