// SpeedBurst.h: the speed burst: drains the dromer's burst reserve while its speed factor is raised,
// and lets the factor fall back to 1 once the reserve is spent.
#pragma once

#include <cstdint>

#include "processes/Process.h"

class CSpeedBurst : public CProcess {
 public:
  static constexpr std::int16_t kType = 10;
  static constexpr float kSpentReserve = 0.05f;
  static constexpr float kRokDrain = 1.5f;  // carrying the Rok drains half again as fast
  static constexpr float kDecay = 0.8f;

  CSpeedBurst() = default;
  ~CSpeedBurst() override = default;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;

  float* pfSpeedFactor = nullptr;
  float fTarget = 0.0f;  // the plan action that starts the burst sets it

 protected:
  // A released burst always leaves its owner at the normal speed factor.
  void ClearFields() override;

 private:
  bool CarriesRok() const;
};
