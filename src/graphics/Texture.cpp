// Texture.cpp: the model database's texture list.
#include "graphics/Texture.h"

#include "core/GameApp.h"
#include "core/RefString.h"
#include "graphics/ModelDatabase.h"
#include "graphics/ModelFile.h"

// Keeps one counted item per texture name in the database's linked list. Activation matches names
// without regard to case and adds a count, or appends a new item with a count of 1. Release takes
// a count off, and the release that reaches 0 unlinks and deletes the item.
CTextureItem::CTextureItem(const char* name, HPALETTE) : Name(name ? name : "") {
  // No output path loads texture images yet: every item starts (and stays) untextured.
}

void CTextureItem::FreeTexture() { pTexture = nullptr; }

CTextureItem* CModelDatabase::ActivateTexture(const char* name) {
  if (!name) return nullptr;
  CTextureItem* last = nullptr;
  for (CTextureItem* item = pTextures; item; item = item->pNext) {
    if (SameTextIgnoringCase(item->Name, name)) {
      ++item->nRefCount;
      return item;
    }
    last = item;
  }
  auto* item = new CTextureItem(name, hPalette);
  item->nRefCount = 1;
  (last ? last->pNext : pTextures) = item;
  return item;
}

bool CModelDatabase::ReleaseTexture(CTextureItem* item) {
  if (!item) return false;
  if (--item->nRefCount == 0) return DeactivateTexture(item);
  return true;
}

bool CModelDatabase::DeactivateTexture(CTextureItem* item) {
  // The walk holds the address of the pointer that leads to the item, so removing the head needs
  // no separate case.
  CTextureItem** link = &pTextures;
  while (*link && *link != item) link = &(*link)->pNext;
  if (!item || !*link) {
    PrintMessage(&GameApp, "DeActivating inactive texture!");
    return false;
  }
  if (item->nRefCount != 0) {
    PrintMessage(&GameApp, "Can't deactivate active texture item!");
    return false;
  }
  *link = item->pNext;
  delete item;
  return true;
}
