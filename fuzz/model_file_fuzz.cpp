// model_file_fuzz.cpp: the model database's readers over arbitrary files: a whole model load (header,
// record, materials, every component section) with its structures walked afterwards, and the same bytes
// as a material file. Fatal reports return (fuzz_support.h), so the readers' own way out after one is
// what runs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "fuzz_support.h"
#include "graphics/ModelDatabase.h"
#include "graphics/ModelFile.h"
#include "graphics/Texture.h"

namespace {

// Every index the renderer would follow, followed.
void Walk(CModelDatabase& db, CModelEntry& entry) {
  const CModelRecord& record = *entry.pRecord;
  const CMaterialList* own = entry.pMaterialLists;
  fuzz::Check(own != nullptr, "no material list");
  fuzz::Check(entry.nLodCount >= 1 && entry.nLodCount <= kMaxLods, "LOD count");
  fuzz::Check(own->nCount >= entry.nMaterialsUsed, "materials used beyond the list");
  for (const CMaterial& m : own->aMaterials) {
    // Only the upper bound is checked, since a negative value passes; HasBackFace is asked below
    // before the index is used.
    fuzz::Check(m.nBackFace < own->nCount, "back face beyond the list");
    // Texture numbers start at 1 and 0 means none, so a material has a texture pointer exactly
    // when its number is positive.
    fuzz::Check((m.nTexture > 0) == (m.pTexture != nullptr), "texture activation");
  }
  // The sum gives the reads below a use; its value doesn't matter. The element reads go through
  // at(), which throws on a bad index, and the casts turn a negative index into a huge one, so
  // that is caught as well.
  float sum = 0.0f;
  for (const CPolygon& p : record.Shadow.aPolygons) {
    fuzz::Check(p.nVertices >= 3 && p.nVertices <= kMaxShadowPolygonVertices, "shadow polygon size");
    for (int k = 0; k < p.nVertices; ++k) sum += record.Shadow.aVertices.at(static_cast<std::size_t>(p.aIndex[k])).x;
  }
  fuzz::Check(record.Shadow.aVertices.size() <= static_cast<std::size_t>(db.nMaxVertices), "shadow beyond the buffer");
  for (int lod = 0; lod < entry.nLodCount; ++lod) {
    for (int part = 0; part < record.PartCount(); ++part) {
      CModelComponent* c = nullptr;
      // A part may have no component at this level of detail, so any result but 1 skips it and c
      // is not touched.
      if (db.GetComponent(&entry, lod, part, &c) != 1) continue;
      // The database's maxima must cover the largest component, not just the last one loaded,
      // which is why they are compared for each.
      fuzz::Check(c->VertexCount() <= db.nMaxVertices && c->PolygonCount() <= db.nMaxPolygons, "scratch too small");
      for (const CPolygon& p : c->aPolygons) {
        fuzz::Check(p.nVertices >= 3 && p.nVertices <= kMaxPolygonVertices, "polygon size");
        const CMaterial& m = own->aMaterials.at(p.nMaterial);
        if (m.HasBackFace()) sum += own->aMaterials.at(static_cast<std::size_t>(m.nBackFace)).fAmbient;
        for (int k = 0; k < p.nVertices; ++k) {
          sum += c->aVertices.at(static_cast<std::size_t>(p.aIndex[k])).y;
          if (p.HasUv()) sum += c->aUv.at(static_cast<std::size_t>(p.aUvIndex[k])).x;
        }
      }
    }
  }
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("model_file_fuzz", ".qmm");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::WriteInput(data, size);

  // The model folder is the input's folder, the model its name.
  std::string folder = path;
  std::string name;
  const std::size_t slash = folder.find_last_of('/');
  name = folder.substr(slash + 1);
  folder.resize(slash);
  // Drops the four characters of the extension passed to Start: for a path ending in "/input.qmm",
  // the folder loses the slash and the name becomes "input".
  name.resize(name.size() - 4);  // ".qmm"
  GameApp.ModelsFolder = folder.c_str();

  {
    CModelDatabase db;
    CModelEntry* entry = db.LoadModel(name.c_str());
    if (entry) {
      Walk(db, *entry);
      // Takes a reference by hand for ReleaseModel to give back. As this is the only user, the
      // release must empty both the model and texture lists, and entry must not be used after it.
      ++entry->nRefCount;
      CMaterialList* list = db.GetMaterialList(entry, nullptr);
      fuzz::Check(db.ReleaseModel(entry, list), "release");
      fuzz::Check(db.Models() == nullptr && db.Textures() == nullptr, "everything given back");
    } else {
      fuzz::Check(db.Models() == nullptr && db.Textures() == nullptr, "a refused file keeps nothing");
    }
  }

  // The same bytes as a material file.
  CBufFile file;
  fuzz::Check(file.Open(path, 1), "open");
  std::vector<CMaterial> materials;
  std::vector<NameField> names, textures;
  // Starting at -1 makes a count that the parser never set fail the check below.
  int count = -1, lines = -1;
  // The result is only kept here, because the checks that follow hold for a refused file too:
  // whatever was parsed before the refusal must be consistent. Only the limit on the number of
  // materials depends on acceptance.
  bool ok = ParseMaterialFile(file, name.c_str(), materials, names, textures, &count, &lines);
  fuzz::Check(count >= 0 && static_cast<std::size_t>(count) == materials.size() && names.size() == materials.size(),
              "material count");
  fuzz::Check(textures.size() <= static_cast<std::size_t>(lines), "texture names beyond the tx lines");
  for (const CMaterial& m : materials) {
    // The upper bound is inclusive because numbering starts at 1: with two texture names, 0
    // (none), 1 and 2 are valid.
    fuzz::Check(m.nTexture >= 0 && static_cast<std::size_t>(m.nTexture) <= textures.size(), "texture index");
    fuzz::Check(m.nBackFace < static_cast<int>(materials.size()), "back face index");
  }
  // The search stays inside the field, so a name that fills it without a NUL is caught without
  // reading past its end.
  for (const NameField& n : names) fuzz::Check(std::memchr(n.szName, 0, sizeof n.szName) != nullptr, "name NUL");
  if (ok) fuzz::Check(count <= kMaxMaterials, "too many materials accepted");
  file.Close();
  return 0;
}
