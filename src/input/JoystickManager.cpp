// JoystickManager.cpp: the joystick manager: captured sticks steer through the keyboard controller
// in a match and type the front end's keys outside one.
#include "input/JoystickManager.h"

#include "core/Settings.h"
#include "input/KeyboardController.h"
#include "input/MatchKeys.h"

CJoystickManager* pJoystickManager = nullptr;
int Player1JoystickIndex = -1;
int Player2JoystickIndex = -1;
int HomePlayerSlot = -1;
int AwayPlayerSlot = -1;
int bTwoPlayerMode = 0;

int GamepadMapping[4] = {kKeyAttack, kKeySpeedBurst, kKeyShoot, kKeyPass};
bool bGamepadMappingRead = false;

namespace {

constexpr DWORD kPositionFlags = JOY_RETURNALL | JOY_RETURNCENTERED | JOY_USEDEADZONE;  // 0xCFF

JOYINFOEX PositionQuery() {
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = kPositionFlags;
  return info;
}

void KeyDown(int key) {
  if (ActiveKeyboard) ActiveKeyboard->OnKeyDown(key);
}

void KeyUp(int key) {
  if (ActiveKeyboard && key >= 0) ActiveKeyboard->OnKeyUp(key);
}

// In a match: each changed button of the word presses (or lets go of) the bound key it is mapped to.
void PressMappedButtons(WPARAM buttons, void (*press)(int key)) {
  if (!ActiveKeyboard) return;
  ReadGamepadMapping();
  const std::int32_t* keys = GetBoundKeys();
  for (int b = 0; b < 4; ++b)
    if ((buttons & (JOY_BUTTON1CHG << b)) && GamepadMapping[b] >= 0) press(keys[GamepadMapping[b]]);
}

void Type(BYTE vk, bool up) { keybd_event(vk, 0, up ? KEYEVENTF_KEYUP : 0, 0); }

// One axis: beyond the dead zone the side's key goes down (the other side's released first);
// back inside it the held key is released. The key is remembered either way.
void Axis(int value, int previous, int centre, int deadZone, int lowKey, int highKey, std::int32_t* lastKey) {
  int side = value < centre - deadZone ? lowKey : value > centre + deadZone ? highKey : -1;
  if (side >= 0) {
    if (*lastKey != side) KeyUp(*lastKey);
    KeyDown(side);
    *lastKey = side;
  } else if (value != previous) {
    KeyUp(*lastKey);
  }
}

}  // namespace

int JoystickRecord::Open(UINT id) {
  Current = PositionQuery();
  if (joyGetPosEx(id, &Current) != JOYERR_NOERROR) return 0;
  Previous = Current;
  joyGetDevCaps(id, &Caps, sizeof Caps);
  nXCentre = static_cast<std::int32_t>((Caps.wXmax - Caps.wXmin) >> 1);
  nYCentre = static_cast<std::int32_t>((Caps.wYmax - Caps.wYmin) >> 1);
  UINT threshold = 0;
  if (joyGetThreshold(id, &threshold) == JOYERR_NOERROR) nThreshold = static_cast<std::int32_t>(threshold);
  nId = static_cast<std::int32_t>(id);
  // Steering works before any capture, and a failed threshold call later leaves a dead zone.
  ApplyShift(CJoystickManager::kDefaultShift);
  return 1;
}

void JoystickRecord::ApplyShift(int shift) {
  nThresholdShift = shift;
  nXCentre = static_cast<std::int32_t>((Caps.wXmax - Caps.wXmin + 1) >> (shift + 1));
  nYCentre = static_cast<std::int32_t>((Caps.wYmax - Caps.wYmin + 1) >> (shift + 1));
  nDeadZone = nXCentre >> 1;
}

CJoystickManager::CJoystickManager(HWND hwnd, int enabled) : hOwner(hwnd), bEnabled(enabled) {
  nDeviceCount = static_cast<std::int32_t>(joyGetNumDevs());
  for (int id = 0; id < nDeviceCount; ++id) {
    JOYINFOEX info = PositionQuery();
    if (joyGetPosEx(static_cast<UINT>(id), &info) == JOYERR_NOERROR) ++nJoystickCount;
  }
  if (nJoystickCount == 0) return;
  pRecords = new JoystickRecord[nJoystickCount];
  int opened = 0;
  for (int id = 0; id < nDeviceCount && opened < nJoystickCount; ++id)
    if (pRecords[opened].Open(static_cast<UINT>(id))) ++opened;
  nJoystickCount = opened;  // a stick gone between the probe and its opening counts no more
}

CJoystickManager::~CJoystickManager() { delete[] pRecords; }

JoystickRecord* CJoystickManager::Find(UINT id) {
  for (int i = 0; i < nJoystickCount; ++i)
    if (pRecords[i].nId == static_cast<std::int32_t>(id)) return &pRecords[i];
  return nullptr;
}

void CJoystickManager::Capture(UINT id, HWND hwnd) {
  if (!bEnabled) return;
  hOwner = hwnd;
  joySetCapture(hwnd, id, 0, TRUE);  // a stick that cannot be captured just sends nothing
  SetThreshold(id, kDefaultShift);
}

void CJoystickManager::SetThreshold(UINT id, int shift) {
  if (joySetThreshold(id, 1u << shift) != JOYERR_NOERROR) return;
  JoystickRecord* r = Find(id);
  if (!r) return;
  r->nThreshold = 1 << shift;
  r->ApplyShift(shift);
}

void CJoystickManager::Release() {
  for (int id = 0; id < nJoystickCount; ++id) joyReleaseCapture(static_cast<UINT>(id));
  delete[] pRecords;
  pRecords = nullptr;
  nJoystickCount = 0;
  apCaptured[0] = apCaptured[1] = nullptr;
}

// Joystick 2's messages carry its player number; all others are joystick 1's.
JoystickRecord* CJoystickManager::Sender(int player) {
  if (apCaptured[1] && player == Player2JoystickIndex) return apCaptured[1];
  return apCaptured[0];
}

void CJoystickManager::OnMove(int player, WPARAM, int x, int y) {
  JoystickRecord* r = Sender(player);
  if (!r) return;
  const std::int32_t* keys = GetBoundKeys();
  int sx = (x & 0xFFFF) >> r->nThresholdShift, sy = (y & 0xFFFF) >> r->nThresholdShift;
  int previousX = static_cast<int>(r->Previous.dwXpos), previousY = static_cast<int>(r->Previous.dwYpos);
  Axis(sx, previousX, r->nXCentre, r->nDeadZone, keys[kKeyRotateLeft], keys[kKeyRotateRight], &r->nLastXKey);
  // Pushed forward the stick gives the smaller Y.
  Axis(sy, previousY, r->nYCentre, r->nDeadZone, keys[kKeyForward], keys[kKeyStop], &r->nLastYKey);
  r->Previous.dwXpos = static_cast<DWORD>(sx);
  r->Previous.dwYpos = static_cast<DWORD>(sy);
}

void CJoystickManager::OnButtonDown(int, WPARAM buttons, int, int) {
  if (MatchRunning()) {
    PressMappedButtons(buttons, KeyDown);
    return;
  }
  // The front end: Tab and Shift+Tab move the focus, Enter takes, Cancel and Q leave.
  switch (buttons) {
    case 0x101: Type(VK_TAB, false); break;
    case 0x105: Type(VK_MENU, false); break;
    case 0x202: Type(VK_RETURN, false); break;
    case 0x404: Type(VK_CANCEL, false); break;
    case 0x40C: Type('Q', false); break;
    case 0x808:
      Type(VK_SHIFT, false);
      Type(VK_TAB, false);
      break;
    default: return;
  }
  nLastButtons = static_cast<DWORD>(buttons);
}

void CJoystickManager::OnButtonUp(int, WPARAM buttons, int, int) {
  if (MatchRunning()) {
    PressMappedButtons(buttons, KeyUp);
    return;
  }
  // Only a release with no other button down matches a word.
  switch (buttons) {
    case 0x100: Type(nLastButtons == 0x105 ? VK_MENU : VK_TAB, true); break;
    case 0x200: Type(VK_RETURN, true); break;
    case 0x400: Type(nLastButtons == 0x40C ? 'Q' : VK_CANCEL, true); break;
    case 0x800:
      Type(VK_TAB, true);
      Type(VK_SHIFT, true);
      break;
    default: break;
  }
}

void ChooseJoystickPlayers(int notKeyboardDefault) {
  CJoystickManager* m = pJoystickManager;
  if (!m) {
    HomePlayerSlot = 0;
    return;
  }
  HomePlayerSlot = 0;
  AwayPlayerSlot = 1;
  m->apCaptured[0] = m->apCaptured[1] = nullptr;
  if (m->nJoystickCount <= 0) return;
  int sticks = m->nJoystickCount >= 2 && notKeyboardDefault ? 2 : 1;
  if (sticks == 1) {
    Player1JoystickIndex = notKeyboardDefault && m->nJoystickCount == 1 ? 0 : 1;
  } else {
    Player1JoystickIndex = 0;
    Player2JoystickIndex = 1;
  }
  for (int i = 0; i < sticks; ++i) {
    m->Capture(static_cast<UINT>(m->pRecords[i].nId), m->hOwner);
    if (m->bEnabled) m->apCaptured[i] = &m->pRecords[i];
  }
}

void ReadGamepadMapping() {
  if (bGamepadMappingRead || !pSettings) return;
  static const char* const kKeys[4] = {"Attack", "Speed", "Shoot", "Pass"};
  for (int b = 0; b < 4; ++b) {
    int v = ReadSettingInt("Gamepad", kKeys[b], b + 1);
    GamepadMapping[b] = v >= 1 && v <= 4 ? v + 3 : -1;
  }
  bGamepadMappingRead = true;
}
