// PassTrack.cpp: the pass camera: springs toward a point leading the passer while looking at the
// receiver, and tells its plan when there is no pass to frame.
#include "core/GameApp.h"
#include "processes/CameraTrackParts.h"
#include "processes/CameraTracks.h"
#include "world/Camera.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

using namespace camtrack;

namespace {

constexpr float kHeadRaise = 2.0f;
constexpr float kReceiverRaise = 4.0f;
constexpr float kReceiverReach = 50.0f;
constexpr float kInViewCosine = 0.3f;

}  // namespace

Vec3 CTrackPasser_Receiver::vPrevVelocity = {0.0f, 0.0f, 0.0f};

void CTrackPasser_Receiver::Init(CModel* owner, Behavior*) { BindCamera(owner, kType); }

void CTrackPasser_Receiver::ClearFields() {
  CCameraProcess::ClearFields();
  pvWatchedPosition = nullptr;
}

void CTrackPasser_Receiver::Process(int pass) {
  if (Bound()) Step();
  RunNext(pass);
}

void CTrackPasser_Receiver::Step() {
  const float S = CurrentMotionTiming().fFrameTime;
  Vec3& C = *pvPosition;
  Vec3& V = *pvVelocity;
  Vec3& Fc = *pvFacing;
  const float R = pCamera->BungeeLength;

  CModel* T = pCamera->GetModelToTrack();
  if (!T) {
    ReportError(&GameApp, "CTrackPasser_Receiver::Process(): Null pointer for model to track\n");
    return;
  }
  const CSurfaceMotion* tm = T->GetMotion();
  const Vec3 facing = tm ? tm->vFacing : Vec3{0.0f, 0.0f, 0.0f};
  const Vec3 N = tm ? tm->vNormal : Vec3{0.0f, 0.0f, 0.0f};
  // The lead point: ahead of the passer by its velocity, and by the sideways part of last frame's.
  Vec3 P = IsDromerId(T->GetID()) ? ComponentPosition(T, 0) + Vec3{0.0f, 0.0f, kHeadRaise} : MotionPosition(T);
  const Vec3 vp = vPrevVelocity;
  const Vec3 v = tm ? tm->vVelocity : Vec3{0.0f, 0.0f, 0.0f};
  vPrevVelocity = v;
  P = P + v * 2.0f;
  P = P + Vec3Cross(Vec3Cross(vp, facing), facing) * 4.0f;

  CModel* W = pCamera->GetWatchedModel();
  if (!W || W == T) {
    pCamera->PostMessage2(kNoReceiverMessage, 0);
    return;
  }
  pvWatchedPosition = W->GetMotionPosition();
  const Vec3 w = MotionPosition(W);
  if (W->GetID() == kRokId && RokCarrier() == T->GetID()) pCamera->PostMessage2(kNoReceiverMessage, 0);

  const Vec3 dw = w - P + Vec3{0.0f, 0.0f, kReceiverRaise};
  const Vec3 e = P - C;
  const Vec3 h = e - Unit(dw) * R;
  if (Vec3Length(dw) > kReceiverReach || Vec3Dot(Unit(dw), Unit(e)) < kInViewCosine)
    pCamera->PostMessage2(kReceiverAwayMessage, 0);

  *pvForce = h * (4.0f * S);
  V = V * 0.6f + *pvForce;
  C = C + V;

  const bool head = pCamera->GetID() == kHeadCameraId;
  // The head camera looks at the receiver from where its picture is.
  auto headLook = [&] { return w - pCamera->MeanPosition + Vec3{0.0f, 0.0f, kReceiverRaise}; };
  Fc = Unit(head ? headLook() : P - C);

  // Keep the eye, with its offsets, MinHeight above the camera bowl, still R from the lead point.
  const Vec3 o = *pCamera->pEyeOffset;
  const Vec3 s = Vec3Cross(Fc, N) * o.x, f = Fc * o.y, n = N * o.z;
  const float floor = CameraBowl().HeightAt(C.x + f.x + s.x, C.y + f.y + s.y) + MinHeight;
  if (C.z + n.z < floor) {
    C.z = floor - n.z;
    const Vec3 toP = P - C;
    C = C + Unit(toP) * (Vec3Length(toP) - R);
  }
  pCamera->UpdateBuffers();

  // A second facing sample of the frame, seen from where the picture is.
  Fc = Unit(head ? headLook() : P - pCamera->MeanPosition);
  pCamera->UpdateFacingBuffer();
}
