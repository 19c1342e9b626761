// Timers.cpp: the timer, the wait and the idle process.
#include "processes/Timers.h"

#include <algorithm>

#include "ai/Plan.h"
#include "ai/PlanWords.h"
#include "core/GameApp.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// Runs plan-made timers and one-frame waits as links in a process chain. A timer reads its delay,
// message kind, target and value from an instruction, with the word count capped at the argument
// array's size, and turns the delay into an absolute due time. Step then compares the clock with
// that time, fires the message, passes the turn on and detaches.
std::size_t WordCount(const Instruction* instruction) {
  if (!instruction || instruction->nArgCount <= 0) return 0;
  return std::min<std::size_t>(static_cast<std::size_t>(instruction->nArgCount), instruction->aArgs.size());
}

}  // namespace

void CTimer::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  uDue = 0;
  nKind = kNoKind;
  nTarget = kNoTarget;
  nValue = 0;
}

void CTimer::InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int messageValue) {
  // Must come first: it resets the fields, and arguments that were not given keep those defaults.
  Init(owner, behavior);
  const std::size_t words = WordCount(instruction);
  auto word = [&](std::size_t i) { return i < words ? instruction->aArgs[i].nWord : 0u; };
  // Hundredths to milliseconds: a word of 250 is due 2500 ms from now. With no words the delay is
  // zero.
  uDue = CurrentMotionTiming().uNow + word(0) * 10u;
  if (words > 1) nKind = static_cast<std::int32_t>(word(1));
  if (words > 2) {
    const std::uint32_t target = word(2);
    // The unsigned comparison also rejects negative words, which turn into very large numbers.
    const bool isObject = target < static_cast<std::uint32_t>(Sceneman::kObjectSlots);
    if (isObject || target == static_cast<std::uint32_t>(kEveryone)) {
      nTarget = static_cast<std::int32_t>(target);
    } else {
      // A plan fault, not the match's end: the timer still runs, its message goes nowhere.
      ReportBadPlanWord(owner ? owner->GetCurrentPlan() : nullptr, target, "SET_TIMEOUTMSG: no object for target");
    }
  }
  if (words > 3) nValue = word(3) == planword::kMessageData ? messageValue : static_cast<std::int32_t>(word(3));
}

void CTimer::ClearFields() {
  uDue = 0;
  nKind = kNoKind;
  nTarget = kNoTarget;
  nValue = 0;
}

void CTimer::Fire() {
  if (!pSceneman) return;
  if (nTarget == kEveryone) {
    pSceneman->BroadcastMessage(nKind, nValue, pOwner ? pOwner->GetID() : kNoTarget);
  } else if (CModel* target = pSceneman->GetModel(nTarget)) {
    target->PostMessage2(nKind, nValue);
  }
}

void CTimer::Step(int pass, bool remote) {
  // A timer already marked free leaves without firing or passing the turn on.
  if (bFree) {
    Detach();
    return;
  }
  // An agenda linked back onto the timer would run it for ever within one frame.
  if (pNext == this) {
    if (CurrentMotionTiming().uNow > uDue) Fire();
    PrintMessage(&GameApp, "Timer Chasing Tail will be Terminated.");
    Detach();
    return;
  }
  // Strictly later: at the due millisecond itself it still waits. The result is kept so that the
  // test after the chain has run agrees with the firing.
  const bool due = CurrentMotionTiming().uNow > uDue;
  if (due) Fire();
  if (remote)
    RunNextRemote(pass);
  else
    RunNext(pass);
  // The chain may have freed this timer while it ran, so the flag is read again before detaching.
  if (due && !bFree) Detach();
}

void CWaitProcess::Process(int pass) {
  RunNext(pass);
  if (!bFree) Detach();
}
