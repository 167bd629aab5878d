// The Ogg music player: one Ogg stream object per channel, of which one plays.
#pragma once
#include <vector>

class cVoxPlayer {
 public:
  bool Init();
  bool Create(int n);
  bool Play(int n, const char* path, int loop);
  void Stop();
  void Release();
};
