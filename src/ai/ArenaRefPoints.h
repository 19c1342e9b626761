// ArenaRefPoints.h: the arena reference points that plan arguments name by number.
#pragma once

struct ArenaPoint {
  float x, y, z;
};

constexpr int kArenaRefPoints = 10;
// Each entry points at a point record; set by InitArenaRefPoints.
extern ArenaPoint* ArenaRefPoints[kArenaRefPoints];

// Sets the points from the arena's dimensions (the bowl's semi-axes 70, 125 and 70 times the scale 1.5).
void InitArenaRefPoints();
