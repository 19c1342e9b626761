// Model.cpp: the model base class: construction and destruction, messages and interactors, the event
// rings, the transforms, the level of detail and the geometric queries.
#include "world/Model.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "core/DebugText.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "core/ViewTransform.h"
#include "graphics/ModComp.h"
#include "graphics/ModelDatabase.h"
#include "net/Player.h"
#include "processes/Process.h"
#include "world/AnimController.h"
#include "world/AnimLibrary.h"
#include "world/BoundBubble.h"
#include "world/Camera.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"

namespace {

}  // namespace

CModel::CModel(int id, CObjectDef* def) : tBase(0), tOrient(0), tWorld(0) {
  // This must come first: it sets pMotion and pName to null without freeing them, so a later call
  // would lose what the constructor allocates below. It also sets kInitial, the mode the model
  // keeps while it loads; the last line then makes it kLocal, with or without a definition.
  ClearFields();
  nObjectId = id;
  pMotion = new CSurfaceMotion;
  pMotion->InitFromDef(this, def);
  if (def) {
    InitModel(id, def);  // a failure has been reported, and that report ends the program
    pName = CopyText(def->pName);
    if (def->pCollision && pModelDatabase) InitCollision(def->pCollision);  // none without geometry to ride on
  }
  nControlMode = kLocal;
}

CModel::~CModel() {
  // The agenda's processes belong to their pools: give them back before the motion record goes.
  if (pMotion) ReleaseAgenda(this);
  FreeGeometry();
  delete[] pName;
  pName = nullptr;
  FreeComponents();
  delete pColObj;  // with the faces record it carries
  pColObj = nullptr;
  delete[] ppShadowMatrices;
  ppShadowMatrices = nullptr;
  if (ppPlanWords) {
    // The word list has nPlans + 1 entries, the last one null, so the loop starts at nPlans
    // itself; deleting null does nothing. The names below have no such end entry and start at
    // nPlans - 1.
    for (int i = nPlans; i >= 0; --i) delete ppPlanWords[i];
    delete[] ppPlanWords;
    ppPlanWords = nullptr;
  }
  // Only the pointer is dropped here; the plan instances are freed through pPlans.
  pCurrentPlan = nullptr;
  delete[] pPlans;
  pPlans = nullptr;
  if (ppPlanNames) {
    for (int i = nPlans - 1; i >= 0; --i) delete[] ppPlanNames[i];
    delete[] ppPlanNames;
    ppPlanNames = nullptr;
  }
  delete pAnimController;
  pAnimController = nullptr;
  delete pMotion;
  pMotion = nullptr;
  delete pRatings;
  pRatings = nullptr;
}

// Gives the database entry and material list back once: the held pair is nulled before the
// release, so a second call returns at the first test. pModelEntry and pMaterials are cleared only
// where they still equal what was held, which leaves pointers set from outside alone.
void CModel::FreeGeometry() {
  if (!pHeldEntry) return;
  CModelEntry* entry = pHeldEntry;
  CMaterialList* list = pHeldMaterials;
  pHeldEntry = nullptr;
  pHeldMaterials = nullptr;
  char name[kModelNameSize] = {};
  if (entry->pRecord) std::snprintf(name, sizeof name, "%s", entry->pRecord->szName);  // gone after the release
  if (!pModelDatabase || !pModelDatabase->ReleaseModel(entry, list))
    ReportError(&GameApp, "Error deactivating model %s. Check model directory.", name);
  if (pModelEntry == entry) pModelEntry = nullptr;
  if (pMaterials == list) pMaterials = nullptr;
  pModelRecord = nullptr;
}

// A lent array stays in pComponents with its count; pComponents and nComponents are reset only
// when they describe the array about to be deleted, so neither is left pointing at freed memory.
void CModel::FreeComponents() {
  // Only instances this model made: a test or tool may lend the model an array of its own.
  if (pOwnComponents) {
    if (pComponents == pOwnComponents) {
      pComponents = nullptr;
      nComponents = 0;
    }
    delete[] pOwnComponents;
    pOwnComponents = nullptr;
  }
}

// Apart from the animation controller, nothing is freed here, so any owned pointer must be
// released before a call or it leaks. The held database pair, pOwnComponents and pRatings are left
// as they are, so they can still be released afterwards.
void CModel::ClearFields() {
  nObjectId = 0;
  pName = nullptr;
  nObjType = 0;
  pModelRecord = nullptr;
  pModelEntry = nullptr;
  nComponents = nLod = 0;
  fLodDistance2 = 0.0f;
  delete pAnimController;  // null before the first call
  pAnimController = new CAnimController;
  pAnimController->SetModel(this);  // no components yet
  pMaterials = nullptr;
  pShadowBlock = nullptr;
  pShadowVerts = nullptr;
  ppShadowMatrices = nullptr;
  nShadowVerts = nShadowPolys = 0;
  pShadowPolys = nullptr;
  fBoundRadius = 0.0f;
  vBoundCentre = {0.0f, 0.0f, 0.0f};
  pComponents = nullptr;
  bScaled = 0;
  pColObj = nullptr;
  nControlMode = kInitial;
  bVisible = 0;
  nFlags = 0;
  pMotion = nullptr;
  pCurrentPlan = nullptr;
  pPlans = nullptr;
  ppPlanWords = nullptr;
  ppPlanNames = nullptr;
  nPlans = 0;
  nInputDevice = kNoObject;
  nHolderId = 0;
  nNetPlan = nNetBehavior = 255;
  nPolygons = 0;
  nLastNetSend = 0;
  nNetSyncState = 0;
  uHitTime = 0;
  ClearInteractors();
  nEventCount = nEventHead = nNetCount = nNetHead = 0;
  // The -1 is only a filler: whether a ring is empty is decided by its count, not by the values in
  // its slots.
  for (int i = 0; i < kRing; ++i) anEventCode[i] = anEventValue[i] = anNetCode[i] = anNetValue[i] = -1;
}

CProcess* CModel::GetAgenda() const { return pMotion ? pMotion->pAgenda : nullptr; }

// Returns the head it was given even when there is no motion record and nothing was stored.
CProcess* CModel::SetAgenda(CProcess* head) {
  if (pMotion) pMotion->pAgenda = head;
  return head;
}

// Messages and interactors.

void CModel::PostMessage(int kind, int value, int sender, int replay) {
  // A kind outside the map (142 is "no message"; a peer can send anything) is nobody's to handle.
  if (kind < 0 || kind >= kMessageKinds || abKindSlot[kind] == 0 || !pSceneman) return;
  // The message is only queued here. Names are printed through a test for null because a model
  // built without a definition has none.
  if (pSceneman->PostMessage(nObjectId, kind, value, sender, replay)) return;
  char text[256];
  std::snprintf(text, sizeof text, "Overflow of Sceneman MessagesToProcess array for model %s", pName ? pName : "");
  ReportError(&GameApp, "%s", text);
}

// Firing and sending on are decided separately. A local model with replay 0 fires and, if
// networked, pushes the event; with replay 1 it fires only, so a replayed event is not sent out
// again. A remote model with replay 0 does neither.
void CModel::HandleEvent(int kind, int value, int choice, int sender, int replay) {
  if (kind < 0 || kind >= kMessageKinds) return;
  const int slot = abKindSlot[kind];
  if (slot == 0) return;
  if (replay || nControlMode != kRemote) {
    // An empty slot or another kind of interactor gives null here and fires nothing. Fire receives
    // the address of choice, so a choice it changes is the one packed into the event below.
    auto* interactor = dynamic_cast<MsgInteractor*>(apInteractors[slot]);
    if (interactor && interactor->GetArmed() != Interactor::kDisabled) interactor->Fire(value, &choice, sender);
  }
  if (GetNetPlayer() && !replay && nControlMode == kLocal) PushEvent(PackMessageEvent(kind, sender, choice), value);
}

int CModel::AnimSet(int assembly, float blend, int mode) {
  // The number comes from a plan: one the library does not have plays nothing.
  if (!pAnimController || !pAnimLibrary || assembly < 0 || assembly >= pAnimLibrary->GetAssemblyCount()) return 0;
  CAnimAssembly* chosen = pAnimLibrary->GetAssembly(assembly);
  if (!chosen) return 0;
  return pAnimController->SetAnimation(chosen, blend, mode, nullptr) ? 1 : 0;
}

int CModel::AnimSetTrigger(int trigger, int target, int kind, int value) {
  if (!pAnimController || trigger < 0 || trigger >= CAnimController::kMaxTriggers) return 0;
  return pAnimController->SetTriggerMessage(trigger, target, kind, value) ? 1 : 0;
}

void CModel::ClearInteractors() {
  std::memset(abKindSlot, 0, sizeof abKindSlot);
  for (Interactor*& slot : apInteractors) slot = nullptr;
  // Numbering starts at 1 because a 0 in abKindSlot means that no interactor answers the kind. The
  // interactors themselves are forgotten here, not deleted.
  nNextInteractor = 1;
}

// Slots are handed out in rising order, 1 to 49, and are not reused until ClearInteractors. A
// second interactor for the same kind takes a new slot and the kind then leads to it; the earlier
// one keeps its slot but messages no longer reach it.
int CModel::AddInteractor(Interactor* interactor) {
  if (!interactor) return 0;
  const int kind = interactor->GetMessageId();
  if (kind < 0 || kind >= kMessageKinds || nNextInteractor >= kInteractorSlots) {
    PrintMessage(&GameApp, "AddInteractor: no room for message kind %d on model %s (slot %d)", kind, pName ? pName : "",
                 nNextInteractor);
    return 0;
  }
  const int slot = nNextInteractor++;
  abKindSlot[kind] = static_cast<std::uint8_t>(slot);
  apInteractors[slot] = interactor;
  interactor->nSlot = static_cast<std::int16_t>(slot);
  return slot;
}

CPlayer* CModel::GetNetPlayer() const { return pMotion ? pMotion->pNetPlayer : nullptr; }

CRITICAL_SECTION* CModel::GetNetInputLock() const {
  CPlayer* player = GetNetPlayer();
  return player ? &player->InputLock : nullptr;
}

// The event rings.

void CModel::ReportFullRing() {
  // Once per filling: a peer misses these events, and saying so every frame would flood the ring.
  if (bRingFullReported) return;
  // Stays set until PopEvent takes an entry out, so the next filling is reported again.
  bRingFullReported = true;
  char text[kDebugLineChars + 1];
  const int n = std::snprintf(text, sizeof text, "PushEvent: event ring of model %s full (%d events)",
                              pName ? pName : "", kRing);
  // snprintf returns the length the whole text would have had, which a long model name can push
  // past the buffer, so the length is cut to what was really stored; an error counts as 0.
  AddDebugLine(text, n < 0 ? 0 : (n < kDebugLineChars ? n : kDebugLineChars));
}

// A full ring refuses the new event and keeps the old ones, unlike PushNetEvent. The write place
// wraps: with the head at 148 and 5 entries waiting, the new one goes to 153 % 150 = 3.
bool CModel::PushEvent(std::int32_t code, std::int32_t value) {
  if (nEventCount + 1 > kRing) {
    ReportFullRing();
    return false;
  }
  const int at = (nEventHead + nEventCount) % kRing;
  anEventCode[at] = code;
  anEventValue[at] = value;
  ++nEventCount;
  return true;
}

namespace {

// The oldest entry of a ring; -1 and -1 when it is empty.
bool PopRing(const std::int32_t* codes, const std::int32_t* values, std::int16_t& count, std::int16_t& head,
             std::int32_t* code, std::int32_t* value) {
  if (count == 0) {
    if (code) *code = -1;
    if (value) *value = -1;
    return false;
  }
  if (code) *code = codes[head];
  if (value) *value = values[head];
  --count;
  head = static_cast<std::int16_t>((head + 1) % CModel::kRing);
  return true;
}

}  // namespace

bool CModel::PopEvent(std::int32_t* code, std::int32_t* value) {
  if (!PopRing(anEventCode, anEventValue, nEventCount, nEventHead, code, value)) return false;
  bRingFullReported = false;
  return true;
}

// Dropping the oldest entry makes room for the new one. With the head at 149 and 150 entries, the
// count falls to 149, the head moves to 0, and the write place is 149, the slot just given up.
bool CModel::PushNetEvent(std::int32_t code, std::int32_t value) {
  while (nNetCount + 1 > kRing) {
    --nNetCount;
    nNetHead = static_cast<std::int16_t>((nNetHead + 1) % kRing);
  }
  const int at = (nNetHead + nNetCount) % kRing;
  anNetCode[at] = code;
  anNetValue[at] = value;
  ++nNetCount;
  return true;
}

bool CModel::PopNetEvent(std::int32_t* code, std::int32_t* value) {
  return PopRing(anNetCode, anNetValue, nNetCount, nNetHead, code, value);
}

// Each call scans from the start of the list, so a later object's events wait until the rings
// before it are empty. The place is 1-based to leave 0 free for "nothing popped"; null entries are
// skipped.
int PopNetModelEvent(CModel* const* statics, int count, std::int32_t* code, std::int32_t* value) {
  for (int i = 0; statics && i < count; ++i)
    if (statics[i] && statics[i]->PopEvent(code, value)) return i + 1;
  if (code) *code = -1;
  if (value) *value = -1;
  return 0;
}

// Transforms and geometry.

Vec3& CModel::GetPosition(Vec3& out) const {
  // This is the translation from the last transform update, so it can trail a motion position
  // changed since then. The motion position serves only a model without components, and the origin
  // one without either.
  if (pComponents && nComponents > 0) {
    const CTransform& w = pComponents[0].tWorld;
    out = {w.At(0, 3), w.At(1, 3), w.At(2, 3)};
  } else if (pMotion) {
    out = pMotion->vPosition;
  } else {
    out = {0.0f, 0.0f, 0.0f};
  }
  return out;
}

Vec3* CModel::GetMotionPosition() { return pMotion ? &pMotion->vPosition : nullptr; }

// The turn is built first and the position added after it, so the position itself is not turned.
// tWorld is renewed even when n names no component; then only the component tree is left alone.
void CModel::UpdateComponentTree(std::int16_t n) {
  nFlags |= kTransformsBuilt;
  tOrient.MultiplyInto(tWorld, tBase);
  if (pMotion) tWorld.Translate(pMotion->vPosition);
  if (pComponents && n >= 0 && n < nComponents) pComponents[n].UpdateTransforms(n, tWorld);
}

// Column 2 of tOrient is the model's z axis in the world. Unturned at (10, 0, 5) with radius 3,
// the centre is (10, 0, 8).
Vec3& CModel::GetWorldCentre(Vec3& out) const {
  out = pMotion ? pMotion->vPosition : Vec3{0.0f, 0.0f, 0.0f};
  out.x += fBoundRadius * tOrient.At(0, 2);
  out.y += fBoundRadius * tOrient.At(1, 2);
  out.z += fBoundRadius * tOrient.At(2, 2);
  return out;
}

void CModel::DrawLOD(Camera* camera) {
  if (!camera) return;
  if (pModelEntry && pModelEntry->nLodCount > 1 && pMotion) {
    // Without a view the distance is measured from the world's origin.
    Vec3 eye = {0.0f, 0.0f, 0.0f};
    if (camera->pView) camera->pView->GetViewpoint(eye);
    const Vec3& p = pMotion->vPosition;
    const float dx = eye.x - p.x, dy = eye.y - p.y, dz = eye.z - p.z;
    // The distance goes in squared, which spares a square root: an eye at (3, 4, 0) and a model at
    // the origin give 25. The present level is passed too, as the choice steps on from it.
    nLod = static_cast<std::int16_t>(pModelEntry->StepLod(nLod, dx * dx + dy * dy + dz * dz, fLodDistance2));
  }
  for (int i = 0; pComponents && i < nComponents; ++i) {
    CModComp& component = pComponents[i];
    if (component.nFlags & (CModComp::kHidden | CModComp::kExcluded)) continue;
    component.pushModComp(camera);
  }
}

// The previous position is set one velocity behind the present one, so their difference agrees
// with the new velocity. At (10, 10, 0) with v = (3, 4, 0), it becomes (7, 6, 0), the speed 5 and
// the facing (0.6, 0.8, 0).
void CModel::SetVelocity(const Vec3& v) {
  if (!pMotion) return;
  CSurfaceMotion& m = *pMotion;
  m.vVelocity = v;
  m.vPrevPosition = {m.vPosition.x - v.x, m.vPosition.y - v.y, m.vPosition.z - v.z};
  m.fSpeed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero velocity has no direction, so the model keeps the facing it had.
  if (m.fSpeed != 0.0f) Vec3NormalizeTo(v, m.vFacing);
}

float CModel::IsInFront(const CModel* other, float threshold) const {
  if (!other || !other->pMotion || !pMotion) return 0.0f;
  const Vec3& a = pMotion->vPosition;
  const Vec3& b = other->pMotion->vPosition;
  Vec3 d = {b.x - a.x, b.y - a.y, b.z - a.z};
  // Taken before d is normalised, which loses the distance to be returned.
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  Vec3Normalize(d);
  const Vec3& f = pMotion->vFacing;
  // With a unit facing the sum is the cosine of the angle to the other model, so a threshold of
  // 0.5 accepts less than 60 degrees to either side. Two models at the same point give 0 either
  // way, since their distance is 0.
  return f.x * d.x + f.y * d.y + f.z * d.z > threshold ? length : 0.0f;
}

float CModel::IsInFrontOf(std::int16_t id) const {
  const CModel* other = pSceneman ? pSceneman->GetModel(id) : nullptr;
  return other ? IsInFrontHalf(other) : 0.0f;
}
