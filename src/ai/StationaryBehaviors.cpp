// StationaryBehaviors.cpp: the stationary behaviour kinds.
#include "ai/StationaryBehaviors.h"

#include "world/SurfaceMotion.h"

// Registers its kind before the base Setup runs, and halts the owner when its motion is reset.
void CSetInPlace::Setup(CModel* owner, const Instruction* declaration) {
  SetKind(kKind, "SetInPlace", {}, true);
  Behavior::Setup(owner, declaration);
}

void CSetInPlace::ResetMotion() {
  if (pMotion) pMotion->Halt();
}
