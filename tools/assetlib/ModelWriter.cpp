// ModelWriter.cpp: the .qmm and .mat writers.
#include "assetlib/ModelWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace assetlib {

namespace {

void PutFloat(Bytes& out, float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(out, bits);
}

void PutVec(Bytes& out, const Vec3& v) {
  PutFloat(out, v.x);
  PutFloat(out, v.y);
  PutFloat(out, v.z);
}

// A NUL-padded field of size bytes; longer text is cut so that a NUL always ends it.
void PutName(Bytes& out, const std::string& text, std::size_t size) {
  // A field of 16 keeps at most 15 characters and one of 32 at most 31, the same limits that
  // Validate sets on names.
  for (std::size_t i = 0; i < size; ++i)
    PutU8(out, i + 1 < size && i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// Overwrites two bytes already in the buffer, low byte first. The writers put zeros where an
// offset belongs and fill them in here once the position is known.
void SetI16(Bytes& out, std::size_t at, std::int16_t v) {
  out[at] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}

void SetI32(Bytes& out, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Keeps the low 16 bits, so 40000 would become -25536. Validate holds records and component blocks
// to 32767 bytes, within which their offsets pass unchanged.
std::int16_t Narrow16(std::size_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Six significant digits for the material text: 0.25f gives "0.25" and 1.0f gives "1".
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
  return text;
}

}  // namespace

// The bits for the two optional lists follow from the lists themselves, so the flags match what
// PolygonBytes writes after the indices.
std::uint8_t ModelPolygon::Flags() const {
  std::uint8_t flags = extraFlags;
  if (!second.empty()) flags |= kPolySecondList;
  if (!uvIndices.empty()) flags |= kPolyUvIndices;
  return flags;
}

// A head of 16 bytes, then the index lists: a plain triangle takes 22 bytes, and one with uv
// indices 30. The optional lists carry no count of their own, so their lengths must equal that of
// the vertex indices, as Validate demands.
Bytes PolygonBytes(const ModelPolygon& polygon) {
  Bytes out;
  PutI16(out, Narrow16(polygon.indices.size()));
  PutU8(out, polygon.Flags());
  PutU8(out, polygon.material);
  PutVec(out, polygon.normal);
  for (std::int16_t i : polygon.indices) PutI16(out, i);
  for (std::int16_t i : polygon.second) PutI16(out, i);
  if (!polygon.uvIndices.empty()) {
    for (std::int16_t i : polygon.uvIndices) PutI16(out, i);
    PutI16(out, polygon.textureExtent);
  }
  return out;
}

// Always 24 bytes, since four index slots are written and a triangle's last one is 0; the shadow's
// offsets in ModelRecordBytes rely on this. The flags are extraFlags alone because neither
// optional list is written here.
Bytes ShadowPolygonBytes(const ModelPolygon& polygon) {
  Bytes out;
  PutI16(out, Narrow16(polygon.indices.size()));
  PutU8(out, polygon.extraFlags);
  PutU8(out, polygon.material);
  PutVec(out, polygon.normal);
  for (std::size_t i = 0; i < 4; ++i) PutI16(out, i < polygon.indices.size() ? polygon.indices[i] : 0);
  return out;
}

// Offsets inside the record count from its own first byte, and so do the positions put in the
// layout; QmmFile moves the latter to file positions.
Bytes ModelRecordBytes(const QmmModel& model, QmmLayout* layout) {
  Bytes out;
  PutI32(out, 0);  // length, set at the end
  PutI16(out, model.id);
  PutName(out, model.name, 32);
  PutI16(out, Narrow16(model.parts.size()));
  for (int i = 0; i < 44; ++i) PutU8(out, 0);
  PutVec(out, model.rotation);
  // The field keeps its 0 when the model has no shadow; a real shadow cannot start at 0, where the
  // length stands.
  const std::size_t shadowField = out.size();
  PutI16(out, 0);
  const std::size_t table = out.size();
  for (std::size_t i = 0; i < model.parts.size(); ++i) PutI16(out, 0);
  if (layout) layout->partRecords.clear();
  for (std::size_t i = 0; i < model.parts.size(); ++i) {
    const ModelPart& part = model.parts[i];
    // The table starts at byte 98. With two parts it ends at 102, where the first part record
    // begins; that record takes 32 bytes plus 2 for each child, so with one child the second
    // begins at 136.
    SetI16(out, table + 2 * i, Narrow16(out.size()));
    if (layout) layout->partRecords.push_back(out.size());
    PutI16(out, part.linkId);
    PutI16(out, Narrow16(part.children.size()));
    PutVec(out, part.offset);
    PutVec(out, part.offsetScale);
    PutU32(out, 0);
    for (std::int16_t child : part.children) PutI16(out, child);
  }
  if (layout) layout->shadow = 0;
  if (model.hasShadow) {
    const ModelShadow& shadow = model.shadow;
    const std::size_t start = out.size();
    SetI16(out, shadowField, Narrow16(start));
    if (layout) layout->shadow = start;
    // These two offsets count from the start of the shadow, not of the record: 8 bytes of head, 24
    // for each polygon and 12 for each vertex. Two polygons and four vertices give 56 and 104.
    const std::size_t vertexOffset = 8 + 24 * shadow.polygons.size();
    const std::size_t linkOffset = vertexOffset + 12 * shadow.vertices.size();
    PutI16(out, Narrow16(shadow.polygons.size()));
    PutI16(out, Narrow16(shadow.vertices.size()));
    PutI16(out, Narrow16(vertexOffset));
    PutI16(out, Narrow16(linkOffset));
    for (const ModelPolygon& polygon : shadow.polygons) {
      Bytes bytes = ShadowPolygonBytes(polygon);
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    for (const Vec3& v : shadow.vertices) PutVec(out, v);
    // The links have no count in the file; there must be one for each vertex.
    for (std::int16_t link : shadow.links) PutI16(out, link);
  }
  // The length includes its own four bytes.
  SetI32(out, 0, static_cast<std::int32_t>(out.size()));
  if (layout) layout->recordLength = out.size();
  return out;
}

// The material count is a single byte, hence the limit of 255 in Validate. All the names come
// before the first material's values, so the two loops cannot be merged without changing the
// format. With n materials and t textures the block takes 19 + 38n + 16t bytes.
Bytes MaterialBlockBytes(const ModelMaterials& materials) {
  Bytes out;
  PutU8(out, static_cast<std::uint8_t>(materials.materials.size()));
  PutName(out, materials.fileName, 16);
  for (const ModelMaterial& m : materials.materials) PutName(out, m.name, 16);
  for (const ModelMaterial& m : materials.materials) {
    PutI32(out, m.colour);
    PutFloat(out, m.ambient);
    PutFloat(out, m.diffuse);
    PutFloat(out, m.emittance);
    PutI32(out, m.texture);
    PutI16(out, m.backFace);
  }
  PutI16(out, Narrow16(materials.textureNames.size()));
  for (const std::string& t : materials.textureNames) PutName(out, t, 16);
  return out;
}

// Offsets count from the start of the block. The polygon table begins at byte 34, so a block with
// one plain triangle and three vertices has its vertices at 36, its polygon at 72 and a length of
// 94.
Bytes ComponentBlockBytes(const ModelComponent& c) {
  Bytes out;
  PutI32(out, 0);  // length, set at the end
  PutI16(out, c.slot);
  PutI16(out, Narrow16(c.polygons.size()));
  PutI16(out, Narrow16(c.vertices.size()));
  PutI16(out, Narrow16(c.extra.size()));
  // This field holds the size of the uv data in bytes, unlike the counts before it: four pairs
  // give 32.
  PutI16(out, Narrow16(8 * c.uvs.size()));
  PutVec(out, c.centre);
  PutFloat(out, c.radius);
  PutU8(out, c.flags);
  PutU8(out, c.unused);
  const std::size_t vertexField = out.size();
  PutI16(out, 0);
  const std::size_t table = out.size();
  for (std::size_t i = 0; i < c.polygons.size(); ++i) PutI16(out, 0);
  // The offset stays 0 without vertices. The extra vectors and the uvs get no offset of their own:
  // their places follow from the counts, so the order of the three loops is part of the format.
  if (!c.vertices.empty()) SetI16(out, vertexField, Narrow16(out.size()));
  for (const Vec3& v : c.vertices) PutVec(out, v);
  for (const Vec3& v : c.extra) PutVec(out, v);
  for (const Uv& uv : c.uvs) {
    PutFloat(out, uv.u);
    PutFloat(out, uv.v);
  }
  for (std::size_t i = 0; i < c.polygons.size(); ++i) {
    // Polygons differ in length, so each start is recorded just before its bytes are added.
    SetI16(out, table + 2 * i, Narrow16(out.size()));
    Bytes bytes = PolygonBytes(c.polygons[i]);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  SetI32(out, 0, static_cast<std::int32_t>(out.size()));
  return out;
}

// The second number is the size of the blocks alone, without the eight bytes of the section's
// head.
Bytes ComponentSectionBytes(const std::vector<ModelComponent>& components) {
  Bytes blocks;
  for (const ModelComponent& c : components) {
    Bytes bytes = ComponentBlockBytes(c);
    blocks.insert(blocks.end(), bytes.begin(), bytes.end());
  }
  Bytes out;
  PutI32(out, static_cast<std::int32_t>(components.size()));
  PutI32(out, static_cast<std::int32_t>(blocks.size()));
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

// The order is file header, LOD count and distances, model record, materials, then one component
// section for each LOD. The layout is optional and changes nothing in the bytes; it is cleared
// before ModelRecordBytes fills its share.
Bytes QmmFile(const QmmModel& model, QmmLayout* layout) {
  Bytes out = DBFileHeaderBytes(model.fileType, model.headerName.empty() ? model.name : model.headerName,
                                model.version);
  if (layout) *layout = QmmLayout{};
  if (layout) layout->lodHeader = out.size();
  PutI16(out, Narrow16(model.lods.size()));
  for (float d : model.lodDistances) PutFloat(out, d);
  const std::size_t record = out.size();
  Bytes bytes = ModelRecordBytes(model, layout);
  if (layout) {
    layout->record = record;
    // From record-relative to file positions. A shadow position of 0 means that there is none, so
    // it must not be shifted.
    for (std::size_t& at : layout->partRecords) at += record;
    if (layout->shadow) layout->shadow += record;
  }
  out.insert(out.end(), bytes.begin(), bytes.end());
  if (layout) layout->materialBlock = out.size();
  bytes = MaterialBlockBytes(model.materials);
  out.insert(out.end(), bytes.begin(), bytes.end());
  for (const ModelLod& lod : model.lods) {
    if (layout) {
      layout->sections.push_back(out.size());
      std::vector<std::size_t> starts;
      // The first block follows the section's eight-byte head, and each later one starts where the
      // block before it ends. The blocks are built here only to be measured, and again for the
      // output.
      std::size_t at = out.size() + 8;
      for (const ModelComponent& c : lod.components) {
        starts.push_back(at);
        at += ComponentBlockBytes(c).size();
      }
      layout->blocks.push_back(std::move(starts));
    }
    bytes = ComponentSectionBytes(lod.components);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// The text form of the materials, with one group of lines for each. The texture and back face
// appear by name, and their lines are left out when the index points at nothing.
std::string MatFile(const ModelMaterials& materials) {
  std::string out;
  for (const ModelMaterial& m : materials.materials) {
    out += "newmtl " + m.name + "\r\n";
    out += "Cr " + std::to_string(m.rgb.red) + " " + std::to_string(m.rgb.green) + " " + std::to_string(m.rgb.blue);
    // Any other ramp value adds nothing to the line.
    if (m.ramp == 8) out += " r8";
    if (m.ramp == 16) out += " r16";
    out += "\r\n";
    // The low 16 bits of the colour are printed as a signed number, so 65535 comes out as -1.
    out += "Cp " + std::to_string(static_cast<std::int16_t>(m.colour)) + "\r\n";
    out += "Ca " + Number(m.ambient) + "\r\n";
    out += "Cd " + Number(m.diffuse) + "\r\n";
    out += "Ce " + Number(m.emittance) + "\r\n";
    // Texture numbers start at 1, with 0 for none: texture 2 takes the second name, at index 1.
    // Back faces below count from 0, with -1 for none.
    if (m.texture > 0 && static_cast<std::size_t>(m.texture) <= materials.textureNames.size())
      out += "tx " + materials.textureNames[static_cast<std::size_t>(m.texture) - 1] + "\r\n";
    if (m.backFace >= 0 && static_cast<std::size_t>(m.backFace) < materials.materials.size())
      out += "bf " + materials.materials[static_cast<std::size_t>(m.backFace)].name + "\r\n";
  }
  return out;
}

// The normal is the cross product of the edges from the first vertex to the second and third, so
// the vertex order decides its side: (0,0,0), (1,0,0), (0,1,0) give (0,0,1). Later vertices have
// no say, and a normal set earlier is overwritten.
void FillNormals(ModelComponent& component) {
  for (ModelPolygon& p : component.polygons) {
    p.normal = {};
    if (p.indices.size() < 3) continue;
    bool inRange = true;
    for (int k = 0; k < 3; ++k)
      if (p.indices[k] < 0 || static_cast<std::size_t>(p.indices[k]) >= component.vertices.size()) inRange = false;
    // A polygon with a bad index keeps a zero normal here; Validate is what reports it.
    if (!inRange) continue;
    const Vec3& a = component.vertices[static_cast<std::size_t>(p.indices[0])];
    const Vec3 u = Sub(component.vertices[static_cast<std::size_t>(p.indices[1])], a);
    const Vec3 v = Sub(component.vertices[static_cast<std::size_t>(p.indices[2])], a);
    Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Three vertices on one line give a length of 0; the test avoids the division and leaves the
    // normal zero.
    if (length > 0) n = {n.x / length, n.y / length, n.z / length};
    p.normal = n;
  }
}

// The centre is the middle of the bounding box and the radius the distance to the farthest vertex,
// so the sphere holds all vertices but need not be the smallest. For (0,0,0), (2,0,0) and (0,2,0)
// that is (1,1,0) and about 1.414. The extra vectors are not counted.
void FillBounds(ModelComponent& component) {
  if (component.vertices.empty()) {
    component.centre = {};
    component.radius = 0;
    return;
  }
  Vec3 lo = component.vertices.front(), hi = lo;
  for (const Vec3& v : component.vertices) {
    lo = {std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z)};
    hi = {std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z)};
  }
  component.centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  float r2 = 0;
  for (const Vec3& v : component.vertices) {
    const Vec3 d = Sub(v, component.centre);
    // Squared distances are compared so that a single root at the end is enough.
    r2 = std::fmax(r2, d.x * d.x + d.y * d.y + d.z * d.z);
  }
  component.radius = std::sqrt(r2);
}

// Returns the first problem found, or an empty string when every check passes. The model is not
// changed, and normals and bounds are not checked.
std::string Validate(const QmmModel& model) {
  if (model.lods.empty() || model.lods.size() > 5) return "LOD count " + std::to_string(model.lods.size());
  if (model.name.size() > 31) return "model name too long: " + model.name;
  if (model.materials.fileName.size() > 15) return "material file name too long: " + model.materials.fileName;
  const std::size_t nMaterials = model.materials.materials.size();
  if (nMaterials > 255) return "more than 255 materials";
  for (std::size_t i = 0; i < nMaterials; ++i) {
    const ModelMaterial& m = model.materials.materials[i];
    if (m.name.empty() || m.name.size() > 15) return "bad material name: " + m.name;
    // An index equal to the number of names is valid because textures count from 1.
    if (m.texture < 0 || static_cast<std::size_t>(m.texture) > model.materials.textureNames.size())
      return "material " + m.name + ": texture index out of range";
    // For the third material, i = 2, the allowed values are -1 to 2.
    if (m.backFace < -1 || m.backFace > static_cast<std::int16_t>(i))
      return "material " + m.name + ": back face must be an earlier material or itself";
  }
  for (const std::string& t : model.materials.textureNames)
    if (t.empty() || t.size() > 15) return "bad texture name: " + t;
  const std::size_t nParts = model.parts.size();
  for (const ModelPart& part : model.parts) {
    if (part.linkId < 0 || static_cast<std::size_t>(part.linkId) >= nParts)
      return "part link id " + std::to_string(part.linkId) + " not below the part count";
    for (std::int16_t child : part.children)
      if (child < 0 || static_cast<std::size_t>(child) >= nParts) return "child link id out of range";
  }
  // The record is built just to measure it, since its part and shadow offsets are stored as int16.
  if (ModelRecordBytes(model).size() > 32767) return "model record beyond int16 offsets";
  if (model.hasShadow) {
    const ModelShadow& s = model.shadow;
    if (s.links.size() != s.vertices.size()) return "shadow: one link per vertex";
    for (std::int16_t link : s.links)
      if (link < 0 || static_cast<std::size_t>(link) >= nParts) return "shadow link out of range";
    for (const ModelPolygon& p : s.polygons) {
      // ShadowPolygonBytes has room for four indices.
      if (p.indices.size() < 3 || p.indices.size() > 4) return "shadow polygon of 3..4 vertices";
      for (std::int16_t i : p.indices)
        if (i < 0 || static_cast<std::size_t>(i) >= s.vertices.size()) return "shadow index out of range";
      if (p.material >= nMaterials) return "shadow material out of range";
    }
  }
  for (std::size_t l = 0; l < model.lods.size(); ++l) {
    // The marks start afresh for each LOD: a slot may return in another LOD but not twice in one.
    // A part without a component is accepted.
    std::vector<bool> seen(nParts, false);
    for (const ModelComponent& c : model.lods[l].components) {
      const std::string where = "LOD " + std::to_string(l) + " slot " + std::to_string(c.slot) + ": ";
      // This must come before the slot is used as an index into seen.
      if (c.slot < 0 || static_cast<std::size_t>(c.slot) >= nParts) return where + "slot not below the part count";
      if (seen[static_cast<std::size_t>(c.slot)]) return where + "slot used twice";
      seen[static_cast<std::size_t>(c.slot)] = true;
      // The vertex and polygon offsets are int16, so the whole block is held to that range.
      if (ComponentBlockBytes(c).size() > 32767) return where + "block beyond int16 offsets";
      for (const ModelPolygon& p : c.polygons) {
        if (p.indices.size() < 3 || p.indices.size() > 23) return where + "polygon of 3..23 vertices";
        for (std::int16_t i : p.indices)
          if (i < 0 || static_cast<std::size_t>(i) >= c.vertices.size()) return where + "vertex index out of range";
        if (p.material >= nMaterials) return where + "material index out of range";
        if (!p.second.empty() && p.second.size() != p.indices.size()) return where + "second list length";
        if (!p.uvIndices.empty()) {
          // PolygonBytes writes no length for this list, so a different one would shift all that
          // follows it.
          if (p.uvIndices.size() != p.indices.size()) return where + "uv list length";
          for (std::int16_t i : p.uvIndices)
            if (i < 0 || static_cast<std::size_t>(i) >= c.uvs.size()) return where + "uv index out of range";
        }
      }
    }
  }
  return {};
}

}  // namespace assetlib
