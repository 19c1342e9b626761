// AnimLibrary.h: the one animation store: the assembly file's assemblies and the animations they use,
// each read once from its .qma file when an assembly first needs it.
#pragma once

#include <cstdint>

class CAnimAssembly;
class CAnimation;
class CAssemblyFile;
class CBufFile;
struct CAnimTrigger;

class CAnimLibrary {
 public:
  static constexpr int kMaxAnimations = 250;
  static constexpr int kNameCompareChars = 32;

  CAnimLibrary();
  ~CAnimLibrary();
  CAnimLibrary(const CAnimLibrary&) = delete;
  CAnimLibrary& operator=(const CAnimLibrary&) = delete;

  // <data folder><name>: read and every assembly resolved; a missing file is fatal.
  void LoadAssemblies(const char* name);
  void Release();  // every animation, the array and the assembly file with its assemblies

  // Assemblies in file order, numbered as the plan compiler numbers the file's AA_ names.
  CAnimAssembly* FindAssembly(const char* name) const;  // exact name, case sensitive; null when none
  int FindAssemblyIndex(const char* name) const;        // -1 when none
  CAnimAssembly* GetAssembly(int index) const;          // null outside 0..count-1
  const char* GetAssemblyName(int index) const;         // null outside 0..count-1
  int GetAssemblyCount() const;

  // The loaded animation of that name, else the one read from AnimData\<name>.qma; null when the file
  // cannot be opened or its header is refused.
  CAnimation* GetAnimation(const char* name);
  // The name's first word against the loaded names, ignoring case, over at most 32 characters.
  CAnimation* FindAnimation(const char* name) const;
  // The reader OpenAnimationFile hands the open file to; the new animation, appended to the library.
  static CAnimation* LoadAnimation(CBufFile& file, CAnimLibrary* library, int value, const char* name);
  // Links each segment to its animation, cutting its frames to the animation's, and checks the sync
  // triggers against their assemblies.
  void ResolveAssembly(CAnimAssembly* assembly);

  std::int32_t nAnimations = 0;
  CAnimation** apAnimations = nullptr;  // kMaxAnimations
  CAssemblyFile* pAssemblyFile = nullptr;

 private:
  // The segments' animations and their start, end and trigger frames cut into 0..the last frame.
  void LinkSegments(CAnimAssembly* assembly);
};

// The one animation library; null before set-up makes it and after shutdown.
extern CAnimLibrary* pAnimLibrary;
