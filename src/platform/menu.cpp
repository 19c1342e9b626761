// menu.cpp: the menu state model: items with their checks and greys, built from the resource tables.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/backend.h"
#include "resources/Menu.h"

using namespace platform::detail;

namespace {

// Keeps menus as plain data: one process-wide map leads from a handle's value to a list of items,
// and nothing is drawn here. Public calls take the platform lock, then use Find or Locate to reach
// the live menu or item. LoadMenuA turns a resource table into menus by having Build use the same
// CreatePopupMenu and AppendMenuA that callers use. A popup is a separate menu joined to its
// parent by handle alone, so each step down a tree is a new map lookup.
struct MenuItem {
  UINT id = 0;
  UINT flags = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR
  std::string text;
  HMENU popup = nullptr;
};

struct Menu {
  std::vector<MenuItem> items;
};

constexpr UINT kStateFlags = MF_CHECKED | MF_GRAYED | MF_DISABLED;

// Allocated on first use and never deleted, so the map outlives the destruction of other statics
// at exit.
std::unordered_map<std::uintptr_t, std::unique_ptr<Menu>>& Menus() {
  static auto* menus = new std::unordered_map<std::uintptr_t, std::unique_ptr<Menu>>;
  return *menus;
}

Menu* Find(HMENU menu) {
  auto it = Menus().find(reinterpret_cast<std::uintptr_t>(menu));
  return it == Menus().end() ? nullptr : it->second.get();
}

HMENU NewMenu() {
  HMENU handle = reinterpret_cast<HMENU>(NextHandle());
  Menus().emplace(reinterpret_cast<std::uintptr_t>(handle), std::make_unique<Menu>());
  return handle;
}

// The item by command (searching popups depth first) or by position in this menu.
MenuItem* Locate(HMENU handle, UINT item, UINT flags, int depth = 0) {
  // The result points into a menu's items vector. It holds only until that menu is appended to or
  // destroyed, so callers finish with it under the lock.
  Menu* menu = Find(handle);
  // The handle of a destroyed popup ends just this branch; the caller's loop goes on with its next
  // item. Depths 0 to 16 are searched, which ends the recursion even when two menus hold each
  // other.
  if (!menu || depth > 16) return nullptr;
  // Positions count separators and popups too, and never lead into a submenu.
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (MenuItem& i : menu->items) {
    // A popup entry has no command id, so a command search looks through it and can't return the
    // entry itself.
    if (i.flags & MF_POPUP) {
      if (MenuItem* found = Locate(i.popup, item, flags, depth + 1)) return found;
    } else if (!(i.flags & MF_SEPARATOR) && i.id == item) {
      return &i;
    }
  }
  return nullptr;
}

void Destroy(HMENU handle, int depth = 0) {
  Menu* menu = Find(handle);
  if (!menu || depth > 16) return;
  // Popups go before the menu's own entry is erased, since the loop is still reading that entry's
  // items. A popup destroyed earlier is no longer in the map and is passed over.
  for (MenuItem& i : menu->items)
    if (i.popup) Destroy(i.popup, depth + 1);
  Menus().erase(reinterpret_cast<std::uintptr_t>(handle));
}

// Builds one popup level of a table from index *at up to its EndPopup.
void Build(HMENU menu, const resources::MenuItemDef* items, int count, int* at) {
  using K = resources::MenuItemDef;
  while (*at < count) {
    // The index moves on before the kind is looked at, and all levels share it. For Popup, Item,
    // EndPopup, Item the nested call returns with *at at 3, so the parent goes on with the last
    // Item.
    const K& def = items[(*at)++];
    UINT state = ((def.state & resources::kMenuChecked) ? MF_CHECKED : 0) |
                 ((def.state & resources::kMenuGrayed) ? MF_GRAYED : 0);
    switch (def.kind) {
      case K::EndPopup: return;
      case K::Separator: AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); break;
      case K::Item: AppendMenuA(menu, MF_STRING | state, def.id, def.text); break;
      case K::Popup: {
        HMENU popup = CreatePopupMenu();
        Build(popup, items, count, at);
        AppendMenuA(menu, MF_POPUP | state, reinterpret_cast<std::uintptr_t>(popup), def.text);
        break;
      }
    }
  }
}

}  // namespace

HMENU CreateMenu() {
  auto lock = Lock();
  return NewMenu();
}

HMENU CreatePopupMenu() { return CreateMenu(); }

BOOL AppendMenuA(HMENU handle, UINT flags, std::uintptr_t item, const char* text) {
  auto lock = Lock();
  Menu* menu = Find(handle);
  if (!menu) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuItem i;
  // Other bits, such as MF_BYPOSITION, are dropped, so GetMenuState reports only state and kind.
  i.flags = flags & (kStateFlags | MF_POPUP | MF_SEPARATOR);
  if (flags & MF_POPUP) {
    i.popup = reinterpret_cast<HMENU>(item);
    // The popup must already exist and can't be the menu itself. A refused item leaves the menu
    // unchanged.
    if (!Find(i.popup) || i.popup == handle) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  } else if (!(flags & MF_SEPARATOR)) {
    i.id = static_cast<UINT>(item);
  }
  if (text && !(flags & MF_SEPARATOR)) i.text = text;
  menu->items.push_back(std::move(i));
  return TRUE;
}

HMENU LoadMenuA(HINSTANCE instance, const char* name) {
  // Menus are found by string name only; an integer resource id fails as not found.
  const resources::MenuDef* def = IS_INTRESOURCE(name) ? nullptr : resources::FindMenu(name);
  if (!def) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Build calls functions that take the lock again, so the same thread must be able to hold it
  // more than once.
  auto lock = Lock();
  HMENU menu = NewMenu();
  // Build returns at an EndPopup even on the top level. Calling it until the index reaches count
  // keeps the items after such an entry; an empty table gives an empty menu.
  int at = 0;
  while (at < def->count) Build(menu, def->items, def->count, &at);
  return menu;
}

BOOL DestroyMenu(HMENU menu) {
  auto lock = Lock();
  if (!Find(menu)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Destroy(menu);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  auto lock = Lock();
  MenuItem* i = Locate(menu, item, check);
  // All bits set means no such item, so compare with -1 before testing for MF_CHECKED.
  if (!i) return static_cast<DWORD>(-1);
  DWORD previous = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  auto lock = Lock();
  MenuItem* i = Locate(menu, item, enable);
  if (!i) return -1;
  BOOL previous = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together: passing neither enables the item, and its check mark stays.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto lock = Lock();
  MenuItem* i = Locate(menu, item, flags);
  return i ? i->flags : static_cast<UINT>(-1);
}

int GetMenuItemCount(HMENU handle) {
  auto lock = Lock();
  Menu* menu = Find(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  auto lock = Lock();
  MenuItem* i = position < 0 ? nullptr : Locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // A separator answers 0, the id it was left with; a popup or a bad position answers -1.
  return i && !(i->flags & MF_POPUP) ? i->id : static_cast<UINT>(-1);
}

HMENU GetSubMenu(HMENU menu, int position) {
  auto lock = Lock();
  MenuItem* i = position < 0 ? nullptr : Locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // An ordinary item's popup field is null, so it gives the same answer as a missing one.
  return i ? i->popup : nullptr;
}

int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  auto lock = Lock();
  MenuItem* i = Locate(menu, item, flags);
  if (!i) return 0;
  // Without a usable buffer the answer is the full text length, which lets a caller size one
  // first.
  if (!buffer || size <= 0) return static_cast<int>(i->text.size());
  // One byte is kept for the terminator: "Open" into a buffer of 3 stores "Op" and returns 2.
  std::size_t n = std::min(i->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, i->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
