// KeyboardController.cpp: the keyboard controller's key slots and the events they fire.
#include "input/KeyboardController.h"

#include "core/GameApp.h"
#include "core/Settings.h"
#include "world/Sceneman.h"

// Turns presses and releases of bound keys into commands for the controller's CommandTarget.
// Construction builds an event-list set from KeyEventTable and copies the stored bindings into its
// slots. OnKeyDown and OnKeyUp then map a key code to a slot, update the shared HeldKeys and
// DownSlots bits and the press times, and search that slot's list. A hold is only armed by the
// press; CheckHeldKeys sends it later, so it has to be called regularly while keys are down.
CKeyboardController* ActiveKeyboard = nullptr;

std::int32_t BoundKeys[kBoundKeyCount] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'S', 'D', VK_SPACE, 'C', 'F', 'E'};
const char* const BoundKeyNames[kBoundKeyCount] = {"Forward", "Stop",  "RotateLeft", "RotateRight", "Attack",
                                                   "SpeedBurst", "Shoot", "Pass", "QuickShot", "Jump"};
// Slot to binding index. Slots 4 and 5 cross over: slot 4 takes codes[5] (SpeedBurst) and slot 5
// takes codes[4] (Attack), because the event table numbers its slots that way.
const int KeySlotOrder[kBoundKeyCount] = {0, 1, 2, 3, 5, 4, 6, 7, 8, 9};

// Slots: 0 Forward, 1 Stop, 2 RotateLeft, 3 RotateRight, 4 SpeedBurst, 5 Attack, 6 Shoot, 7 Pass.
// The third word is the ignore mask here; set-up turns it into the compare mask.
const KeyEvent KeyEventTable[kKeyEvents] = {
    {0x60000002u, 0x0u, 0x81u, 8},         {0x80000008u, 0x2u, 0x81u, 8},  {0xC0000008u, 0x2u, 0x81u, 8},
    {0x80000004u, 0x2u, 0x81u, 8},         {0xC0000004u, 0x2u, 0x81u, 8},  {0x00010001u, 0x0u, 0x92u, 9},
    {0x00020002u, 0x0u, 0x91u, 10},        {0x00000020u, 0x0u, 0x9Fu, 11}, {0xC0000020u, 0x0u, 0x9Fu, 12},
    {0x00000004u, 0x20u, 0x9Bu, 13},       {0x00000008u, 0x20u, 0x97u, 14}, {0x00000001u, 0x20u, 0x9Cu, 15},
    {0x00000002u, 0x20u, 0x9Du, 16},       {0x00040004u, 0x0u, 0x99u, 17}, {0x00080008u, 0x0u, 0x95u, 18},
    {0x00010001u, 0x20u, 0x9Cu, 19},       {0x00000010u, 0x0u, 0xADu, 20}, {0x80000010u, 0x0u, 0xFFFFFFFFu, 21},
    {0xC0000010u, 0x0u, 0xFFFFFFFFu, 21},  {0x00000040u, 0x0u, 0x9Du, 22}, {0x80000040u, 0x0u, 0xFFFFFFFFu, 23},
    {0xC0000040u, 0x0u, 0xFFFFFFFFu, 23},  {0x00000080u, 0x0u, 0xFFFFFFBFu, 24}, {0x80000080u, 0x0u, 0xFFFFFFFFu, 25},
    {0xC0000080u, 0x0u, 0xFFFFFFFFu, 25},
};

namespace {

constexpr std::int32_t kDefaultDoubleTapWindow = 250;

bool IsRelease(std::uint32_t word) { return (word & KeyEvent::kRelease) != 0; }


}  // namespace

// The highest bit set among bits 0 to 14, plus one, or 0 when none is set; higher bits are
// ignored. 0x80000008 gives bit 3, so bucket 4, which the key handlers reach as slot 3 + 1.
int KeyEventBucket(std::uint32_t word) {
  for (int bit = 14; bit >= 0; --bit)
    if (word & (1u << bit)) return bit + 1;
  return 0;
}

const std::int32_t* GetBoundKeys() { return BoundKeys; }

void StoreBoundKeys(const std::int32_t* codes, int n) {
  if (!codes) return;
  if (n > kBoundKeyCount) n = kBoundKeyCount;
  // Memory is updated for the whole list first, and these values also serve as the fallback when
  // LoadKeyBindings finds no setting.
  for (int i = 0; i < n; ++i) BoundKeys[i] = codes[i];
  for (int i = 0; i < n; ++i) WriteSettingInt("Keys", BoundKeyNames[i], codes[i]);
}

std::array<std::int32_t, kBoundKeyCount> LoadKeyBindings() {
  std::array<std::int32_t, kBoundKeyCount> codes{};
  for (int i = 0; i < kBoundKeyCount; ++i) codes[i] = ReadSettingInt("Keys", BoundKeyNames[i], BoundKeys[i]);
  return codes;
}

// Builds the set in two passes: count the events per bucket, then allocate and fill exact-sized
// lists. The caller owns the array stored in *sets. Returns false, with nothing allocated, when
// either output pointer is null.
bool InitKeyInput(KeyEventLists** sets, std::int16_t* count, CKeyboardController* controller) {
  if (!sets || !count) return false;
  auto* set = new KeyEventLists[1];
  set->nKeyCount = 8;
  set->nEventCount = kKeyEvents;
  *sets = set;
  *count = 1;
  // The bindings reach the slots through the controller's sets, so the set is in place first.
  if (controller) {
    const std::array<std::int32_t, kBoundKeyCount> codes = LoadKeyBindings();
    controller->SaveKeyBindings(codes.data(), kBoundKeyCount);
  }

  KeyEvent events[kKeyEvents];
  bool kept[kKeyEvents] = {};
  for (int i = 0; i < kKeyEvents; ++i) {
    events[i] = KeyEventTable[i];
    KeyEvent& e = events[i];
    // A press, double press or hold also needs its own key held.
    if (!IsRelease(e.EventWord)) e.RequiredHeld |= e.EventWord & KeyEvent::kSlotBits;
    const int bucket = KeyEventBucket(e.EventWord);
    if (IsRelease(e.EventWord)) {
      if (bucket == 0) {
        PrintMessage(&GameApp, "NULL KEY UP KeyInput EVENT ENCOUNTERED IN InitKeyInput\n");
        // The entry stays unmarked in kept, so the fill pass skips it too; otherwise it would
        // write into a list that was never allocated.
        continue;
      }
      ++set->anReleaseCounts[bucket];
    } else {
      ++set->anPressCounts[bucket];
    }
    kept[i] = true;
  }
  for (int b = 0; b < KeyEventLists::kBuckets; ++b) {
    if (set->anPressCounts[b]) set->apPressLists[b] = std::make_unique<KeyEvent[]>(set->anPressCounts[b]);
    if (set->anReleaseCounts[b]) set->apReleaseLists[b] = std::make_unique<KeyEvent[]>(set->anReleaseCounts[b]);
  }
  int pressFill[KeyEventLists::kBuckets] = {}, releaseFill[KeyEventLists::kBuckets] = {};
  // Table order survives within a bucket, and it matters: the key handlers walk a list from the
  // front and stop after one or two matches.
  for (int i = 0; i < kKeyEvents; ++i) {
    if (!kept[i]) continue;
    KeyEvent e = events[i];
    // Bits outside the ignore mask are compared, and required keys are added back even if the mask
    // ignores them. For 0x00000080 with ignore mask 0xFFFFFFBF, the inverse leaves 0x40 and the
    // key's own 0x80 is restored, giving 0xC0.
    e.CompareMask = (e.RequiredHeld & 0xFFFFu) | ~KeyEventTable[i].CompareMask;
    const int bucket = KeyEventBucket(e.EventWord);
    if (IsRelease(e.EventWord))
      set->apReleaseLists[bucket][releaseFill[bucket]++] = e;
    else
      set->apPressLists[bucket][pressFill[bucket]++] = e;
  }
  return true;
}

CKeyboardController::CKeyboardController(int id, CObjectDef* def) : CInputController(id, def) {
  InitKeyInput(&pEventSets, &nEventSets, this);
  if (nEventSets > 0) {
    nCurrentSet = 0;
    pCurrentSet = &pEventSets[0];
  }
  DoubleTapWindow = kDefaultDoubleTapWindow;
  // Every key starts up, and long enough ago that a first press is never a double press.
  const std::uint32_t now = timeGetTime();
  for (int s = 0; s < kMaxKeys; ++s) {
    // Up time minus down time is then exactly the window, 250, while a double press needs less
    // than 250.
    auDownTime[s] = now - static_cast<std::uint32_t>(DoubleTapWindow);
    auUpTime[s] = now;
  }
}

CKeyboardController::~CKeyboardController() {
  if (ActiveKeyboard == this) ActiveKeyboard = nullptr;
  delete[] pEventSets;
}

int CKeyboardController::KeyCode(int slot) const {
  if (!pCurrentSet || slot < 0 || slot >= pCurrentSet->nKeyCount || slot >= kMaxKeys) return -1;
  return pCurrentSet->anKeyCodes[slot];
}

// The first slot holding the code wins, so when two slots share a key only the lower one answers.
int CKeyboardController::FindSlot(int key) const {
  const int count = KeyCount();
  for (int s = 0; s < count && s < kMaxKeys; ++s)
    if (pCurrentSet->anKeyCodes[s] == key) return s;
  return -1;
}

// At once, not queued: the plan on the controller decides what the command does.
void CKeyboardController::SendCommand(const KeyEvent& event) {
  CommandTarget->HandleEvent(kCommandEvent, event.Command, -1, CommandTarget->GetID(), 0);
}

// Returns -1 for an unbound key, 1 when a command was sent, and 0 otherwise, including when the
// press only armed a hold.
int CKeyboardController::OnKeyDown(int key) {
  const int s = FindSlot(key);
  if (s < 0) return -1;
  if (DownSlots & (1u << s)) return 0;  // down already: auto-repeat
  const std::uint32_t now = timeGetTime();
  const auto window = static_cast<std::uint32_t>(DoubleTapWindow);
  auPrevDownTime[s] = auDownTime[s];
  auDownTime[s] = now;
  // Both the gap since the last release and the length of the previous press must be under the
  // window. Down at 1000, up at 1100 and down at 1300 gives 200 and 100, a double press; down at
  // 1400 gives a gap of 300 and is a single one. Unsigned differences stay right when the clock
  // wraps.
  const bool doublePress = now - auUpTime[s] < window && auUpTime[s] - auPrevDownTime[s] < window;
  // Set before the list is searched, since press events require their own key among the held ones.
  HeldKeys |= 1u << s;
  DownSlots |= 1u << s;

  const KeyEvent* list = pCurrentSet->apPressLists[s + 1].get();
  if (!list) return 0;
  const int count = pCurrentSet->anPressCounts[s + 1];
  // A double press may use two entries, so a double event and a plain one can both act; an armed
  // hold uses up one as well.
  const int allowed = doublePress ? 2 : 1;
  int used = 0, result = 0;
  for (int i = 0; i < count && used < allowed; ++i) {
    const KeyEvent& e = list[i];
    if (!e.Applies(HeldKeys)) continue;
    if ((e.EventWord & KeyEvent::kKindBits) == KeyEvent::kHold) {
      apArmedHolds[s] = &e;
      PendingHolds |= 1u << s;
      ++used;
    } else if (!(e.EventWord & KeyEvent::kDoubleBits) || doublePress) {
      SendCommand(e);
      result = 1;
      ++used;
    }
  }
  return result;
}

int CKeyboardController::OnKeyUp(int key) {
  const int s = FindSlot(key);
  if (s < 0) return -1;
  // A release of a key that is up (a swallowed press, a repeated stick release) changes nothing.
  if (!(DownSlots & (1u << s))) return 0;
  const std::uint32_t now = timeGetTime();
  auPrevUpTime[s] = auUpTime[s];
  auUpTime[s] = now;
  const bool quick = now - auDownTime[s] < static_cast<std::uint32_t>(DoubleTapWindow);
  // The whole word must match below, so a quick release does not fire a plain release entry. That
  // is why the table pairs words such as 0x80000010 and 0xC0000010 with the same command, 21.
  const std::uint32_t word = (1u << s) | (quick ? KeyEvent::kQuickRelease : KeyEvent::kRelease);
  HeldKeys &= ~(1u << s);
  DownSlots &= ~(1u << s);
  PendingHolds &= ~(1u << s);
  apArmedHolds[s] = nullptr;

  const KeyEvent* list = pCurrentSet->apReleaseLists[s + 1].get();
  if (!list) return 0;
  const int count = pCurrentSet->anReleaseCounts[s + 1];
  int fired = 0;
  for (int i = 0; i < count && fired < 2; ++i) {
    const KeyEvent& e = list[i];
    if (e.EventWord != word || !e.Applies(HeldKeys)) continue;
    SendCommand(e);
    ++fired;
  }
  return fired ? 1 : 0;
}

void CKeyboardController::CheckHeldKeys() {
  if (!PendingHolds) return;
  // The frame's clock, read at its start; without a scene manager the clock itself.
  const std::uint32_t frameTime = pSceneman ? pSceneman->Timing.uNow : timeGetTime();
  for (int s = 0; s < kMaxKeys; ++s) {
    const std::uint32_t bit = 1u << s;
    if (!(PendingHolds & bit)) continue;
    // SaveKeyBindings clears HeldKeys but not DownSlots, so a hold armed before a rebinding is
    // dropped here instead of firing.
    const bool down = (HeldKeys & bit) && (DownSlots & bit);
    if (!down) {
      PendingHolds &= ~bit;
      apArmedHolds[s] = nullptr;
      continue;
    }
    // Signed: a key pressed after the frame's clock was read has not been held at all yet.
    const auto held = static_cast<std::int32_t>(frameTime - auDownTime[s]);
    // With a window of 250, a key held for exactly 250 still waits and 251 fires.
    if (held <= DoubleTapWindow) continue;
    const KeyEvent* armed = apArmedHolds[s];
    PendingHolds &= ~bit;
    apArmedHolds[s] = nullptr;
    if (armed) SendCommand(*armed);
  }
}

// Replays the press of a held key. The faked release lies 1 ms after the last press, so a repeat
// soon enough after that press counts as a double press. Without clearing the DownSlots bit,
// OnKeyDown would take it for auto-repeat and return 0.
int CKeyboardController::RepeatKey(int slot) {
  if (slot < 0 || slot >= KeyCount() || slot >= kMaxKeys || !(HeldKeys & (1u << slot))) return -1;
  auUpTime[slot] = auDownTime[slot] + 1;  // no longer down, so the press counts
  DownSlots &= ~(1u << slot);
  return OnKeyDown(pCurrentSet->anKeyCodes[slot]);
}

// Copies the codes into the slots of every set, then stores them in BoundKeys and the settings.
// With eight slots, codes 8 and 9 reach only the stored bindings. With n = 5, slot 4 would need
// codes[5], so it keeps its old key.
void CKeyboardController::SaveKeyBindings(const std::int32_t* codes, int n) {
  if (!codes) return;
  if (n > kBoundKeyCount) n = kBoundKeyCount;
  for (int set = 0; set < nEventSets; ++set) {
    KeyEventLists& lists = pEventSets[set];
    // A short list leaves the slots whose code lies beyond it as they were.
    for (int i = 0; i < n; ++i)
      if (i < lists.nKeyCount && i < kMaxKeys && KeySlotOrder[i] < n)
        lists.anKeyCodes[i] = static_cast<std::uint16_t>(codes[KeySlotOrder[i]]);
  }
  HeldKeys = 0;
  StoreBoundKeys(codes, n);
}

