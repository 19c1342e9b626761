// Sceneman.h: the scene manager: run state, frame step and pause (the object machinery grows here).
#pragma once

#include <cstdint>

class Sceneman {
 public:
  Sceneman();

  void Frame();
  void SetPaused(int mode);  // 0 pauses, 1 runs; any other value does nothing

  std::uint16_t GetRunState() const { return nRunState; }

  std::uint16_t nRunState = 0;  // 1 running, 2 paused; 0 before the first match

 private:
  bool bPauseMarkSet = false;
  std::uint32_t uPauseMark = 0;
};

// The one scene manager; null until the game data are loaded.
extern Sceneman* pSceneman;
