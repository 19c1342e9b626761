// SpinDown.cpp: the spin-down process.
#include "processes/SpinDown.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/PlanWords.h"
#include "world/Model.h"

namespace {

// Turns the owner by fAngle each frame and shrinks that angle by fFactor until it is small, then
// posts kDoneMessage and detaches. Both passes share Step and differ in which chain call they
// make. A starting angle of zero turns nothing and finishes in the first step.
constexpr float kDefaultFactor = 0.92f;
constexpr float kStopAngle = 0.1f;

// Reinterprets the bits of the word; a cast would convert its integer value instead.
float WordAsFloat(std::uint32_t word) {
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

}  // namespace

void CSpinDown::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  fFactor = kDefaultFactor;
  fAngle = 0.0f;
}

void CSpinDown::InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int) {
  Init(owner, behavior);
  if (!instruction) return;
  const std::size_t words = std::min<std::size_t>(instruction->nArgCount > 0 ? instruction->nArgCount : 0,
                                                  instruction->aArgs.size());
  fAngle = words > 1 ? WordAsFloat(instruction->aArgs[1].nWord) : 0.0f;
  fFactor = words > 2 ? WordAsFloat(instruction->aArgs[2].nWord) : kDefaultFactor;
}

void CSpinDown::Step(int pass, bool remote) {
  if (fAngle != 0.0f && pOwner) {
    CTransform* orient = pOwner->GetTransform();
    orient->aZAngle[0] = std::cos(fAngle);
    orient->aZAngle[1] = std::sin(fAngle);
    orient->RotateZ();
    fAngle *= fFactor;
  }
  if (bFree) return;
  if (remote)
    RunNextRemote(pass);
  else
    RunNext(pass);
  // A later process of the chain may have released this one meanwhile.
  if (bFree || !pOwner) return;
  // The test sees the decayed angle: at factor 0.92 a turn of 0.105 leaves 0.0966, which ends the
  // spin.
  if (fAngle > -kStopAngle && fAngle < kStopAngle) {
    fAngle = 0.0f;
    pOwner->PostMessage2(kDoneMessage, 0);
    Detach();
  }
}
