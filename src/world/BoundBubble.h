// BoundBubble.h: the bounding spheres that collision slots name.
#pragma once

class CBoundBubble {
 public:
  // True when the two spheres touch or overlap.
  bool Intersects(const CBoundBubble& other) const;

  float vCentre[3] = {0.0f, 0.0f, 0.0f};  // in world space
  float fRadius = 0.0f;
};

// One entry of the collision-object table.
class CColObj : public CBoundBubble {};
