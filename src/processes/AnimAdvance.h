// AnimAdvance.h: the animation-advance process: moves its model's animation on by one frame.
#pragma once

#include "processes/Process.h"

class CAnimAdvance : public CProcess {
 public:
  static constexpr std::int16_t kType = 14;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override { Step(pass, false); }
  void ProcessRemote(int pass) override { Step(pass, true); }

 private:
  void Step(int pass, bool remote);
};
