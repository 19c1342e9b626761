// sound_list_fuzz.cpp: the sound list over arbitrary text: the input is SndFiles.lst of a data root,
// loaded as the sound system loads it, its group table checked against its entries and every group's
// next sound asked for, across the group numbers a caller might pass.
#include <cstdint>

#include "core/GameApp.h"
#include "fuzz_support.h"
#include "sound/SoundList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("sound_list_fuzz", ".lst");
  GameApp.DataRoot = fuzz::FolderWithSlash().c_str();
  GameApp.SoundsFolder = (fuzz::Folder() / "Sounds").string().c_str();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();
  fuzz::WriteFile("SndFiles.lst", data, size);
  CSoundList list;
  const int count = list.Load("SndFiles.lst");
  fuzz::Check(count == list.GetCount() && count >= 0, "a count that is not the entries'");
  for (int i = 0; i < count; ++i) {
    const CSoundEntry* e = list.GetEntry(i);
    fuzz::Check(e && e->nIndex == i && e->pName && e->pName[0], "an entry missing or misnumbered");
    fuzz::Check((e->nGroup >= 0 && e->nGroup < CSoundList::kTabledGroups) || e->nGroup == 666 || e->nGroup == 777,
                "an entry of an unknown group");
  }
  for (int g = 0; g < CSoundList::kTabledGroups; ++g) {
    const int first = list.GetFirst(g), n = list.GetGroupCount(g);
    if (first == CSoundList::kNoSound) continue;
    fuzz::Check(first >= 0 && first < count && n >= 1 && first + n <= count, "a group outside the list");
    fuzz::Check(list.GetEntry(first)->nGroup == g, "a group that starts on another group's sound");
  }
  for (int round = 0; round < 2; ++round)
    for (int g = -2; g <= 17; ++g) {
      const CSoundEntry* e = list.NextInGroup(g);
      if (e) fuzz::Check(e == list.GetEntry(e->nIndex) && e->nIndex < count, "a sound outside the list");
    }
  list.Free();
  fuzz::Check(list.GetCount() == 0 && list.NextInGroup(0) == nullptr, "a freed list still answers");
  return 0;
}
