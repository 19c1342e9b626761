// KeyboardController.cpp: the keyboard controller's key slots.
#include "input/KeyboardController.h"

#include "core/GameApp.h"
#include "core/Settings.h"

CKeyboardController* ActiveKeyboardController = nullptr;

std::int32_t BoundKeys[kBoundKeyCount] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'S', 'D', VK_SPACE, 'C', 'F', 'E'};
const char* const BoundKeyNames[kBoundKeyCount] = {"Forward", "Stop",  "RotateLeft", "RotateRight", "Attack",
                                                   "SpeedBurst", "Shoot", "Pass", "QuickShot", "Jump"};
const int KeySlotOrder[kBoundKeyCount] = {0, 1, 2, 3, 5, 4, 6, 7, 8, 9};

const std::int32_t* GetBoundKeys() { return BoundKeys; }

void StoreBoundKeys(const std::int32_t* codes, int n) {
  if (!codes) return;
  if (n > kBoundKeyCount) n = kBoundKeyCount;
  for (int i = 0; i < n; ++i) BoundKeys[i] = codes[i];
  for (int i = 0; i < n; ++i) WriteSettingInt("Keys", BoundKeyNames[i], codes[i]);
}

CKeyboardController::~CKeyboardController() {
  if (ActiveKeyboardController == this) ActiveKeyboardController = nullptr;
}

int CKeyboardController::FindSlot(int key) const {
  for (int i = 0; i < nKeyCount && i < kMaxKeys; ++i)
    if (anKeyCodes[i] == key) return i;
  return -1;
}

// The commands a bound key sends to its target model join here with the controls file and the models.
int CKeyboardController::OnKeyDown(int key) {
  int slot = FindSlot(key);
  if (slot < 0) return -1;
  nHeldKeys = static_cast<std::uint16_t>(nHeldKeys | (1u << slot));
  return 0;
}

int CKeyboardController::OnKeyUp(int key) {
  int slot = FindSlot(key);
  if (slot < 0) return -1;
  nHeldKeys = static_cast<std::uint16_t>(nHeldKeys & ~(1u << slot));
  return 0;
}

// The key's down and up times join here with the key event lists.
int CKeyboardController::RepeatKey(int slot) {
  if (slot < 0 || slot >= nKeyCount || slot >= kMaxKeys || !(nHeldKeys & (1u << slot))) return -1;
  return OnKeyDown(anKeyCodes[slot]);
}

void CKeyboardController::SaveKeyBindings(const std::int32_t* codes, int n) {
  if (!codes) return;
  if (n > kBoundKeyCount) n = kBoundKeyCount;
  // A short list leaves the slots whose code lies beyond it as they were.
  for (int i = 0; i < n && i < nKeyCount && i < kMaxKeys; ++i)
    if (KeySlotOrder[i] < n) anKeyCodes[i] = codes[KeySlotOrder[i]];
  nHeldKeys = 0;
  StoreBoundKeys(codes, n);
}

// The hold events join here with the key event lists; until then no key has a hold pending.
void CKeyboardController::CheckHeldKeys() {}
