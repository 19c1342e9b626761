// ToolDialogs.cpp: the tuning dialogs. Their controls join here with their templates; OK and Cancel close them.
#include "ui/ToolDialogs.h"

INT_PTR CloseOnOkOrCancel(HWND dialog, UINT msg, WPARAM wParam) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

INT_PTR ConfigurePhysicsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CloseOnOkOrCancel(dialog, msg, wParam);
}

INT_PTR RatingsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CloseOnOkOrCancel(dialog, msg, wParam);
}

INT_PTR DebugParametersDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CloseOnOkOrCancel(dialog, msg, wParam);
}
