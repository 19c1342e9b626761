// BoundBubble.cpp: sphere against sphere.
#include "world/BoundBubble.h"

bool CBoundBubble::Intersects(const CBoundBubble& other) const {
  float distanceSq = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = vCentre[i] - other.vCentre[i];
    distanceSq += d * d;
  }
  const float reach = fRadius + other.fRadius;
  return distanceSq <= reach * reach;
}
