// PlayerStats.cpp: counting events into a player's statistics.
#include "world/PlayerStats.h"

#include "world/Sceneman.h"

namespace {

// A percentage whose divisor is still 0 reads 0, never inf or NaN (it is shown and sent).
float Percent(float part, float whole) { return whole != 0.0f ? 100.0f * part / whole : 0.0f; }

}  // namespace

float StatsNow() { return pSceneman ? static_cast<float>(pSceneman->Timing.uNow) : 0.0f; }

void CPlayerStats::Clear() {
  for (float& c : afCounters) c = 0.0f;
  bTimedState = false;
}

float CPlayerStats::AddEvent(int n) {
  if (n < 0 || n >= kCounters) return 0.0f;
  float* c = afCounters;
  switch (n) {
    case 0:
      c[0] += 1.0f;
      c[3] = Percent(c[0], c[1]);
      break;
    case 2:
      c[2] += 1.0f;
      c[30] += 1.0f;
      break;
    case 6:
      c[6] += 1.0f;
      c[4] = Percent(c[6], c[5]);
      break;
    case 12:
      c[12] += 1.0f;
      c[10] = Percent(c[6], c[5]);
      break;
    case 15:
      c[15] += 1.0f;
      c[10] = Percent(c[15], c[14]);
      break;
    case 18:
      c[18] += 1.0f;
      c[10] = Percent(c[18], c[17]);
      break;
    case 35:
    case 42:
    case 43:
      c[n] += 1.0f;
      c[36] += 1.0f;
      c[39] += n == 35 ? 1.0f : n == 42 ? 2.0f : 4.0f;
      c[41] = Percent(c[36], c[40]);
      break;
    case 37:
      c[37] = StatsNow();
      bTimedState = true;
      break;
    case 38:
      if (bTimedState) {
        const float now = StatsNow();
        c[38] = now;
        c[44] += now - c[37];
        bTimedState = false;
      }
      break;
    case 40:
      c[40] += 1.0f;
      c[41] = Percent(c[36], c[40]);
      break;
    default:
      c[n] += 1.0f;
      break;
  }
  return c[n];
}

float CPlayerStats::StampOnce(int n) {
  if (n < 0 || n >= kCounters) return 0.0f;
  if (afCounters[n] == 0.0f) afCounters[n] = StatsNow();
  return afCounters[n];
}

float CPlayerStats::Stamp(int n) {
  if (n < 0 || n >= kCounters) return 0.0f;
  float* c = afCounters;
  c[n] = StatsNow();
  // Each end stamp closes its interval: duration += end - start, and the start is cleared. A start
  // of 0 is no start (as StampOnce reads it): an end without one would add the whole clock.
  static constexpr int kIntervals[][3] = {{9, 7, 8}, {25, 23, 24}, {29, 27, 28}, {34, 32, 33}};
  for (const auto& iv : kIntervals)
    if (n == iv[0]) {
      if (c[iv[2]] != 0.0f) c[iv[1]] += c[iv[0]] - c[iv[2]];
      c[iv[2]] = 0.0f;
    }
  return c[n];
}
