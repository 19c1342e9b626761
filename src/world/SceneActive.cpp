// SceneActive.cpp: the scene manager's object table lookups, active list and restart of play.
#include "world/Sceneman.h"

CModel* Sceneman::GetModel(int id) const { return id >= 0 && id < kObjectSlots ? apObjects[id] : nullptr; }

bool Sceneman::Activate(int id) {
  CModel* model = GetModel(id);
  if (!model) return false;
  for (int i = 0; i < nActive; ++i)
    if (apActive[i] == model) return false;
  if (nActive >= kObjectSlots) return false;
  // The placement by kind (controllers first, dromers by id) comes with the model kinds.
  apActive[nActive++] = model;
  return true;
}

bool Sceneman::Deactivate(int id) {
  CModel* model = GetModel(id);
  if (!model) return false;
  for (int i = 0; i < nActive; ++i) {
    if (apActive[i] != model) continue;
    for (int j = i + 1; j < nActive; ++j) apActive[j - 1] = apActive[j];
    apActive[--nActive] = nullptr;
    return true;
  }
  return false;
}

void Sceneman::RestartPlay() {
  // Clearing the message queue, the models' start plans and the first period's scores join here as
  // the queue, the models and the scores are built.
}
