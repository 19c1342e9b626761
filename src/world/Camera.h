// Camera.h: the camera models (the main camera, the head camera): viewport, lens and the draw list
// of queued components they draw from back to front.
#pragma once

#include "core/Transform.h"
#include "core/Vector.h"
#include "core/ViewportRecord.h"
#include "graphics/ModComp.h"
#include "world/Model.h"

class CDDSurface;
class CSurface;
class CViewTransform;

// The one draw list all cameras share: entries 1..nCount (entry 0 stays empty), nCapacity entries in all.
struct ModCompDrawList {
  ModCompStackEntry* pEntries = nullptr;
  int nCount = 0;
  int nCapacity = 0;
};
extern ModCompDrawList DrawList;

class Camera : public CModel {
 public:
  static constexpr int kRingCapacity = 25;  // the follow rings' storage; 1..25 samples take part

  Camera(int id, CObjectDef* def);
  ~Camera() override;

  // The followed, the watched and the second watched model (CTrack keeps the model it tracked in the
  // previous frame there), looked up in the scene manager's table; none for -1 or an id not in it.
  CModel* GetModelToTrack() const;
  void SetModelToTrack(CModel* model);
  CModel* GetWatchedModel() const;
  void SetWatchedModel(CModel* model);
  CModel* GetWatchedModel2() const;
  void SetWatchedModel2(CModel* model);

  // The follow rings: the motion record's position and facing become the newest samples of their
  // rings and the running means move with them. Called by every tracking process once a frame.
  void UpdateBuffers();
  void UpdateFacingBuffer();  // the facing alone
  // n samples take part from now on (the callers keep n within 1..25); new entries take the mean.
  void ResizePositionBuffer(int n);
  void ResizeFacingBuffer(int n);

  // 0 no reticle, 1..3 a reticle picture in the shot-camera window (1 also empties the shot power).
  void SetViewMode(int mode);
  // The camera draws into a window surface of its own (the head camera's shot-camera window): its
  // viewport is the window's inner area, the surface less its frame. BuildProjection follows.
  void SetViewport(int viewportIndex, CDDSurface* surface);
  // Draws the scene from this camera: builds the view from the follow rings, culls the active models
  // and queues the visible ones' components, then hands the frame to the output path. Without a
  // ModelToTrack the report is fatal.
  virtual void ViewIt();  // virtual so that a test camera can watch what the view process hands it
  // Makes the list hold one entry per component of the scene, plus the empty entry 0.
  void ResizeDrawList(int components);
  // (Re)builds the lens and the view from Viewport and FieldOfView.
  void BuildProjection();
  // The view from eye along facing, rolled by up: rotation rows right, facing, up, then the eye.
  void LookFrom(const Vec3& eye, const Vec3& facing, const Vec3& up);
  // Makes this camera's viewport the render target unless it is already.
  void MakeCurrent();
  // Sorts the draw list by depth, lays the shadows of the visible models (the goalies excepted) onto
  // the surface, then draws the list from the farthest entry to the nearest, each with light 1 above
  // the arena's middle line (world y > 0) and light 2 below it.
  void EndFrame(CSurface* surface);
  static void SortDrawList();
  // What the shadows fall on: the arena bowl.
  static CSurface* ShadowSurface();

  std::int32_t ModelToTrack = -1;
  std::int32_t nWatchedModel = -1;
  std::int32_t nWatchedModel2 = -1;
  Vec3 EyeOffset = {0.0f, 0.0f, 0.0f};  // sideways, forward, vertical
  Vec3* pEyeOffset = &EyeOffset;        // what the view, the processes and the tuning read and write
  float BungeeLength = 12.0f;
  Vec3 PositionRing[kRingCapacity] = {};
  Vec3 FacingRing[kRingCapacity] = {};
  Vec3 MeanPosition = {0.0f, 0.0f, 0.0f};
  Vec3 MeanFacing = {0.0f, 0.0f, 0.0f};
  std::int16_t PositionRingLength = 6;
  std::int16_t nPositionIndex = 0;  // the next entry to overwrite: the oldest sample
  std::int16_t FacingRingLength = 4;
  std::int16_t nFacingIndex = 0;
  float fPositionWeight = 1.0f / 6.0f;
  float fFacingWeight = 0.25f;
  float ReticlePos[2] = {0.5f, 0.5f};
  std::int32_t ViewMode = 0;
  std::int32_t ShotPower = 100;
  std::uint8_t ShotCharging = 0;
  CDDSurface* WindowSurface = nullptr;
  std::int32_t nViewportIndex = 0;  // the Direct3D viewport: 0 the main view, 1 the head camera's window
  ViewportRecord Viewport = {};
  float FieldOfView = 0.74176493f;  // half the horizontal opening: 42.5 degrees
  CViewTransform* pProjection = nullptr;
  CViewTransform* pView = nullptr;
  CTransform* pViewRotation = nullptr;
  CTransform* pAxisRotation = nullptr;
  std::uint8_t ShotFlag = 0;

 private:
  static CModel* Lookup(std::int32_t id);
};
