// A short Ogg Vorbis file made in the test: a quiet 440 Hz tone.
#pragma once
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <string>

namespace bgm_probe {
inline std::string OggTone(double seconds) {
  constexpr int kRate = 22050;
  std::string out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.0f) != 0) return out;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  ogg_page page;
  ogg_packet packet, comments, codebooks;
  auto put = [&out](const ogg_page& p) {
    out.append(reinterpret_cast<const char*>(p.header), static_cast<size_t>(p.header_len));
    out.append(reinterpret_cast<const char*>(p.body), static_cast<size_t>(p.body_len));
  };
  vorbis_analysis_headerout(&vd, &vc, &packet, &comments, &codebooks);
  ogg_stream_packetin(&os, &packet);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &page)) put(page);
  const int frames = static_cast<int>(seconds * kRate);
  float** pcm = vorbis_analysis_buffer(&vd, frames);
  for (int i = 0; i < frames; ++i) pcm[0][i] = 0.2f * static_cast<float>(std::sin(i * 2 * M_PI * 440 / kRate));
  vorbis_analysis_wrote(&vd, frames);
  vorbis_analysis_wrote(&vd, 0);
  while (vorbis_analysis_blockout(&vd, &vb) == 1) {
    vorbis_analysis(&vb, nullptr);
    vorbis_bitrate_addblock(&vb);
    while (vorbis_bitrate_flushpacket(&vd, &packet)) {
      ogg_stream_packetin(&os, &packet);
      while (ogg_stream_pageout(&os, &page)) put(page);
    }
  }
  while (ogg_stream_flush(&os, &page)) put(page);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
}  // namespace bgm_probe
