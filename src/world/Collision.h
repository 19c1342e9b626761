// Collision.h: collision objects and their table slots, the faces record, and the box and cylinder records
// of the swept tests. The definitions' entries (CCollisionDef) are the object-definition reader's.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Transform.h"
#include "core/Vector.h"
#include "world/ObjectDef.h"

class CBoundBubble;
class CModel;

// The scene manager's collision-object table has this many slots; an index outside it names no slot.
inline constexpr int kColObjSlots = 117;
inline bool IsColObjSlot(int slot) { return slot >= 0 && slot < kColObjSlots; }
// The body collision object of dromer (or goalie) id 1-5: slot 3 x id + 1; 1 (object 0's) for any other value.
inline int ColObjSlotForKind(int id) { return id >= 1 && id <= 5 ? 3 * id + 1 : 1; }

// The point through the transform's affine part (rotation, scale and translation).
Vec3 TransformPoint(const CTransform& t, const Vec3& p);

// Up to 12 faces of a model's first part in world space, made for a ramp-like model that asks for them.
class CColFaces {
 public:
  static constexpr int kFaces = 12;
  static constexpr int kFaceVertices = 5;
  static constexpr int kCorners = 4;

  Vec3 avVertices[kFaces][kFaceVertices] = {};
  Vec3 avNormals[kFaces] = {};
  Vec3 avCorners[kFaces] = {};  // the first four: (x, y) offsets of face corners from the owner's position
  std::int32_t nFrozen = 0;     // non-zero: the record is kept as it is
  CModel* pOwner = nullptr;
  std::int16_t nFaces = 0;                   // faces filled by the last rebuild
  std::int16_t anVertexCount[kFaces] = {};  // vertices kept of each
};

// An axis-aligned box (the layout of a component's cached bounds).
struct BoundBox {
  std::uint8_t bValid = 0;
  Vec3 vMin = {0.0f, 0.0f, 0.0f};
  Vec3 vMax = {0.0f, 0.0f, 0.0f};
};

// An upright cylinder along +y: y in [base.y, base.y + height], within the radius of the base in x and z.
struct BoundCylinder {
  std::uint8_t bValid = 0;
  Vec3 vBase = {0.0f, 0.0f, 0.0f};
  float fRadius = 0.0f;
  float fHeight = 0.0f;
};

class CColObj {
 public:
  CColObj() = default;
  virtual ~CColObj();  // leaves the table slot it holds
  CColObj(const CColObj&) = delete;
  CColObj& operator=(const CColObj&) = delete;

  virtual Vec3& GetWorldCentre(Vec3& out) const = 0;
  // The pair test of a plain bubble: fatal for any other kind of object.
  virtual bool DoesInterset(const CColObj& other) const = 0;
  // The pair test the collision dispatch uses, for any bubble type.
  virtual bool Intersects(const CColObj& other) const = 0;

  // Rebuilds the faces record from the owner's first part; gives the faces built (a frozen record:
  // its frozen value, and nothing changes).
  int UpdateFaces(CColFaces* faces);

  // Enters this object into the scene manager's table at nIndex; an index outside the table enters nothing.
  void Register();

  std::int16_t nBubbleType = 1;  // 1 plain, 4 with an attach point, 5 with a faces record
  CModel* pOwner = nullptr;
  std::int16_t nIndex = -1;                    // slot in the table, -1 none
  const CTransform* pCentreTransform = nullptr;  // null for a point fixed in the world
  std::unique_ptr<CBoundBubble[]> pSubBubbles;
  std::int16_t nSubCount = 0;
  std::unique_ptr<CAttachRecord> pAttach;
  bool bWantsFaces = false;  // the entry asked for a faces record
  std::unique_ptr<CColFaces> pFaces;
};
