// ToolDialogs.cpp: the tuning dialogs. Their controls join here with their templates; OK and Cancel close them.
#include "ui/ToolDialogs.h"

#include "core/GameApp.h"

INT_PTR ConfigurePhysicsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CloseOnOkOrCancel(dialog, msg, wParam);
}

INT_PTR RatingsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CloseOnOkOrCancel(dialog, msg, wParam);
}

INT_PTR DebugParametersDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CloseOnOkOrCancel(dialog, msg, wParam);
}
