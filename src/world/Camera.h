// Camera.h: the camera models (the main camera, the head camera): viewport, lens and the draw list
// of queued components they draw from back to front.
#pragma once

#include "core/Transform.h"
#include "core/Vector.h"
#include "core/ViewportRecord.h"
#include "graphics/ModComp.h"
#include "world/Model.h"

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
  Camera(int id, CObjectDef* def);
  ~Camera() override;

  // Draws the scene from this camera; the renderer joins here.
  virtual void ViewIt() { ++nViews; }
  // Makes the list hold one entry per component of the scene, plus the empty entry 0.
  void ResizeDrawList(int components);
  // (Re)builds the lens and the view from Viewport and FieldOfView.
  void BuildProjection();
  // The view from eye along facing, rolled by up: rotation rows right, facing, up, then the eye.
  void LookFrom(const Vec3& eye, const Vec3& facing, const Vec3& up);
  // Makes this camera's viewport the render target unless it is already.
  void MakeCurrent();
  // Sorts the draw list by depth and draws it from the farthest entry to the nearest, each with light 1
  // above the arena's middle line (world y > 0) and light 2 below it.
  void EndFrame(CSurface* surface);
  static void SortDrawList();

  ViewportRecord Viewport = {};
  float FieldOfView = 0.74176493f;  // half the horizontal opening: 42.5 degrees
  CViewTransform* pProjection = nullptr;
  CViewTransform* pView = nullptr;
  CTransform* pViewRotation = nullptr;
  CTransform* pAxisRotation = nullptr;

  int nViews = 0;
  int nDrawListSize = 0;
};
