// dialog_impl.h: the dialog service's records, shared by dialog.cpp and the sdl drawing in dialog_sdl.cpp.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/windlg.h"
#include "resources/dialogs.h"

namespace platform::detail {

struct ListItem {
  std::string text;
  LPARAM data = 0;
};

// A control's state beyond its window (the text is the window's text). Callers hold Lock().
struct Control {
  HWND hwnd = nullptr;
  resources::ControlKind kind = resources::ControlKind::Static;
  UINT check = BST_UNCHECKED;
  std::vector<ListItem> items;
  int selection = -1;
  int limit = 0x7FFFFFFE;
  int rangeMin = 0, rangeMax = 100, pos = 0, ticFreq = 1;
};

struct OpenDialog {
  HWND hwnd = nullptr;
  HWND owner = nullptr;
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  std::vector<HWND> controls;  // template order, which is also the tab order
  HWND focus = nullptr;
  int defaultId = IDOK;
  int cellHeight = 13;  // pixels of the dialog font's character cell
  HWND pressed = nullptr;  // the control a mouse button went down on
  std::vector<std::function<void(HWND)>> steps;
  std::size_t nextStep = 0;
  int platformCloses = 0;
};

Control* FindControl(HWND hwnd);
OpenDialog* FindOpenDialog(HWND hwnd);
std::vector<OpenDialog*>& OpenDialogs();  // oldest first

// What a person does to a control; each sends the notifications Windows would.
void UserClick(HWND control);
void UserSetText(HWND control, const std::string& text);
void UserSelect(HWND control, int index);
void UserSlide(HWND control, int pos, bool final);
void UserFocus(HWND control);

// dialog_sdl.cpp: the sdl drawing's interactions, turned into the actions above on the dialog's loop.
void RunDialogActions();

}  // namespace platform::detail
