// MatchKeys.cpp: the in-match keys and the typed codes.
#include "input/MatchKeys.h"

#include <cstring>

#include "core/GameApp.h"
#include "graphics/Display.h"
#include "graphics/Hud.h"
#include "graphics/ModComp.h"
#include "input/KeyboardController.h"
#include "net/NetGlobals.h"
#include "sound/SoundSystem.h"
#include "world/Gauntlet.h"
#include "world/MatchHooks.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"

// Turns key presses during a match into queued messages to models, calls on the scene, sound and
// HUD, and the effects of typed codes. HandleGameKey acts only in a running match: it feeds the
// key to the typed codes first, then tries the fixed keys, then two bound ones. HandleMatchKey
// serves what is left over and also works in a paused match. TypedKeys carries the recent
// characters from press to press, and KeyPauseFlag remembers which pause the Pause key may end.
std::int32_t KeyPauseFlag = 0;
std::uint8_t TypedKeys[kTypedKeyCount] = {};
MatchKeyCalls MatchKeyHooks = {};

namespace {

constexpr int kInfoTime = 1500;
// Info bar messages are numbered apart from the messages to models below, so 84 and 87 can occur
// in both groups.
constexpr int kMsgPausedInfo = 79;
constexpr int kMsgFilterOn = 84, kMsgFilterOff = 85;
constexpr int kMsgDromeTexturedOn = 86, kMsgDromeTexturedOff = 87;

// Messages to models.
constexpr int kMsgJump = 8, kMsgQuickShot = 34, kMsgSendInBench = 87;
constexpr int kMsgCameraCycle = 30, kCameraCycleValue = 5;
constexpr int kMsgGoalieA = 25, kMsgGoalieB = 7;
constexpr int kMsgRollCall = 84;
constexpr int kMainCamera = 9;
// These index the "Keys" order, not the controller's key slots, which KeySlotOrder rearranges.
constexpr int kBoundQuickShot = 8, kBoundJump = 9;  // BoundKeys indexes

constexpr int kKlaxonSound = 190, kGreetingSound = 69;

// Null without a scene or when the controlled id has no model; callers test it or pass it to
// PostTo.
CModel* ControlledDromer() { return pSceneman ? pSceneman->GetModel(pSceneman->nControlledId) : nullptr; }

// Queued for the next frame, without a sender.
void PostTo(CModel* model, int kind, int value) {
  // A missing model drops the message, so callers can hand over a lookup's result unchecked.
  if (model) model->PostMessage2(kind, value);
}

void ShowInfo(int message) {
  // Clearing first lets the new message replace whatever the bar shows; ShowInfoText only queues.
  if (MatchHooks.ClearInfoBar) MatchHooks.ClearInfoBar();
  if (MatchHooks.QueueInfoBarMessage) MatchHooks.QueueInfoBarMessage(message, 0, kInfoTime);
}

void ShowInfoText(const char* text) {
  if (MatchHooks.QueueInfoBarText) MatchHooks.QueueInfoBarText(text, 0, kInfoTime);
}

// GetKeyState sets the high bit of its short result for a key that is down, which makes it
// negative. It reflects the keyboard as of the message being handled, not the present moment.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// Shift steps the effects volume, Ctrl the music volume, neither the screen size (each keeps its range).
void StepSetting(int step) {
  // Shift is tested first, so with both keys held only the effects volume moves.
  if (ShiftDown()) {
    if (pSoundSystem) pSoundSystem->SetEffectsVolume(pSoundSystem->GetEffectsVolume() + step);
  } else if (CtrlDown()) {
    if (pSoundSystem) pSoundSystem->SetMusicVolume(pSoundSystem->GetMusicVolume() + step);
  } else {
    // The scene is not tested here: HandleGameKey calls this only after MatchRunning has found
    // one.
    pSceneman->SetScreenSize(pSceneman->GetScreenSize() + step);
  }
}

void SendInBench(int which) {
  CModel* dromer = ControlledDromer();
  const int id = pSceneman->nControlledId;
  // Odd ids belong to the away team, even ids to the home team. With dromer 3 controlled, key 2
  // arrives as which = 1 and sends the second entry of the away team's bench pair.
  const CTeam* team = (id & 1) ? pSceneman->pAwayTeam.get() : pSceneman->pHomeTeam.get();
  PostTo(dromer, kMsgSendInBench, GetBenchPair(team)[which]);
}

// The dromers in the order the body-part codes walk them.
constexpr int kDromerOrder[4] = {0, 2, 1, 3};

// Null for a component that must be left alone, so the scaling loops can walk fixed part lists
// whatever a dromer's real component count is.
CModComp* VisibleComponent(CModel* dromer, int n) {
  if (!dromer->pComponents || n < 0 || n >= dromer->GetComponentCount()) return nullptr;
  CModComp* c = &dromer->pComponents[n];
  return (c->nFlags & CModComp::kHidden) ? nullptr : c;
}

// The codes' effects, in table order.
void BroadcastRollCall() {
  if (pSceneman) pSceneman->BroadcastMessage(kMsgRollCall, 0, 0);
}
void PlayKlaxon() {
  if (pSoundSystem) pSoundSystem->PlaySound(kKlaxonSound);
}
void EndAllPeriods() {
  if (!pSceneman) return;
  for (int i = 0; i < 6; ++i) pSceneman->SetEndFlag(i, 1);
}
void GreetTavrel() {
  if (pSoundSystem) pSoundSystem->PlaySound(kGreetingSound);
  ShowInfoText("Tavrel, it's good to see you");
}

// Each step scales by its own factors, every time the code is typed.
constexpr int kLimbs[] = {1, 2, 3, 5, 6, 8, 10, 11, 13, 14};
// Lists used together in one effect share no part, so one typing scales a part once. kHandsAndFeet
// and kJoints together make up kExtremities.
constexpr int kUpperLimbs[] = {1, 2, 3, 5, 6, 8};
constexpr int kExtremities[] = {4, 7, 9, 12, 15};
constexpr int kHandsAndFeet[] = {12, 15};
constexpr int kJoints[] = {4, 7, 9};
constexpr int kAllParts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// N is deduced from the array, so a list can grow without a count to update.
template <int N>
void Scale(const int (&parts)[N], float fx, float fy, float fz) {
  ScaleBodyParts(parts, N, fx, fy, fz);
}

void ScaleHeavy() {
  Scale(kLimbs, 2.0f, 0.9f, 2.0f);
  Scale(kHandsAndFeet, 2.5f, 1.2f, 2.5f);
  Scale(kJoints, 3.5f, 1.2f, 3.5f);
}
void ScaleWide() {
  Scale(kLimbs, 1.5f, 0.6f, 1.5f);
  Scale(kExtremities, 3.5f, 3.5f, 3.5f);
}
void ScaleStretched() {
  Scale(kUpperLimbs, 3.5f, -4.0f, 3.5f);
  Scale(kExtremities, 4.5f, 4.5f, 4.5f);
}
void ScaleUp() { Scale(kAllParts, 1.1f, 1.1f, 1.1f); }
// The sign flips at each typing: a scale of 1 becomes -1.1, then 1.21.
void ScaleInverted() { Scale(kAllParts, -1.1f, -1.1f, -1.1f); }
void ScaleFlat() { Scale(kAllParts, 1.0f, -1.5f, 1.0f); }
void ScaleTall() { Scale(kAllParts, 1.1f, 2.0f, 1.0f); }
// Not an exact undo of ScaleUp: 1.1 x 0.9 leaves 0.99.
void ScaleDown() { Scale(kAllParts, 0.9f, 0.9f, 0.9f); }

}  // namespace

// Order matters, as the first match wins. The first number must stay one below the count of
// scrambled bytes: 7 goes with eight. The rest of aText is zero and is not compared.
const TypedCode TypedCodeTable[kTypedCodeCount] = {
    {7, 0xFA, {0xA8, 0xB5, 0xB6, 0xB6, 0xB9, 0xBB, 0xB6, 0xB6}, BroadcastRollCall},
    {11, 0xF0, {0xA3, 0xB5, 0xB3, 0xA2, 0xB5, 0xA4, 0xBC, 0xB5, 0xB1, 0xB7, 0xA5, 0xB5}, EnableHiddenTeams},
    {5, 0x67, {0x2C, 0x2B, 0x26, 0x3F, 0x28, 0x29}, PlayKlaxon},
    {7, 0x83, {0xCA, 0xD1, 0xCC, 0xCD, 0xCB, 0xCA, 0xC7, 0xC6}, BoostControlledDromer},
    {7, 0xED, {0xAB, 0xB8, 0xA1, 0xA1, 0xB9, 0xA4, 0xA0, 0xA8}, EndAllPeriods},
    {8, 0xE3, {0xAC, 0xAF, 0xA7, 0xA5, 0xB1, 0xAA, 0xA6, 0xAD, 0xA7}, GreetTavrel},
    {7, 0x5A, {0x0E, 0x08, 0x0F, 0x1F, 0x09, 0x13, 0x00, 0x1F}, ResetBodyPartScales},
    {6, 0x94, {0xDC, 0xC1, 0xD8, 0xDF, 0xDB, 0xC1, 0xC0}, ScaleHeavy},
    {7, 0xD3, {0x91, 0x9A, 0x94, 0x91, 0x9C, 0x9C, 0x87, 0x80}, ScaleWide},
    {5, 0x6C, {0x3F, 0x38, 0x25, 0x20, 0x38, 0x3F}, ScaleStretched},
    {5, 0x47, {0x00, 0x15, 0x08, 0x10, 0x12, 0x17}, ScaleUp},
    {5, 0xAA, {0xE7, 0xE3, 0xF8, 0xF8, 0xE5, 0xF8}, ScaleInverted},
    {6, 0xA9, {0xF9, 0xE8, 0xE7, 0xEA, 0xE8, 0xE2, 0xEC}, ScaleFlat},
    {7, 0x54, {0x16, 0x11, 0x15, 0x1A, 0x04, 0x1B, 0x18, 0x11}, ScaleTall},
    {5, 0x5B, {0x08, 0x13, 0x09, 0x12, 0x15, 0x10}, ScaleDown},
};

void EnableHiddenTeams() {
  if (pSceneman && pSceneman->pGauntlet) pSceneman->pGauntlet->SetHiddenTeams(1);
  ShowInfoText("Hidden teams enabled");
}

void BoostControlledDromer() {
  // Ids outside 0 to 5 are refused before any model is looked up.
  if (!pSceneman || pSceneman->nControlledId < 0 || pSceneman->nControlledId >= 6) return;
  CModel* dromer = ControlledDromer();
  CRatings* ratings = dromer ? dromer->GetRatings() : nullptr;
  if (!ratings) return;
  for (int r : {id_RAT_WeightClass, id_RAT_Checking, id_RAT_Immunity, id_RAT_Damage}) ratings->Set(r, 100.0f);
}

void ResetBodyPartScales() {
  if (!pSceneman) return;
  for (int id : kDromerOrder) {
    CModel* dromer = pSceneman->GetModel(id);
    if (!dromer) continue;
    for (int n = 1; n <= 14; ++n) {
      CModComp* c = VisibleComponent(dromer, n);
      if (!c) continue;
      // Assigned rather than divided back, so one typing undoes any number of earlier scalings.
      // ApplyScale has to follow, since it works from the new vScale.
      c->tWorld.vScale = {1.0f, 1.0f, 1.0f};
      c->tWorld.ApplyScale();
      c->bApplyScale = 0;
      c->tLocal.SetTranslation(1.0f, 1.0f, 1.0f);
    }
  }
}

void ScaleBodyParts(const int* components, int count, float fx, float fy, float fz) {
  if (!pSceneman) return;
  for (int id : kDromerOrder) {
    CModel* dromer = pSceneman->GetModel(id);
    if (!dromer) continue;
    for (int i = 0; i < count; ++i) {
      CModComp* c = VisibleComponent(dromer, components[i]);
      if (!c) continue;
      Vec3& s = c->tWorld.vScale;
      // Builds on the current scale, so repeats compound: a factor of 3.5 typed twice gives 12.25.
      s = {s.x * fx, s.y * fy, s.z * fz};
      c->tWorld.ApplyScale();
      c->bApplyScale = 1;
      // Copied first because SetTranslation replaces the value that all three products are taken
      // from.
      const Vec3 t = c->tLocal.vTranslation;
      c->tLocal.SetTranslation(t.x * fx, t.y * fy, t.z * fz);
    }
  }
}

int MatchTypedCode(std::uint8_t* typedKeys, int key, const TypedCode* table, int count) {
  // A code typed on one machine of a network game would change that machine's match only.
  if (NetworkGameOn) return 0;
  // Characters on either side of an Enter can therefore never join into one code.
  if (key == VK_RETURN) {
    std::memset(typedKeys, 0, kTypedKeyCount);
    return 0;
  }
  // The ranges overlap, hence memmove. The oldest character falls off the front and the newest
  // goes in at index 31.
  std::memmove(typedKeys, typedKeys + 1, kTypedKeyCount - 1);
  // Virtual-key codes of letters are the capitals, so Shift and Caps Lock make no difference to a
  // code.
  typedKeys[kTypedKeyCount - 1] = static_cast<std::uint8_t>(key & 0xFF);
  for (int e = 0; e < count; ++e) {
    const TypedCode& code = table[e];
    const int length = code.nLengthLess1 + 1;
    // A length of 0 would match on every press, and one above 32 would read outside both arrays.
    if (length < 1 || length > kTypedKeyCount) continue;
    bool match = true;
    // Compares backwards from the newest character, so anything typed before the code is ignored.
    // For length 6, i = 1 pairs index 31 with aText[5] and i = 6 pairs index 26 with aText[0].
    for (int i = 1; i <= length && match; ++i)
      match = (typedKeys[kTypedKeyCount - i] ^ code.uMask) == code.aText[length - i];
    if (!match) continue;
    if (code.pEffect) code.pEffect();
    // Without this, the same characters could serve as the start of another code.
    std::memset(typedKeys, 0, kTypedKeyCount);
    return 1;
  }
  return 0;
}

int MatchTypedCode(std::uint8_t* typedKeys, int key) {
  return MatchTypedCode(typedKeys, key, TypedCodeTable, kTypedCodeCount);
}

// The scene test must precede GetRunState; handlers behind this check use pSceneman freely.
bool MatchRunning() { return GameApp.FrontEndState == kFrontEndInMatch && pSceneman && pSceneman->GetRunState() == 1; }

int HandleGameKey(int key) {
  if (!MatchRunning()) return 0;
  // Sees every key, including those with an action below; only the press that completes a code
  // loses its usual action.
  if (MatchTypedCode(TypedKeys, key)) return 1;
  switch (key) {
    case '1':
    case '2':
      // Returning 0 leaves the digit for the later handlers, and SendInBench needs this dromer.
      if (!ControlledDromer()) return 0;
      SendInBench(key - '1');
      return 1;
    case VK_ADD:
    case VK_OEM_PLUS:
      StepSetting(1);
      return 1;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
      StepSetting(-1);
      return 1;
    case VK_F7:
      // The key counts as taken even when nothing can be switched.
      if (bTextureMapping && MatchKeyHooks.ToggleBilinearFilter)
        ShowInfo(MatchKeyHooks.ToggleBilinearFilter() ? kMsgFilterOn : kMsgFilterOff);
      return 1;
    case VK_F8:
      if (bTextureMapping && !bShadedDrome) ShowInfo(ToggleDromeTextured() ? kMsgDromeTexturedOn : kMsgDromeTexturedOff);
      return 1;
    default:
      break;
  }
  // Looked up at each press, so new bindings work at once. The fixed keys above win over a binding
  // to the same key, and jump wins over quick shot.
  const std::int32_t* bound = GetBoundKeys();
  if (key == bound[kBoundJump]) {
    PostTo(ControlledDromer(), kMsgJump, 0);
    return 1;
  }
  if (key == bound[kBoundQuickShot]) {
    PostTo(ControlledDromer(), kMsgQuickShot, 0);
    return 1;
  }
  return 0;
}

void HandleMatchKey(HWND hwnd, int key) {
  (void)hwnd;
  // While the prompt is up it swallows every key that arrives here; only Enter and Escape do
  // anything.
  if (pHud && pHud->IsLeavePromptShown()) {
    if (key == VK_RETURN) {
      if (MatchKeyHooks.LeaveMatch) MatchKeyHooks.LeaveMatch();
      pHud->HideLeavePrompt();
    } else if (key == VK_ESCAPE) {
      pHud->HideLeavePrompt();
    }
    return;
  }
  if (!pSceneman) return;
  const bool inMatch = GameApp.FrontEndState == kFrontEndInMatch;
  switch (key) {
    case VK_TAB:
      PostTo(pSceneman->GetModel(kMainCamera), kMsgCameraCycle, kCameraCycleValue);
      break;
    case VK_PAUSE:
      if (NetworkGameOn || !inMatch || !pHud) break;
      // SetPaused takes 0 to pause and 1 to resume. The message and its frame come before the
      // pause.
      if (pSceneman->GetRunState() == 1) {
        ShowInfo(kMsgPausedInfo);
        if (MatchHooks.GameFrame) MatchHooks.GameFrame();  // the pause message shows at once
        KeyPauseFlag = 1;
        pSceneman->SetPaused(0);
      } else if (KeyPauseFlag) {
        if (MatchHooks.ClearInfoBar) MatchHooks.ClearInfoBar();
        KeyPauseFlag = 0;
        pSceneman->SetPaused(1);
      }
      break;
    case VK_ESCAPE:
      if (pHud && inMatch && pSceneman->GetRunState() == 1) pHud->ShowLeavePrompt();
      break;
    case VK_F9:
    case VK_F10: {
      // The goalie on the controlled dromer's side, by the same parity: id 1 gives 5, id 2 gives
      // 4.
      const int goalie = (pSceneman->nControlledId & 1) ? 5 : 4;
      PostTo(pSceneman->GetModel(goalie), key == VK_F9 ? kMsgGoalieA : kMsgGoalieB, 0);
      break;
    }
    default:
      break;
  }
}
