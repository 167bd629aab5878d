// Ogg Vorbis decoding from a file image in memory (libvorbisfile): 16-bit frames of one
// or two channels.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::snd {

class cOggDecoder {
 public:
  cOggDecoder();
  ~cOggDecoder();
  cOggDecoder(const cOggDecoder&) = delete;
  cOggDecoder& operator=(const cOggDecoder&) = delete;

  // Takes the file image; false with the reason for anything but an Ogg Vorbis stream
  // of one or two channels.
  bool Open(std::vector<uint8_t> bytes, std::string& why);
  void Close();
  bool IsOpen() const;
  int Channels() const { return m_nChannels; }
  uint32_t Rate() const { return m_nRate; }
  // Decodes up to maxFrames frames into out; 0 at the end of the stream, -1 on a
  // decoding error or a change of the channel count.
  int Read(int16_t* out, int maxFrames);
  // Back to the first frame; false when the stream cannot seek.
  bool Rewind();

  struct cState;  // the decoder and the file image it reads

 private:
  std::unique_ptr<cState> m_State;
  int m_nChannels = 0;
  uint32_t m_nRate = 0;
};

}  // namespace plat::snd
