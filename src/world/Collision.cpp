// Collision.cpp: the collision objects' table slots and the faces record built from a model's first part.
#include "world/Collision.h"

#include <algorithm>

#include "graphics/ModComp.h"
#include "graphics/ModelRecords.h"
#include "world/BoundBubble.h"
#include "world/Model.h"
#include "world/Sceneman.h"

static_assert(kColObjSlots == Sceneman::kCollisionSlots);

Vec3 TransformPoint(const CTransform& t, const Vec3& p) {
  return {t.At(0, 0) * p.x + t.At(0, 1) * p.y + t.At(0, 2) * p.z + t.At(0, 3),
          t.At(1, 0) * p.x + t.At(1, 1) * p.y + t.At(1, 2) * p.z + t.At(1, 3),
          t.At(2, 0) * p.x + t.At(2, 1) * p.y + t.At(2, 2) * p.z + t.At(2, 3)};
}

CColObj::~CColObj() {
  // A model can go before the table is cleared: leave no pointer to this behind.
  if (pSceneman && IsColObjSlot(nIndex) && pSceneman->apCollisionObjects[nIndex] == this)
    pSceneman->apCollisionObjects[nIndex] = nullptr;
}

void CColObj::Register() {
  if (pSceneman && IsColObjSlot(nIndex)) pSceneman->apCollisionObjects[nIndex] = this;
}

int CColObj::UpdateFaces(CColFaces* faces) {
  if (!faces) return 0;
  if (faces->nFrozen) return faces->nFrozen;  // kept as it is, contents too
  CModel* const owner = faces->pOwner;
  *faces = CColFaces{};
  faces->pOwner = owner;
  const CModelComponent* part =
      owner && owner->pComponents && owner->nComponents > 0 ? owner->pComponents[0].pComponent : nullptr;
  if (!part) return 0;

  const int count = std::min(part->PolygonCount(), CColFaces::kFaces);
  for (int i = 0; i < count; ++i) {
    const CPolygon& polygon = part->aPolygons[i];
    const int vertices = std::clamp<int>(polygon.nVertices, 0, CColFaces::kFaceVertices);
    for (int j = 0; j < vertices; ++j) {
      const int index = polygon.aIndex[j];
      if (index >= 0 && index < part->VertexCount())
        faces->avVertices[i][j] = TransformPoint(owner->tWorld, part->aVertices[index]);
    }
    faces->anVertexCount[i] = static_cast<std::int16_t>(vertices);
    if (vertices < 3) continue;  // no plane: the normal stays zero
    const Vec3& a = faces->avVertices[i][0];
    const Vec3& b = faces->avVertices[i][1];
    const Vec3& c = faces->avVertices[i][2];
    const Vec3 e1 = {b.x - a.x, b.y - a.y, b.z - a.z}, e2 = {c.x - a.x, c.y - a.y, c.z - a.z};
    Vec3 normal = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    Vec3Normalize(normal);  // zero when the face has no area
    faces->avNormals[i] = normal;
  }
  faces->nFaces = static_cast<std::int16_t>(count);

  // Corners from faces 2 and 3; a part with fewer faces (or vertices) lends its last ones, so that no
  // corner comes from a vertex that was never filled.
  if (count > 0) {
    struct Corner {
      int face, vertex;
    };
    constexpr Corner kCorners[CColFaces::kCorners] = {{2, 0}, {3, 2}, {3, 0}, {2, 2}};
    const float* position = &owner->pMotion->vPosition.x;
    for (int k = 0; k < CColFaces::kCorners; ++k) {
      const int face = std::min(kCorners[k].face, count - 1);
      const int have = faces->anVertexCount[face];
      if (have <= 0) continue;
      const Vec3& v = faces->avVertices[face][std::min(kCorners[k].vertex, have - 1)];
      faces->avCorners[k] = {v.x - position[0], v.y - position[1], 0.0f};
    }
  }
  return count;
}
