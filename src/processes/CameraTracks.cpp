// CameraTracks.cpp: the camera tuning values, the camera bowl's pull, what the camera processes share,
// and the view process.
#include "processes/CameraTracks.h"

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "graphics/ModComp.h"
#include "processes/CameraTrackParts.h"
#include "world/Camera.h"
#include "world/ObjectDef.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

// Holds the camera tuning defaults, the lookups shared by the camera processes, and the view
// process. The lookups accept a null model and answer -1 or a zero vector, so they can be chained
// as in RokCarrier. BindCamera leaves pCamera null when it fails, and CCameraView::Process tests
// just that.
float LookHeight = 2.0f;
float TrackingHeight = 0.5f;
float MinHeight = 1.0f;
float SolarWindFactor = 30.0f;
float SteadyCamBufferFactor = 0.9f;
std::uint8_t SmartCam = 0;
std::uint8_t WatchRok = 1;
std::uint8_t EnableScanningModes = 0;

// Moves an outside point along its line to the origin onto the bowl. True means only that p was
// outside: unless IntersectSegment answers 1, p is unchanged.
bool PullOntoCameraBowl(Vec3& p) {
  CEllipsoidSurface& bowl = CameraBowl();
  if (bowl.IsInside(p)) return false;
  Vec3 nearer, farther;
  if (bowl.IntersectSegment(Vec3{0.0f, 0.0f, 0.0f}, p, nearer, farther) == 1) p = NearerPoint(p, nearer, farther);
  return true;
}

namespace camtrack {

CModel* SceneModel(int id) { return pSceneman ? pSceneman->GetModel(id) : nullptr; }

int CarrierOf(CModel* model) {
  const CSurfaceMotion* m = model ? model->GetMotion() : nullptr;
  if (!m || !m->pAttach) return -1;
  const int id = m->pAttach->nOwnerId;
  // An attachment to anything but ids 0 to 5 also gives -1, so -1 does not prove the model
  // unattached.
  return IsDromerId(id) ? id : -1;
}

int RokCarrier() { return CarrierOf(SceneModel(kRokId)); }

int BehaviorKind(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan && plan->pCurrentBehavior ? plan->pCurrentBehavior->nKind : -1;
}

Vec3 MotionPosition(CModel* model) {
  const Vec3* p = model ? model->GetMotionPosition() : nullptr;
  return p ? *p : Vec3{0.0f, 0.0f, 0.0f};
}

Vec3 MotionFacing(CModel* model) {
  const CSurfaceMotion* m = model ? model->GetMotion() : nullptr;
  return m ? m->vFacing : Vec3{0.0f, 0.0f, 0.0f};
}

Vec3 ComponentPosition(const CModel* model, int n) {
  Vec3 out = {0.0f, 0.0f, 0.0f};
  if (!model) return out;
  if (n > 0 && (!model->pComponents || n >= model->nComponents)) n = 0;  // no such part: the root
  if (n == 0) return model->GetPosition(out);
  const CTransform& w = model->pComponents[n].tWorld;
  return {w.At(0, 3), w.At(1, 3), w.At(2, 3)};
}

}  // namespace camtrack

bool CCameraProcess::BindCamera(CModel* owner, std::int16_t type) {
  InitCommon(owner, type);
  pCamera = dynamic_cast<Camera*>(owner);
  CSurfaceMotion* m = pCamera ? pCamera->GetMotion() : nullptr;
  if (!m) {
    // Keeps the rule that a non-null pCamera means the four motion pointers are bound.
    pCamera = nullptr;
    return false;
  }
  pvPosition = &m->vPosition;
  pvFacing = &m->vFacing;
  pvVelocity = &m->vVelocity;
  pvForce = &m->vForce;
  return true;
}

void CCameraProcess::ClearFields() {
  pCamera = nullptr;
  pvPosition = pvFacing = pvVelocity = pvForce = nullptr;
}

void CCameraView::Init(CModel* owner, Behavior*) { BindCamera(owner, kType); }

void CCameraView::Process(int pass) {
  // Without a camera only the view is skipped; the chain still runs.
  if (pCamera) pCamera->ViewIt();
  RunNext(pass);
}
