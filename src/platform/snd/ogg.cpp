/*
 * Decodes Ogg Vorbis with libvorbisfile, which fetches its input from a byte vector through the
 * read, seek and tell callbacks. Open builds a fresh state and keeps it only once the stream has
 * opened and its format has passed; Read and Rewind then work on that state until Close. The
 * callbacks get the state's address as their source, so it lives on the heap and stays put while
 * the decoder is open.
 */
#include "platform/snd/ogg.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace plat::snd {

struct cOggDecoder::cState {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
  OggVorbis_File file{};
  bool open = false;
};

namespace {
// Copies whole items only: with 10 bytes left and items of 4, it hands over 2 and moves pos by 8.
size_t ReadMem(void* ptr, size_t size, size_t count, void* source) {
  auto* s = static_cast<cOggDecoder::cState*>(source);
  if (size == 0) return 0;
  const size_t left = s->bytes.size() - s->pos;
  const size_t n = std::min(count, left / size);
  if (n == 0) return 0;
  std::memcpy(ptr, s->bytes.data() + s->pos, n * size);
  s->pos += n * size;
  return n;
}

int SeekMem(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<cOggDecoder::cState*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->pos);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->bytes.size());
  const ogg_int64_t to = base + offset;
  // The end itself is a valid target, since libvorbisfile seeks there to learn the length; a
  // refused seek leaves pos alone.
  if (to < 0 || to > static_cast<ogg_int64_t>(s->bytes.size())) return -1;
  s->pos = static_cast<size_t>(to);
  return 0;
}

long TellMem(void* source) { return static_cast<long>(static_cast<cOggDecoder::cState*>(source)->pos); }

constexpr int kMaxHoles = 64;  // damaged pages skipped in a row before giving up
}  // namespace

cOggDecoder::cOggDecoder() = default;
cOggDecoder::~cOggDecoder() { Close(); }

bool cOggDecoder::IsOpen() const { return m_State && m_State->open; }

void cOggDecoder::Close() {
  if (m_State && m_State->open) ov_clear(&m_State->file);
  m_State.reset();
  m_nChannels = 0;
  m_nRate = 0;
}

bool cOggDecoder::Open(std::vector<uint8_t> bytes, std::string& why) {
  Close();
  auto state = std::make_unique<cState>();
  state->bytes = std::move(bytes);
  // No close callback: the state owns the bytes and frees them itself.
  const ov_callbacks callbacks = {ReadMem, SeekMem, nullptr, TellMem};
  if (ov_open_callbacks(state.get(), &state->file, nullptr, 0, callbacks) != 0) {
    why = "not an Ogg Vorbis stream";
    return false;
  }
  state->open = true;
  const vorbis_info* info = ov_info(&state->file, -1);
  if (!info || (info->channels != 1 && info->channels != 2) || info->rate < 1000 || info->rate > 200000) {
    ov_clear(&state->file);
    why = "unsupported channel count or rate";
    return false;
  }
  m_nChannels = info->channels;
  m_nRate = static_cast<uint32_t>(info->rate);
  m_State = std::move(state);
  return true;
}

int cOggDecoder::Read(int16_t* out, int maxFrames) {
  if (!IsOpen()) return -1;
  int holes = 0;
  for (;;) {
    int section = 0;
    const long bytes = ov_read(&m_State->file, reinterpret_cast<char*>(out), maxFrames * m_nChannels * 2, 0, 2, 1,
                               &section);
    // The 64th hole within one call gives up, so a badly damaged stream cannot hold the caller
    // here.
    if (bytes == OV_HOLE && ++holes < kMaxHoles) continue;
    if (bytes < 0) return -1;
    if (bytes == 0) return 0;
    const vorbis_info* info = ov_info(&m_State->file, section);
    if (!info || info->channels != m_nChannels) return -1;
    // May be fewer frames than asked for: 4096 bytes of stereo are 1024 frames.
    return static_cast<int>(bytes / (2 * m_nChannels));
  }
}

bool cOggDecoder::Rewind() { return IsOpen() && ov_pcm_seek(&m_State->file, 0) == 0; }

}  // namespace plat::snd
