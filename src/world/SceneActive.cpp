// SceneActive.cpp: the scene manager's object table and active list.
#include "graphics/FrameRate.h"
#include "input/KeyboardController.h"
#include "world/BoundBubble.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/Sceneman.h"

CModel* Sceneman::GetModel(int id) const { return id >= 0 && id < kObjectSlots ? apObjects[id] : nullptr; }

void Sceneman::RegisterModel(int id, CModel* model) {
  if (id < 0 || id >= kObjectSlots || !model || apObjects[id]) return;
  ++nRegistered;
  apObjects[id] = model;
  nComponentTotal += model->GetComponentCount();
}

void Sceneman::RemoveModel(int id) {
  CModel* model = GetModel(id);
  if (!model) return;
  --nRegistered;
  apObjects[id] = nullptr;
  if (ActiveKeyboard == model) ActiveKeyboard = nullptr;  // no key reaches a removed model
  nComponentTotal -= model->GetComponentCount();
}

bool Sceneman::IsActive(const CModel* model) const {
  for (int i = 0; model && i < nActive; ++i)
    if (apActive[i]->nObjectId == model->nObjectId) return true;
  return false;
}

bool Sceneman::Activate(int id) {
  CModel* model = GetModel(id);
  if (!model || IsActive(model)) return false;
  if (nActive >= kObjectSlots) return false;
  int at = nActive;
  if (model->nObjType >= 20 && model->nObjType <= 23) {
    at = 0;  // input controllers step first
  } else if (model->nObjType == 1 && nActive > 5) {
    at = model->nObjectId + 1;  // a dromer joins next to its team mates
    if (at > nActive) at = nActive;
  }
  for (int i = nActive; i > at; --i) apActive[i] = apActive[i - 1];
  apActive[at] = model;
  ++nActive;
  RenderPolyCounters.nTotal += static_cast<std::uint32_t>(model->nPolygons);
  return true;
}

bool Sceneman::Deactivate(int id) {
  for (int i = 0; i < nActive; ++i) {
    if (apActive[i]->nObjectId != id) continue;
    RenderPolyCounters.nTotal -= static_cast<std::uint32_t>(apActive[i]->nPolygons);
    for (int j = i + 1; j < nActive; ++j) apActive[j - 1] = apActive[j];
    apActive[--nActive] = nullptr;
    return true;
  }
  return false;
}

bool Sceneman::UpdateDrawList() {
  // A camera made or deleted since the last resize empties the shared list, whatever the total.
  if (nComponentTotal == nComponentTotalGiven && DrawList.nCapacity == nComponentTotal + 1) return false;
  for (CModel* model : apCameras)
    if (auto* camera = dynamic_cast<Camera*>(model)) camera->ResizeDrawList(nComponentTotal);
  nComponentTotalGiven = nComponentTotal;
  return true;
}

void Sceneman::ReInitObject(int id, const CObjectDef* def) {
  CModel* model = GetModel(id);
  if (!model || !def) return;
  const std::int16_t before = model->nPolygons;
  RemoveModel(id);
  model->ReInitModel(model->nObjectId, def);
  RegisterModel(id, model);
  // The total counts active models only: an inactive one adds its new count when it is activated.
  if (IsActive(model)) RenderPolyCounters.nTotal += static_cast<std::uint32_t>(model->nPolygons - before);
  UpdateDrawList();
}

CColObj* Sceneman::GetColObj(int slot) const {
  return slot >= 0 && slot < kCollisionSlots ? apCollisionObjects[slot] : nullptr;
}
