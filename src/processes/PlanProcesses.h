// PlanProcesses.h: the processes that plans add one by one and that are neither camera nor input
// processes: easing to a point, the shot meter and the shot charge, the pass indicator, the
// explosion's particles and the coach.
#pragma once

#include "core/Vector.h"
#include "processes/Process.h"

// Type 15: eases the owner toward a point by a frame-rate dependent share of the distance left, never
// faster than its top speed, optionally facing a model.
class CEaseToPoint : public CProcess {
 public:
  static constexpr std::int16_t kType = 15;
  static constexpr int kGains = 14;
  static const float afGain[kGains];
  // The share of the distance eased each frame at frame rate F (frames a second).
  static float GainAt(float frameRate);

  // The target: the behaviour's own when it is a GlideToPosition, else the origin.
  void Init(CModel* owner, Behavior* behavior) override;
  // Words: the type, the aim flag (low byte), then a reference point and the model to face, or x, y
  // (whole numbers, on the bowl) and the model to face.
  void InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int messageValue) override;
  void Process(int pass) override;
  void ProcessRemote(int pass) override;

  Vec3 vTarget = {0.0f, 0.0f, 0.0f};
  CModel* pFaceModel = nullptr;
  std::uint8_t bAim = 0;

 protected:
  void ClearFields() override;

 private:
  void Step(Vec3& position);
};

// Type 28: shows the head camera's shot power on the HUD's meter.
class CShotMeterDisplay : public CProcess {
 public:
  static constexpr std::int16_t kType = 28;
  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
};

// Type 29: places the HUD's pass indicator by the angle between the local carrier's facing and its
// team-mate.
class CPassIndicator : public CProcess {
 public:
  static constexpr std::int16_t kType = 29;
  static constexpr float kSpread = 3.414214f;
  void Init(CModel* owner, Behavior* behavior) override { InitCommon(owner, kType); }
  void Process(int pass) override;
};

// Type 31: charges the head camera's shot power while charging is on.
class CShotCharge : public CProcess {
 public:
  static constexpr std::int16_t kType = 31;
  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;

  std::uint32_t uStart = 0;  // world clock, milliseconds
  float fRating = 0.0f;      // the charging dromer's raw shot power rating

 protected:
  void ClearFields() override {
    uStart = 0;
    fRating = 0.0f;
  }
};

// Type 32: runs its explosion's particles until none lives, then stops the explosion and leaves.
class CExplosionProcess : public CProcess {
 public:
  static constexpr std::int16_t kType = 32;
  void Init(CModel* owner, Behavior* behavior) override { InitCommon(owner, kType); }
  void Process(int pass) override { Step(pass, false); }
  void ProcessRemote(int pass) override { Step(pass, true); }

 private:
  void Step(int pass, bool remote);
};

// Type 33: the coach's frame on the coach objects; on them the rest of the agenda does not run.
class CCoachProcess : public CProcess {
 public:
  static constexpr std::int16_t kType = 33;
  static constexpr int kTeamCoach = 92;
  static constexpr int kIdleCoach = 93;
  void Init(CModel* owner, Behavior* behavior) override { InitCommon(owner, kType); }
  void Process(int pass) override;
};
