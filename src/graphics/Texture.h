// Texture.h: the texture items of the model database: one per distinct texture name, counted by the
// materials that name it. (The images themselves come with the output paths that draw them.)
#pragma once

#include <cstdint>

#include "core/RefString.h"
#include "platform/win32.h"

class CTextureItem {
 public:
  CTextureItem(const char* name, HPALETTE palette);
  ~CTextureItem() { FreeTexture(); }
  CTextureItem(const CTextureItem&) = delete;
  CTextureItem& operator=(const CTextureItem&) = delete;

  void FreeTexture();

  std::uint32_t nReserved = 0;
  void* pTexture = nullptr;  // the loaded texture for the output path; null: drawn untextured
  std::uint32_t bIsDirect3D = 0;
  CRefString Name;
  std::int16_t nRefCount = 0;
  CTextureItem* pNext = nullptr;
};
