// ModComp.h: model component instances: one per part of each model instance, with its transforms,
// flags, bounds and lit-colour cache; its drawing, the component draw stack and the arena pass.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Transform.h"
#include "core/Vector.h"
#include "graphics/ModelRecords.h"

class Camera;
class CModel;
class CModelDatabase;

// The cached box of a component's vertices.
struct ModCompBounds {
  std::int32_t bValid = 0;
  float fMinX = 0.0f, fMinY = 0.0f, fMinZ = 0.0f;
  float fMaxX = 0.0f, fMaxY = 0.0f, fMaxZ = 0.0f;
};

class CModComp {
 public:
  // Flags.
  static constexpr std::int16_t kHidden = 2;              // no component, or hidden by the model
  static constexpr std::int16_t kOffsetScalePending = 4;  // the part record's offset scale is applied once
  static constexpr std::int16_t kLitCache = 8;            // front faces take their colours from the cache
  static constexpr std::int16_t kExcluded = 16;           // not queued for drawing

  CModComp();
  ~CModComp() = default;
  CModComp(const CModComp&) = delete;
  CModComp& operator=(const CModComp&) = delete;

  // False when the entry has no record or no such part; a part without a component is hidden.
  bool Init(CModelDatabase* database, CModelEntry* entry, CModel* model, int part);
  // After a model reload: flags, component, part record and offset again; the links are for the
  // model to rebuild. Centroid, radius and bounds are kept.
  bool Reinit(CModelDatabase* database, CModelEntry* entry, CModel* model, int part);
  void ComputeCentroid();

  // world = parent x local, then every linked instance except the one the walk came from. A link
  // list that leads back round (a cycle) is walked once: each instance is updated once per walk.
  void UpdateTransforms(int fromLink, const CTransform& parent);
  void UpdateTransform(const CTransform& parent);  // this instance alone

  // Transforms, classifies and orders the polygons of the owner's current level of detail and draws
  // them; the number of polygons queued.
  int Draw();
  // Queues the instance on the camera's draw list; a full list is fatal. Part of the scene pass: only
  // the match world calls it.
  void pushModComp(Camera* camera);
  // The component record's centre in world space (the origin without a component).
  Vec3 WorldCentre() const;
  ModCompBounds GetBounds(ModCompBounds* out = nullptr);
  // Fills the lit-colour cache for the current component with the current light.
  void Light(int textured);
  void SetFlags(int bits);
  void ClearFlags(int bits);

  std::int16_t LinkId() const { return pPartRecord ? pPartRecord->nLinkId : nPart; }
  // The cached colour of a polygon of the component drawn now; null when the cache is off or not for it.
  const std::uint32_t* CachedColour(int polygon) const;

  void* pReserved = nullptr;
  CModel* pOwner = nullptr;
  std::int16_t nPart = 0;
  CModelComponent* pComponent = nullptr;
  // A component the owner keeps and changes itself (an explosion's triangles): drawn at every level of
  // detail in place of the database's, which other models share. Not owned.
  CModelComponent* pOwnGeometry = nullptr;
  const CPartRecord* pPartRecord = nullptr;
  std::int32_t nFirstChild = 0;  // copied from the part record; nothing reads it
  std::vector<CModComp*> apLinks;
  std::vector<std::uint32_t> anLitColours;
  ModCompBounds Bounds;
  std::uint8_t bApplyScale = 0;
  Vec3 vCentroid = {0.0f, 0.0f, 0.0f};
  float fRadius = 0.0f;
  CTransform tWorld;
  std::int16_t nFlags = 0;
  CTransform tLocal;

 private:
  void UpdateWalk(int fromLink, const CTransform& parent, std::uint32_t walk);
  void FillLitColours(const Vec3& light, int textured);
  const CMaterial* MaterialOf(const CPolygon& polygon) const;

  // The cache belongs to one component (the one of the level of detail it was sized for), and when it
  // was lit, to the light and texture switch it was lit with, so that another level can be lit alike.
  const CModelComponent* pLitFor = nullptr;
  bool bLitFilled = false;
  Vec3 vLitLight = {0.0f, 0.0f, 0.0f};
  int nLitTextured = 0;
  std::uint32_t nWalk = 0;
};

// One queued component of the camera's draw list.
struct ModCompStackEntry {
  CModComp* pComp;
  float fDepth;   // view depth of the nearest point of its sphere
  float fWorldY;  // world y of its centre: picks the light it is drawn with
};

// Software drawing of the instance's queued polygons: sort slots n down to n - count + 1.
void DrawComponentPolygonsSoft(CModComp* instance, int n, int count);

// The arena pass itself (DrawDrome) is part of the scene pass.
void ForceDromeRelight();
int SetDromeTextured(int on);  // 0 and nothing changed while texture mapping is off
int ToggleDromeTextured();

// The arena's textured switch ("DromeTextured" in [Misc], read on the first pass), and while the arena
// pass runs, the switch the Direct3D polygon drawer reads.
extern int DromeTextured;
extern int bTexturedDrawing;
// The pass state: whether the option has been read, and whether a relight is due.
extern bool bDromeOptionRead;
extern bool bDromeRelight;

// A depth-bucket list of components, kept for a drawing order the draw stack replaced.
bool DepthBucketInit();
bool DepthBucketInsert(CModComp* comp, int bucket, float depth, float worldY);
void DepthBucketFlush();
void DepthBucketFree();
