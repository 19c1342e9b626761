// JoystickManager.h: the joysticks captured for the main window, turned into key presses.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// One joystick that answered when the manager was made.
struct JoystickRecord {
  // 1 when the stick answers: takes its position, capabilities, threshold and the centres and dead
  // zone of shift 10; 0 otherwise.
  int Open(UINT id);
  // Takes the threshold 1 << shift: centres and dead zone in units of the shifted position.
  void ApplyShift(int shift);

  std::int32_t nId = 0;
  std::int32_t nThreshold = 0;
  std::int32_t nThresholdShift = 0;
  std::int32_t nDeadZone = 0;  // shifted units
  std::int32_t nXCentre = 0;   // shifted units
  std::int32_t nYCentre = 0;
  JOYINFOEX Current{};
  JOYINFOEX Previous{};  // its X and Y: the last shifted position a move brought
  JOYCAPS Caps{};
  // The axis keys this stick holds down (a bound-key code), -1 for none.
  std::int32_t nLastXKey = -1;
  std::int32_t nLastYKey = -1;
};

class CJoystickManager {
 public:
  static constexpr int kDefaultShift = 10;

  // Probes every id the driver serves and keeps a record of each one that answers, in id order.
  CJoystickManager(HWND hwnd, int enabled);
  ~CJoystickManager();
  CJoystickManager(const CJoystickManager&) = delete;
  CJoystickManager& operator=(const CJoystickManager&) = delete;

  // When enabled: the stick's messages go to the window from now on, with the threshold of shift 10.
  // The first stick captured sends the joystick 1 messages, the second those of joystick 2.
  void Capture(UINT id, HWND hwnd);
  void SetThreshold(UINT id, int shift);
  void Release();  // releases every stick and frees the records

  // From the window procedure: the player number of the joystick that sent the message, the
  // message's button word and the low and high words of its position.
  void OnMove(int player, WPARAM buttons, int x, int y);
  void OnButtonDown(int player, WPARAM buttons, int x, int y);
  void OnButtonUp(int player, WPARAM buttons, int x, int y);

  JoystickRecord* Find(UINT id);

  HWND hOwner = nullptr;
  std::int32_t bEnabled = 0;
  JoystickRecord* pRecords = nullptr;
  std::int32_t nDeviceCount = 0;
  std::int32_t nJoystickCount = 0;  // records; 0: the creator deletes the manager
  DWORD nLastButtons = 0;           // the last button word pressed outside a match
  // The records of the sticks captured first and second (they send the joystick 1 and 2 messages).
  JoystickRecord* apCaptured[2] = {nullptr, nullptr};

 private:
  JoystickRecord* Sender(int player);
};

// The one joystick manager; none when no joystick answered.
extern CJoystickManager* pJoystickManager;
// The player numbers the messages of joystick 1 and 2 carry; -1 until a controls file is read.
extern int Player1JoystickIndex;
extern int Player2JoystickIndex;
// The local player slots the keyboard-monitoring behaviour gives home (even ids) and away (odd ids)
// dromers in two-player play, -1 until a controls file is read; two-player play is off.
extern int HomePlayerSlot;
extern int AwayPlayerSlot;
extern int bTwoPlayerMode;

// From the controls file's reading: which sticks are captured and which player each one serves.
void ChooseJoystickPlayers(int notKeyboardDefault);

// Joystick buttons 1 to 4 in a match: an index into the bound keys, or -1 for none. From the
// options file's "Gamepad" section, read once a run (ReadGamepadMapping) while the settings exist.
extern int GamepadMapping[4];
extern bool bGamepadMappingRead;
void ReadGamepadMapping();

// Indexes into the bound keys (GetBoundKeys, the options file's "Keys" order).
enum BoundKeyIndex { kKeyForward, kKeyStop, kKeyRotateLeft, kKeyRotateRight, kKeyAttack, kKeySpeedBurst, kKeyShoot, kKeyPass };
