// StationaryBehaviors.h: the behaviour kinds that only hold their owner while their interactors wait.
#pragma once

#include "ai/Behavior.h"

// Kind 6, the behaviour of the built-in minimal plan: no children, every process leaves the agenda,
// the owner halts.
class CSetInPlace : public Behavior {
 public:
  static constexpr std::int16_t kKind = 6;
  void Setup(CModel* owner, const Instruction* declaration) override;
  void ResetMotion() override;
};
