// KeyboardController.h: the local player's keyboard controller: bound keys in, commands out.
#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "platform/windlg.h"
#include "world/Model.h"

class CObjectDef;

// The ten bound keys in the order of the options file's "Keys" section (see BoundKeyNames).
constexpr int kBoundKeyCount = 10;
extern std::int32_t BoundKeys[kBoundKeyCount];
extern const char* const BoundKeyNames[kBoundKeyCount];
// Key slot s takes BoundKeys[KeySlotOrder[s]]: slot 4 is SpeedBurst and slot 5 Attack.
extern const int KeySlotOrder[kBoundKeyCount];
const std::int32_t* GetBoundKeys();
// The first n codes (at most ten, in "Keys" order) become BoundKeys and are written to the options file.
void StoreBoundKeys(const std::int32_t* codes, int n);

class CKeyboardController : public CModel {
 public:
  static constexpr int kMaxKeys = 16;
  static constexpr int kObjectId = 86;
  static constexpr int kSpeedBurstSlot = 4;

  explicit CKeyboardController(int id = kObjectId, CObjectDef* def = nullptr) : CModel(id, def) {}
  // The global keyboard controller never outlives its model.
  ~CKeyboardController() override;

  // -1 when no key slot has that code, 0 when it is bound but no command was sent, 1 when one was.
  int OnKeyDown(int key);
  int OnKeyUp(int key);
  // Once a frame: fires the commands of keys held long enough to count as holds.
  void CheckHeldKeys();
  // A held key acts again as if pressed anew: OnKeyDown's answer; -1 when the slot is not held.
  int RepeatKey(int slot);
  // StoreBoundKeys, and the key slots take the codes through KeySlotOrder; no key stays held.
  void SaveKeyBindings(const std::int32_t* codes, int n);

  int nKeyCount = 0;                 // key slots in use, filled from the controls file
  int anKeyCodes[kMaxKeys] = {};     // the virtual-key code of each slot
  std::uint16_t nHeldKeys = 0;       // bit n: slot n is down

 private:
  int FindSlot(int key) const;
};

// The keyboard controller of the local player while a match runs, else none; every user tests it.
// The factory sets it; removing or deleting that model clears it.
extern CKeyboardController* ActiveKeyboardController;
