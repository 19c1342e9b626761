// ModComp.cpp: model component instances: transforms, drawing, lighting, the draw stack, the arena pass.
#include "graphics/ModComp.h"

#include <algorithm>
#include <cmath>

#include "core/GameApp.h"
#include "core/Settings.h"
#include "core/ViewTransform.h"
#include "graphics/Display.h"
#include "graphics/Lights.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"
#include "world/Model.h"  // the owner model's level of detail and materials

// Places, lights and draws the parts of a model. Init or Reinit binds an instance to its component
// and part record, the transform updates compose its world matrix, and Draw takes that matrix
// through the view into vertex and polygon buffers held by the model database, which
// DrawComponentPolygonsSoft reads back. Those buffers are shared, so one instance's drawing must
// finish before the next begins. Lighting comes from the global light, either at drawing time or
// through a per-polygon colour cache. The depth-bucket list at the end queues instances and draws
// them bucket by bucket.
int DromeTextured = 1;
int bTexturedDrawing = 0;
bool bDromeOptionRead = false;
bool bDromeRelight = false;

namespace {

// Stamp of the latest transform walk, shared by all instances. It is raised before use, so the
// first walk is 1 and a new instance's 0 does not pass for already visited.
std::uint32_t WalkCounter = 0;

// transpose(world's 3x3) x light: the light in the component's own space.
Vec3 IntoComponentSpace(const CTransform& world, const Vec3& light) {
  // Turning the light once saves turning every polygon normal. The transpose undoes a pure
  // rotation, and the translation in m[3], m[7] and m[11] is left out because a direction has no
  // place.
  const float* m = world.aMatrix;
  return Vec3{m[0] * light.x + m[4] * light.y + m[8] * light.z, m[1] * light.x + m[5] * light.y + m[9] * light.z,
              m[2] * light.x + m[6] * light.y + m[10] * light.z};
}

}  // namespace

CModComp::CModComp() : tWorld(0), tLocal(0) {}

bool CModComp::Init(CModelDatabase* database, CModelEntry* entry, CModel* model, int part) {
  // Owner, part number and flags are written before the checks, so they have changed even when the
  // result is false.
  pOwner = model;
  nPart = static_cast<std::int16_t>(part);
  nFlags = 0;
  if (!database || !entry || !entry->pRecord || part < 0 || part >= entry->pRecord->PartCount()) return false;
  CModelComponent* component = nullptr;
  const int found = database->GetComponent(entry, 0, part, &component);
  if (found < 0) return false;
  pComponent = component;
  pOwnGeometry = nullptr;  // a new part: whatever the owner kept is not of it
  // A part without a component still succeeds: it is hidden but keeps its offset and can carry
  // linked parts. The centroid is computed only here, after pComponent is set, because
  // ComputeCentroid reads it.
  if (found == 1 && component)
    ComputeCentroid();
  else
    nFlags |= kHidden;
  pPartRecord = &entry->pRecord->aParts[static_cast<std::size_t>(part)];
  nFirstChild = pPartRecord->aChildLinks.empty() ? 0 : pPartRecord->aChildLinks[0];
  tLocal.SetTranslation(pPartRecord->vOffset.x, pPartRecord->vOffset.y, pPartRecord->vOffset.z);
  apLinks.clear();
  return true;
}

bool CModComp::Reinit(CModelDatabase* database, CModelEntry* entry, CModel* model, int part) {
  pOwner = model;
  nPart = static_cast<std::int16_t>(part);
  nFlags = 0;
  // The cached colours are indexed by the old component's polygons. With the flags zeroed as well,
  // the cache stays off until SetFlags or Light turns it on again.
  anLitColours.clear();
  pLitFor = nullptr;
  bLitFilled = false;
  if (!database || !entry || !entry->pRecord || part < 0 || part >= entry->pRecord->PartCount()) return false;
  CModelComponent* component = nullptr;
  const int found = database->GetComponent(entry, 0, part, &component);
  if (found < 0) return false;
  pComponent = component;
  pOwnGeometry = nullptr;  // a new part: whatever the owner kept is not of it
  if (found != 1 || !component) nFlags |= kHidden;
  pPartRecord = &entry->pRecord->aParts[static_cast<std::size_t>(part)];
  tLocal.SetTranslation(pPartRecord->vOffset.x, pPartRecord->vOffset.y, pPartRecord->vOffset.z);
  apLinks.clear();
  return true;
}

void CModComp::ComputeCentroid() {
  vCentroid = {0.0f, 0.0f, 0.0f};
  fRadius = 0.0f;
  // Leaves centre and radius at zero, and keeps the average below from dividing by 0.
  if (!pComponent || pComponent->aVertices.empty()) return;
  const auto& vertices = pComponent->aVertices;
  for (const Vec3& v : vertices) {
    vCentroid.x += v.x;
    vCentroid.y += v.y;
    vCentroid.z += v.z;
  }
  const float n = static_cast<float>(vertices.size());
  vCentroid = {vCentroid.x / n, vCentroid.y / n, vCentroid.z / n};
  // A second pass, since the distances need the finished average. The sphere holds every vertex
  // but need not be the smallest: x values 0, 0 and 6 give centre 2 and radius 4.
  for (const Vec3& v : vertices) {
    const float dx = v.x - vCentroid.x, dy = v.y - vCentroid.y, dz = v.z - vCentroid.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d > fRadius) fRadius = d;
  }
}

void CModComp::UpdateTransform(const CTransform& parent) {
  if ((nFlags & kOffsetScalePending) && pPartRecord) {
    const Vec3 t = tLocal.vTranslation, s = pPartRecord->vOffsetScale;
    tLocal.SetTranslation(t.x * s.x, t.y * s.y, t.z * s.z);
    // Cleared so that the scale is applied once: an offset of 10 with scale 0.5 becomes 5 and
    // stays 5 on later updates.
    nFlags &= ~kOffsetScalePending;
  }
  parent.MultiplyInto(tWorld, tLocal);
  if (bApplyScale) tWorld.ApplyScale();
}

void CModComp::UpdateTransforms(int fromLink, const CTransform& parent) { UpdateWalk(fromLink, parent, ++WalkCounter); }

void CModComp::UpdateWalk(int fromLink, const CTransform& parent, std::uint32_t walk) {
  // Stamped before the links are followed, so a cycle leading back here finds the instance already
  // visited and the recursion ends.
  nWalk = walk;
  if ((nFlags & kOffsetScalePending) && pPartRecord) {
    const Vec3 t = tLocal.vTranslation, s = pPartRecord->vOffsetScale;
    tLocal.SetTranslation(t.x * s.x, t.y * s.y, t.z * s.z);
    nFlags &= ~kOffsetScalePending;
  }
  parent.MultiplyInto(tWorld, tLocal);
  const int link = LinkId();
  for (CModComp* next : apLinks)
    if (next && next->LinkId() != fromLink && next->nWalk != walk) next->UpdateWalk(link, tWorld, walk);
  // Scaled only after the linked instances have been placed, so they inherit this world matrix
  // without its scale.
  if (bApplyScale) tWorld.ApplyScale();
}

const CMaterial* CModComp::MaterialOf(const CPolygon& polygon) const {
  const CMaterialList* list = pOwner ? pOwner->pMaterials : nullptr;
  if (!list || polygon.nMaterial >= list->aMaterials.size()) return nullptr;
  return &list->aMaterials[polygon.nMaterial];
}

int CModComp::Draw() {
  if (!pOwner || !pOwner->pModelEntry || !pRenderView || !pModelDatabase) return 0;
  // 1. The component of the owner's level of detail; a cache sized for another level follows it.
  CModelComponent* component = pOwnGeometry ? pOwnGeometry : pOwner->pModelEntry->Component(pOwner->nLod, nPart);
  if (!component) return 0;
  if (component != pComponent) {
    pComponent = component;
    // The cache has one entry per polygon of one component. On a change of level it is resized,
    // and if it had been lit, it is refilled with the remembered light and texture switch rather
    // than the current ones, so the look carries over.
    if ((nFlags & kLitCache) && pLitFor != component) {
      anLitColours.assign(component->aPolygons.size(), 0u);
      pLitFor = component;
      if (bLitFilled) FillLitColours(vLitLight, nLitTextured);
    }
  }
  const int nVertices = component->VertexCount();
  const int nPolygons = component->PolygonCount();
  // The shared buffers have a fixed capacity; a component too large for them is not drawn at all,
  // and nothing has been written yet.
  if (nVertices > pModelDatabase->nMaxVertices || nPolygons > pModelDatabase->nMaxPolygons) return 0;

  // 2-3. view x world over every vertex.
  CTransform m(1);
  pRenderView->MultiplyInto(m, tWorld);
  const float* a = m.aMatrix;
  const bool projective = m.bProjective != 0;
  float* out = pModelDatabase->VertexBuffer();
  for (const Vec3& v : component->aVertices) {
    out[0] = a[0] * v.x + a[1] * v.y + a[2] * v.z + a[3];
    out[1] = a[4] * v.x + a[5] * v.y + a[6] * v.z + a[7];
    out[2] = a[8] * v.x + a[9] * v.y + a[10] * v.z + a[11];
    out[3] = projective ? a[12] * v.x + a[13] * v.y + a[14] * v.z + a[15] : 1.0f;
    out += 4;
  }
  // 4. The light in component space.
  ComponentLight = IntoComponentSpace(tWorld, ::Light);

  // 5. The visible polygons, in file order.
  const float* vertices = pModelDatabase->VertexBuffer();
  PolyDrawItem* items = pModelDatabase->DrawList();
  PolyDrawItem** slots = pModelDatabase->SortIndex();
  int n = 0;
  for (int j = 0; j < nPolygons; ++j) {
    const CPolygon& polygon = component->aPolygons[static_cast<std::size_t>(j)];
    const CMaterial* material = MaterialOf(polygon);
    if (!material) continue;
    std::uint8_t outcode = 0;
    const int c = ClassifyPolygon(polygon, vertices, material->HasBackFace(), &outcode);
    if (c == 0) continue;
    PolyDrawItem& item = items[n];
    item.nPolygon = static_cast<std::int16_t>(j);
    item.bBack = c == -1 ? 1 : 0;
    item.nOutcode = outcode;
    // The mean of the fourth coordinate over the first three corners: 3, 6 and 9 give 6. Without a
    // projective matrix that coordinate is 1 everywhere, so all polygons get the same depth.
    item.fDepth = (vertices[4 * polygon.aIndex[0] + 3] + vertices[4 * polygon.aIndex[1] + 3] +
                   vertices[4 * polygon.aIndex[2] + 3]) *
                  0.33333334f;
    // Items count from 0 but slots from 1: the first polygon is items[0] in slots[1]. The drawer's
    // loop stops at slot 1 to match.
    slots[++n] = &item;
  }
  // 6-7. Largest depth first.
  if (component->nFlags & kComponentSortPolygons) SortPolyDrawList(n);
  if (n > 0) DrawComponentPolygonsSoft(this, n, n);
  return n;
}

const std::uint32_t* CModComp::CachedColour(int polygon) const {
  // The cache counts only for the component it was sized for; on null, Draw's polygons go to the
  // drawer without a cached colour.
  if (!(nFlags & kLitCache) || pLitFor != pComponent || polygon < 0 ||
      polygon >= static_cast<int>(anLitColours.size()))
    return nullptr;
  return &anLitColours[static_cast<std::size_t>(polygon)];
}

void DrawComponentPolygonsSoft(CModComp* instance, int n, int count) {
  if (!instance || !instance->pComponent || !pModelDatabase) return;
  const CModelComponent& component = *instance->pComponent;
  const CMaterialList* list = instance->pOwner ? instance->pOwner->pMaterials : nullptr;
  if (!list) return;
  PolyDrawItem** slots = pModelDatabase->SortIndex();
  const float* vertices = pModelDatabase->VertexBuffer();
  // Runs downwards: n = 10 and count = 3 draw slots 10, 9 and 8.
  for (int slot = n; slot > n - count && slot >= 1; --slot) {
    const PolyDrawItem* item = slots[slot];
    if (!item || item->nPolygon < 0 || item->nPolygon >= component.PolygonCount()) continue;
    const CPolygon& polygon = component.aPolygons[static_cast<std::size_t>(item->nPolygon)];
    if (polygon.nMaterial >= list->aMaterials.size()) continue;
    const CMaterial& material = list->aMaterials[polygon.nMaterial];
    const CMaterial* pair[2] = {&material, nullptr};
    if (material.HasBackFace() && static_cast<std::size_t>(material.nBackFace) < list->aMaterials.size())
      pair[1] = &list->aMaterials[static_cast<std::size_t>(material.nBackFace)];
    // Cached colours are computed from the normal as stored, for the front side, so a polygon seen
    // from behind must not use them.
    const std::uint32_t* cached = item->bBack ? nullptr : instance->CachedColour(item->nPolygon);
    DrawPolygonSoft(instance, item->bBack, polygon, pair, cached, vertices, &polygon.vNormal, item->nOutcode);
  }
}

Vec3 CModComp::WorldCentre() const {
  const float* w = tWorld.aMatrix;
  // Uses the centre stored in the component record, not vCentroid. A zero centre leaves just the
  // translation, so without a component the result is the instance's own origin.
  const Vec3 c = pComponent ? pComponent->vCentre : Vec3{0.0f, 0.0f, 0.0f};
  return Vec3{w[0] * c.x + w[1] * c.y + w[2] * c.z + w[3], w[4] * c.x + w[5] * c.y + w[6] * c.z + w[7],
              w[8] * c.x + w[9] * c.y + w[10] * c.z + w[11]};
}

ModCompBounds CModComp::GetBounds(ModCompBounds* out) {
  if (!Bounds.bValid) {
    // From the first vertex, so that the box is the component's own and not stretched to its origin.
    if (pComponent && !pComponent->aVertices.empty()) {
      const Vec3& first = pComponent->aVertices.front();
      Bounds.fMinX = Bounds.fMaxX = first.x;
      Bounds.fMinY = Bounds.fMaxY = first.y;
      Bounds.fMinZ = Bounds.fMaxZ = first.z;
      for (const Vec3& v : pComponent->aVertices) {
        Bounds.fMinX = std::fmin(Bounds.fMinX, v.x);
        Bounds.fMinY = std::fmin(Bounds.fMinY, v.y);
        Bounds.fMinZ = std::fmin(Bounds.fMinZ, v.z);
        Bounds.fMaxX = std::fmax(Bounds.fMaxX, v.x);
        Bounds.fMaxY = std::fmax(Bounds.fMaxY, v.y);
        Bounds.fMaxZ = std::fmax(Bounds.fMaxZ, v.z);
      }
    }
    // Set for an empty component too, whose box stays all zero. The box is in the component's own
    // space and is not recomputed on later calls, even after a change of level.
    Bounds.bValid = 1;
  }
  if (out) *out = Bounds;
  return Bounds;
}

void CModComp::SetFlags(int bits) {
  nFlags = static_cast<std::int16_t>(nFlags | bits);
  if (bits & kLitCache) {
    // The entries start at zero and hold no lighting until Light fills them. Setting the flag
    // again discards colours already computed.
    anLitColours.assign(pComponent ? pComponent->aPolygons.size() : 0u, 0u);
    pLitFor = pComponent;
    bLitFilled = false;
  }
}

void CModComp::ClearFlags(int bits) {
  nFlags = static_cast<std::int16_t>(nFlags & ~bits);
  if (bits & kLitCache) {
    anLitColours.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    anLitColours.shrink_to_fit();
    pLitFor = nullptr;
    bLitFilled = false;
  }
}

void CModComp::Light(int textured) {
  if (!pComponent) return;
  if (!(nFlags & kLitCache) || pLitFor != pComponent) {
    anLitColours.assign(pComponent->aPolygons.size(), 0u);
    pLitFor = pComponent;
    nFlags |= kLitCache;
  }
  // The global needs its scope mark, as the method's own name hides it. It is kept in world space
  // so that a later refill can turn it by the world matrix of that moment.
  vLitLight = ::Light;
  nLitTextured = textured;
  bLitFilled = true;
  FillLitColours(vLitLight, textured);
}

void CModComp::FillLitColours(const Vec3& light, int textured) {
  if (!pComponent) return;
  const Vec3 l = IntoComponentSpace(tWorld, light);
  const std::size_t count = std::min(anLitColours.size(), pComponent->aPolygons.size());
  for (std::size_t j = 0; j < count; ++j) {
    const CPolygon& polygon = pComponent->aPolygons[j];
    const CMaterial* material = MaterialOf(polygon);
    if (!material) continue;
    const bool textureApplies = bTextureMapping && textured && material->pTexture && polygon.HasUv();
    const Vec3& nrm = polygon.vNormal;
    const float i = (l.x * nrm.x + l.y * nrm.y + l.z * nrm.z) * material->fDiffuse + material->fAmbient +
                    material->fEmittance;
    // Kind 0 is unlit, 1 is full and 2 lies between. A dot product of 0.5 with diffuse 0.6,
    // ambient 0.2 and no emittance gives 0.5, so kind 2.
    const int kind = i <= 0.0f ? 0 : (i >= 1.0f ? 1 : 2);
    std::uint32_t colour = ShadeColour(*material, kind, i);
    if (bDirect3D && textureApplies) {
      if (kind == 1) {
        colour = 0xFFFFFFFFu;
      } else if (kind == 2) {
        // The intensity becomes a grey level copied into all four bytes: 0.5 gives 127 and so
        // 0x7F7F7F7F.
        const std::uint32_t g = static_cast<std::uint32_t>(i * 255.0f) & 0xFFu;
        colour = g * 0x01010101u;
      }
    }
    anLitColours[j] = colour;
  }
}

// ---- the arena pass ----

void ForceDromeRelight() { bDromeRelight = true; }

int SetDromeTextured(int on) {
  if (!bTextureMapping) return 0;
  DromeTextured = on ? 1 : 0;
  // Cached colours depend on the texture switch, so those lit under the old setting no longer fit.
  bDromeRelight = true;
  if (pSettings) WriteSettingInt("Misc", "DromeTextured", DromeTextured);
  return DromeTextured;
}

int ToggleDromeTextured() { return SetDromeTextured(!DromeTextured); }

// ---- the depth-bucket list ----

namespace {

constexpr int kBuckets = 1024;
constexpr int kBucketNodes = 8192 / 16;  // an 8 KB pool of 16-byte nodes

struct BucketNode {
  CModComp* pComp;
  float fDepth;
  float fWorldY;
  BucketNode* pNext;
};

struct BucketList {
  BucketNode* pPool = nullptr;
  BucketNode* apHeads[kBuckets] = {};
  // Nodes are handed out in sequence and given back all together by a flush, so at most 512
  // components can wait at once.
  int nUsed = 0;
  int nHighest = -1;
  float fNear = -100000.0f;
  float fFar = 100000.0f;
};
BucketList Buckets;

}  // namespace

bool DepthBucketInit() {
  // Releases an earlier pool first, so that repeated calls do not leak it.
  DepthBucketFree();
  Buckets.pPool = new BucketNode[kBucketNodes];
  Buckets.fNear = -100000.0f;
  Buckets.fFar = 100000.0f;
  return true;
}

bool DepthBucketInsert(CModComp* comp, int bucket, float depth, float worldY) {
  if (!Buckets.pPool || bucket < 0 || bucket >= kBuckets || Buckets.nUsed >= kBucketNodes) return false;
  BucketNode* node = &Buckets.pPool[Buckets.nUsed++];
  *node = BucketNode{comp, depth, worldY, nullptr};
  // Points at the link to be changed, so the head needs no special case. Inserting 7 into 9, 5
  // gives 9, 7, 5; a node of equal depth goes in front of the older one.
  BucketNode** at = &Buckets.apHeads[bucket];
  while (*at && (*at)->fDepth > depth) at = &(*at)->pNext;  // each bucket in descending depth
  node->pNext = *at;
  *at = node;
  if (bucket > Buckets.nHighest) Buckets.nHighest = bucket;
  return true;
}

void DepthBucketFlush() {
  // Higher buckets are drawn first. The light is chosen by world height before each Draw, which
  // reads the global, and the last choice remains current afterwards.
  for (int b = Buckets.nHighest; b >= 0; --b) {
    for (BucketNode* node = Buckets.apHeads[b]; node; node = node->pNext) {
      ::Light = DefaultLights[node->fWorldY > 0.0f ? 0 : 1];
      if (node->pComp) node->pComp->Draw();
    }
    Buckets.apHeads[b] = nullptr;
  }
  Buckets.nHighest = -1;
  // Makes the whole pool reusable. The heads must be null by then, or they would lead to nodes
  // that new inserts overwrite.
  Buckets.nUsed = 0;
  Buckets.fNear = -1000000.0f;
  Buckets.fFar = 1000000.0f;
}

void DepthBucketFree() {
  delete[] Buckets.pPool;
  // Drops the heads along with the pool they pointed into; inserts are refused until
  // DepthBucketInit runs again.
  Buckets = BucketList{};
}
