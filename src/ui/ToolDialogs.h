// ToolDialogs.h: the tuning dialogs of the menu: physics, ratings and debug parameters.
#pragma once

#include "platform/win32.h"
#include "platform/windlg.h"

INT_PTR ConfigurePhysicsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);  // dialog 318
INT_PTR RatingsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);           // dialog 320
INT_PTR DebugParametersDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);   // dialog 321
