// Run-time objects of a stage attempt that the stage-play mode holds and that later
// parts of stage play fill in: the message windows, effects, pictures, screen effect
// and screen colour, the pause thread's wait request and the pause-menu entries.
// Until those parts come each is an empty record (nothing is created or drawn).
#pragma once
#include "data/project/system_subrecords.h"

class cMessage {};
class cEffect {};
class cPicture {};
class cScreenEffect {
 public:
  int m_nIndex = 0;  // 0 = none
};
class cScreenColor {
 public:
  int m_nStrength = 255;
};
class cPauseWait {
 public:
  int m_nCount = 0;
};

