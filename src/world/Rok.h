// Rok.h: the Rok (object 6), the ball: who holds it, its multiplier and mark, the component it shows,
// its seat on the surface and its periodic network messages; the mine and the swarf; the goals.
#pragma once

#include <cstdint>

#include "world/Model.h"

class CRok : public CModel {
 public:
  // The components that show a state; every other one stays hidden.
  static constexpr int kPlainComponent = 0;
  static constexpr int kMarkedComponent = 2;
  static constexpr int kDoubleComponent = 7;
  static constexpr int kQuadrupleComponent = 8;
  static constexpr int kClockMessage = 140;
  static constexpr int kStatsMessage = 139;
  static constexpr std::uint32_t kNetSyncInterval = 500;  // ms between two messages, at least
  static constexpr int kRosterEntries = 8;  // four of each side

  CRok(int id, CObjectDef* def);
  ~CRok() override;

  // Shows the one component that fits the Rok's state: a team model its plain one, a marked Rok the
  // marked one, otherwise the one of |multiplier| 2 or 4 (0 and 1 the plain one; any other none).
  void UpdateAppearance();
  // The component UpdateAppearance shows; -1 for none.
  int ShownComponent() const;
  // -1: the arena's Rok model; 0..3: the Rok model of field dromer n's side. Without a definition
  // nothing changes.
  void ChangeModel(int n);
  // Sits on the surface: each shown component one radius above the motion position, along the normal.
  int UpdateTransforms() override;
  // The clock and statistics messages of the machine that runs the Rok, alternately, every > 500 ms.
  void NetSync() override;
  // The two message values, as NetSync sends them.
  std::int32_t ClockValue() const;
  std::int32_t StatsValue(int entry) const;

  std::int32_t nHolder = 0;
  std::int32_t nPrevHolder = 0;
  // The away (odd) holders: the last one and the one before it, as a taking of the Rok records them.
  std::int32_t nLastAwayHolder = 1;
  std::int32_t nAwayHolderBefore = 1;
  std::int16_t nMultiplier = 0;  // -4, -2, 0, 2 or 4: the sign tells the side
  std::int32_t nMarkSide = -1;   // -1 none, 1 home, 0 away
  std::uint8_t bTeamModel = 0;
};

// The mine (54) and the swarf (55).
class CMine : public CModel {
 public:
  CMine(int id, CObjectDef* def);
  ~CMine() override;

  std::int32_t nWord1 = 0;
  std::int32_t nWord2 = 0;
};

// The goals (7 and 8): never drawn; they are there for their collision objects.
class CGoal : public CModel {
 public:
  CGoal(int id, CObjectDef* def);
  ~CGoal() override;
};
