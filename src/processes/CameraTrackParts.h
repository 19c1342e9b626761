// CameraTrackParts.h: what the camera processes' files share: the models' positions, carriers and
// behaviours as the camera rules read them. Only the camera processes include it.
#pragma once

#include <cstdint>

#include "core/Vector.h"

class CModel;

namespace camtrack {

constexpr int kRokId = 6;
constexpr int kHeadCameraId = 25;
constexpr std::int16_t kRailSlide = 2, kFly = 3, kFlyToward = 12;  // behaviour kinds

inline bool IsDromerId(int id) { return id >= 0 && id < 6; }

inline Vec3 Unit(Vec3 v) {
  Vec3Normalize(v);
  return v;
}

// The scene manager's model with that id; none without a scene or for an empty slot.
CModel* SceneModel(int id);
// The dromer (id below 6) that carries the model, -1 when it is free.
int CarrierOf(CModel* model);
// The Rok's carrier, -1 when it is free or there is no Rok.
int RokCarrier();
// The kind of the model's current behaviour, -1 without one.
int BehaviorKind(const CModel* model);
// The motion position; the origin for a model without a motion record.
Vec3 MotionPosition(CModel* model);
Vec3 MotionFacing(CModel* model);
// The world position of component n; the model's root position when it has no such component.
Vec3 ComponentPosition(const CModel* model, int n);

}  // namespace camtrack
