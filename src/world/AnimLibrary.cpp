// AnimLibrary.cpp: the animation library.
#include "world/AnimLibrary.h"

#include <cstring>
#include <memory>

#include "core/BufFile.h"
#include "core/DBFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "world/Animation.h"
#include "world/AssemblyFile.h"

// Owns the loaded animations and the assembly file, and connects the two. Animations are read on
// first request and found by name afterwards, so segments that name the same file share one.
// ResolveAssembly prepares an assembly for play: it links each segment to its animation, cuts
// frames to the keys that exist, and passes sync triggers on for validation with their target.
// After Release the lookups find nothing and no animation can be loaded.
CAnimLibrary* pAnimLibrary = nullptr;

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Limits a frame to 0..last: with last 30, 45 becomes 30 and -2 becomes 0.
std::int16_t Cut(std::int16_t frame, std::int16_t last) {
  if (frame < 0) return 0;
  return frame > last ? last : frame;
}

}  // namespace

CAnimLibrary::CAnimLibrary()
    : apAnimations(new CAnimation*[kMaxAnimations]()), pAssemblyFile(new CAssemblyFile) {}

CAnimLibrary::~CAnimLibrary() { Release(); }

void CAnimLibrary::LoadAssemblies(const char* name) {
  CRefString path;
  // No separator is added, so the data root has to end with one.
  path.Format("%s%s", static_cast<const char*>(GameApp.DataRoot), name ? name : "");
  if (pAssemblyFile) pAssemblyFile->Read(path, this, true);
}

// The pointers and the count are cleared, so the destructor may run this again after an explicit
// call.
void CAnimLibrary::Release() {
  if (apAnimations) {
    for (int i = 0; i < nAnimations; ++i) delete apAnimations[i];
    delete[] apAnimations;
    apAnimations = nullptr;
  }
  nAnimations = 0;
  delete pAssemblyFile;
  pAssemblyFile = nullptr;
}

CAnimAssembly* CAnimLibrary::FindAssembly(const char* name) const {
  const int index = FindAssemblyIndex(name);
  return index >= 0 ? pAssemblyFile->apAssemblies[index] : nullptr;
}

int CAnimLibrary::FindAssemblyIndex(const char* name) const {
  if (!name || !pAssemblyFile) return -1;
  // Case counts here, unlike in FindAnimation, and the first of two equal names wins.
  for (int i = 0; i < pAssemblyFile->nAssemblies; ++i)
    if (std::strcmp(pAssemblyFile->apAssemblies[i]->szName, name) == 0) return i;
  return -1;
}

CAnimAssembly* CAnimLibrary::GetAssembly(int index) const {
  return pAssemblyFile ? pAssemblyFile->Assembly(index) : nullptr;
}

const char* CAnimLibrary::GetAssemblyName(int index) const {
  const CAnimAssembly* assembly = GetAssembly(index);
  return assembly ? assembly->szName : nullptr;
}

int CAnimLibrary::GetAssemblyCount() const { return pAssemblyFile ? pAssemblyFile->nAssemblies : 0; }

CAnimation* CAnimLibrary::GetAnimation(const char* name) {
  if (!name || !apAnimations) return nullptr;
  if (CAnimation* found = FindAnimation(name)) return found;
  // LoadAnimation is the callback that adds the animation to the library, so the next request for
  // the name finds it without opening the file.
  return OpenAnimationFile(name, this, 0, LoadAnimation);
}

CAnimation* CAnimLibrary::FindAnimation(const char* name) const {
  if (!name || !apAnimations) return nullptr;
  // Only the part of the requested name before the first space is compared.
  std::size_t word = 0;
  while (name[word] && name[word] != ' ') ++word;
  for (int i = 0; i < nAnimations; ++i) {
    const char* loaded = apAnimations[i]->pName ? apAnimations[i]->pName : "";
    bool same = true;
    // Names that agree in this many characters count as the same, ignoring ASCII case. The loop
    // cannot run past the end of the loaded name, because its terminator either differs or ends
    // both.
    for (std::size_t k = 0; k < static_cast<std::size_t>(kNameCompareChars); ++k) {
      const char a = k < word ? name[k] : '\0';
      if (LowerAscii(a) != LowerAscii(loaded[k])) {
        same = false;
        break;
      }
      if (a == '\0') break;
    }
    if (same) return apAnimations[i];
  }
  return nullptr;
}

CAnimation* CAnimLibrary::LoadAnimation(CBufFile& file, CAnimLibrary* library, int /*value*/, const char* name) {
  if (!library || !library->apAnimations) return nullptr;
  if (library->nAnimations >= kMaxAnimations) {
    ReportError(&GameApp, "Animation %s cannot be loaded: the library holds %d animations!", name ? name : "",
                kMaxAnimations);
    return nullptr;
  }
  // Held here until the read succeeds, so a failed one is freed and takes no slot.
  std::unique_ptr<CAnimation> animation(new CAnimation);
  if (!animation->Read(file, name)) return nullptr;  // reported already; only a report that returns comes here
  library->apAnimations[library->nAnimations] = animation.release();
  return library->apAnimations[library->nAnimations++];
}

// May run more than once on the same assembly, as it does for sync targets: loaded animations are
// found again and frames already cut stay as they are.
void CAnimLibrary::LinkSegments(CAnimAssembly* assembly) {
  for (int i = 0; i < assembly->nSegments; ++i) {
    CAnimSegment* segment = assembly->apSegments[i];
    if (!segment) break;
    segment->pAnimation = GetAnimation(segment->szFile);
    // Without its animation a segment keeps its frames uncut, and so do its triggers below.
    if (!segment->pAnimation) continue;
    // The controller takes these frames as key indices of the animation.
    const std::int16_t last = segment->pAnimation->nLastFrame;
    segment->nStartFrame = Cut(segment->nStartFrame, last);
    segment->nEndFrame = Cut(segment->nEndFrame, last);
  }
  for (int i = 0; i < assembly->nTriggers; ++i) {
    CAnimTrigger* trigger = assembly->apTriggers[i];
    const CAnimSegment* segment = assembly->Segment(trigger->nSegment);
    if (segment && segment->pAnimation) trigger->nFrame = Cut(trigger->nFrame, segment->pAnimation->nLastFrame);
  }
}

void CAnimLibrary::ResolveAssembly(CAnimAssembly* assembly) {
  if (!assembly) return;
  LinkSegments(assembly);
  for (int i = 0; i < assembly->nTriggers; ++i) {
    CAnimTrigger* trigger = assembly->apTriggers[i];
    if (trigger->nAction != CAnimTrigger::kSync || !trigger->pSync) continue;
    // Once linked, the name is gone and the link holds the assembly.
    CAnimAssembly* target = trigger->pSync->pAssembly ? trigger->pSync->pAssembly : FindAssembly(trigger->pSync->pName);
    // A later assembly of the file is not resolved yet: its frames are cut before they are judged.
    if (target) LinkSegments(target);
    // The target is only linked, not resolved, so two assemblies that sync to each other cause no
    // endless recursion. The target is null when its name is not found.
    assembly->ValidateSync(*trigger, target);
  }
}
