// AnimAdvance.cpp: the animation-advance process.
#include "processes/AnimAdvance.h"

#include "world/AnimController.h"
#include "world/Model.h"

void CAnimAdvance::Init(CModel* owner, Behavior*) { InitCommon(owner, kType); }

void CAnimAdvance::Step(int pass, bool remote) {
  // Both passes: a remote model's poses follow its own plan's animations.
  if (pOwner && pOwner->pAnimController) pOwner->pAnimController->Advance();
  if (remote)
    RunNextRemote(pass);
  else
    RunNext(pass);
}
