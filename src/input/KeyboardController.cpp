// KeyboardController.cpp: the keyboard controller's key slots.
#include "input/KeyboardController.h"

#include "core/GameApp.h"

CKeyboardController* ActiveKeyboardController = nullptr;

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

// The hold events join here with the key event lists; until then no key has a hold pending.
void CKeyboardController::CheckHeldKeys() {}

// The key-binding controls join here with the dialog's template; OK and Cancel close it.
INT_PTR ConfigureKeyboardDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CloseOnOkOrCancel(dialog, msg, wParam);
}
