// Camera.h: the camera models (the main camera, the head camera).
#pragma once

#include "world/Model.h"

class Camera : public CModel {
 public:
  using CModel::CModel;
  // Draws the scene from this camera; the renderer joins here.
  virtual void ViewIt() { ++nViews; }
  // The shared draw list must hold one entry per model component.
  void ResizeDrawList(int components) { nDrawListSize = components; }

  int nViews = 0;
  int nDrawListSize = 0;
};
