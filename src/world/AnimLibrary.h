// AnimLibrary.h: the one animation store and its assembly set (so far its room and its loading).
#pragma once

#include <string>
#include <vector>

#include "core/RefString.h"

class CAnimAssembly;
class CAnimation;

class CAnimLibrary {
 public:
  static constexpr int kDefaultCapacity = 250;

  explicit CAnimLibrary(int capacity = kDefaultCapacity);
  ~CAnimLibrary();
  CAnimLibrary(const CAnimLibrary&) = delete;
  CAnimLibrary& operator=(const CAnimLibrary&) = delete;

  // The assembly file. An absent file leaves the library empty and is not an error yet: the game
  // runs without animations until the file and its readers exist. False when it could not be read.
  bool Load(const char* path);
  void Release();  // every animation and assembly freed; the room stays

  // Assemblies by name, numbered in file order as the plan compiler numbers its AA_ names.
  int FindAssemblyIndex(const char* name) const;  // exact name; -1 when none
  const char* GetAssemblyName(int index) const;   // null outside the set
  int GetAssemblyCount() const { return static_cast<int>(aAssemblyNames.size()); }
  CAnimAssembly* GetAssembly(int index) const;  // null outside 0..count-1
  // Reads the names from the assembly file's text: after the first line, each line's leading tokens
  // that begin with "AA_".
  void ReadAssemblyNames(const char* text, std::size_t length);

  CAnimation** apAnimations = nullptr;
  int nCapacity = 0;
  int nAnimations = 0;
  int nAssemblyLines = 0;  // the file's lines, kept until assemblies are parsed
  CRefString AssemblyFile;
  std::vector<std::string> aAssemblyNames;
  std::vector<CAnimAssembly*> apAssemblies;  // by number, once parsed; not owned here
};

// The one animation library; null before set-up makes it and after shutdown.
extern CAnimLibrary* pAnimLibrary;
