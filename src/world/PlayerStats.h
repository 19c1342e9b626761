// PlayerStats.h: a player's 49 statistics counters: counts, derived percentages and clock stamps in
// milliseconds of the scene manager's frame clock.
#pragma once

#include <cstdint>

class CPlayerStats {
 public:
  static constexpr int kCounters = 49;

  void Clear();
  float Get(int n) const { return n >= 0 && n < kCounters ? afCounters[n] : 0.0f; }
  void Set(int n, float value) {
    if (n >= 0 && n < kCounters) afCounters[n] = value;
  }
  // Counts event n and returns counter n afterwards (0 for an event outside 0..48).
  float AddEvent(int n);
  // Counter n becomes the frame time when it is still 0.
  float StampOnce(int n);
  // Counter n becomes the frame time; the end stamps 9, 25, 29 and 34 add up their interval.
  float Stamp(int n);

  float afCounters[kCounters] = {};
  // A timed state (event 37) started and not yet ended. Each record keeps its own, so that one
  // player's end never pairs with another's start; not one of the saved counters.
  bool bTimedState = false;
};

// The frame time the stamps take: the scene manager's clock, 0 without one.
float StatsNow();
