// ModelFile.cpp: the model database's file readers: model files, their records and component sections,
// material files, and the shared name lookup.
#include "graphics/ModelFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/BufFile.h"
#include "core/DBFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "graphics/Display.h"

namespace {

// Little-endian fields of a block, at offsets the caller has checked with Has.
class BlockView {
 public:
  // Only borrows the block's bytes, so the block must outlive the view and must not be resized
  // meanwhile.
  explicit BlockView(const RecordBlock& block) : p_(block.data()), n_(block.size()) {}

  std::size_t Size() const { return n_; }
  // Subtracts rather than adds, so a huge size cannot wrap around. In a block of 100 bytes,
  // Has(90, 20) compares 20 with 10 and fails; an offset beyond the end is stopped by the first
  // test, before the subtraction could go below zero.
  bool Has(std::size_t at, std::size_t bytes) const { return at <= n_ && bytes <= n_ - at; }
  std::uint8_t U8(std::size_t at) const { return p_[at]; }
  std::int16_t I16(std::size_t at) const { return ReadLe16(p_ + at); }
  std::int32_t I32(std::size_t at) const { return ReadLe32(p_ + at); }
  float F32(std::size_t at) const { return ReadLeF32(p_ + at); }
  Vec3 V3(std::size_t at) const { return {F32(at), F32(at + 4), F32(at + 8)}; }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

// Returns false so that a parser can record a fault and leave in one statement. The text pointer
// is stored, not copied; the callers here pass string literals.
bool Fail(ModelFault& fault, const char* what, int value) {
  fault.pWhat = what;
  fault.nValue = value;
  return false;
}

// A polygon at offset: its vertex count, flags, material, normal and index lists, all of which must lie
// before end; each index is checked against its array.
bool ParsePolygon(const BlockView& view, std::size_t at, std::size_t end, int vertexCount, int uvCount,
                  CPolygon& poly, ModelFault& fault) {
  // The fixed part takes 16 bytes: count, flags, material and normal. Two limits apply because end
  // may lie well before the end of the block, as it does for a shadow polygon.
  if (!view.Has(at, 16) || at + 16 > end) return Fail(fault, "a polygon lies outside its block", static_cast<int>(at));
  const int n = view.I16(at);
  // The upper limit also keeps the loops below inside the polygon's fixed-size index arrays.
  if (n < 3 || n > kMaxPolygonVertices) return Fail(fault, "a polygon's vertex count is not 3 to 23", n);
  poly.nVertices = static_cast<std::int16_t>(n);
  poly.nFlags = view.U8(at + 2);
  poly.nMaterial = view.U8(at + 3);
  poly.vNormal = view.V3(at + 4);
  // Works out the full size before any list is read. Four vertices take 16 + 8 = 24 bytes;
  // texture-coordinate indices add 8 + 2 for the extent that follows them, making 34, and a second
  // list as well makes 42.
  std::size_t need = 16 + 2 * static_cast<std::size_t>(n);
  if (poly.nFlags & kPolySecondList) need += 2 * static_cast<std::size_t>(n);
  if (poly.nFlags & kPolyUvIndices) need += 2 * static_cast<std::size_t>(n) + 2;
  if (!view.Has(at, need) || at + need > end) return Fail(fault, "a polygon runs past its block", static_cast<int>(at));

  // p runs on from one list to the next, so the reading order must stay vertex indices, second
  // list, texture-coordinate indices, extent.
  std::size_t p = at + 16;
  for (int k = 0; k < n; ++k, p += 2) {
    poly.aIndex[k] = view.I16(p);
    if (poly.aIndex[k] < 0 || poly.aIndex[k] >= vertexCount)
      return Fail(fault, "a polygon's vertex index is out of range", poly.aIndex[k]);
  }
  if (poly.nFlags & kPolySecondList)
    for (int k = 0; k < n; ++k, p += 2) poly.aSecond[k] = view.I16(p);
  if (poly.nFlags & kPolyUvIndices) {
    for (int k = 0; k < n; ++k, p += 2) {
      poly.aUvIndex[k] = view.I16(p);
      if (poly.aUvIndex[k] < 0 || poly.aUvIndex[k] >= uvCount)
        return Fail(fault, "a polygon's texture-coordinate index is out of range", poly.aUvIndex[k]);
    }
    poly.nTexExtent = view.I16(p);
  }
  return true;
}

// Copies up to the first zero byte, the end of the field or size - 1 characters, whichever comes
// first, and always terminates the result. The field in the file therefore needs no terminator of
// its own; size must be at least 1.
void CopyName(char* out, int size, const std::uint8_t* field, int fieldSize) {
  int n = 0;
  while (n < fieldSize && n < size - 1 && field[n]) {
    out[n] = static_cast<char>(field[n]);
    ++n;
  }
  out[n] = '\0';
}

// ---- material files ----

constexpr int kMaxMaterialLine = 120;

// The first few whitespace-separated words of a line.
struct Words {
  // Words after the sixth are dropped. The statements that use this splitter look at the first two
  // at most.
  static constexpr int kMax = 6;
  std::string w[kMax];
  int n = 0;

  explicit Words(const char* line) {
    const char* p = line;
    while (n < kMax) {
      while (*p == ' ' || *p == '\t') ++p;
      if (!*p) break;
      const char* start = p;
      while (*p && *p != ' ' && *p != '\t') ++p;
      w[n++].assign(start, static_cast<std::size_t>(p - start));
    }
  }
};

// A leading integer of a word, as a scanner's %hd takes it (digits after an optional sign).
bool ScanInt(const std::string& word, long* value) {
  const char* s = word.c_str();
  char* end = nullptr;
  // Stops at the first character that is not a digit, so "12abc" gives 12. A word without leading
  // digits leaves end at s and fails, with *value untouched.
  long v = std::strtol(s, &end, 10);
  if (end == s) return false;
  *value = v;
  return true;
}

// A value that is not a finite number (nan, inf, or beyond the float range) reads as no number: the
// shade lookup turns the lighting it feeds into an integer.
bool ScanFloat(const std::string& word, float* value) {
  const char* s = word.c_str();
  char* end = nullptr;
  float v = std::strtof(s, &end);
  if (end == s || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool IsKeyword(const std::string& word, const char* keyword) { return SameTextIgnoringCase(word.c_str(), keyword); }

// Cuts a longer name to kNameFieldSize - 1 characters. Clearing the whole field first supplies the
// terminator.
void KeepName(NameField& field, const std::string& name) {
  std::size_t n = name.size() < kNameFieldSize - 1 ? name.size() : kNameFieldSize - 1;
  std::memset(field.szName, 0, sizeof field.szName);
  std::memcpy(field.szName, name.data(), n);
}

}  // namespace

// Returns the first match in any case, or -1. Null entries in the table are skipped, not taken as
// its end.
std::int16_t FindNameIndex(const char* name, const char* const* names, int count) {
  if (!name || !names) return -1;
  // Keeps every index that can be found within the 16-bit return type.
  if (count > INT16_MAX) count = INT16_MAX;
  for (int i = 0; i < count; ++i)
    if (names[i] && SameTextIgnoringCase(name, names[i])) return static_cast<std::int16_t>(i);
  return -1;
}

void ReportModelFault(const char* path, const ModelFault& fault) {
  ReportError(&GameApp, "Model file %s: %s (%d)!", path ? path : "", fault.pWhat ? fault.pWhat : "damaged",
              fault.nValue);
}

// On success the file is left open just after its header, where LoadModel reads on with the
// level-of-detail block. A wrong type or version closes it before returning false.
bool OpenModelFile(CBufFile& file, const char* name, CRefString* pathOut) {
  if (!name) name = "";
  // The exception below applies to six-letter names ending in "dro" in any case, such as "abcdro".
  // The length is tested first, so name + 3 always points inside the string.
  CRefString folder = GameApp.ModelsFolder;
  // With -m the arena models stay shaded under the texture-mapped path.
  if (bShadedDrome && bTextureMapping && std::strlen(name) == 6 && SameTextIgnoringCase(name + 3, "dro"))
    folder.Format("%sModels\\Mdlshd", static_cast<const char*>(GameApp.DataRoot));
  CRefString path;
  path.FormatPath(folder, name, "qmm");
  // Handed out before the file is opened, so the caller has the path for its own messages even
  // when opening fails.
  if (pathOut) *pathOut = path;

  if (!file.Open(path, 1)) {
    PrintMessage(&GameApp, "Model file %s could not be opened!", static_cast<const char*>(path));
    return false;
  }
  std::int32_t type = 0;
  char headerName[kDBNameSize] = {};
  DBVersion version = {};
  // A header that cannot be read and a directory file end in the same message.
  if (!ReadDBFileHeader(file, &type, headerName, &version) || type == kDBDirectoryType) {
    PrintMessage(&GameApp, "Wrong Type in file %s. Expected database file - found DB directory.",
                 static_cast<const char*>(path));
    file.Close();
    return false;
  }
  if (CompareDBVersion(kModelFileVersion, version) != 0) {
    PrintMessage(&GameApp, "Wrong Version in model file %s.", static_cast<const char*>(path));
    file.Close();
    return false;
  }
  return true;
}

// The leading length counts its own 4 bytes, so a length of 100 means 96 more to read. The length
// stays at the start of the block, and the offsets used by the parsers are counted from there.
bool ReadRecord(CBufFile& file, RecordBlock& block) {
  block.clear();
  std::uint8_t head[4];
  if (!ReadExact(file, head, 4)) return false;
  const std::int32_t length = ReadLe32(head);
  // A smaller value could not even cover the length field and would make the remaining size
  // negative.
  if (length < 4) return false;
  // Never more than the file still holds: the length is the file's word, not a promise.
  const long position = file.Seek(0, 2);
  const long size = file.GetFileLength();
  // Tested before the resize, so a damaged length cannot cause a huge allocation. At position 300
  // of a 400-byte file, a length of 104 just fits and 105 is refused.
  if (position < 0 || size < position || static_cast<long>(length) - 4 > size - position) return false;
  block.resize(static_cast<std::size_t>(length));
  std::memcpy(block.data(), head, 4);
  if (!ReadExact(file, block.data() + 4, length - 4)) {
    block.clear();
    return false;
  }
  return true;
}

// ReadRecord with an error report added for callers that do not report the failure themselves.
bool ReadModelComponent(CBufFile& file, RecordBlock& block) {
  if (ReadRecord(file, block)) return true;
  ReportError(&GameApp, "Error reading model component!");
  return false;
}

// Reads one section: an expected record count, an expected byte total, then that many records. The
// blocks come back unparsed; on any failure the list is emptied, so a caller never sees part of a
// section.
bool ReadComponentFile(CBufFile& file, std::vector<RecordBlock>& blocks, std::int64_t* total) {
  blocks.clear();
  if (total) *total = 0;
  std::uint8_t head[8];
  if (!ReadExact(file, head, 8)) {
    ReportError(&GameApp, "Read error loading component file record count!");
    return false;
  }
  const std::int32_t expectedCount = ReadLe32(head);
  const std::int32_t expectedBytes = ReadLe32(head + 4);
  // 64 bits wide, so adding up many records cannot overflow before the comparison with the 32-bit
  // total.
  std::int64_t sum = 0;
  int lastSlot = 0;
  for (std::int32_t i = 0; i < expectedCount; ++i) {
    RecordBlock block;
    if (!ReadRecord(file, block)) {
      ReportError(&GameApp, "Read error loading ModelComponents\n Last component read %d!", lastSlot);
      blocks.clear();
      return false;
    }
    // The slot sits at offset 4, where ParseModelComponent reads it too. It serves only to say in
    // the message above how far reading got.
    if (block.size() >= 6) lastSlot = ReadLe16(block.data() + 4);
    sum += static_cast<std::int64_t>(block.size());
    blocks.push_back(std::move(block));
  }
  const int found = static_cast<int>(blocks.size());
  // Both totals must agree. Records of 40 and 60 bytes, their length fields included, need an
  // expected count of 2 and 100 bytes. A negative count skips the loop and fails here, since 0
  // were found.
  if (sum != expectedBytes || found != expectedCount) {
    ReportError(&GameApp,
                "Component file totals error.\nRecord count expected: %d  found %d\nBytes expected: %d found %lld!",
                static_cast<int>(expectedCount), found, static_cast<int>(expectedBytes), static_cast<long long>(sum));
    blocks.clear();
    return false;
  }
  if (total) *total = sum;
  return true;
}

// Converts a raw record into vectors and checks each offset and count before using it. After a
// failure the record may be partly filled and should be discarded, as LoadModel does.
bool ParseModelRecord(const RecordBlock& block, CModelRecord& record, ModelFault& fault) {
  const BlockView view(block);
  constexpr std::size_t kTable = 98;
  // This one test covers all the fixed fields, which end with the shadow offset at bytes 96 and
  // 97; the table of part offsets begins at 98.
  if (!view.Has(0, kTable)) return Fail(fault, "the model record is too short", static_cast<int>(view.Size()));
  record = CModelRecord();
  record.nLength = view.I32(0);
  record.nId = view.I16(4);
  CopyName(record.szName, kModelNameSize, block.data() + 6, kModelNameSize);
  // The parts are stored as a table of 16-bit offsets, so each part costs 2 bytes here besides its
  // own record.
  const int parts = view.I16(38);
  if (parts < 0 || !view.Has(kTable, 2 * static_cast<std::size_t>(parts)))
    return Fail(fault, "the part count does not fit the model record", parts);
  record.fRotX = view.F32(84);
  record.fRotY = view.F32(88);
  record.fRotZ = view.F32(92);

  record.aParts.resize(static_cast<std::size_t>(parts));
  for (int n = 0; n < parts; ++n) {
    // Counted from the start of the record. A part has 32 fixed bytes followed by its child links,
    // 2 bytes each, so three children need 6 more bytes from p + 32. The faults below report the
    // part's number, not its offset.
    const int at = view.I16(kTable + 2 * static_cast<std::size_t>(n));
    if (at <= 0 || !view.Has(static_cast<std::size_t>(at), 32))
      return Fail(fault, "a part record lies outside the model record", n);
    const std::size_t p = static_cast<std::size_t>(at);
    CPartRecord& part = record.aParts[static_cast<std::size_t>(n)];
    part.nLinkId = view.I16(p);
    const int children = view.I16(p + 2);
    if (children < 0 || !view.Has(p + 32, 2 * static_cast<std::size_t>(children)))
      return Fail(fault, "a part's child list runs past the model record", n);
    part.vOffset = view.V3(p + 4);
    part.vOffsetScale = view.V3(p + 16);
    part.aChildLinks.resize(static_cast<std::size_t>(children));
    for (int c = 0; c < children; ++c) part.aChildLinks[static_cast<std::size_t>(c)] = view.I16(p + 32 + 2 * c);
  }

  const int shadow = view.I16(96);
  // Offset 0 means the model has no shadow, which is a valid record.
  if (shadow == 0) return true;
  if (shadow < 0 || !view.Has(static_cast<std::size_t>(shadow), 8))
    return Fail(fault, "the shadow block lies outside the model record", shadow);
  // The vertex and link offsets are relative to the shadow block, not to the record. With the
  // block at 500 and two polygons, the polygons fill bytes 508 to 555, and a vertex offset of 56
  // leads to 556.
  const std::size_t s = static_cast<std::size_t>(shadow);
  const int polys = view.I16(s);
  const int verts = view.I16(s + 2);
  const int vertsAt = view.I16(s + 4);
  const int linksAt = view.I16(s + 6);
  if (polys < 0 || !view.Has(s + 8, 24 * static_cast<std::size_t>(polys)))
    return Fail(fault, "the shadow polygons run past the model record", polys);
  if (verts < 0) return Fail(fault, "the shadow vertex count is negative", verts);
  // Without vertices the two offsets are not looked at. Any polygon would then fail in
  // ParsePolygon, since no vertex index can be in range.
  if (verts > 0) {
    if (vertsAt < 0 || !view.Has(s + static_cast<std::size_t>(vertsAt), 12 * static_cast<std::size_t>(verts)))
      return Fail(fault, "the shadow vertices lie outside the model record", vertsAt);
    if (linksAt < 0 || !view.Has(s + static_cast<std::size_t>(linksAt), 2 * static_cast<std::size_t>(verts)))
      return Fail(fault, "the shadow vertex links lie outside the model record", linksAt);
  }
  record.bHasShadow = true;
  CShadow& out = record.Shadow;
  out.aVertices.resize(static_cast<std::size_t>(verts));
  out.aLinks.resize(static_cast<std::size_t>(verts));
  // Vertices and links are parallel arrays: link i belongs to vertex i.
  for (int i = 0; i < verts; ++i) {
    out.aVertices[static_cast<std::size_t>(i)] = view.V3(s + static_cast<std::size_t>(vertsAt) + 12 * i);
    out.aLinks[static_cast<std::size_t>(i)] = view.I16(s + static_cast<std::size_t>(linksAt) + 2 * i);
  }
  out.aPolygons.resize(static_cast<std::size_t>(polys));
  for (int i = 0; i < polys; ++i) {
    // A header of 16 bytes leaves 8 for indices, so a shadow polygon has 3 or 4 vertices. Either
    // optional list would need at least 6 bytes more than the 22 of a triangle, so a polygon
    // flagged for one is refused.
    const std::size_t at = s + 8 + 24 * static_cast<std::size_t>(i);
    CPolygon& poly = out.aPolygons[static_cast<std::size_t>(i)];
    // Each shadow polygon has 24 bytes: its lists must fit in them.
    if (!ParsePolygon(view, at, at + 24, verts, 0, poly, fault)) return false;
  }
  return true;
}

// Unpacks one component block. The indices that ParsePolygon checks here are what lets later code
// such as ComputeNormals use the vertex array without tests. The slot is only copied;
// ReadComponents compares it with the part count.
bool ParseModelComponent(const RecordBlock& block, CModelComponent& component, ModelFault& fault) {
  const BlockView view(block);
  constexpr std::size_t kTable = 34;
  // Covers the fixed fields up to the vertex offset at bytes 32 and 33. The polygon offset table
  // starts right after them.
  if (!view.Has(0, kTable)) return Fail(fault, "a component block is too short", static_cast<int>(view.Size()));
  component = CModelComponent();
  component.nLength = view.I32(0);
  component.nSlot = view.I16(4);
  const int polys = view.I16(6);
  const int verts = view.I16(8);
  const int extra = view.I16(10);
  const int uvBytes = view.I16(12);
  component.vCentre = view.V3(14);
  component.fRadius = view.F32(26);
  component.nFlags = view.U8(30);
  const int vertsAt = view.I16(32);
  if (polys < 0 || !view.Has(kTable, 2 * static_cast<std::size_t>(polys)))
    return Fail(fault, "a component's polygon table does not fit its block", polys);
  if (verts < 0) return Fail(fault, "a component's vertex count is negative", verts);
  if (extra < 0) return Fail(fault, "a component's extra entry count is negative", extra);
  // A texture coordinate is two 4-byte floats, so 40 bytes hold 5 pairs, while 44 would end in
  // half a pair.
  if (uvBytes < 0 || uvBytes % 8 != 0)
    return Fail(fault, "a component's texture-coordinate size is not a multiple of 8", uvBytes);
  component.nExtraCount = static_cast<std::int16_t>(extra);
  component.nUvBytes = static_cast<std::uint16_t>(uvBytes);
  const int uvCount = uvBytes / 8;

  if (vertsAt == 0) {
    // No vertex array: nothing can follow it either.
    if (verts != 0) return Fail(fault, "a component has vertices but no vertex offset", verts);
    if (uvBytes != 0) return Fail(fault, "a component has texture coordinates but no vertex offset", uvBytes);
  } else {
    // Vertices, extra entries and texture coordinates lie back to back, so one test covers all
    // three. Ten vertices, two extra entries and 40 coordinate bytes need 120 + 24 + 40 = 184.
    const std::size_t need = 12 * static_cast<std::size_t>(verts) + 12 * static_cast<std::size_t>(extra) +
                             static_cast<std::size_t>(uvBytes);
    if (vertsAt < 0 || !view.Has(static_cast<std::size_t>(vertsAt), need))
      return Fail(fault, "a component's vertices run past its block", vertsAt);
    const std::size_t v = static_cast<std::size_t>(vertsAt);
    component.aVertices.resize(static_cast<std::size_t>(verts));
    for (int i = 0; i < verts; ++i) component.aVertices[static_cast<std::size_t>(i)] = view.V3(v + 12 * i);
    // The extra entries are stepped over, not stored; only their number is kept in nExtraCount.
    // Leaving them out of this sum would read them as texture coordinates.
    const std::size_t uv = v + 12 * static_cast<std::size_t>(verts) + 12 * static_cast<std::size_t>(extra);
    component.aUv.resize(static_cast<std::size_t>(uvCount));
    for (int i = 0; i < uvCount; ++i)
      component.aUv[static_cast<std::size_t>(i)] = {view.F32(uv + 8 * i), view.F32(uv + 8 * i + 4)};
  }

  component.aPolygons.resize(static_cast<std::size_t>(polys));
  for (int j = 0; j < polys; ++j) {
    // Offsets count from the start of the block, so 0 would point at the length field and cannot
    // be a polygon.
    const int at = view.I16(kTable + 2 * static_cast<std::size_t>(j));
    if (at <= 0) return Fail(fault, "a polygon offset lies outside its block", at);
    if (!ParsePolygon(view, static_cast<std::size_t>(at), view.Size(), verts, uvCount,
                      component.aPolygons[static_cast<std::size_t>(j)], fault))
      return false;
  }
  return true;
}

bool ParseMaterialFile(CBufFile& file, const char* name, std::vector<CMaterial>& materials,
                       std::vector<NameField>& names, std::vector<NameField>& textureNames, int* materialCount,
                       int* textureLineCount) {
  // Most errors only clear this flag and let parsing go on, so one run can report several bad
  // lines. The caller has to discard the results when false is returned.
  bool ok = true;
  CRefString line;

  // First pass: how many materials and texture lines.
  int newmtl = 0;
  int txLines = 0;
  while (file.ReadLine(line) > 0) {
    // Both passes skip overlong lines in the same way, so a newmtl on such a line is neither
    // counted nor filled in.
    if (line.GetLength() > kMaxMaterialLine) {
      PrintMessage(&GameApp, "Read error: Material file line > 120 characters!");
      ok = false;
      continue;
    }
    Words words(line);
    if (words.n == 0) continue;
    if (IsKeyword(words.w[0], "newmtl")) ++newmtl;
    else if (IsKeyword(words.w[0], "tx")) ++txLines;
  }
  // Sized once from the first pass; the second pass fills the entries by index and never adds any.
  materials.assign(static_cast<std::size_t>(newmtl), CMaterial());
  names.assign(static_cast<std::size_t>(newmtl), NameField());
  textureNames.clear();
  textureNames.reserve(static_cast<std::size_t>(txLines));

  // Second pass: the statements.
  file.Seek(0, 1);
  // Stays -1 until the first newmtl, which is how a statement without a material is recognised.
  int current = -1;
  while (file.ReadLine(line) > 0) {
    if (line.GetLength() > kMaxMaterialLine) {
      PrintMessage(&GameApp, "Read error: Material file line > 120 characters!");
      ok = false;
      continue;
    }
    const char* text = line;
    Words words(text);
    if (words.n == 0) continue;
    const std::string& key = words.w[0];

    if (IsKeyword(key, "newmtl")) {
      // The file may have grown since the first pass: never beyond the materials counted.
      if (current + 1 >= newmtl) {
        ok = false;
        continue;
      }
      // Advances before the name is checked, so a newmtl without a name still takes its place and
      // the statements after it do not alter the previous material.
      ++current;
      if (words.n < 2) {
        PrintMessage(&GameApp, "Material File Error reading material name: %s!", text);
        ok = false;
        continue;
      }
      if (words.w[1].size() > kNameFieldSize - 1) {
        PrintMessage(&GameApp, "material name %s > %d too long!", words.w[1].c_str(), kNameFieldSize);
        ok = false;
      }
      // An overlong name is an error, but its shortened form is kept so that later messages and bf
      // lines can refer to it.
      KeepName(names[static_cast<std::size_t>(current)], words.w[1]);
      continue;
    }

    const bool known = IsKeyword(key, "Cr") || IsKeyword(key, "Cp") || IsKeyword(key, "Ca") || IsKeyword(key, "Cd") ||
                       IsKeyword(key, "Ce") || IsKeyword(key, "tx") || IsKeyword(key, "bf");
    // Comes before the test for a current material, so unknown words are harmless even ahead of
    // the first newmtl.
    if (!known) continue;  // unknown keywords are ignored
    if (current < 0) {
      PrintMessage(&GameApp, "Material File Error no material for: %s!", text);
      ok = false;
      continue;
    }
    CMaterial& m = materials[static_cast<std::size_t>(current)];
    const char* mname = names[static_cast<std::size_t>(current)].szName;

    if (IsKeyword(key, "Cr")) {
      // Scanned as one statement: each number starts where the one before it ended, so "1.5" is 1 and
      // then no number, and the ramp is whatever word follows the third number.
      long rgb[3] = {0, 0, 0};
      std::string ramp;
      // Counts the keyword as the first field: 4 means three numbers were read, 5 that a ramp
      // followed. "Cr 10 20 30 r8" reaches 5, and "Cr 10 20" stops at 3 and is an error.
      int fields = 1;
      const char* p = text;
      while (*p == ' ' || *p == '\t') ++p;
      while (*p && *p != ' ' && *p != '\t') ++p;
      for (; fields < 4; ++fields) {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p) break;
        rgb[fields - 1] = value;
        p = end;
      }
      if (fields == 4) {
        while (*p == ' ' || *p == '\t') ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t') ++p;
        if (p != start) {
          ramp.assign(start, static_cast<std::size_t>(p - start));
          fields = 5;
        }
      }
      // Too few numbers or one outside 0 to 255 spoils the line. A missing ramp is accepted, but
      // one that is present must be r8 or r16.
      bool bad = fields < 4;
      for (int k = 0; k < 3 && !bad; ++k) bad = rgb[k] < 0 || rgb[k] > 255;
      if (bad) {
        PrintMessage(&GameApp, "Material File Error reading color for: %s %s!", mname, text);
        ok = false;
      } else if (fields == 5 && !IsKeyword(ramp, "r8") && !IsKeyword(ramp, "r16")) {
        PrintMessage(&GameApp, "Material File Error bad ramp code for: %s %s!", mname, text);
        ok = false;
      } else {
        m.nColour = 0;  // the colour used is the Cp line's
      }
    } else if (IsKeyword(key, "Cp")) {
      long index = 0;
      if (words.n < 2 || !ScanInt(words.w[1], &index)) {
        PrintMessage(&GameApp, "Material File Error reading color index for: %s %s!", mname, text);
        ok = false;
      } else {
        // For example, 65535 becomes -1.
        m.nColour = static_cast<std::int16_t>(index);  // a 16-bit value, sign-extended
      }
    } else if (IsKeyword(key, "Ca") || IsKeyword(key, "Cd") || IsKeyword(key, "Ce")) {
      float value = 0.0f;
      // The word count is tested first, so a keyword standing alone is reported as unreadable and
      // the material keeps the value it had.
      const bool read = words.n >= 2 && ScanFloat(words.w[1], &value);
      if (IsKeyword(key, "Ca")) {
        if (read) m.fAmbient = value;
        else PrintMessage(&GameApp, "Material File Error reading ambient coeff for: %s %s!", mname, text);
      } else if (IsKeyword(key, "Cd")) {
        if (read) m.fDiffuse = value;
        else PrintMessage(&GameApp, "Material File Error reading disfuse coeff for: %s %s!", mname, text);
      } else {
        // Only this one of the material file's errors has always been fatal.
        if (read) m.fEmittance = value;
        else ReportError(&GameApp, "Material File Error reading emittance coeff for: %s %s!", mname, text);
      }
      if (!read) ok = false;
    } else if (IsKeyword(key, "tx")) {
      if (words.n < 2) {
        PrintMessage(&GameApp, "Material File Error decoding texture name for: %s %s!", mname, text);
        ok = false;
        continue;
      }
      if (words.w[1].size() > kNameFieldSize - 1) {
        PrintMessage(&GameApp, "texture name %s > %d too long for: %s!", words.w[1].c_str(), kNameFieldSize, mname);
        ok = false;
      }
      NameField kept;
      KeepName(kept, words.w[1]);
      // Repeated names share an entry. Lines naming A, B and then a give the indices 1, 2 and 1,
      // so textureNames can be shorter than the number of tx lines.
      std::size_t index = 0;
      while (index < textureNames.size() && !SameTextIgnoringCase(textureNames[index].szName, kept.szName)) ++index;
      if (index == textureNames.size()) textureNames.push_back(kept);
      // Stored 1-based, as NewMaterialList expects: it takes 0 as no texture and subtracts 1 to
      // find the name.
      m.nTexture = static_cast<std::int32_t>(index + 1);
    } else {  // bf
      if (words.n < 2) {
        PrintMessage(&GameApp, "Material File Error decoding backface material name for: %s %s!", mname, text);
        ok = false;
        continue;
      }
      NameField wanted;
      KeepName(wanted, words.w[1]);
      int found = -1;
      // Only materials declared so far are searched, the current one included, so a back face must
      // be defined before the bf line that names it. With duplicate names the first one wins.
      for (int k = 0; k <= current && found < 0; ++k)
        if (SameTextIgnoringCase(names[static_cast<std::size_t>(k)].szName, wanted.szName)) found = k;
      if (found >= 0) {
        m.nBackFace = static_cast<std::int16_t>(found);
      } else {
        PrintMessage(&GameApp, "Material File Error backface material name - not found for: %s!", mname);
        ok = false;
      }
    }
  }

  if (newmtl > kMaxMaterials) {
    PrintMessage(&GameApp, "Material File Error: Material Count > 255:: %d!", newmtl);
    ok = false;
  }
  // The counts are handed out even when errors were found.
  if (materialCount) *materialCount = newmtl;
  if (textureLineCount) *textureLineCount = txLines;
  (void)name;
  return ok;
}

// A short read counts as a failure, so callers never parse a half-filled buffer.
bool ReadExact(CBufFile& file, void* buffer, int n) { return file.ReadFully(buffer, n) == n; }

// Reads the material block in file order: count, list name, material names, material records,
// texture count, texture names. Texture and back-face indices are passed on unchecked, so each
// caller must test them before use.
bool ReadMaterialBlock(CBufFile& file, const MaterialBlockTexts& texts, const char* model, MaterialBlock* out) {
  // The number selects the message for the step that failed, so the six texts must stay in reading
  // order.
  auto fail = [&](int which) {
    ReportError(&GameApp, texts.apText[which], model);
    return false;
  };
  // A single byte, so there are at most 255 materials and the size of the record array stays
  // small.
  std::uint8_t count = 0;
  if (!ReadExact(file, &count, 1)) return fail(0);
  std::uint8_t field[kNameFieldSize];
  if (!ReadExact(file, field, kNameFieldSize)) return fail(1);
  CopyName(out->ListName.szName, kNameFieldSize, field, kNameFieldSize);
  out->Names.assign(count, NameField{});
  for (NameField& n : out->Names) {
    if (!ReadExact(file, field, kNameFieldSize)) return fail(2);
    CopyName(n.szName, kNameFieldSize, field, kNameFieldSize);
  }
  std::vector<std::uint8_t> records(static_cast<std::size_t>(count) * kMaterialRecordSize);
  // All records are read at once; with no materials there is nothing to read, and the step is
  // passed over.
  if (!records.empty() && !ReadExact(file, records.data(), static_cast<int>(records.size()))) return fail(3);
  const BlockView view(records);
  out->Materials.assign(count, CMaterial{});
  for (int i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * kMaterialRecordSize;
    CMaterial& m = out->Materials[static_cast<std::size_t>(i)];
    m.nColour = view.I32(at);
    m.fAmbient = view.F32(at + 4);
    m.fDiffuse = view.F32(at + 8);
    m.fEmittance = view.F32(at + 12);
    m.nTexture = view.I32(at + 16);
    m.nBackFace = view.I16(at + 20);
    // Lighting turns these into a shade index: a record that is not all numbers cannot be read.
    if (!std::isfinite(m.fAmbient) || !std::isfinite(m.fDiffuse) || !std::isfinite(m.fEmittance)) return fail(3);
  }
  std::uint8_t tc[2];
  if (!ReadExact(file, tc, 2)) return fail(4);
  out->nTextureCount = ReadLe16(tc);
  // A negative count yields no names but stays in nTextureCount, where ReadMaterials refuses it.
  out->TextureNames.assign(out->nTextureCount > 0 ? static_cast<std::size_t>(out->nTextureCount) : 0, NameField{});
  for (NameField& n : out->TextureNames) {
    if (!ReadExact(file, field, kNameFieldSize)) return fail(5);
    CopyName(n.szName, kNameFieldSize, field, kNameFieldSize);
  }
  return true;
}

// Appends a readable listing to text without clearing it. The whole block is read first, so a
// failure leaves text as it was.
bool PrintMaterialList(CBufFile& file, CRefString& text) {
  static const MaterialBlockTexts kTexts{{"Error reading Material List count for printing!",
                                          "Error reading Material file name for printing!",
                                          "Error reading Material names for printing!",
                                          "Error reading Materials for printing!", "Error reading texturecount for printing!",
                                          "Error reading texture names for printing!"}};
  MaterialBlock block;
  if (!ReadMaterialBlock(file, kTexts, "", &block)) return false;
  const int count = static_cast<int>(block.Materials.size());
  const int textures = block.nTextureCount;
  const char* fileName = block.ListName.szName;
  const std::vector<NameField>& names = block.Names;
  const std::vector<NameField>& textureNames = block.TextureNames;

  auto add = [&text](const CRefString& piece) { text.Append(piece.GetLength(), piece); };
  CRefString piece;
  piece.Format("\n\n>>>  %s MATERIALS  <<< \n\n", fileName);
  add(piece);
  for (int i = 0; i < count; ++i) {
    const CMaterial& m = block.Materials[static_cast<std::size_t>(i)];
    piece.Format("\tnewMtl %s\n", names[static_cast<std::size_t>(i)].szName);
    add(piece);
    piece.Format("\t %d\n", static_cast<int>(m.nColour));
    add(piece);
    // ReadMaterialBlock does not check this index, so an unusable one simply leaves out the tx
    // line.
    if (m.nTexture > 0 && m.nTexture <= textures) {
      piece.Format("\ttx %s\n", textureNames[static_cast<std::size_t>(m.nTexture - 1)].szName);
      add(piece);
    }
    for (float value : {m.fAmbient, m.fDiffuse, m.fEmittance}) {
      piece.Format("\t %f\n", static_cast<double>(value));
      add(piece);
    }
    if (m.nBackFace >= 0 && m.nBackFace < count)
      piece.Format("\t bf %s\n", names[static_cast<std::size_t>(m.nBackFace)].szName);
    else
      piece.Format("\t bf NONE\n");
    add(piece);
  }
  return true;
}

// Returns the keyword's 1-based position in the table, or 0 for an unknown or empty word. For "
// jp 1 2" it returns 3 and sets next to " 1 2"; without a match next stays at the start of the
// line.
int MatchComponentKeyword(const char* line, const char** next) {
  static const char* const kKeywords[] = {"id", "to", "jp", "ms", "mw", "tv", "usemtl", "rm", "matXref"};
  if (next) *next = line;
  if (!line) return 0;
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  while (*p && *p != ' ' && *p != '\t') ++p;
  const std::string word(start, static_cast<std::size_t>(p - start));
  // The 9 must equal the table's length. Reordering the table would change the numbers returned to
  // callers.
  const int index = FindNameIndex(word.c_str(), kKeywords, 9);
  if (index < 0) return 0;
  if (next) *next = p;
  return index + 1;
}
