// volume_scene.h: the fake scene with collision bubbles, frame moves and synthetic component bounds, for
// the primitives that look at the two models of a collision firing.
#pragma once

#include <deque>
#include <memory>

#include "support/fake_scene.h"
#include "world/BoundBubble.h"

class VolumeSceneTest : public FakeSceneTest {
 public:
  // The context fires as a collision of a's and b's bubbles, in slots no other fake object uses.
  static constexpr int kVolumeSlotA = 112, kVolumeSlotB = 113;
  CBoundBubble* PutBubble(int slot, int owner, float radius = 0.0f) {
    auto& bubble = bubbles_.emplace_back(std::make_unique<CBoundBubble>());
    bubble->pOwner = M(owner);
    bubble->nIndex = static_cast<std::int16_t>(slot);
    bubble->fRadius = radius;
    bubble->Register();
    return bubble.get();
  }
  void CollideVolumes(int a, int b, float radiusB = 0.0f) {
    PutBubble(kVolumeSlotA, a);
    PutBubble(kVolumeSlotB, b, radiusB);
    context.nMessage = -1;
    context.nColA = kVolumeSlotA;
    context.nColB = kVolumeSlotB;
  }
  // The model moved from `from` to `to` this frame.
  void MoveFromTo(int id, Vec3 from, Vec3 to) {
    Motion(id).vPrevPosition = from;
    Motion(id).vPosition = to;
  }
  void StandAt(int id, Vec3 at) { MoveFromTo(id, at, at); }
  // The swept tests carry each model on by its last move from where it stands: the model stands at
  // `from` after a move of to - from, so that the sweep covers from to to.
  void SweepFromTo(int id, Vec3 from, Vec3 to) { MoveFromTo(id, from - (to - from), from); }
  // The bounds component 0 of the model reports, kept as computed.
  void GiveBounds(int id, Vec3 min, Vec3 max) {
    CModComp& c = *GiveComponents(id, 1);
    c.Bounds.bValid = 1;
    c.Bounds.fMinX = min.x, c.Bounds.fMinY = min.y, c.Bounds.fMinZ = min.z;
    c.Bounds.fMaxX = max.x, c.Bounds.fMaxY = max.y, c.Bounds.fMaxZ = max.z;
  }

 private:
  std::deque<std::unique_ptr<CBoundBubble>> bubbles_;
};
