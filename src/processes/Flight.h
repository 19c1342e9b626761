// Flight.h: the processes that move a model through the air: the free flight that bounces off the
// arena bowl, and the straight flight at a target that ends in a dromer's hand.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "processes/Process.h"

class CSurface;
class CSurfaceMotion;

// Flies the owner under gravity inside the arena bowl, bouncing off its wall and its rim.
class CProjectAndBounce : public CProcess {
 public:
  static constexpr std::int16_t kType = 13;
  static constexpr int kBounceMessage = 58;
  static constexpr int kOutOfBowlMessage = 10;
  static constexpr float kMaxClimb = 80.0f;  // vertical speed at Init, distance per second

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  void ProcessRemote(int pass) override;

  // Fields of the owner's motion record, bound at Init.
  Vec3* pvVelocity = nullptr;
  Vec3* pvFacing = nullptr;
  Vec3* pvPosition = nullptr;
  Vec3* pvPrevPosition = nullptr;
  float* pfSpeed = nullptr;
  Vec3* pvNormal = nullptr;
  CSurface* pSurface = nullptr;
  Vec3* pvNetPosition = nullptr;
  std::uint8_t* pbNetFresh = nullptr;
  std::uint32_t* pnNetTime = nullptr;
  Vec3 vNetTarget = {0.0f, 0.0f, 0.0f};
  std::int32_t nLocal = 0;  // 1: the remote pass runs the local step

 protected:
  void ClearFields() override;

 private:
  CSurfaceMotion* Motion() const;
  void LocalStep();
};

// Flies the owner straight at the point six units in front of its target model; on arrival at a
// dromer it takes that dromer's hand, its velocity and its facing.
class CFlightSteer : public CProcess {
 public:
  static constexpr std::int16_t kType = 3;
  static constexpr int kCaughtMessage = 21;
  static constexpr int kArrivedMessage = 68;
  static constexpr int kHandComponent = 15;
  static constexpr float kLead = 6.0f;  // how far in front of the target it aims, and the arrival distance

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  void ProcessRemote(int pass) override;
  // The target by object id; an id outside the object table, or an empty slot, leaves none.
  void SetTargetModel(std::int16_t objectId) override;

  Vec3* pvPosition = nullptr;
  Vec3* pvPrevPosition = nullptr;
  Vec3* pvVelocity = nullptr;
  Vec3* pvFacing = nullptr;
  float* pfSpeed = nullptr;
  CModel* pTarget = nullptr;
  Vec3* pvNetPosition = nullptr;
  std::uint8_t* pbNetFresh = nullptr;
  std::uint32_t* pnNetTime = nullptr;
  Vec3 vNetTarget = {0.0f, 0.0f, 0.0f};

 protected:
  void ClearFields() override;

 private:
  CSurfaceMotion* Motion() const;
};
