// PaletteAnim.cpp: the palette-animation process.
#include "processes/PaletteAnim.h"

#include "graphics/Palette.h"
#include "world/SurfaceMotion.h"

CPaletteAnim::~CPaletteAnim() { DropEffect(); }

void CPaletteAnim::DropEffect() {
  delete pEffect;  // its destructor gives the range back
  pEffect = nullptr;
}

void CPaletteAnim::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  bOwned = 1;
}

void CPaletteAnim::ClearFields() {
  DropEffect();
  nEndTime = 0;
}

int CPaletteAnim::Start(std::uint32_t kind, std::uint32_t rangeNumber, std::uint32_t colour, std::uint32_t durationMs) {
  DropEffect();  // a second start replaces the first effect rather than losing it
  if (!pGPalette) return 0;
  const CIntPair range = pGPalette->GetRange(static_cast<int>(rangeNumber));
  if (range.first == 0 && range.second == 0) return 0;
  if (kind < 1 || kind > 4) return 0;
  if (kind == kFlash)
    pEffect = new CPaletteFlash(range.first, range.second);
  else
    pEffect = new CPaletteFade(range.first, range.second);
  if (!pEffect->MakeRamp(colour)) {
    DropEffect();
    return 0;
  }
  nEndTime = CurrentMotionTiming().uNow + durationMs;
  return 1;
}

void CPaletteAnim::Process(int pass) {
  if (pEffect) pEffect->Update();
  RunNext(pass);
  // A later process of the chain may have released this one meanwhile.
  if (bFree || !pOwner) return;
  if (nEndTime < CurrentMotionTiming().uNow) Detach();
}
