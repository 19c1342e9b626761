// Timers.h: the plan-made processes that only pass the turn on or count time: the timer that posts a
// message when it is due, the one-frame wait and the idle process.
#pragma once

#include "processes/Process.h"

// Type 18: posts its message once the world time is past its due time, then leaves.
class CTimer : public CProcess {
 public:
  static constexpr std::int16_t kType = 18;
  static constexpr std::int32_t kNoKind = 142;
  static constexpr std::int32_t kNoTarget = 102;
  static constexpr std::int32_t kEveryone = 0xFFFF;

  void Init(CModel* owner, Behavior* behavior) override;
  // The argument words: delay in hundredths of a second, kind, target, and (fourth word) the value;
  // the not-given marker as the value stands for the message value.
  void InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int messageValue) override;
  void Process(int pass) override { Step(pass, false); }
  void ProcessRemote(int pass) override { Step(pass, true); }

  std::uint32_t uDue = 0;  // world clock, milliseconds
  std::int32_t nKind = kNoKind;
  std::int32_t nTarget = kNoTarget;
  std::int32_t nValue = 0;

 protected:
  void ClearFields() override;

 private:
  void Step(int pass, bool remote);
  void Fire();
};

// Type 24: hands the pass on once, then leaves: it lives one frame.
class CWaitProcess : public CProcess {
 public:
  static constexpr std::int16_t kType = 24;
  void Init(CModel* owner, Behavior* behavior) override { InitCommon(owner, kType); }
  void Process(int pass) override;
};

// Type 26: only hands the pass on.
class CIdleProcess : public CProcess {
 public:
  static constexpr std::int16_t kType = 26;
  void Init(CModel* owner, Behavior* behavior) override { InitCommon(owner, kType); }
};
