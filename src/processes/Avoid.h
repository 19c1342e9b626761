// Avoid.h: the processes that push a model away from other models or pull it toward a model or a
// point, through the force of its motion record.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "processes/Process.h"

struct ArenaPoint;

// Steers the owner around up to two models. Stackable: the agenda's avoidance processes share out
// the models between them.
class CAvoid : public CProcess {
 public:
  static constexpr std::int16_t kType = kAvoidProcessType;
  static constexpr int kStuckMessage = 55;   // long behind an avoided model on the way to the goal
  static constexpr int kOffCourseMessage = 54;
  static constexpr float kRange = 80.0f;
  static constexpr float kStrength = -6.5f;
  static constexpr std::int16_t kTowardNorthGoal = 7;  // the partner word of an attack on that goal
  static constexpr int kStuckFrames = 20;

  void Init(CModel* owner, Behavior* behavior) override;
  // By the argument count (the process type counted): 3 gives the two models; 5 gives one model (the
  // message value's for a word "not given"), the release flag, the range and the strength.
  void InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int messageValue) override;
  void Process(int pass) override;
  // Into the first empty slot, unless an avoidance process of the owner's agenda avoids it already.
  // A third model is fatal.
  void AddModel(std::int16_t objectId);

  // The program-wide count of frames spent behind an avoided model.
  static std::int16_t nBehindFrames;

  Vec3* pvForce = nullptr;
  Vec3* pvFacing = nullptr;
  float* pfAccelStep = nullptr;  // bound, never used
  std::uint8_t bReleaseWhenClear = 0;
  float fRange = 0.0f;
  float fStrength = 0.0f;
  CModel* pAvoid[2] = {nullptr, nullptr};

 protected:
  void ClearFields() override;
  CModel** AvoidTargets() override { return pAvoid; }
};

// Pulls the owner toward a model or a point with a spring until an end condition holds, then tells
// the target and leaves. Transient: a behaviour becoming current removes it.
class CAttract : public CProcess {
 public:
  static constexpr std::int16_t kType = 7;
  static constexpr int kSpeedMatchMessage = 44;
  static constexpr int kEndMessage = 16;  // to the target
  static constexpr int kPointGoal = 6;    // the arena reference point the point mode moves

  void Init(CModel* owner, Behavior* behavior) override;
  // Argument 1 names the target (a late-bound resolver word is evaluated), -1 a point (x, y in
  // arguments 2 and 3); for a model, the gain, facing limit, near limit and lead flag follow.
  void InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int messageValue) override;
  void Process(int pass) override;

  Vec3* pvForce = nullptr;
  CModel* pTarget = nullptr;
  ArenaPoint* pPoint = nullptr;
  float fGain = 0.0f;
  float fRestLength = 0.0f;
  float fFarLimit = 0.0f;
  float fNearLimit = 0.0f;
  float fFacingLimit = 0.0f;
  std::int16_t nFrames = 0;
  std::uint8_t bMatchSpeed = 0;
  std::uint8_t bLead = 0;

 protected:
  void ClearFields() override;

 private:
  bool Ended(float L, const Vec3& D);
};
