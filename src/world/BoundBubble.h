// BoundBubble.h: the collision spheres of models, and the swept tests of moving boxes and cylinders.
#pragma once

#include <memory>

#include "world/Collision.h"

class CBoundBubble : public CColObj {
 public:
  static constexpr std::int16_t kOnModel = -1;  // description component: the model's own transform
  static constexpr std::int16_t kInWorld = -2;  // description component: the centre is a world point

  CBoundBubble() = default;
  ~CBoundBubble() override;  // with the nested bubbles, level by level

  // Builds the bubble and its nested ones from the entry, taking over the entry's description and
  // attach record, and enters each into the collision-object table. False after a fatal report.
  bool Init(CModel* model, CCollisionDef* entry);
  // Points the record at the world transform of the model's first component with the record's part id.
  bool InitAttachPaks(CAttachRecord* record);

  Vec3& GetWorldCentre(Vec3& out) const override;
  bool DoesInterset(const CColObj& other) const override;
  // Strictly closer than the summed radii, and at least one owner controlled on this machine.
  bool Intersects(const CColObj& other) const override;

  // Whether the shapes meet while each makes its move, tested in steps of at most 0.25 and at the end.
  static bool SweptIntersect(BoundBox a, const Vec3& moveA, const Vec3& moveB, BoundBox b);
  static bool SweptIntersect2(BoundCylinder a, const Vec3& moveA, const Vec3& moveB, BoundCylinder b);
  // The steps both moves are cut into: a power of two; 0 when a move is not finite.
  static int SweepSteps(const Vec3& moveA, const Vec3& moveB);

  std::unique_ptr<CBubbleDesc> pDesc;
  float fRadius = 0.0f;

 private:
  bool InitOne(CModel* model, CCollisionDef* entry);  // this bubble alone
};
