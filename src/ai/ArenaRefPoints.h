// ArenaRefPoints.h: the arena reference points that plan arguments name by number.
#pragma once

class CEllipsoidSurface;

struct ArenaPoint {
  float x, y, z;
};

constexpr int kArenaRefPoints = 10;
// Each entry points at a point record; set by InitArenaRefPoints. Plans write points 1 and 6 during
// play (6 is the attraction's goal point).
extern ArenaPoint* ArenaRefPoints[kArenaRefPoints];

// Sets the points from the bowl's x and y semi-axes and its floor height: points 0 and 1 at the
// centre, 2 and 3 on the y axis, 4-6 on the floor near the +x rim, 7-9 beyond the rim.
void InitArenaRefPoints(CEllipsoidSurface& bowl);
void InitArenaRefPoints();  // from the arena bowl
