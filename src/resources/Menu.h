// Menu.h: the menu resources as tables: the main window's "AppMenu" and its item ids.
#pragma once

namespace resources {

// The command ids of "AppMenu" (WM_COMMAND's low word).
enum AppMenuId : unsigned {
  IDM_ABOUT = 1,
  IDM_EXIT = 2,
  IDM_FRAMERATE = 3,
  IDM_RES640 = 4,
  IDM_RES320 = 5,
  IDM_BIRDSEYE = 101,
  IDM_RES480 = 102,
  IDM_ONEONONE = 104,
  IDM_TWOONTWO = 105,
  IDM_KEYBOARD = 106,
  IDM_SOUNDOFF = 107,
  IDM_PHYSICS = 120,
  IDM_OVERSHOULDER = 123,
  IDM_NEWGAME = 124,
  IDM_GOALIES = 125,
  IDM_DEBUG = 132,
  IDM_PLANS = 134,
  IDM_DRAGOFF = 135,
  IDM_RATINGS = 136,
  IDM_CONNECTION = 138,
  IDM_PLAYERS = 140,
  IDM_TEXTURE = 142,
  IDM_TWOPLAYER = 155,
  IDM_BILINEAR = 156,
  IDM_PERSPECTIVE = 157,
  IDM_HUDART = 158,
  IDM_MIDIOFF = 204,
};

// One line of a menu table. A popup's items follow it up to its EndPopup.
struct MenuItemDef {
  enum Kind : unsigned char { Item, Separator, Popup, EndPopup } kind;
  unsigned id;
  const char* text;
  unsigned state;  // kMenuChecked | kMenuGrayed at start
};
constexpr unsigned kMenuChecked = 1;
constexpr unsigned kMenuGrayed = 2;

struct MenuDef {
  const char* name;
  const MenuItemDef* items;
  int count;
};

// The menu of that name (case-insensitive), or null.
const MenuDef* FindMenu(const char* name);

}  // namespace resources
