// ModelDatabase.h: the model database: the one store of loaded models, their material lists and the
// textures those name, and the renderer's scratch buffers, grown to the largest component loaded.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/ModelRecords.h"
#include "platform/win32.h"

class CBufFile;
class CTextureItem;

class CModelDatabase {
 public:
  CModelDatabase() = default;
  ~CModelDatabase() { FreeAll(); }
  CModelDatabase(const CModelDatabase&) = delete;
  CModelDatabase& operator=(const CModelDatabase&) = delete;

  void SetPalette(HPALETTE palette) { hPalette = palette; }

  // The loaded model whose record name is name (any case), else the model file of that name read now;
  // null after a message when it cannot be. The caller adds its own reference.
  CModelEntry* LoadModel(const char* name);
  CModelEntry* FindModel(const char* name) const;  // by record name, any case
  CModelEntry* FindModelById(int id) const;
  // Null name: the model's own list; else the list of that name in the chain, or the material file of
  // that name read now and appended. The list gains a reference; null only after a fatal report.
  CMaterialList* GetMaterialList(CModelEntry* entry, const char* name);
  // Drops the list's reference and then the entry's; at 0 the entry and everything it holds go.
  // False, with nothing changed, for an entry that is not loaded or a list not in its chain.
  bool ReleaseModel(CModelEntry* entry, CMaterialList* list);
  bool ReleaseMaterialList(CModelEntry* entry, CMaterialList* list);
  void FreeMaterialLists(CModelEntry* entry);  // every list and its textures, whatever their counts
  // -1 without a record; else 1 with the part's component of that level of detail in out, 0 (out null)
  // when there is none.
  int GetComponent(const CModelEntry* entry, int lod, int part, CModelComponent** out) const;

  // The texture list: one item per name (any case), counted per material that names it.
  CTextureItem* ActivateTexture(const char* name);
  bool ReleaseTexture(CTextureItem* item);
  bool DeactivateTexture(CTextureItem* item);
  CTextureItem* Textures() const { return pTextures; }

  // A list (no name, no references) over the materials, each texture index replaced by its activated
  // texture. Null only after a fatal report (a texture that cannot be activated, an index beyond names).
  CMaterialList* NewMaterialList(std::vector<CMaterial> materials, const std::vector<NameField>& textureNames);
  // Each polygon's normal from its first three vertices.
  static void ComputeNormals(CModelComponent& component);
  // The material block of a model file into the entry's first list; false after a fatal report.
  bool ReadMaterials(CBufFile& file, CModelEntry& entry, const char* path);

  void FreeAll();  // every model, list, texture and scratch buffer; the database stays usable

  // The shared scratch buffers: nMaxVertices x (x, y, z, w), nMaxPolygons draw items and the 1-based sort
  // index of nMaxPolygons + 1 pointers (slot 0 unused). They only grow; drawing allocates nothing.
  float* VertexBuffer() { return aVertexBuffer.data(); }
  PolyDrawItem* DrawList() { return aDrawList.data(); }
  PolyDrawItem** SortIndex() { return aSortIndex.data(); }

  CModelEntry* Models() const { return pModels; }

  CModelEntry* pModels = nullptr;
  CModelEntry* pModelsTail = nullptr;
  CTextureItem* pTextures = nullptr;
  std::int16_t nModelCount = 0;  // models loaded so far; never goes down
  std::int16_t nMaxPolygons = 0;
  std::int16_t nMaxVertices = 0;
  std::int16_t nNextId = 0;
  HPALETTE hPalette = nullptr;  // the game palette, given at set-up; the database never deletes it
  float fLodMargin = 5.0f;      // distance margin before a model steps to another level of detail

 private:
  bool ReadComponents(CBufFile& file, CModelEntry& entry, const char* path);
  void GrowScratch(const CModelEntry& entry);
  bool Contains(const CModelEntry* entry) const;

  std::vector<float> aVertexBuffer;
  std::vector<PolyDrawItem> aDrawList;
  std::vector<PolyDrawItem*> aSortIndex;
};

// The one model database; null before set-up makes it and after shutdown.
extern CModelDatabase* pModelDatabase;
