// SpinDown.h: the spin-down process: turns its model about the vertical by a decaying angle, then
// reports and leaves the agenda.
#pragma once

#include "processes/Process.h"

class CSpinDown : public CProcess {
 public:
  static constexpr std::int16_t kType = 17;
  static constexpr int kDoneMessage = 23;

  void Init(CModel* owner, Behavior* behavior) override;
  // The angle from the instruction's second argument word, the factor from its third (as floats).
  void InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int messageValue) override;
  void Process(int pass) override { Step(pass, false); }
  void ProcessRemote(int pass) override { Step(pass, true); }

  float fFactor = 0.0f;
  float fAngle = 0.0f;  // radians this frame

 protected:
  void ClearFields() override {
    fFactor = 0.0f;
    fAngle = 0.0f;
  }

 private:
  void Step(int pass, bool remote);
};
