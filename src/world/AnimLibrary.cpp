// AnimLibrary.cpp: the animation library.
#include "world/AnimLibrary.h"

#include "core/BufFile.h"

CAnimLibrary* pAnimLibrary = nullptr;

CAnimLibrary::CAnimLibrary(int capacity) : nCapacity(capacity > 0 ? capacity : kDefaultCapacity) {
  apAnimations = new CAnimation*[nCapacity]();
}

CAnimLibrary::~CAnimLibrary() {
  Release();
  delete[] apAnimations;
}

bool CAnimLibrary::Load(const char* path) {
  AssemblyFile = CRefString(path ? path : "");
  CBufFile file;
  if (!path || !file.Open(path, 1)) return false;
  CRefString line;
  while (file.ReadLine(line) > 0) ++nAssemblyLines;
  file.Close();
  return true;
}

void CAnimLibrary::Release() {
  for (int i = 0; i < nCapacity; ++i) apAnimations[i] = nullptr;
  nAnimations = 0;
  nAssemblyLines = 0;
}
