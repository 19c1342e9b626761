// ArenaRefPoints.cpp: the arena reference points.
#include "ai/ArenaRefPoints.h"

#include "world/Surface.h"

// Keeps the point records and publishes them through a table of pointers that stay null until
// InitArenaRefPoints has run.
ArenaPoint* ArenaRefPoints[kArenaRefPoints] = {};

namespace {

ArenaPoint Points[kArenaRefPoints];

}  // namespace

void InitArenaRefPoints(CEllipsoidSurface& bowl) {
  const float a = bowl.fA, b = bowl.fB;
  auto onFloor = [&](float x, float y) { return ArenaPoint{x, y, bowl.HeightAt(x, y)}; };
  const ArenaPoint table[kArenaRefPoints] = {
      {0.0f, 0.0f, 0.0f},
      {0.0f, 0.0f, 0.0f},
      {0.0f, 0.75f * b, 0.0f},
      {0.0f, -0.75f * b, 0.0f},
      onFloor(a - 0.2f, 6.0f),
      onFloor(a - 0.2f, -6.0f),
      onFloor(a - 4.0f, 0.0f),
      {a + 2.0f, 0.0f, 10.0f},
      {0.0f, b - 3.0f, -14.0f},
      {0.0f, 3.0f - b, -14.0f},
  };
  for (int i = 0; i < kArenaRefPoints; ++i) {
    // A repeated call overwrites whatever a plan wrote into the records, while the pointers keep
    // the same addresses.
    Points[i] = table[i];
    ArenaRefPoints[i] = &Points[i];
  }
}

void InitArenaRefPoints() { InitArenaRefPoints(ArenaBowl()); }
