// AnimLibrary.h: the one animation store and its assembly set (so far its room and its loading).
#pragma once

#include "core/RefString.h"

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

  CAnimation** apAnimations = nullptr;
  int nCapacity = 0;
  int nAnimations = 0;
  int nAssemblyLines = 0;  // the file's lines, kept until assemblies are parsed
  CRefString AssemblyFile;
};

// The one animation library; null before set-up makes it and after shutdown.
extern CAnimLibrary* pAnimLibrary;
