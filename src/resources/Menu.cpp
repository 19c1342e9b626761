// Menu.cpp: the menu tables.
#include "resources/Menu.h"

#include "resources/resources.h"

namespace resources {
namespace {

using K = MenuItemDef;

// The nesting lies in the order of the rows alone: a Popup opens a level and the next unmatched
// EndPopup closes it. The EndPopup after "&320x240" closes only "&Resolution", so "Te&xture" still
// belongs to "&View". A missing or extra EndPopup would shift every row after it to another level.
constexpr MenuItemDef kAppMenu[] = {
    {K::Popup, 0, "&File", 0},
    {K::Item, IDM_NEWGAME, "&New Game", 0},
    {K::Item, IDM_EXIT, "E&xit", 0},
    {K::EndPopup, 0, nullptr, 0},

    {K::Popup, 0, "&View", 0},
    {K::Item, IDM_OVERSHOULDER, "O&ver the Shoulder", kMenuChecked},
    {K::Item, IDM_BIRDSEYE, "&Birds Eye View", 0},
    {K::Separator, 0, nullptr, 0},
    {K::Popup, 0, "&Resolution", 0},
    {K::Item, IDM_RES640, "&640x480", kMenuChecked},
    {K::Item, IDM_RES480, "&480x360", kMenuGrayed},
    {K::Item, IDM_RES320, "&320x240", kMenuGrayed},
    {K::EndPopup, 0, nullptr, 0},
    {K::Popup, 0, "Te&xture", 0},
    {K::Item, IDM_TEXTURE, "Te&xture Mapping On", kMenuGrayed},
    {K::Item, IDM_PERSPECTIVE, "Perspective Texturing", kMenuGrayed},
    {K::Item, IDM_BILINEAR, "Bilinear Texture Filter", kMenuGrayed},
    {K::EndPopup, 0, nullptr, 0},
    {K::Separator, 0, nullptr, 0},
    {K::Item, IDM_FRAMERATE, "&Display Frame Rate", 0},
    {K::Item, IDM_HUDART, "Display HUD Art", kMenuChecked},
    {K::EndPopup, 0, nullptr, 0},

    {K::Popup, 0, "&Options", 0},
    {K::Item, IDM_KEYBOARD, "&Configure Keyboard Controls...", 0},
    {K::Popup, 0, "Configure &Network", 0},
    {K::Item, IDM_CONNECTION, "&Connection...", 0},
    {K::Item, IDM_PLAYERS, "Players...", kMenuGrayed},
    {K::EndPopup, 0, nullptr, 0},
    {K::Separator, 0, nullptr, 0},
    {K::Item, IDM_TWOPLAYER, "2 Player Mode", 0},
    {K::Separator, 0, nullptr, 0},
    {K::Item, IDM_DRAGOFF, "&Drag Off", 0},
    {K::Item, IDM_SOUNDOFF, "&Sound Off", 0},
    {K::Item, IDM_MIDIOFF, "&Midi Off", kMenuChecked},
    {K::Separator, 0, nullptr, 0},
    {K::Item, IDM_ONEONONE, "&One on One", 0},
    {K::Item, IDM_TWOONTWO, "&Two on Two", kMenuChecked},
    {K::Separator, 0, nullptr, 0},
    {K::Item, IDM_GOALIES, "Show &Goalies", kMenuChecked},
    {K::Separator, 0, nullptr, 0},
    {K::Popup, 0, "De&bug dialogs", 0},
    {K::Item, IDM_PHYSICS, "&Set Environment Physics...", 0},
    {K::Item, IDM_PLANS, "&Plans...", 0},
    {K::Item, IDM_RATINGS, "&Ratings...", 0},
    {K::Item, IDM_DEBUG, "&Debug...", 0},
    {K::EndPopup, 0, nullptr, 0},
    {K::EndPopup, 0, nullptr, 0},

    {K::Popup, 0, "&Help", 0},
    {K::Item, IDM_ABOUT, "&About Zentrik...", 0},
    {K::EndPopup, 0, nullptr, 0},
};

// The count covers all rows, separators and EndPopups included, so it is not the number of items a
// user sees.
constexpr MenuDef kMenus[] = {
    {"AppMenu", kAppMenu, static_cast<int>(sizeof kAppMenu / sizeof kAppMenu[0])},
};

}  // namespace

// The result points into the constant table, so it stays valid and must not be freed. The name has
// to be a real string; unlike FindDialog, this lookup does not take an id packed into the pointer.
const MenuDef* FindMenu(const char* name) {
  // SameResourceName reads both names at once, so null must stop here.
  if (!name) return nullptr;
  // By reference, because the address returned must be that of the table's entry, not of a loop
  // copy.
  for (const MenuDef& m : kMenus)
    if (SameResourceName(m.name, name)) return &m;
  return nullptr;
}

}  // namespace resources
