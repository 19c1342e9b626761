// ModelWriter.h: an in-memory model (levels of detail, parts, components, polygons, materials, texture
// names, shadow block) and its byte-exact serialisation to the .qmm model file and the .mat material list.
// The writer writes what it is given: counts and offsets come from the containers, everything else as it
// stands, so tests can build broken files too (Validate says what the game would refuse).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"

namespace assetlib {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Uv {
  float u = 0, v = 0;
};

// One polygon of a component, or of the shadow block.
struct ModelPolygon {
  std::vector<std::int16_t> indices;    // vertex indices, in drawing order
  std::uint8_t material = 0;            // index into the material list in use
  Vec3 normal;                          // stored as given (the game recomputes it); FillNormals sets it
  std::vector<std::int16_t> second;     // written (flag 0x10) when not empty; must then hold n entries
  std::vector<std::int16_t> uvIndices;  // written (flag 0x20) when not empty; must then hold n entries
  std::int16_t textureExtent = 0;       // written with uvIndices
  std::uint8_t extraFlags = 0;          // other flag bits, or-ed in as given

  std::uint8_t Flags() const;
};

enum : std::uint8_t { kPolySecondList = 0x10, kPolyUvIndices = 0x20 };
enum : std::uint8_t { kComponentSort = 0x20 };

// One component block of one level of detail.
struct ModelComponent {
  std::int16_t slot = 0;         // the link id of the part that uses it
  std::vector<Vec3> vertices;
  std::vector<Vec3> extra;       // the second array of 12-byte entries, unused by the game
  std::vector<Uv> uvs;
  std::vector<ModelPolygon> polygons;
  Vec3 centre;
  float radius = 0;
  std::uint8_t flags = 0;        // kComponentSort
  std::uint8_t unused = 0;
};

// One part record: its link id is also its component slot.
struct ModelPart {
  std::int16_t linkId = 0;
  Vec3 offset;                          // translation relative to the parent
  Vec3 offsetScale{1, 1, 1};
  std::vector<std::int16_t> children;   // link ids of the children
};

// The shadow block: polygons of at most four vertices (written as 24-byte records, indices padded with 0).
struct ModelShadow {
  std::vector<Vec3> vertices;           // each in the space of the part that carries it
  std::vector<std::int16_t> links;      // the carrying part's link id, one per vertex
  std::vector<ModelPolygon> polygons;
};

struct ModelMaterial {
  std::string name;              // at most 15 characters
  std::int32_t colour = 0;       // palette index of a ramp base (low byte)
  float ambient = 0, diffuse = 0, emittance = 0;
  std::int32_t texture = 0;      // 1-based index into the texture names, 0 = none
  std::int16_t backFace = -1;    // -1 = back faces culled
  // Only for the .mat text: the colour as RGB and its ramp length (8, 16, or 0 for no ramp word).
  Rgb rgb{0, 0, 0};
  int ramp = 16;
};

struct ModelMaterials {
  std::string fileName;          // the material file the list came from (at most 15 characters)
  std::vector<ModelMaterial> materials;
  std::vector<std::string> textureNames;
};

struct ModelLod {
  std::vector<ModelComponent> components;
};

struct QmmModel {
  // Database header.
  std::int32_t fileType = 2;     // ModelFileType
  std::string headerName;        // empty: the record name
  DBVersionNumbers version{1, 7, 0, 0};
  // Levels of detail: distances[i] is where LOD i begins (entry 0 unused).
  std::array<float, 5> lodDistances{0, 0, 0, 0, 0};
  std::vector<ModelLod> lods;    // LOD 0 (finest) first; the file's LOD count is lods.size()
  // Model record.
  std::int16_t id = 0;
  std::string name;              // at most 31 characters
  Vec3 rotation;                 // degrees about x, y, z
  std::vector<ModelPart> parts;
  bool hasShadow = false;
  ModelShadow shadow;
  ModelMaterials materials;
};

// Where the pieces of a written .qmm file lie (file offsets), for tests that patch bytes.
struct QmmLayout {
  std::size_t lodHeader = 48;
  std::size_t record = 70;
  std::size_t recordLength = 0;
  std::vector<std::size_t> partRecords;  // file offsets of the part records
  std::size_t shadow = 0;                // 0 = none
  std::size_t materialBlock = 0;
  std::vector<std::size_t> sections;     // per LOD: the 8-byte section header
  std::vector<std::vector<std::size_t>> blocks;  // per LOD, per component: the block start
};

// ---- pieces, each as it stands in the file ----
Bytes PolygonBytes(const ModelPolygon& polygon);
Bytes ShadowPolygonBytes(const ModelPolygon& polygon);  // 24 bytes: at most four indices
Bytes ModelRecordBytes(const QmmModel& model, QmmLayout* layout = nullptr);  // layout offsets from the record start
Bytes MaterialBlockBytes(const ModelMaterials& materials);
Bytes ComponentBlockBytes(const ModelComponent& component);
Bytes ComponentSectionBytes(const std::vector<ModelComponent>& components);

// The whole model file.
Bytes QmmFile(const QmmModel& model, QmmLayout* layout = nullptr);
// The material list as text: newmtl, Cr, Cp, Ca, Cd, Ce, tx and bf lines, CR LF line ends.
std::string MatFile(const ModelMaterials& materials);

// ---- helpers for makers of models ----
// Normal of every polygon: normalise((B - A) x (C - A)) of its first three vertices, as the game does.
void FillNormals(ModelComponent& component);
// Centre = middle of the vertices' box, radius = largest distance from it.
void FillBounds(ModelComponent& component);
// The first thing the game would refuse, or empty: LOD count 1..5, every slot below the part count,
// indices in range, polygons of 3..23 vertices, offsets inside int16, names inside their fields.
std::string Validate(const QmmModel& model);

}  // namespace assetlib
