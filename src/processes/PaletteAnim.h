// PaletteAnim.h: the palette-animation process: runs one palette effect on a colour range until its
// end time, then gives the range back.
#pragma once

#include <cstdint>

#include "processes/Process.h"

class CPaletteEffect;

class CPaletteAnim : public CProcess {
 public:
  static constexpr std::int16_t kType = 27;
  static constexpr std::uint32_t kFlash = 2;  // every other kind of 1 to 4 fades

  CPaletteAnim() = default;
  ~CPaletteAnim() override;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  // Only the machine whose plan started an effect runs it.
  void ProcessRemote(int pass) override { RunNextRemote(pass); }
  // Nobody holds it but its agenda: leaving the agenda ends it.
  bool IsHeldByBehavior() const override { return false; }

  // Builds the effect of the kind (1 to 4) on the numbered colour range, ramped to the colour, for
  // that many milliseconds of world time. 0 when the range, the kind or the ramp fails: no effect kept.
  int Start(std::uint32_t kind, std::uint32_t rangeNumber, std::uint32_t colour, std::uint32_t durationMs);

  CPaletteEffect* pEffect = nullptr;  // owned
  std::uint32_t nEndTime = 0;         // world time, ms

 protected:
  void ClearFields() override;

 private:
  void DropEffect();
};
