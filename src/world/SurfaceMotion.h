// SurfaceMotion.h: a model's motion record: where it stands on the arena's surface and how it moves,
// with the shared placement, integration, keyboard-skating and network-following steps.
#pragma once

#include <cstdint>

#include "core/Vector.h"

struct CAttachRecord;
class CModel;
class CObjectDef;
class CPlayer;
class CProcess;
class CSurface;

// The simulation counts in frames: velocities are distances per frame, accelerations distances per
// frame squared; every frame rescales them to the measured frame time S. Processes keep raw pointers
// to single fields, so a record never moves and its fields keep their order.
class CSurfaceMotion {
 public:
  // Driving-key bits of nKeys (the keyboard controller's bound keys).
  static constexpr std::uint16_t kForward = 0x01;
  static constexpr std::uint16_t kStop = 0x02;
  static constexpr std::uint16_t kRotateLeft = 0x04;
  static constexpr std::uint16_t kRotateRight = 0x08;
  static constexpr std::uint16_t kShoot = 0x40;
  static constexpr float kGravity = 32.0f;
  static constexpr float kSnapDistance = 50.0f;  // the network follower jumps onto targets farther away
  static constexpr std::uint32_t kShootTailMs = 1000;
  // Received values beyond these are refused: the arena is a few hundred units across.
  static constexpr float kNetPositionLimit = 10000.0f;
  static constexpr float kNetVelocityLimit = 10000.0f;  // distance per second

  CSurfaceMotion() = default;
  CSurfaceMotion(const CSurfaceMotion&) = delete;
  CSurfaceMotion& operator=(const CSurfaceMotion&) = delete;

  // From the parsed motion parameters; writes a negative azimuth back corrected by 360. A null
  // definition stands the record at the origin with no speed.
  void InitFromDef(CModel* owner, CObjectDef* def);

  // Speeds by S/S', accelerations by (S/S')^2, parameters re-derived from S.
  void ScaleToFrameTime();
  // The per-frame step: rescale, the agenda pass by control mode, then a dromer's energy.
  void Update();

  void Reset();
  int Halt();
  void InitFlight();

  // Placements on the surface: a missing normal there is fatal.
  void InitOnSurfaceB();
  void InitOnSurface(float x, float y, float z, float speed, float azimuthDegrees);
  void UpdateNormal(const Vec3& point);
  void SetFlat(Vec3& point);  // point.z becomes the surface height

  // Integration steps; true while the model still moves.
  bool FlyStep();
  bool FlyStepScaled(float t);
  bool SlideOnSurface();

  // Keyboard skating, in this order each frame.
  void TurnByKeys();
  void SkatePropulsion();
  void Steer();

  void AddSpin(std::uint8_t side, float amount);  // side 0 pushes to the right of the facing
  void FollowPoint();
  void InitOnSurfaceC(int unused);
  void ApplyRootMotion();
  void MoveToPoint(const Vec3& point);

  // Network input for a remote model: every value is checked before it is stored. False (nothing
  // stored) for a non-finite or out-of-range position or velocity.
  bool SetNetInput(const Vec3& position, const Vec3& velocity, std::uint32_t time);
  // The same test of what vNetPosition and vNetVelocity hold now.
  bool NetValuesValid() const;

  CModel* pOwner = nullptr;
  CProcess* pAgenda = nullptr;
  float fAccel = 0.0f;
  float fTopSpeed = 0.0f;
  float fSpeedParam = 0.0f;
  Vec3 vForce = {0.0f, 0.0f, 0.0f};
  Vec3 vVelocity = {0.0f, 0.0f, 0.0f};
  Vec3 vFacing = {0.0f, 0.0f, 0.0f};
  Vec3 vPrevFacing = {0.0f, 0.0f, 0.0f};
  Vec3 vPosition = {0.0f, 0.0f, 0.0f};
  Vec3 vPrevPosition = {0.0f, 0.0f, 0.0f};
  CAttachRecord* pAttach = nullptr;  // a carried model's; its first field is the carrier's id; not owned
  CSurface* pSurface = nullptr;
  Vec3 vNormal = {0.0f, 0.0f, 0.0f};
  float fGravityStep = 0.0f;
  Vec3 vSidePush = {0.0f, 0.0f, 0.0f};
  float fElasticity = 0.0f;
  Vec3 vNetVelocity = {0.0f, 0.0f, 0.0f};  // distance per second
  Vec3 vRecentVelocity[4] = {};
  Vec3 vRecentPull[4] = {};
  std::int32_t nRing = 0;
  Vec3 vNetPosition = {0.0f, 0.0f, 0.0f};
  float fThrust = 0.0f;
  float fTurn = 0.0f;
  float fLift = 0.0f;
  std::uint16_t nKeys = 0;
  std::uint16_t nPrevKeys = 0;
  // Gravity and the speed factor start at their fixed values, so a record never set up from a
  // definition still falls and skates.
  float fGravity = kGravity;
  float fAzimuth = 0.0f;
  float fSpeedFactor = 1.0f;
  float fAccelStep = 0.0f;
  float fAccelParam = 0.0f;
  float fFriction = 0.0f;
  float fSpeed = 0.0f;
  std::uint8_t bNetFresh = 0;
  std::uint32_t nNetTime = 0;
  CPlayer* pNetPlayer = nullptr;
  Vec3 vToTarget = {0.0f, 0.0f, 0.0f};
  Vec3 vTarget = {0.0f, 0.0f, 0.0f};

  // Shoot momentum, kept per record so that one player's Shoot never pushes another's dromer.
  std::uint8_t bShootHeld = 0;
  std::uint8_t bShootTail = 0;
  std::uint32_t nShootReleaseTime = 0;

 private:
  // z of the direction (x, y) lifted into the plane through the origin with normal vNormal.
  float LiftIntoTangentPlane(float x, float y) const;
};

// The frame timing the motion steps read: the scene manager's, or the nominal 18 frames a second
// when there is none.
struct MotionTiming {
  float fFrameTime;      // S
  float fPrevFrameTime;  // S'
  float fFrameRate;      // 1/S
  std::uint32_t uNow, uPrevNow;
};
MotionTiming CurrentMotionTiming();

