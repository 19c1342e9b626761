// AnimLibrary.cpp: the animation library.
#include "world/AnimLibrary.h"

#include <cstring>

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
  std::string text;
  while (file.ReadLine(line) > 0) {
    ++nAssemblyLines;
    text += static_cast<const char*>(line);
    text += '\n';
  }
  file.Close();
  ReadAssemblyNames(text.data(), text.size());
  return true;
}

void CAnimLibrary::ReadAssemblyNames(const char* text, std::size_t length) {
  aAssemblyNames.clear();
  std::size_t at = 0;
  while (at < length && text[at] != '\n' && text[at] != '\r') ++at;  // the first line is the file's header
  while (at < length) {
    while (at < length && (text[at] == '\n' || text[at] == '\r')) ++at;
    for (;;) {
      while (at < length && (text[at] == ' ' || text[at] == '\t')) ++at;
      std::size_t end = at;
      while (end < length && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r') ++end;
      if (end == at || end - at < 3 || std::strncmp(text + at, "AA_", 3) != 0) break;  // ends the line's names
      aAssemblyNames.emplace_back(text + at, end - at);
      at = end;
    }
    while (at < length && text[at] != '\n' && text[at] != '\r') ++at;
  }
}

int CAnimLibrary::FindAssemblyIndex(const char* name) const {
  if (!name) return -1;
  for (std::size_t i = 0; i < aAssemblyNames.size(); ++i)
    if (aAssemblyNames[i] == name) return static_cast<int>(i);
  return -1;
}

CAnimAssembly* CAnimLibrary::GetAssembly(int index) const {
  if (index < 0 || index >= GetAssemblyCount() || static_cast<std::size_t>(index) >= apAssemblies.size()) return nullptr;
  return apAssemblies[static_cast<std::size_t>(index)];
}

const char* CAnimLibrary::GetAssemblyName(int index) const {
  return index >= 0 && index < GetAssemblyCount() ? aAssemblyNames[static_cast<std::size_t>(index)].c_str() : nullptr;
}

void CAnimLibrary::Release() {
  for (int i = 0; i < nCapacity; ++i) apAnimations[i] = nullptr;
  nAnimations = 0;
  nAssemblyLines = 0;
  aAssemblyNames.clear();
  apAssemblies.clear();
}
