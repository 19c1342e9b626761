// ModelRecords.h: the loaded forms of a model file's records (model and part records, the shadow,
// components and their polygons), materials and material lists, and the renderer's draw item.
// Every offset and index of the file has been checked when these are built: a vertex, material or
// texture-coordinate index held here is always within its array.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/RefString.h"
#include "core/Vector.h"

class CTextureItem;

constexpr int kMaxLods = 5;
// The clipper's buffers take a polygon of this many vertices with every plane cut; more are refused at load.
constexpr int kMaxPolygonVertices = 23;
constexpr int kModelNameSize = 32;  // model names: 31 characters and a NUL
constexpr int kNameFieldSize = 16;  // material, material-file and texture names: 15 characters and a NUL
constexpr int kMaterialRecordSize = 22;
constexpr int kMaxMaterials = 255;
constexpr int kMaxShadowPolygonVertices = 4;  // what a 24-byte shadow polygon has room for

// Polygon flags.
constexpr std::uint8_t kPolySecondList = 0x10;  // a second index list follows the vertex indices
constexpr std::uint8_t kPolyUvIndices = 0x20;   // texture-coordinate indices and the extent follow
// Component flags.
constexpr std::uint8_t kComponentSortPolygons = 0x20;  // sort the polygons by depth before drawing

// A 15-character name and its NUL.
struct NameField {
  char szName[kNameFieldSize] = {};
};

// 22 bytes in a model file: int32 colour, float ambient, diffuse, emittance, int32 texture, int16 back face.
struct CMaterial {
  // 8-bit mode: the palette index of a shade ramp's base in the low byte; Direct3D: 0xFFRRGGBB once converted.
  std::int32_t nColour = 0;
  float fAmbient = 0.0f;
  float fDiffuse = 0.0f;
  float fEmittance = 0.0f;
  std::int32_t nTexture = 0;         // 1-based index into the file's texture names; 0 none
  CTextureItem* pTexture = nullptr;  // the activated texture once the list is built; null none
  std::int16_t nBackFace = -1;       // material of back faces; below 0: back faces are culled

  bool HasBackFace() const { return nBackFace >= 0; }
};

struct CMaterialList {
  std::vector<CMaterial> aMaterials;
  CRefString Name;  // the material file it came from
  std::uint8_t nCount = 0;
  CMaterialList* pNext = nullptr;
  std::int16_t nRefCount = 0;
};

struct CPolygon {
  std::int16_t nVertices = 0;  // 3..kMaxPolygonVertices
  std::uint8_t nFlags = 0;
  std::uint8_t nMaterial = 0;  // index into the material list in use
  Vec3 vNormal = {0.0f, 0.0f, 0.0f};  // computed at load from the first three vertices
  std::int16_t aIndex[kMaxPolygonVertices] = {};    // into the component's vertices
  std::int16_t aSecond[kMaxPolygonVertices] = {};   // with kPolySecondList; not used in drawing
  std::int16_t aUvIndex[kMaxPolygonVertices] = {};  // with kPolyUvIndices: into the component's uv pairs
  std::int16_t nTexExtent = 0;  // with kPolyUvIndices: texture width - 1 the coordinates are scaled for

  bool HasUv() const { return (nFlags & kPolyUvIndices) != 0; }
};

struct CModelComponent {
  std::int32_t nLength = 0;  // of the block in the file
  std::int16_t nSlot = 0;    // the link id of the part that uses it
  std::int16_t nExtraCount = 0;  // entries of 12 bytes in the file that nothing reads
  std::uint16_t nUvBytes = 0;
  Vec3 vCentre = {0.0f, 0.0f, 0.0f};
  float fRadius = 0.0f;
  std::uint8_t nFlags = 0;
  std::vector<Vec3> aVertices;
  std::vector<Vec2> aUv;  // texture coordinates (u, v)
  std::vector<CPolygon> aPolygons;

  int VertexCount() const { return static_cast<int>(aVertices.size()); }
  int PolygonCount() const { return static_cast<int>(aPolygons.size()); }
};

struct CPartRecord {
  std::int16_t nLinkId = 0;  // also the slot of this part's component in every level-of-detail table
  Vec3 vOffset = {0.0f, 0.0f, 0.0f};       // translation relative to the parent
  Vec3 vOffsetScale = {1.0f, 1.0f, 1.0f};  // applied once to the offset when the model asks for it
  std::vector<std::int16_t> aChildLinks;   // link ids of the linked parts

  int ChildCount() const { return static_cast<int>(aChildLinks.size()); }
};

// The model's shadow: polygons over vertices that each ride on a part (named by its link id).
struct CShadow {
  std::vector<CPolygon> aPolygons;  // at most kMaxShadowPolygonVertices vertices each
  std::vector<Vec3> aVertices;      // in the space of the carrying part
  std::vector<std::int16_t> aLinks; // one per vertex
};

struct CModelRecord {
  std::int32_t nLength = 0;  // of the block in the file
  std::int16_t nId = 0;      // the database's id once loaded
  char szName[kModelNameSize] = {};
  float fRotX = 0.0f, fRotY = 0.0f, fRotZ = 0.0f;  // radians once loaded (degrees in the file)
  std::vector<CPartRecord> aParts;
  bool bHasShadow = false;
  CShadow Shadow;

  int PartCount() const { return static_cast<int>(aParts.size()); }
};

// One visible polygon of the component being drawn.
struct PolyDrawItem {
  std::int16_t nPolygon;
  std::uint8_t bBack;
  std::uint8_t nOutcode;
  float fDepth;
};

// One loaded model: its record, up to five levels of detail and its chain of material lists.
class CModelEntry {
 public:
  CModelEntry() = default;
  CModelEntry(const CModelEntry&) = delete;
  CModelEntry& operator=(const CModelEntry&) = delete;
  ~CModelEntry() { Free(); }

  void Free();  // components, tables and record (the material lists are the database's to free)

  // The component at slot in a level of detail's table; null beyond the tables or for an empty slot.
  CModelComponent* Component(int lod, int slot) const;
  // One step of the level-of-detail rule for an instance at lod; lastDistSq is the squared distance at
  // its last change and is updated when the level changes. At most one step per call.
  int StepLod(int lod, float distSq, float& lastDistSq) const;

  std::unique_ptr<CModelRecord> pRecord;
  // Per level of detail a table of part-count slots; empty beyond the level-of-detail count.
  std::vector<std::unique_ptr<CModelComponent>> aComponents[kMaxLods];
  CMaterialList* pMaterialLists = nullptr;  // the model's own list first
  float afSwitchOut[kMaxLods] = {};   // [i]: beyond this squared distance LOD i replaces i - 1
  float afSwitchBack[kMaxLods] = {};  // [i - 1]: below this squared distance LOD i - 1 replaces i
  std::int16_t nLodCount = 0;
  std::int16_t nRefCount = 0;
  int nMaterialsUsed = 0;  // largest material index of any polygon + 1: what a material list must hold
  CModelEntry* pNext = nullptr;
};
