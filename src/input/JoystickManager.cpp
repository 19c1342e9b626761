// JoystickManager.cpp: the joystick manager.
#include "input/JoystickManager.h"

CJoystickManager* pJoystickManager = nullptr;
int Player1JoystickIndex = 0;
int Player2JoystickIndex = 0;

// The platform has no joystick service yet, so no joystick answers and none is captured.
CJoystickManager::CJoystickManager(HWND hwnd, int capture) {}

void CJoystickManager::Release() { nJoystickCount = 0; }

// The messages arrive only from captured joysticks; the key mapping joins here with the controls file.
void CJoystickManager::OnMove(int player, WPARAM buttons, int x, int y) {}

void CJoystickManager::OnButtonDown(int player, WPARAM buttons, int x, int y) {}

void CJoystickManager::OnButtonUp(int player, WPARAM buttons, int x, int y) {}
