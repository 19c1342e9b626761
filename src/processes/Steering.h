// Steering.h: the processes that steer a model toward something each frame, before the glide turns
// the frame's pushes and spin into motion: following a carrier's attach point, seeking a model, a
// point, or a point between two models, pushing along the facing, and keeping a point relative to a
// model.
#pragma once

#include <cstdint>

#include "ai/ArenaRefPoints.h"
#include "core/Vector.h"
#include "processes/Process.h"

class CSurfaceMotion;
struct CAttachRecord;

// The shared steering laws.
namespace steering {

constexpr int kCloseMessage = 44;      // a seeker came within its close distance
constexpr int kStrayMessage = 70;      // the point lies too far from the owner
constexpr int kStrayValue = 150;

// The spin toward the unit direction D: amount |1 - F.D| x gain, to the side the horizontal cross
// product of F and D names; nothing while D lies within 0.001 of straight ahead or behind.
void TurnToward(CSurfaceMotion& m, const Vec3& D, float gain);
// fAzimuth becomes the signed angle from the facing to the unit direction D (positive to the left).
void HeadToward(CSurfaceMotion& m, const Vec3& D);
// The Balance term that scales a seeker's turn; an owner without ratings takes 50, as others do.
float BalanceTerm(const CModel* owner);
// The turn gain of a seeker with the aim base b: (1 + 0.01 r50) (0.1 b + 1.5) S^2 40, r50 drawn now.
float SeekGain(float b);

}  // namespace steering

// Type 0: keeps the owner on the attach point of its carrier, in both passes.
class CAttachFollow : public CProcess {
 public:
  static constexpr std::int16_t kType = 0;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  void ProcessRemote(int pass) override;

  Vec3* pvVelocity = nullptr;
  Vec3* pvPosition = nullptr;
  Vec3* pvPrevPosition = nullptr;
  float* pfSpeed = nullptr;
  CAttachRecord* pAttach = nullptr;  // the owner's, read again every frame; not owned

 protected:
  void ClearFields() override;

 private:
  void Step();
};

// Type 1: steers toward a target model, leading a moving one and braking when it turns away.
class CSeekObject : public CProcess {
 public:
  static constexpr std::int16_t kType = 1;
  static constexpr int kRokId = 6;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  void SetTargetModel(std::int16_t objectId) override;

  Vec3* pvFacing = nullptr;
  CModel* pTarget = nullptr;
  std::uint8_t bClose = 0;

 protected:
  void ClearFields() override;
};

// Type 2: moves nothing; keeps its target point record relative to a reference model.
class CRelativePos : public CProcess {
 public:
  static constexpr std::int16_t kType = 2;
  static constexpr float kPartnerDistance = 5.0f;
  static constexpr float kStrayDistance = 25.0f;

  void Init(CModel* owner, Behavior* behavior) override;
  // The reference model from argument 1, the arena reference point from argument 2, the mode from
  // argument 3; a missing argument or a point number outside the table leaves it without its point.
  void InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int messageValue) override;
  void Process(int pass) override;
  void SetTargetPoint(ArenaPoint* point);  // its z becomes the owner's surface height there
  void SetReferenceModel(std::int16_t objectId);
  void SetOffset(float x, float y, float z) { vOffset = {x, y, z}; }

  CModel* pReference = nullptr;
  ArenaPoint* pTargetPoint = nullptr;  // written every frame; not owned
  Vec3 vOffset = {0.0f, 0.0f, 0.0f};
  std::int16_t nMode = 0;

 protected:
  void ClearFields() override;
};

// Type 4: pushes the owner along its facing by its acceleration.
class CPushForward : public CProcess {
 public:
  static constexpr std::int16_t kType = 4;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;

  Vec3* pvForce = nullptr;
  Vec3* pvFacing = nullptr;
  float* pfAccelStep = nullptr;

 protected:
  void ClearFields() override;
};

// Type 5: steers toward a target point, heading toward a target model when it has one, and brakes
// before the point.
class CSeekPoint : public CProcess {
 public:
  static constexpr std::int16_t kType = 5;
  static constexpr float kCloseDistance = 15.0f;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  void SetTarget(const ArenaPoint* point) override;
  ArenaPoint* GetTarget() override;
  // Aims the owner at the model at once; an id outside the table clears the target model.
  void SetTargetModel(std::int16_t objectId) override;

  Vec3* pvPosition = nullptr;
  Vec3* pvFacing = nullptr;
  Vec3* pvNormal = nullptr;
  ArenaPoint vTargetPoint = {0.0f, 0.0f, 0.0f};
  CModel* pTarget = nullptr;
  std::uint8_t bClose = 0;

 protected:
  void ClearFields() override;
};

// Type 6: steers toward the point between two models of its behaviour, heading toward a third.
class CSeekBetween : public CProcess {
 public:
  static constexpr std::int16_t kType = 6;
  static constexpr float kCloseDistance = 15.0f;
  static constexpr float kStrayDistance = 40.0f;
  static constexpr float kAlongWeight = 0.2f;  // it lines up across the arena before along it

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;

  Behavior* pBehavior = nullptr;
  Vec3* pvPosition = nullptr;
  Vec3* pvFacing = nullptr;
  Vec3* pvNormal = nullptr;
  std::uint8_t bClose = 0;

 protected:
  void ClearFields() override;
};
