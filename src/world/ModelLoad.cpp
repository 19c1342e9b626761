// ModelLoad.cpp: a model's loading from the model database: materials, components and their links, the
// shadow, the bounding sphere, the reload from another definition, the collision object, and the shadow's
// drawing.
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "ai/PlanFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "core/ViewTransform.h"
#include "graphics/Clip.h"
#include "graphics/Display.h"
#include "graphics/Lights.h"
#include "graphics/ModComp.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"
#include "world/AnimController.h"
#include "world/BoundBubble.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Surface.h"

namespace {

// A definition without a model file has no geometry either.
bool IsNullModel(const char* file) { return !file || SameTextIgnoringCase(file, "null"); }

const char* RecordName(const CModelEntry* entry) { return entry && entry->pRecord ? entry->pRecord->szName : ""; }

// The away side: an odd object id, or a definition read from the away team's file.
bool IsAway(int id, const CObjectDef* def) { return (id & 1) != 0 || (def && def->nAway); }

// The instance whose world transform t is; -1 for none.
int ComponentIndexOf(const CTransform* t, const CModComp* components, int count) {
  for (int i = 0; t && components && i < count; ++i)
    if (&components[i].tWorld == t) return i;
  return -1;
}

// The collision objects that ride on a model's component instances, by instance number, so that a
// reload that replaces the instances can seat them on the new ones instead of leaving them pointing
// into freed memory.
struct Riders {
  std::vector<std::pair<CBoundBubble*, int>> bubbles;
  std::vector<CAttachRecord*> attached;
};

// Every bubble of the object, nested ones at any depth, walked from a list rather than by recursion:
// a chain nests one level per definition line.
Riders CollectRiders(CBoundBubble* object, const CModComp* components, int count) {
  Riders riders;
  std::vector<CBoundBubble*> pending;
  if (object) pending.push_back(object);
  while (!pending.empty()) {
    CBoundBubble& b = *pending.back();
    pending.pop_back();
    const int index = ComponentIndexOf(b.pCentreTransform, components, count);
    if (index >= 0) riders.bubbles.emplace_back(&b, index);
    if (b.pAttach) riders.attached.push_back(b.pAttach.get());
    // In the order they were built, so that a component carrying several keeps the same one.
    for (int i = b.nSubCount - 1; i >= 0; --i) pending.push_back(&b.pSubBubbles[static_cast<std::size_t>(i)]);
  }
  return riders;
}

// An instance number beyond the new ones puts the bubble on the model itself.
void Reseat(const Riders& riders, CModel& model) {
  for (const auto& [bubble, index] : riders.bubbles) {
    if (index < model.nComponents && model.pComponents) {
      bubble->pCentreTransform = &model.pComponents[index].tWorld;
      model.pComponents[index].pReserved = bubble;
    } else {
      bubble->pCentreTransform = &model.tWorld;
    }
  }
  for (CAttachRecord* record : riders.attached) {
    const CModComp* carrier = model.FindComponentByLink(record->nComponent);
    record->pTransform = carrier ? &carrier->tWorld : nullptr;
  }
}

}  // namespace

void CModel::PrepareMaterials(CMaterialList* list, bool away, const char* modelFile, const char* listName) {
  if (!list) return;
  for (CMaterial& material : list->aMaterials) {
    std::uint8_t k = static_cast<std::uint8_t>(material.nColour & 0xFF);
    if (pGPalette && !pGPalette->IsRampBase(k))
      PrintMessage(&GameApp,
                   "ERROR! Material index %d does not reference a valid starting ramp value!\n\nModel File\t\t%s\n"
                   "Material File\t\t%s\n",
                   k, modelFile ? modelFile : "", listName ? listName : "");
    const int teamFirst = pGPalette ? pGPalette->nTeamFirst : 128;
    const int teamLast = pGPalette ? pGPalette->nTeamLast : 159;
    if (away && k >= teamFirst && k <= teamLast) k = static_cast<std::uint8_t>(k + 32);
    if (bDirect3D && pGPalette) {
      const PALETTEENTRY top = pGPalette->GetRampTop(k);
      material.nColour = static_cast<std::int32_t>(0xFFu << 24 | static_cast<std::uint32_t>(top.peRed) << 16 |
                                                   static_cast<std::uint32_t>(top.peGreen) << 8 | top.peBlue);
    } else {
      material.nColour = k;
    }
  }
}

bool CModel::HoldModel(int id, const CObjectDef* def) {
  CModelEntry* entry = pModelDatabase->LoadModel(def->pModelFile);
  if (!entry) {
    ReportError(&GameApp, "Could not find model: %s in model database.  Check model directory.", def->pModelFile);
    return false;
  }
  ++entry->nRefCount;
  CMaterialList* list = pModelDatabase->GetMaterialList(entry, def->pMaterialList);
  if (!list) {
    --entry->nRefCount;  // nothing of it is held: nothing to give back at destruction
    if (def->pMaterialList)
      ReportError(&GameApp, "Could not get material list %s for model: %s!", def->pMaterialList, RecordName(entry));
    else
      ReportError(&GameApp, "Could not get material list for model: %s!", RecordName(entry));
    return false;
  }
  pModelEntry = pHeldEntry = entry;
  pMaterials = pHeldMaterials = list;

  const bool away = IsAway(id, def);
  // The palette fragment goes with the colours: a model worn by many teams takes each team's
  // fragment through its material list, so it is named after the list when the definition names one.
  if (def->bOwnPalette && pGPalette)
    pGPalette->LoadPaletteEntries(def->pMaterialList ? def->pMaterialList : def->pModelFile, away ? 1 : 0);
  if (list->nRefCount < 2) PrepareMaterials(list, away, def->pModelFile, def->pMaterialList);

  pModelRecord = entry->pRecord.get();
  ApplyDefaultOrientation(pModelRecord);
  return true;
}

bool CModel::InitModel(int id, CObjectDef* def) {
  if (!def) return false;
  nObjectId = id;
  bScaled = 0;
  nObjType = def->nType;
  if (!pModelDatabase) {
    // Configuration readers and their tests build models with no database at all: nothing is loaded
    // then, neither geometry nor plans.
    nFlags |= kNoGeometry | kHidden;
    return false;
  }

  // The plans' words; a plan whose file cannot be read keeps an empty list (the reader has said so).
  if (def->nPlanCount > 0 && def->apPlanNames) {
    const int n = def->nPlanCount;
    ppPlanWords = new std::vector<std::uint32_t>*[static_cast<std::size_t>(n) + 1];
    for (int i = 0; i < n; ++i) {
      ppPlanWords[i] = new std::vector<std::uint32_t>;
      LoadBinaryPlan(def->apPlanNames[i], ppPlanWords[i]);
    }
    ppPlanWords[n] = nullptr;
    ppPlanNames = def->apPlanNames;
    nPlans = static_cast<std::int16_t>(n);
    def->apPlanNames = nullptr;
    def->nPlanCount = 0;
  }

  if (IsNullModel(def->pModelFile)) {
    nFlags |= kNoGeometry | kHidden;
    return true;
  }
  if (!HoldModel(id, def)) return false;
  CModelEntry* entry = pHeldEntry;
  nComponents = static_cast<std::int16_t>(pModelRecord->PartCount());
  pComponents = pOwnComponents = new CModComp[static_cast<std::size_t>(nComponents)];
  if (pAnimController) pAnimController->SetModel(this);  // its part count follows the components
  if (!InitComponents(entry, pComponents, pModelDatabase, 0)) {
    ReportError(&GameApp, "InitModel: Could not find component for Model %s!", RecordName(entry));
    return false;
  }
  if (!InitShadow(entry, pModelRecord)) return false;
  CountPolygons();
  bVisible = 1;
  nFlags = 0;
  ComputeBoundingSphere();
  return true;
}

void CModel::ApplyDefaultOrientation(const CModelRecord* record) {
  if (!record) return;
  if (record->fRotZ != 0.0f) {
    tBase.aZAngle[0] = std::cos(record->fRotZ);
    tBase.aZAngle[1] = std::sin(record->fRotZ);
    tBase.RotateZ();
  }
  if (record->fRotX != 0.0f) {
    tBase.aXAngle[0] = std::cos(record->fRotX);
    tBase.aXAngle[1] = std::sin(record->fRotX);
    tBase.RotateX();
  }
  if (record->fRotY != 0.0f) {
    tBase.aYAngle[0] = std::cos(record->fRotY);
    tBase.aYAngle[1] = std::sin(record->fRotY);
    tBase.RotateY();
  }
}

bool CModel::InitComponents(CModelEntry* entry, CModComp* components, CModelDatabase* database, int reload) {
  if (!InitParts(entry, components, database, reload)) return false;
  if (nComponents > 1) {
    for (int i = 0; i < nComponents; ++i)
      if (!(reload ? RelinkComponents(&components[i]) : LinkComponents(&components[i]))) return false;
  }
  return true;
}

bool CModel::InitParts(CModelEntry* entry, CModComp* components, CModelDatabase* database, int reload) {
  if (!components && nComponents > 0) return false;
  for (int i = 0; i < nComponents; ++i) {
    CModComp& component = components[i];
    if (!(reload ? component.Reinit(database, entry, this, i) : component.Init(database, entry, this, i)))
      return false;
    // The software path's texture coordinates are taken as the file gives them.
  }
  return true;
}

CModComp* CModel::FindComponentByLink(int link) const {
  for (int i = 0; pComponents && i < nComponents; ++i)
    if (pComponents[i].LinkId() == link) return &pComponents[i];
  return nullptr;
}

// The component's links: the instances whose link ids its part record lists; fatal with text when one
// has no match.
bool CModel::LinkComponentTo(CModComp* component, const char* text) {
  if (!component) return false;
  component->apLinks.clear();
  if (!component->pPartRecord) return true;
  for (std::int16_t link : component->pPartRecord->aChildLinks) {
    CModComp* match = FindComponentByLink(link);
    if (!match) {
      ReportError(&GameApp, "%s", text);
      return false;
    }
    component->apLinks.push_back(match);
  }
  return true;
}

bool CModel::LinkComponents(CModComp* component) {
  return LinkComponentTo(component, "No match for linkID in while setting up model component links!");
}

bool CModel::RelinkComponents(CModComp* component) {
  return LinkComponentTo(component, "No match for linkID in while setting up model component links\n");
}

bool CModel::InitShadow(CModelEntry* entry, CModelRecord* record) {
  delete[] ppShadowMatrices;
  ppShadowMatrices = nullptr;
  pShadowBlock = nullptr;
  pShadowVerts = nullptr;
  pShadowPolys = nullptr;
  nShadowVerts = nShadowPolys = 0;
  if (!record || !record->bHasShadow) return true;
  const CShadow& shadow = record->Shadow;
  // One carrier per vertex, and counts the 16-bit fields can hold.
  if (shadow.aLinks.size() != shadow.aVertices.size() || shadow.aVertices.size() > INT16_MAX ||
      shadow.aPolygons.size() > INT16_MAX) {
    ReportError(&GameApp, "InitShadow: bad shadow block in model %s (%d vertices)", RecordName(entry),
                static_cast<int>(shadow.aVertices.size()));
    return false;
  }
  pShadowBlock = &shadow;
  nShadowPolys = static_cast<std::int16_t>(shadow.aPolygons.size());
  nShadowVerts = static_cast<std::int16_t>(shadow.aVertices.size());
  pShadowVerts = shadow.aVertices.data();
  pShadowPolys = shadow.aPolygons.data();
  ppShadowMatrices = new const CTransform*[static_cast<std::size_t>(nShadowVerts) + 1]();
  for (int i = 0; i < nShadowVerts; ++i) {
    const std::int16_t link = shadow.aLinks[static_cast<std::size_t>(i)];
    const CModComp* carrier = FindComponentByLink(link);
    if (!carrier) {
      ReportError(&GameApp, "DB ERROR: Missing shadow vertex component - Model %s Comp %d!", RecordName(entry), link);
      return false;
    }
    ppShadowMatrices[i] = &carrier->tWorld;
  }
  return true;
}

void CModel::CountPolygons() {
  nPolygons = 0;
  for (int i = 0; pComponents && i < nComponents; ++i) {
    CModComp& component = pComponents[i];
    if (component.nFlags & CModComp::kHidden)
      component.SetFlags(CModComp::kExcluded);
    else if (component.pComponent)
      nPolygons = static_cast<std::int16_t>(nPolygons + component.pComponent->PolygonCount());
  }
}

void CModel::ComputeBoundingSphere() {
  // At the origin, so that the sphere is the model's own.
  const Vec3 saved = pMotion ? pMotion->vPosition : Vec3{0.0f, 0.0f, 0.0f};
  if (pMotion) pMotion->vPosition = {0.0f, 0.0f, 0.0f};
  bVisible = 1;
  UpdateTransforms();
  if (pMotion) pMotion->vPosition = saved;

  double sx = 0.0, sy = 0.0, sz = 0.0;
  long count = 0;
  auto eachVertex = [this](auto&& f) {
    for (int i = 0; pComponents && i < nComponents; ++i) {
      const CModComp& component = pComponents[i];
      if ((component.nFlags & CModComp::kHidden) || !component.pComponent) continue;
      for (const Vec3& v : component.pComponent->aVertices) f(TransformPoint(component.tWorld, v));
    }
  };
  eachVertex([&](const Vec3& p) {
    sx += p.x;
    sy += p.y;
    sz += p.z;
    ++count;
  });
  if (count == 0) {
    vBoundCentre = {0.0f, 0.0f, 0.0f};
    fBoundRadius = 0.0f;
    return;
  }
  vBoundCentre = {static_cast<float>(sx / count), static_cast<float>(sy / count), static_cast<float>(sz / count)};
  float largest = 0.0f;
  eachVertex([&](const Vec3& p) {
    const float dx = p.x - vBoundCentre.x, dy = p.y - vBoundCentre.y, dz = p.z - vBoundCentre.z;
    largest = std::fmax(largest, std::sqrt(dx * dx + dy * dy + dz * dz));
  });
  fBoundRadius = 1.2f * largest;
}

bool CModel::ReInitModel(int id, const CObjectDef* def) {
  if (!def) return false;
  nObjectId = id;
  bScaled = 0;
  tBase.Reset();

  if (pHeldEntry) {
    CModelEntry* entry = pHeldEntry;
    CMaterialList* list = pHeldMaterials;
    char name[kModelNameSize] = {};
    std::snprintf(name, sizeof name, "%s", RecordName(entry));
    pHeldEntry = nullptr;
    pHeldMaterials = nullptr;
    pModelEntry = nullptr;
    pMaterials = nullptr;
    pModelRecord = nullptr;
    if (!pModelDatabase || !pModelDatabase->ReleaseModel(entry, list)) {
      ReportError(&GameApp, "Error deactivating model %s. Check model directory.", name);
      return false;
    }
  }
  // Nothing of the old geometry may outlive its release: the shadow and the instances pointed into it.
  InitShadow(nullptr, nullptr);
  delete[] pName;  // the new definition's name, a model without geometry included
  pName = CopyText(def->pName);

  if (IsNullModel(def->pModelFile)) {
    // No instance, material list or entry stays behind a model without geometry.
    const Riders riders = CollectRiders(pColObj, pComponents, nComponents);
    FreeComponents();
    pComponents = nullptr;
    nComponents = 0;
    nPolygons = 0;
    if (pAnimController) pAnimController->SetModel(this);
    Reseat(riders, *this);
    nFlags |= kNoGeometry | kHidden;
    return true;
  }
  if (!pModelDatabase) {
    nFlags |= kNoGeometry | kHidden;
    return false;
  }
  if (!HoldModel(id, def)) return false;
  CModelEntry* entry = pHeldEntry;
  nFlags &= ~kNoGeometry;  // there is geometry again

  nObjType = def->nType;
  const int count = pModelRecord->PartCount();
  const bool same = count == nComponents && pComponents && pComponents == pOwnComponents;
  if (!same) {
    tWorld.Reset();
    tOrient.Reset();
    const Riders riders = CollectRiders(pColObj, pComponents, nComponents);
    // Made before the old ones go, so that nothing left pointing at those can meet the new ones.
    CModComp* fresh = new CModComp[static_cast<std::size_t>(count)];
    FreeComponents();
    nComponents = static_cast<std::int16_t>(count);
    pComponents = pOwnComponents = fresh;
    if (pAnimController) pAnimController->SetModel(this);
    const bool built = InitComponents(entry, pComponents, pModelDatabase, 0);
    Reseat(riders, *this);
    if (!built) {
      ReportError(&GameApp, "ReInitModel: Could not find component for Model %s!", RecordName(entry));
      return false;
    }
  } else if (!InitComponents(entry, pComponents, pModelDatabase, 1)) {
    ReportError(&GameApp, "ReInitModel: Could not find component for Model %s!", RecordName(entry));
    return false;
  }
  if (!InitShadow(entry, pModelRecord)) return false;
  CountPolygons();
  ComputeBoundingSphere();
  return true;
}

void CModel::InitCollision(CCollisionDef* entry) {
  if (!entry) return;
  const int kind = entry->nBubbleType;
  if (kind != 1 && kind != 4 && kind != 5) {
    ReportError(&GameApp, "InitCollision - BAD TYPE!");
    return;
  }
  delete pColObj;
  pColObj = new CBoundBubble;
  const bool wantsFaces = entry->bWantsFaces;
  if (!pColObj->Init(this, entry)) return;
  // The carrier of an attached bubble is this model.
  if (pColObj->pAttach) pColObj->pAttach->nOwnerId = static_cast<std::int16_t>(nObjectId);
  if (kind == 5 && wantsFaces) {
    auto faces = std::make_unique<CColFaces>();
    faces->nFrozen = static_cast<std::int32_t>(CCollisionDef::kFacesMarker & 0xFFFFu);
    faces->pOwner = this;
    pColObj->pFaces = std::move(faces);
    pColObj->UpdateFaces(pColObj->pFaces.get());
  }
}

void CModel::DrawShadow(CSurface* surface) {
  if (!pShadowBlock || !surface || nShadowVerts <= 0 || !ppShadowMatrices || !pRenderView || !pModelDatabase) return;
  // The shared vertex buffer is sized for the largest shadow loaded too; a model it cannot hold is skipped.
  if (nShadowVerts > pModelDatabase->nMaxVertices) return;
  ComponentLight = ::Light;  // the shadow's points are in world space

  float* buffer = pModelDatabase->VertexBuffer();
  const CTransform& view = *pRenderView;
  const bool viewProjective = view.bProjective != 0;
  for (int i = 0; i < nShadowVerts; ++i) {
    const CTransform* carrier = ppShadowMatrices[i];
    const Vec3& v = pShadowVerts[i];
    const float* m = carrier ? carrier->aMatrix : nullptr;
    Vec3 p = v;
    if (m) {
      p = {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3], m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7],
           m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11]};
      if (carrier->bProjective) {
        const float w = m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15];
        if (w != 0.0f) p = {p.x / w, p.y / w, p.z / w};
      }
    }
    p.z = surface->HeightAt(p.x, p.y);
    const float* a = view.aMatrix;
    float* out = buffer + 4 * i;
    out[0] = a[0] * p.x + a[1] * p.y + a[2] * p.z + a[3];
    out[1] = a[4] * p.x + a[5] * p.y + a[6] * p.z + a[7];
    out[2] = a[8] * p.x + a[9] * p.y + a[10] * p.z + a[11];
    out[3] = viewProjective ? a[12] * p.x + a[13] * p.y + a[14] * p.z + a[15] : 1.0f;
  }

  const CMaterialList* list = pMaterials;
  for (int k = 0; k < nShadowPolys; ++k) {
    const CPolygon& polygon = pShadowPolys[k];
    // The indices were checked against the shadow's vertices at load; check again against the buffer.
    bool inside = polygon.nVertices >= 3 && polygon.nVertices <= kMaxShadowPolygonVertices;
    for (int j = 0; inside && j < polygon.nVertices; ++j)
      inside = polygon.aIndex[j] >= 0 && polygon.aIndex[j] < nShadowVerts;
    if (!inside || !list || polygon.nMaterial >= list->aMaterials.size()) continue;
    const std::uint8_t outcode = ClassifyPolygonOutcodes(polygon, buffer);
    if (outcode == kClipAllOut) continue;
    int back = 0;
    if (!(outcode & 1)) {
      auto at = [&](int j) {
        const float* q = buffer + 4 * polygon.aIndex[j];
        const float w = q[3] != 0.0f ? q[3] : 1.0f;
        return Vec3{q[0] / w, q[1] / w, q[2] / w};
      };
      const Vec3 a = at(0), b = at(1), d = at(2);
      const float z = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
      back = z > 0.0f ? 1 : 0;
    }
    const CMaterial& material = list->aMaterials[polygon.nMaterial];
    const CMaterial* pair[2] = {&material, nullptr};
    if (material.HasBackFace() && static_cast<std::size_t>(material.nBackFace) < list->aMaterials.size())
      pair[1] = &list->aMaterials[static_cast<std::size_t>(material.nBackFace)];
    DrawPolygonSoft(nullptr, back, polygon, pair, nullptr, buffer, &polygon.vNormal, outcode);
  }
}
