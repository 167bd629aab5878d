// The pause thread's wait request: a blocking command waits in the pause loop.
// Placeholder: filled in by the pause state and the pause thread.
#pragma once

class cPauseWait {
 public:
  int m_nCount = 0;
};
