// The Ogg music player: one Ogg stream object per channel, of which one plays.
#pragma once
#include <memory>
#include <vector>

#include "platform/snd/vox.h"

// Makes a stream object (null when none can be made).
using VoxFactory = plat::snd::cVox* (*)();

class cVoxPlayer {
 public:
  ~cVoxPlayer();
  // Finds the stream factory; without one the box "oggの初期化に失敗！" and false.
  bool Init();
  // n stream objects; one that cannot be made ends the game (out-of-memory box).
  bool Create(int n);
  // Plays the file on object n, endlessly when loop is 1, else once.  false for an
  // empty path (the music plays on) or a file that does not open (it has stopped).
  bool Play(int n, const char* path, int loop);
  void Stop();
  void Release();

  std::vector<std::unique_ptr<plat::snd::cVox>> m_Vox;
  int m_nCount = 0;
  int m_nPlaying = -1;
  VoxFactory m_pCreateVox = nullptr;
};

// The stream factory over the Ogg decoder.
VoxFactory RealVoxFactory();
// Tests: the factory Init finds from now on (null: none, as without the library).
void SetVoxFactoryForTests(VoxFactory factory);
