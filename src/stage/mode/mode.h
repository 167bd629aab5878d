// The base of the six game modes (title, world map, save menu, stage select, options
// and stage play).  A mode is a small state machine: Run calls the handler of the
// current state; each state handler resets and reads the sub-state.
#pragma once

class cMode {
 public:
  using Handler = void (cMode::*)();
  static constexpr int kHandlers = 8;

  cMode() = default;
  cMode(const cMode&) = delete;
  cMode& operator=(const cMode&) = delete;
  virtual ~cMode() = default;

  virtual void Run() {}
  virtual void Enter() {}
  virtual void FadeIn() {}
  virtual void FadeOut() {}

  int m_nState = -1;  // index into the handler table; -1 = not entered yet
  int m_nSubState = 0;
  Handler m_Handlers[kHandlers] = {};  // filled by the derived classes
};
