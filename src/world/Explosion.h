// Explosion.h: the explosion objects, handed out one at a time and stopped between periods.
#pragma once

#include "world/Model.h"

class CExplosion : public CModel {
 public:
  using CModel::CModel;
  void Start() { bActive = true; }
  void Stop() { bActive = false; }
  bool IsActive() const { return bActive; }

  bool bActive = false;
};
