// ModelDatabase.cpp: the model database.
#include "graphics/ModelDatabase.h"

CModelDatabase* pModelDatabase = nullptr;

void CModelDatabase::ClearCounters() {
  nModels = 0;
  nMaterials = 0;
  nTextures = 0;
  nLoads = 0;
}

void CModelDatabase::FreeAll() {
  // No entry is held yet: emptying is clearing the counts.
  ClearCounters();
}
