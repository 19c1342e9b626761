// ModelDatabase.h: the model database: the shared model entries, materials and textures (so far its
// counters, level-of-detail margin and palette; the entries come with the model files).
#pragma once

#include "platform/win32.h"

class CModelDatabase {
 public:
  CModelDatabase() { ClearCounters(); }
  ~CModelDatabase() { FreeAll(); }
  CModelDatabase(const CModelDatabase&) = delete;
  CModelDatabase& operator=(const CModelDatabase&) = delete;

  void ClearCounters();
  void SetPalette(HPALETTE palette) { hPalette = palette; }
  void FreeAll();  // every entry released; the database stays usable

  int nModels = 0;
  int nMaterials = 0;
  int nTextures = 0;
  int nLoads = 0;
  float fLodMargin = 5.0f;  // distance margin before a model steps to a coarser level of detail
  HPALETTE hPalette = nullptr;  // the game palette, given at set-up; the database never deletes it
};

// The one model database; null before set-up makes it and after shutdown.
extern CModelDatabase* pModelDatabase;
