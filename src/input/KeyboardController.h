// KeyboardController.h: the local player's keyboard controller: bound keys in, commands out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "input/InputControllers.h"
#include "platform/win32.h"
#include "platform/windlg.h"
#include "world/Model.h"

class CObjectDef;
class CKeyboardController;

// The ten bound keys in the order of the options file's "Keys" section (see BoundKeyNames).
constexpr int kBoundKeyCount = 10;
extern std::int32_t BoundKeys[kBoundKeyCount];
extern const char* const BoundKeyNames[kBoundKeyCount];
// Key slot s takes BoundKeys[KeySlotOrder[s]]: slot 4 is SpeedBurst and slot 5 Attack.
extern const int KeySlotOrder[kBoundKeyCount];
const std::int32_t* GetBoundKeys();
// The first n codes (at most ten, in "Keys" order) become BoundKeys and are written to the options file.
void StoreBoundKeys(const std::int32_t* codes, int n);
// The options file's "Keys" codes, each defaulting to the current BoundKeys; BoundKeys is left alone.
std::array<std::int32_t, kBoundKeyCount> LoadKeyBindings();

// One key event. EventWord: the slot bit (bits 0-14), the double-press bit (16 + slot) and the kind in
// the top three bits. The built-in table holds the ignore mask where set-up leaves CompareMask.
struct KeyEvent {
  static constexpr std::uint32_t kKindBits = 0xE0000000u;
  static constexpr std::uint32_t kHold = 0x60000000u;
  static constexpr std::uint32_t kRelease = 0x80000000u;       // the top bit: any release
  static constexpr std::uint32_t kQuickRelease = 0xC0000000u;  // down less than the double-tap window
  static constexpr std::uint32_t kSlotBits = 0x7FFFu;
  static constexpr std::uint32_t kDoubleBits = 0x7FFF0000u;

  std::uint32_t EventWord;
  std::uint32_t RequiredHeld;
  std::uint32_t CompareMask;
  std::int32_t Command;

  // The state after the key's own change matches: the slots outside the ignore mask held or up as required.
  bool Applies(std::uint32_t held) const { return (held & CompareMask) == RequiredHeld; }
};

constexpr int kKeyEvents = 25;
extern const KeyEvent KeyEventTable[kKeyEvents];
// 1 + the highest slot bit of a word, 0 when it has none.
int KeyEventBucket(std::uint32_t word);

// One set of event lists, by bucket (bucket s + 1 holds the events of slot s; bucket 0 is unused).
struct KeyEventLists {
  static constexpr int kBuckets = 16;
  std::int32_t nKeyCount = 0;
  std::unique_ptr<KeyEvent[]> apPressLists[kBuckets];
  std::unique_ptr<KeyEvent[]> apReleaseLists[kBuckets];
  std::int32_t anReleaseCounts[kBuckets] = {};
  std::int32_t anPressCounts[kBuckets] = {};
  std::int32_t nEventCount = 0;
  std::uint16_t anKeyCodes[kBuckets] = {};  // the virtual-key code of each slot
};

// Builds one set of event lists from KeyEventTable into the controller's sets and gives its slots the
// bindings of the options file (written back there); false when nothing could be built.
bool InitKeyInput(KeyEventLists** sets, std::int16_t* count, CKeyboardController* controller);

class CKeyboardController : public CInputController {
 public:
  static constexpr int kMaxKeys = 16;
  static constexpr int kObjectId = 86;
  static constexpr int kSpeedBurstSlot = 4;
  static constexpr std::int32_t kCommandEvent = 67;

  explicit CKeyboardController(int id = kObjectId, CObjectDef* def = nullptr);
  // The global keyboard controller never outlives its model.
  ~CKeyboardController() override;
  CKeyboardController(const CKeyboardController&) = delete;
  CKeyboardController& operator=(const CKeyboardController&) = delete;

  // -1 when no key slot has that code, 0 when it is bound but no command was sent, 1 when one was.
  int OnKeyDown(int key);
  int OnKeyUp(int key);
  // Once a frame: fires the armed hold of each key held longer than the double-tap window.
  void CheckHeldKeys();
  // A held key acts again as if pressed anew: OnKeyDown's answer; -1 when the slot is not held.
  int RepeatKey(int slot);
  // The codes (in "Keys" order) become BoundKeys, the slots' codes through KeySlotOrder and the options
  // file's "Keys"; no key stays held.
  void SaveKeyBindings(const std::int32_t* codes, int n);

  // The current set's key count and slot codes (none before a set exists).
  int KeyCount() const { return pCurrentSet ? pCurrentSet->nKeyCount : 0; }
  int KeyCode(int slot) const;

  std::uint32_t HeldKeys = 0;      // bit s: slot s is down
  std::uint32_t PendingHolds = 0;  // bit s: slot s has an armed hold waiting to fire
  // bit s: slot s is down by its own press and release. Kept apart from the times, which a press and
  // release in one millisecond would leave equal, and from HeldKeys, which the drive writes.
  std::uint32_t DownSlots = 0;
  std::uint32_t auPrevDownTime[kMaxKeys] = {};
  std::uint32_t auDownTime[kMaxKeys] = {};
  std::uint32_t auPrevUpTime[kMaxKeys] = {};
  std::uint32_t auUpTime[kMaxKeys] = {};
  std::int32_t DoubleTapWindow = 0;  // the double-press window, quick-release limit and hold threshold
  const KeyEvent* apArmedHolds[kMaxKeys] = {};

 private:
  int FindSlot(int key) const;
  void SendCommand(const KeyEvent& event);
};

// The keyboard controller built last, while it lives; every user tests it for none.
// The factory sets it; removing or deleting that model clears it.
extern CKeyboardController* ActiveKeyboard;
