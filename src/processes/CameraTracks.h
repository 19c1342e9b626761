// CameraTracks.h: the camera processes: the six tracking processes that move a camera's eye and facing
// each frame and the view process that draws from it; the camera tuning values they read.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "processes/Process.h"

class Camera;
class CTrackCurve;

// Camera tuning values: read every frame, edited by the animation peek dialog and the plans; not saved.
extern float LookHeight;             // "Look Height": raises CTrack's look target
extern float TrackingHeight;         // "Tracking Height": raises CTrack's spring target; CCircleTrack's eye
extern float MinHeight;              // "Min Height": clearance of the eye
extern float SolarWindFactor;        // "SolarWindFactor": CTrack's pull toward the goal point
extern float SteadyCamBufferFactor;  // "Steady Cam Buffer Factor": sizes the camera's follow rings
extern std::uint8_t SmartCam;        // "Enable \"Smart Cam\"": CTrack's second speed limit
extern std::uint8_t WatchRok;        // "Watch Rok": the wave path keeps looking at the watched model
extern std::uint8_t EnableScanningModes;  // "Enable Scanning Modes": set by the plans

// Moves a point outside the camera bowl back onto it, along the line to the bowl's centre; true when
// it was outside.
bool PullOntoCameraBowl(Vec3& point);

// What every camera process shares: its owner is a camera. Bound at Init; an owner that is not a
// camera binds nothing, and the process then only hands the pass on.
class CCameraProcess : public CProcess {
 public:
  void ProcessRemote(int pass) override { RunNextRemote(pass); }

  Camera* pCamera = nullptr;
  Vec3* pvPosition = nullptr;
  Vec3* pvFacing = nullptr;
  Vec3* pvVelocity = nullptr;
  Vec3* pvForce = nullptr;

 protected:
  // InitCommon, then the camera and its motion fields; false when the owner is no camera.
  bool BindCamera(CModel* owner, std::int16_t type);
  void ClearFields() override;
  bool Bound() const { return pCamera && pvPosition; }
};

// Type 19: springs the camera to a point behind the tracked model, BungeeLength from it, and looks at it;
// after a change of tracked model its facing swings round to the new model.
class CTrack : public CCameraProcess {
 public:
  static constexpr std::int16_t kType = 19;
  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;

  std::int16_t nCountdown = 0;     // frames of the swing left
  std::uint8_t bSwingStarted = 0;  // 1 once the swing has run a frame
  std::uint8_t bReacquire = 0;     // 1 while the jump back to the goal line is held off
  Vec3 vSavedFacing = {0.0f, 0.0f, 0.0f};

 protected:
  void ClearFields() override;

 private:
  void Step();
};

// Type 20: slides the camera along a track curve or a fixed path while looking at the watched model.
class CTrackTraj : public CCameraProcess {
 public:
  static constexpr std::int16_t kType = 20;
  static constexpr std::int32_t kRail = 0, kWave = 1, kHeld = 2;

  CTrackTraj();
  ~CTrackTraj() override;
  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;

  // The plans' setters.
  void SetEllipse();                       // the rail beside the arena; mode rail
  void SetInsetEllipse(float a, float b);  // a > 0: an ellipse a, b (rail); else the inset one, held
  void SetWave();                          // the wave path
  void SetPosition(std::int32_t n);        // read as unsigned: -1 gives 4294967296

  CTrackCurve* pCurve = nullptr;  // owned for the process's whole life
  Vec3 vPoint = {0.0f, 0.0f, 0.0f};
  std::int32_t nMode = kRail;
  float fPosition = 0.0f;

 protected:
  void ClearFields() override;

 private:
  void Step();
};

// Type 21: the camera behind the tracked model on the line from the watched one, looking between them.
class CWatch : public CCameraProcess {
 public:
  static constexpr std::int16_t kType = 21;
  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
};

// Type 22: frames a pass: springs toward a point leading the passer, looking at the receiver.
class CTrackPasser_Receiver : public CCameraProcess {
 public:
  static constexpr std::int16_t kType = 22;
  static constexpr int kNoReceiverMessage = 53;
  static constexpr int kReceiverAwayMessage = 79;
  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;

  // The passer's velocity of the previous frame, one for every instance (zero before the first use).
  static Vec3 vPrevVelocity;
  Vec3* pvWatchedPosition = nullptr;  // set each frame

 protected:
  void ClearFields() override;

 private:
  void Step();
};

// Type 23: draws the frame from its camera.
class CCameraView : public CCameraProcess {
 public:
  static constexpr std::int16_t kType = 23;
  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
};

// Type 25: the head camera: the eye at the tracked dromer's head, looking ahead of it; the drivers' keys
// move the reticle in the shot-camera window.
class COffsetTrack : public CCameraProcess {
 public:
  static constexpr std::int16_t kType = 25;
  static constexpr int kHeadComponent = 9;
  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;

 private:
  void Step();
  void MoveReticle();
};

// Type 34: a fixed offset from the controlled dromer, looking at it.
class CCircleTrack : public CCameraProcess {
 public:
  static constexpr std::int16_t kType = 34;
  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  void ProcessRemote(int) override {}  // the last type of an agenda: the remote pass ends here

  std::uint32_t nStartTime = 0;  // the world time at Init

 protected:
  void ClearFields() override;

 private:
  void Step();
};
