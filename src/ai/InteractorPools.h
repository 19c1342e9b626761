// InteractorPools.h: the pools of collision and message interactors, and the set-up of an interactor
// from its plan instruction.
#pragma once

#include "ai/Interactor.h"
#include "ai/Plan.h"

// Free lists that never run dry: taking the last free interactor builds one more. The pools free
// every interactor they made when they go.
constexpr int kCollInteractorPreset = 100;
constexpr int kMsgInteractorPreset = 350;

void CreateInteractorPools();  // empty pools; the prefill fills them
int GetFreeCollInteractors();
int GetFreeMsgInteractors();

// Takes an interactor from its pool, links it at *link (so a failing set-up still leaves it where the
// plan's reset gives it back) and sets it up from the instruction. The caller sets the mode. A set-up
// instruction of another kind throws its designed text.
CollInteractor* CreateCollInteractor(CModel* owner, const Instruction* instruction, CollInteractor** link);
MsgInteractor* CreateMsgInteractor(CModel* owner, const Instruction* instruction, MsgInteractor** link);

// Back to the pool, cleared; a second release of the same interactor does nothing.
void ReleaseInteractor(CollInteractor* interactor);
void ReleaseInteractor(MsgInteractor* interactor);
// Every interactor of the list back to its pool; the head is emptied.
void ReleaseInteractorList(CollInteractor** head);
void ReleaseInteractorList(MsgInteractor** head);
