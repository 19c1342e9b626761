// KeyboardDrive.cpp: the keyboard drive and the held-key check.
#include "processes/KeyboardDrive.h"

#include "input/KeyboardController.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

constexpr std::uint16_t kTurnKeys = CSurfaceMotion::kRotateLeft | CSurfaceMotion::kRotateRight;
constexpr std::uint16_t kDrivingKeys = CSurfaceMotion::kForward | CSurfaceMotion::kStop | kTurnKeys;
constexpr float kRaisedSpeedFactor = 1.0001f;

}  // namespace

CKeyboardController* CKeyboardDrive::Keyboard() {
  if (!pSceneman) return nullptr;
  // The cast gives null both for an empty slot and for a model of another class, so callers must
  // test the result.
  return dynamic_cast<CKeyboardController*>(pSceneman->GetModel(CKeyboardController::kObjectId));
}

void CKeyboardDrive::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
  if (!m) return;
  pnKeys = &m->nKeys;
  pnPrevKeys = &m->nPrevKeys;
  if (const CKeyboardController* keyboard = Keyboard()) *pnKeys = keyboard->HeldKeys;
  *pnPrevKeys = 0;
}

void CKeyboardDrive::Process(int pass) {
  CKeyboardController* keyboard = Keyboard();
  CSurfaceMotion* m = pOwner && pnKeys ? pOwner->GetMotion() : nullptr;
  if (keyboard && m) {
    *pnKeys = keyboard->HeldKeys;
    Skate(keyboard);
    m->Steer();
    *pnPrevKeys = *pnKeys;
    // A key bit changed in the record during the step reaches the controller as well; otherwise
    // the next frame would copy the old bits back in.
    keyboard->HeldKeys = *pnKeys;
  }
  RunNext(pass);
}

// Each count runs from 1 to 7 and back to 0, and a message goes out only at 0, so a held key
// repeats its message every eighth frame. Turning or stopping clears the forward count, and
// Forward clears the turn count from its second frame on, so a switch between them is announced
// without waiting.
void CKeyboardDrive::Skate(CKeyboardController* keyboard) {
  CSurfaceMotion* m = pOwner->GetMotion();
  // Below full friction the turn keys do not turn the model here, while propulsion still runs.
  if (m->fFriction >= 1.0f) m->TurnByKeys();
  m->SkatePropulsion();

  const std::uint16_t K = *pnKeys;
  std::int16_t& A = nTurnCount;
  std::int16_t& B = nForwardCount;
  const auto next = [](std::int16_t counter) { return static_cast<std::int16_t>((counter + 1) % kRepeatFrames); };
  // With both turn keys held, left wins.
  const bool left = (K & CSurfaceMotion::kRotateLeft) != 0;

  if (K & CSurfaceMotion::kForward) {
    if (B == 0) {
      pOwner->PostMessage2(kForwardMessage, 0);
      B = 1;
      keyboard->PostMessage2(kForwardKeysMessage, 0);
    } else {
      B = next(B);
      A = 0;
    }
  } else if ((K & kDrivingKeys) || A != 0 || m->fSpeedFactor > kRaisedSpeedFactor) {
    // No key need be down here: an unfinished turn count or a raised speed factor also leads in,
    // which holds back the idle timer.
    const bool turning = (K & kTurnKeys) != 0;
    const bool stop = (K & CSurfaceMotion::kStop) != 0;
    if (turning && !stop) {
      if (A == 0) {
        A = 1;
        B = 0;
        pOwner->PostMessage2(kTurnMessage, left ? 1 : 2);
      } else {
        B = 0;
        A = next(A);
      }
    } else if (A == 0 && turning) {
      A = 1;
      B = 0;
      pOwner->PostMessage2(kTurnMessage, left ? 3 : 4);
    } else {
      B = 0;
      A = next(A);
    }
  } else {
    const std::uint32_t now = CurrentMotionTiming().uNow;
    if (nIdleStart == -1) nIdleStart = static_cast<std::int32_t>(now);
    // The unsigned subtraction keeps the elapsed time right across a wrap of the clock. Started at
    // 1000, the timer is still waiting at 1100 and fires at 1101.
    if (static_cast<std::int32_t>(now - static_cast<std::uint32_t>(nIdleStart)) > kIdleMs) {
      nIdleStart = -1;
      // A count of 1 keeps the next seven keyless frames out of this branch, so the idle message
      // is spaced out.
      A = 1;
      B = 0;
      pOwner->PostMessage2(kTurnMessage, 0);
    }
  }
}

void CHeldKeyCheck::Init(CModel* owner, Behavior*) { InitCommon(owner, kType); }

void CHeldKeyCheck::Process(int pass) {
  if (auto* keyboard = dynamic_cast<CKeyboardController*>(pOwner)) keyboard->CheckHeldKeys();
  RunNext(pass);
}
