// ModelDatabase.cpp: the model database: loading models with their levels of detail and materials,
// sharing them by reference counts, and the renderer's scratch buffers.
#include "graphics/ModelDatabase.h"

#include <utility>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "graphics/ModelFile.h"
#include "graphics/Texture.h"

// Loads models and keeps them in one linked list, each entry owning its components per level of
// detail and a chain of material lists whose head is the model's own. LoadModel reads a file's
// sections in order, checks every index against the arrays it points into, and links the entry
// only once all of that has succeeded. Callers then count references through GetMaterialList and
// their own increments, and ReleaseModel undoes both. Entries and lists are raw pointers once
// linked, so the release paths must unlink and delete them by hand, giving textures back first.
// Each load may also enlarge the shared scratch buffers.
CModelDatabase* pModelDatabase = nullptr;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

void Fault(const char* path, const char* what, int value) { ReportModelFault(path, ModelFault{what, value}); }

// Keeps the highest material index seen plus one: a polygon with material 6 raises nMaterialsUsed
// to 7. GetMaterialList later refuses a substitute list with fewer materials than that, because
// the polygons would index past its end.
void NoteMaterials(CModelEntry& entry, const CPolygon& poly) {
  if (poly.nMaterial + 1 > entry.nMaterialsUsed) entry.nMaterialsUsed = poly.nMaterial + 1;
}

}  // namespace

// ---- CModelEntry ----

void CModelEntry::Free() {
  // The tables own their components, so clearing them destroys the components. Material lists are
  // not touched here; FreeMaterialLists has to be called for them before the entry is deleted.
  for (auto& table : aComponents) table.clear();
  pRecord.reset();
}

// Looks up a slot with both indices checked, so null means either an index out of range or a slot
// that no component filled.
CModelComponent* CModelEntry::Component(int lod, int slot) const {
  if (lod < 0 || lod >= nLodCount || lod >= kMaxLods) return nullptr;
  const auto& table = aComponents[lod];
  if (slot < 0 || static_cast<std::size_t>(slot) >= table.size()) return nullptr;
  return table[static_cast<std::size_t>(slot)].get();
}

// Moves at most one level per call, comparing squared distances. With a distance of 100 and a
// margin of 5, level 0 steps out above 11025 (105 squared) and level 1 steps back only below 9025
// (95 squared), so a model hovering near 100 does not flicker between the two. lastDistSq changes
// only on a step, so the direction test is relative to the distance at the last step.
int CModelEntry::StepLod(int lod, float distSq, float& lastDistSq) const {
  if (distSq > lastDistSq && lod + 1 < nLodCount && lod + 1 < kMaxLods && distSq > afSwitchOut[lod + 1]) {
    lastDistSq = distSq;
    return lod + 1;
  }
  if (distSq < lastDistSq && lod > 0 && lod - 1 < kMaxLods && distSq < afSwitchBack[lod - 1]) {
    lastDistSq = distSq;
    return lod - 1;
  }
  return lod;
}

// ---- lookup ----

CModelEntry* CModelDatabase::FindModel(const char* name) const {
  if (!name) return nullptr;
  for (CModelEntry* e = pModels; e; e = e->pNext)
    if (e->pRecord && SameTextIgnoringCase(e->pRecord->szName, name)) return e;
  return nullptr;
}

CModelEntry* CModelDatabase::FindModelById(int id) const {
  for (CModelEntry* e = pModels; e; e = e->pNext)
    if (e->pRecord && e->pRecord->nId == id) return e;
  return nullptr;
}

// Compares addresses without reading through entry, so ReleaseModel can test a pointer before
// touching what it points to.
bool CModelDatabase::Contains(const CModelEntry* entry) const {
  if (!entry) return false;
  for (const CModelEntry* e = pModels; e; e = e->pNext)
    if (e == entry) return true;
  return false;
}

// A part does not hold its component directly: its nLinkId names the slot in the level's table. A
// part number out of range gives 0, like a missing component, and only a missing entry or record
// gives -1.
int CModelDatabase::GetComponent(const CModelEntry* entry, int lod, int part, CModelComponent** out) const {
  if (out) *out = nullptr;
  if (!entry || !entry->pRecord) return -1;
  const CModelRecord& record = *entry->pRecord;
  if (part < 0 || part >= record.PartCount()) return 0;
  const int slot = record.aParts[static_cast<std::size_t>(part)].nLinkId;
  // Only the upper bound is tested here; a negative link id is turned away by Component.
  CModelComponent* component = slot < record.PartCount() ? entry->Component(lod, slot) : nullptr;
  if (out) *out = component;
  return component ? 1 : 0;
}

// ---- loading ----

CModelEntry* CModelDatabase::LoadModel(const char* name) {
  // A hit is returned with its reference count unchanged, just as a fresh load is returned with no
  // reference added for the caller.
  if (CModelEntry* hit = FindModel(name)) return hit;

  CBufFile file;
  CRefString path;
  if (!OpenModelFile(file, name, &path)) return nullptr;

  // Two bytes of level count followed by five 4-byte distances: 2 + 5 * 4 = 22. All five distances
  // are present in the file however many levels are used.
  std::uint8_t lodHeader[22];
  if (!ReadExact(file, lodHeader, sizeof lodHeader)) {
    PrintMessage(&GameApp, "Error reading Model Lod header!");
    return nullptr;
  }
  const int lodCount = ReadLe16(lodHeader);
  // The count bounds every later loop over aComponents and the switch distances, so it is checked
  // before anything is stored.
  if (lodCount < 1 || lodCount > kMaxLods) {
    Fault(path, "the level-of-detail count is not 1 to 5", lodCount);
    return nullptr;
  }
  float distances[kMaxLods];
  for (int i = 0; i < kMaxLods; ++i) distances[i] = ReadLeF32(lodHeader + 2 + 4 * i);

  RecordBlock block;
  auto record = std::make_unique<CModelRecord>();
  if (!ReadRecord(file, block)) {
    PrintMessage(&GameApp, "Error initializing Model file %s!", name ? name : "");
    return nullptr;
  }
  ModelFault fault;
  if (!ParseModelRecord(block, *record, fault)) {
    ReportModelFault(path, fault);
    return nullptr;
  }
  // The id from the file is replaced by the database's own. nNextId advances only after the whole
  // load has succeeded, so a failed load uses up no id.
  record->nId = nNextId;
  record->fRotX *= kDegreesToRadians;
  record->fRotY *= kDegreesToRadians;
  record->fRotZ *= kDegreesToRadians;

  auto entry = std::make_unique<CModelEntry>();
  entry->pRecord = std::move(record);
  entry->nLodCount = static_cast<std::int16_t>(lodCount);
  // Level 0 has no distance of its own to cross: distances[i] is the border between levels i - 1
  // and i, which is why one value fills afSwitchOut[i] and afSwitchBack[i - 1]. Both are squared
  // to match StepLod, which takes no square root.
  for (int i = 1; i < lodCount; ++i) {
    entry->afSwitchOut[i] = (distances[i] + fLodMargin) * (distances[i] + fLodMargin);
    entry->afSwitchBack[i - 1] = (distances[i] - fLodMargin) * (distances[i] - fLodMargin);
  }

  // Materials must come first, both because the file stores them first and because ReadComponents
  // checks polygon materials against the list's count. On failure the entry's smart pointers clean
  // up the rest, but the material lists are raw and need freeing here.
  if (!ReadMaterials(file, *entry, path) || !ReadComponents(file, *entry, path)) {
    FreeMaterialLists(entry.get());
    return nullptr;
  }

  // From here the database's list owns the entry. It is appended at the tail, and the conditional
  // picks the head pointer when the list was empty.
  CModelEntry* loaded = entry.release();
  (pModelsTail ? pModelsTail->pNext : pModels) = loaded;
  pModelsTail = loaded;
  ++nNextId;
  ++nModelCount;
  GrowScratch(*loaded);
  return loaded;
}

// Checks all indices before NewMaterialList activates any texture, so a damaged block is refused
// with nothing to give back.
bool CModelDatabase::ReadMaterials(CBufFile& file, CModelEntry& entry, const char* path) {
  static const MaterialBlockTexts kTexts{{"Error reading Material List count for model %s!",
                                          "Error reading material file name for model %s!",
                                          "Error reading Material names for model %s!",
                                          "Error reading Materials for model %s!",
                                          "Error reading texture count for model %s!",
                                          "Error reading texture names for model %s!"}};
  const char* model = entry.pRecord ? entry.pRecord->szName : "";
  MaterialBlock block;
  if (!ReadMaterialBlock(file, kTexts, model, &block)) return false;
  const int count = static_cast<int>(block.Materials.size());
  const int textureCount = block.nTextureCount;
  // ReadMaterialBlock reads no names for a negative count but passes the count on, leaving the
  // refusal to this test.
  if (textureCount < 0) {
    Fault(path, "the texture count is negative", textureCount);
    return false;
  }
  std::vector<CMaterial>& materials = block.Materials;
  const std::vector<NameField>& textureNames = block.TextureNames;
  const NameField& listName = block.ListName;
  for (int i = 0; i < count; ++i) {
    const CMaterial& m = materials[static_cast<std::size_t>(i)];
    // Texture indices are 1-based with 0 for none, so the count itself is a valid index: with 3
    // names, 0 to 3 pass.
    if (m.nTexture < 0 || m.nTexture > textureCount) {
      Fault(path, "a material's texture index is beyond the texture names", m.nTexture);
      return false;
    }
    // Back-face indices are 0-based, so the count is already too high. Negative values pass;
    // PrintMaterialList shows them as no back face.
    if (m.nBackFace >= count) {
      Fault(path, "a material's back-face material is beyond the materials", m.nBackFace);
      return false;
    }
  }

  CMaterialList* list = NewMaterialList(std::move(materials), textureNames);
  if (!list) return false;
  list->Name = listName.szName;
  // Put at the front of the chain. GetMaterialList with a null name and ReleaseMaterialList both
  // take the head to be the model's own list.
  list->pNext = entry.pMaterialLists;
  entry.pMaterialLists = list;
  return true;
}

// Reads one component section per level of detail and files each component under its slot. Any
// failure abandons the load, and LoadModel discards whatever was filled in so far.
bool CModelDatabase::ReadComponents(CBufFile& file, CModelEntry& entry, const char* path) {
  const CModelRecord& record = *entry.pRecord;
  const int parts = record.PartCount();
  const int materials = entry.pMaterialLists ? entry.pMaterialLists->nCount : 0;

  for (const CPolygon& poly : record.Shadow.aPolygons) {
    if (poly.nMaterial >= materials) {
      Fault(path, "a shadow polygon's material is beyond the materials", poly.nMaterial);
      return false;
    }
    NoteMaterials(entry, poly);
  }

  for (int lod = 0; lod < entry.nLodCount; ++lod) {
    std::vector<RecordBlock> blocks;
    std::int64_t total = 0;
    if (!ReadComponentFile(file, blocks, &total)) return false;
    auto& table = entry.aComponents[lod];
    table.clear();
    // Gives every level one null entry per part; slots without a component in this level stay
    // null, and readers must expect that.
    table.resize(static_cast<std::size_t>(parts));
    for (const RecordBlock& block : blocks) {
      auto component = std::make_unique<CModelComponent>();
      ModelFault fault;
      if (!ParseModelComponent(block, *component, fault)) {
        ReportModelFault(path, fault);
        return false;
      }
      const int slot = component->nSlot;
      if (slot < 0 || slot >= parts) {
        Fault(path, "a component's slot is not below the part count", slot);
        return false;
      }
      // A duplicate is refused, since moving it into the table would silently destroy the first
      // component.
      if (table[static_cast<std::size_t>(slot)]) {
        Fault(path, "two components of one level of detail share a slot", slot);
        return false;
      }
      for (const CPolygon& poly : component->aPolygons) {
        if (poly.nMaterial >= materials) {
          Fault(path, "a polygon's material is beyond the materials", poly.nMaterial);
          return false;
        }
        NoteMaterials(entry, poly);
      }
      // Replaces the normals read from the file. ParsePolygon has already checked the vertex
      // indices, so ComputeNormals can use them unchecked.
      ComputeNormals(*component);
      table[static_cast<std::size_t>(slot)] = std::move(component);
    }
  }
  return true;
}

// The normal is the cross product of the edges from vertex 0 to vertices 1 and 2, scaled to unit
// length. For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1); swapping the last two vertices flips it, so
// vertex order decides which way a polygon faces.
void CModelDatabase::ComputeNormals(CModelComponent& component) {
  for (CPolygon& poly : component.aPolygons) {
    if (poly.nVertices < 3) continue;
    const auto vertex = [&](int k) -> const Vec3& {
      return component.aVertices[static_cast<std::size_t>(poly.aIndex[k])];
    };
    const Vec3& a = vertex(0);
    const Vec3& b = vertex(1);
    const Vec3& c = vertex(2);
    const Vec3 u = {b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec3 v = {c.x - a.x, c.y - a.y, c.z - a.z};
    poly.vNormal = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    Vec3Normalize(poly.vNormal);
  }
}

// Takes the largest single component, not the sum: components of 40 and 60 vertices need room for
// 60, which is 240 floats.
void CModelDatabase::GrowScratch(const CModelEntry& entry) {
  int vertices = 0;
  int polygons = 0;
  for (int lod = 0; lod < entry.nLodCount; ++lod) {
    for (const auto& component : entry.aComponents[lod]) {
      if (!component) continue;
      if (component->VertexCount() > vertices) vertices = component->VertexCount();
      if (component->PolygonCount() > polygons) polygons = component->PolygonCount();
    }
  }
  // The shadow's points are transformed into the same vertex buffer.
  if (entry.pRecord && static_cast<int>(entry.pRecord->Shadow.aVertices.size()) > vertices)
    vertices = static_cast<int>(entry.pRecord->Shadow.aVertices.size());
  if (vertices > nMaxVertices) {
    nMaxVertices = static_cast<std::int16_t>(vertices);
    // Growing discards the old contents and may move the storage, so a pointer from VertexBuffer
    // must not be kept across a load. The same holds for the two arrays below.
    aVertexBuffer.assign(4 * static_cast<std::size_t>(vertices), 0.0f);
  }
  if (polygons > nMaxPolygons) {
    nMaxPolygons = static_cast<std::int16_t>(polygons);
    aSortIndex.assign(static_cast<std::size_t>(polygons) + 1, nullptr);
    aDrawList.assign(static_cast<std::size_t>(polygons), PolyDrawItem{0, 0, 0, 0.0f});
  }
}

// ---- material lists ----

CMaterialList* CModelDatabase::NewMaterialList(std::vector<CMaterial> materials,
                                               const std::vector<NameField>& textureNames) {
  // The smart pointer frees the list on an early return, but its textures are counted elsewhere
  // and have to be released explicitly.
  auto list = std::make_unique<CMaterialList>();
  list->aMaterials = std::move(materials);
  // The count is kept in a byte. A model file stores its count in one byte, and ParseMaterialFile
  // fails above kMaxMaterials.
  list->nCount = static_cast<std::uint8_t>(list->aMaterials.size());
  for (CMaterial& m : list->aMaterials) {
    m.pTexture = nullptr;
    if (m.nTexture <= 0) continue;
    if (static_cast<std::size_t>(m.nTexture) > textureNames.size()) {
      ReportError(&GameApp, "NewMaterialList: texture index beyond the texture names (%d)",
                  static_cast<int>(m.nTexture));
    } else {
      const char* texture = textureNames[static_cast<std::size_t>(m.nTexture - 1)].szName;
      m.pTexture = ActivateTexture(texture);
      if (!m.pTexture) ReportError(&GameApp, "Error reading activating texture %s!", texture);
    }
    if (!m.pTexture) {
      // One failure undoes the whole list: textures already activated for earlier materials are
      // released, so their counts end where they began.
      for (CMaterial& done : list->aMaterials)
        if (done.pTexture) ReleaseTexture(std::exchange(done.pTexture, nullptr));
      return nullptr;
    }
  }
  return list.release();
}

// Each successful call adds one reference, which the caller gives back through ReleaseMaterialList
// or ReleaseModel.
CMaterialList* CModelDatabase::GetMaterialList(CModelEntry* entry, const char* name) {
  if (!entry) return nullptr;
  if (!name) {
    if (entry->pMaterialLists) ++entry->pMaterialLists->nRefCount;
    return entry->pMaterialLists;
  }
  CMaterialList* last = nullptr;
  // The walk also remembers the last list, so a newly read one can be appended without a second
  // pass.
  for (CMaterialList* list = entry->pMaterialLists; list; list = list->pNext) {
    if (SameTextIgnoringCase(list->Name, name)) {
      ++list->nRefCount;
      return list;
    }
    last = list;
  }

  CRefString path;
  path.FormatPath(GameApp.ModelsFolder, name, "mat");
  CBufFile file;
  if (!file.Open(path, 1)) {
    ReportError(&GameApp, "MaterialList File %s in model directory could not be opened!",
                static_cast<const char*>(path));
    return nullptr;
  }
  std::vector<CMaterial> materials;
  std::vector<NameField> names, textureNames;
  int count = 0, textureLines = 0;
  if (!ParseMaterialFile(file, name, materials, names, textureNames, &count, &textureLines)) {
    ReportError(&GameApp, "materialList File  %s in model directory could not be initialized!",
                static_cast<const char*>(path));
    return nullptr;
  }
  // The model's polygons index this list as they index their own.
  if (count < entry->nMaterialsUsed) {
    ReportError(&GameApp, "GetMaterialList: material file %s has fewer materials than model %s uses (%d of %d)",
                static_cast<const char*>(path), entry->pRecord ? entry->pRecord->szName : "", count,
                entry->nMaterialsUsed);
    return nullptr;
  }
  CMaterialList* list = NewMaterialList(std::move(materials), textureNames);
  if (!list) return nullptr;
  // Named as the caller asked, so the next request for this name finds the list in the chain and
  // does not read the file again.
  list->Name = name;
  // This reference is the caller's. Appending at the end keeps the model's own list at the head.
  list->nRefCount = 1;
  (last ? last->pNext : entry->pMaterialLists) = list;
  return list;
}

namespace {

// Textures are counted per material, so one named by two materials is released twice. Each pointer
// is cleared before the release call.
void ReleaseTextures(CModelDatabase& db, CMaterialList& list) {
  for (CMaterial& m : list.aMaterials)
    if (m.pTexture) db.ReleaseTexture(std::exchange(m.pTexture, nullptr));
}

}  // namespace

bool CModelDatabase::ReleaseMaterialList(CModelEntry* entry, CMaterialList* list) {
  if (!entry || !list) return false;
  // link points at the pointer that leads to the list, so unlinking the head needs no separate
  // case.
  CMaterialList** link = &entry->pMaterialLists;
  while (*link && *link != list) link = &(*link)->pNext;
  if (!*link) return false;
  // The count stops at 0, so releasing the model's own list once too often does not make it
  // negative.
  if (list->nRefCount > 0) --list->nRefCount;
  // The model's own list is read from the model file and cannot be read again: it lives with the entry.
  if (list->nRefCount == 0 && list != entry->pMaterialLists) {
    ReleaseTextures(*this, *list);
    *link = list->pNext;
    delete list;
  }
  return true;
}

void CModelDatabase::FreeMaterialLists(CModelEntry* entry) {
  if (!entry) return;
  for (CMaterialList* list = entry->pMaterialLists; list;) {
    CMaterialList* next = list->pNext;
    ReleaseTextures(*this, *list);
    delete list;
    list = next;
  }
  // Leaves the entry with an empty chain, so a second call finds nothing to free.
  entry->pMaterialLists = nullptr;
}

bool CModelDatabase::ReleaseModel(CModelEntry* entry, CMaterialList* list) {
  if (!Contains(entry)) return false;
  if (!ReleaseMaterialList(entry, list)) return false;  // a list never handed out changes nothing
  // An entry loaded but never referenced goes from 0 to -1 and is removed as well.
  if (--entry->nRefCount > 0) return true;

  CModelEntry** link = &pModels;
  CModelEntry* previous = nullptr;
  // Needs no test for the end of the list, because Contains has already found the entry in it.
  while (*link != entry) {
    previous = *link;
    link = &(*link)->pNext;
  }
  *link = entry->pNext;
  // previous is null when the entry was the only model, which empties the tail together with the
  // head.
  if (pModelsTail == entry) pModelsTail = previous;
  FreeMaterialLists(entry);
  entry->Free();
  delete entry;
  return true;
}

void CModelDatabase::FreeAll() {
  // Models go before textures, because freeing their material lists releases texture items that
  // must still exist.
  for (CModelEntry* e = pModels; e;) {
    CModelEntry* next = e->pNext;
    FreeMaterialLists(e);
    e->Free();
    delete e;
    e = next;
  }
  pModels = pModelsTail = nullptr;
  while (pTextures) {
    CTextureItem* next = pTextures->pNext;
    delete pTextures;
    pTextures = next;
  }
  aVertexBuffer = {};
  aDrawList = {};
  aSortIndex = {};
  // Without these zeros, a later load no larger than the old maximum would not grow the emptied
  // buffers.
  nMaxVertices = 0;
  nMaxPolygons = 0;
}
