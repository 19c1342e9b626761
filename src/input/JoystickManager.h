// JoystickManager.h: the joysticks captured for the main window, turned into key presses.
#pragma once

#include "platform/win32.h"

class CJoystickManager {
 public:
  CJoystickManager(HWND hwnd, int capture);

  void Release();  // releases every captured joystick
  void OnMove(int player, WPARAM buttons, int x, int y);
  void OnButtonDown(int player, WPARAM buttons, int x, int y);
  void OnButtonUp(int player, WPARAM buttons, int x, int y);

  int nJoystickCount = 0;  // joysticks that answered; 0: the creator deletes the manager
};

// The one joystick manager; none when no joystick answered.
extern CJoystickManager* pJoystickManager;
extern int Player1JoystickIndex;
extern int Player2JoystickIndex;
