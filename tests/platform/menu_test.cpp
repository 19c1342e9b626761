// Tests of the menu state model and the "AppMenu" table.
#include <string>

#include "platform/test_window.h"
#include "resources/Menu.h"

namespace {

using platform_Menu = testwin::PlatformTest;
using namespace resources;

TEST_F(platform_Menu, AppMenuHasTheItemsTextsAndStartStates) {
  HMENU menu = LoadMenuA(platform::ProgramInstance(), "appmenu");
  ASSERT_NE(menu, nullptr) << "names match without case";
  struct Case {
    UINT id;
    const char* text;
    UINT state;
  };
  const Case cases[] = {
      {IDM_NEWGAME, "&New Game", 0},
      {IDM_EXIT, "E&xit", 0},
      {IDM_OVERSHOULDER, "O&ver the Shoulder", MF_CHECKED},
      {IDM_BIRDSEYE, "&Birds Eye View", 0},
      {IDM_RES640, "&640x480", MF_CHECKED},
      {IDM_RES480, "&480x360", MF_GRAYED},
      {IDM_RES320, "&320x240", MF_GRAYED},
      {IDM_TEXTURE, "Te&xture Mapping On", MF_GRAYED},
      {IDM_PERSPECTIVE, "Perspective Texturing", MF_GRAYED},
      {IDM_BILINEAR, "Bilinear Texture Filter", MF_GRAYED},
      {IDM_FRAMERATE, "&Display Frame Rate", 0},
      {IDM_HUDART, "Display HUD Art", MF_CHECKED},
      {IDM_KEYBOARD, "&Configure Keyboard Controls...", 0},
      {IDM_CONNECTION, "&Connection...", 0},
      {IDM_PLAYERS, "Players...", MF_GRAYED},
      {IDM_TWOPLAYER, "2 Player Mode", 0},
      {IDM_DRAGOFF, "&Drag Off", 0},
      {IDM_SOUNDOFF, "&Sound Off", 0},
      {IDM_MIDIOFF, "&Midi Off", MF_CHECKED},
      {IDM_ONEONONE, "&One on One", 0},
      {IDM_TWOONTWO, "&Two on Two", MF_CHECKED},
      {IDM_GOALIES, "Show &Goalies", MF_CHECKED},
      {IDM_PHYSICS, "&Set Environment Physics...", 0},
      {IDM_PLANS, "&Plans...", 0},
      {IDM_RATINGS, "&Ratings...", 0},
      {IDM_DEBUG, "&Debug...", 0},
      {IDM_ABOUT, "&About Zentrik...", 0},
  };
  for (const Case& c : cases) {
    char text[64];
    // The whole state is compared, so an extra flag fails as well as a missing one. The lookup is
    // by command id from the bar, so it also has to reach items inside nested popups.
    EXPECT_EQ(GetMenuState(menu, c.id, MF_BYCOMMAND), c.state) << c.id;
    GetMenuStringA(menu, c.id, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, c.text) << c.id;
  }
  // A missing id gives all bits set, which cannot be mistaken for the plain state 0 of an enabled,
  // unchecked item.
  EXPECT_EQ(GetMenuState(menu, 122, MF_BYCOMMAND), static_cast<UINT>(-1)) << "122 is not in the menu";
  DestroyMenu(menu);
}

// The shape of the bar: popups in order, with separators and nested popups where the table has them.
std::string Shape(HMENU menu) {
  std::string out;
  // Walks by position and not by id, because separators and popups have no id to find them by.
  // Each entry ends in a space, also before a closing bracket: a popup that holds only item 1
  // becomes "[1 ] ".
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      out += "-";
    } else if (HMENU sub = GetSubMenu(menu, i)) {
      out += "[" + Shape(sub) + "]";
    } else {
      out += std::to_string(GetMenuItemID(menu, i));
    }
    out += " ";
  }
  return out;
}

TEST_F(platform_Menu, AppMenuLayout) {
  HMENU menu = LoadMenuA(nullptr, "AppMenu");
  EXPECT_EQ(Shape(menu),
            "[124 2 ] "
            "[123 101 - [4 102 5 ] [142 157 156 ] - 3 158 ] "
            "[106 [138 140 ] - 155 - 135 107 204 - 104 105 - 125 - [120 134 136 132 ] ] "
            "[1 ] ");
  char text[32];
  // Position 2 is the third popup of the bar, counted from 0. Without MF_BYPOSITION the 2 would be
  // taken for a command id.
  GetMenuStringA(menu, 2, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Options");
  DestroyMenu(menu);
}

TEST_F(platform_Menu, CheckAndEnableReturnThePreviousState) {
  HMENU menu = LoadMenuA(nullptr, "AppMenu");
  struct Step {
    bool check;  // else enable
    UINT id;
    UINT flags;
    long expected;  // the result: the previous state, or -1
    UINT after;
  };
  // The steps share one menu and run in order, each starting from the states the earlier ones
  // left: the first three take one item from unchecked to checked, to checked again and back. The
  // check mark and the enabled state are kept apart, so enabling or graying a checked item answers
  // only its enabled state and leaves the mark in place.
  const Step steps[] = {
      {true, IDM_BIRDSEYE, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED, MF_CHECKED},
      {true, IDM_BIRDSEYE, MF_BYCOMMAND | MF_CHECKED, MF_CHECKED, MF_CHECKED},
      {true, IDM_BIRDSEYE, MF_BYCOMMAND | MF_UNCHECKED, MF_CHECKED, 0},
      {false, IDM_MIDIOFF, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED, MF_ENABLED, MF_CHECKED | MF_GRAYED | MF_DISABLED},
      {false, IDM_MIDIOFF, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED | MF_DISABLED, MF_CHECKED},
      {false, IDM_RES480, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED, 0},
      {true, 122, MF_BYCOMMAND | MF_UNCHECKED, -1, static_cast<UINT>(-1)},
      {false, 999, MF_BYCOMMAND | MF_GRAYED, -1, static_cast<UINT>(-1)},
  };
  for (const Step& s : steps) {
    // CheckMenuItem returns an unsigned 32-bit value, so its -1 arrives as 4294967295. Going
    // through a signed 32-bit type first makes it -1 again in a wider long. EnableMenuItem's
    // result is already signed.
    long result = s.check ? static_cast<long>(static_cast<std::int32_t>(CheckMenuItem(menu, s.id, s.flags)))
                          : static_cast<long>(EnableMenuItem(menu, s.id, s.flags));
    EXPECT_EQ(result, s.expected) << s.id;
    EXPECT_EQ(GetMenuState(menu, s.id, MF_BYCOMMAND), s.after) << s.id;
  }
  DestroyMenu(menu);
  EXPECT_EQ(GetMenuState(menu, IDM_BIRDSEYE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "destroyed";
  // The handle is dead after the first call, so a second destroy reports failure.
  EXPECT_FALSE(DestroyMenu(menu));
}

TEST_F(platform_Menu, AClassMenuGivesEachWindowItsOwnCopy) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = testwin::Proc;
  wc.lpszClassName = "MenuClassWindow";
  wc.lpszMenuName = "AppMenu";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND a = CreateWindowExA(0, "MenuClassWindow", "a", WS_BORDER, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "MenuClassWindow", "b", WS_BORDER, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HMENU ma = GetMenu(a), mb = GetMenu(b);
  ASSERT_NE(ma, nullptr);
  ASSERT_NE(ma, mb);
  // The mark goes on one window's menu, and the other's must stay clear. With a shared item table
  // behind two different handles, the check below would fail.
  CheckMenuItem(ma, IDM_BIRDSEYE, MF_CHECKED);
  EXPECT_EQ(GetMenuState(mb, IDM_BIRDSEYE, MF_BYCOMMAND), 0u);
  EXPECT_EQ(GetMenu(testwin::Make()), nullptr) << "a class without a menu";

  // Passing null takes the menu off its window without destroying it, which the lookup after
  // DestroyWindow relies on.
  EXPECT_TRUE(SetMenu(a, nullptr));
  EXPECT_EQ(GetMenu(a), nullptr);
  DestroyWindow(a);
  EXPECT_EQ(GetMenuState(ma, IDM_BIRDSEYE, MF_BYCOMMAND), MF_CHECKED) << "a menu taken off lives on";
  DestroyWindow(b);
  EXPECT_EQ(GetMenuItemCount(mb), -1) << "the window's menu goes with it";
  EXPECT_EQ(LoadMenuA(nullptr, "NoSuchMenu"), nullptr);
}

TEST_F(platform_Menu, BuiltMenus) {
  HMENU bar = CreateMenu();
  HMENU popup = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(popup, MF_STRING | MF_CHECKED, 10, "Ten"));
  // With MF_POPUP the id argument carries the popup's handle, hence the cast. The popup belongs to
  // the bar from here on.
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), "Pop"));
  // A menu inside itself would make a walk through its popups, such as the one in Shape, go on
  // forever.
  EXPECT_FALSE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(bar), "Self"));
  EXPECT_EQ(CheckMenuItem(bar, 10, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED) << "found through the popup";
  // A popup answers the same -1 as a position past the end, so this value alone does not tell the
  // two apart.
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)) << "a popup has no id";
  EXPECT_EQ(GetMenuItemID(bar, 5), static_cast<UINT>(-1));
  // Only the bar is destroyed here; the popup's handle must be dead afterwards without a call of
  // its own.
  DestroyMenu(bar);
  EXPECT_EQ(GetMenuItemCount(popup), -1) << "popups go with their menu";
}

}  // namespace
