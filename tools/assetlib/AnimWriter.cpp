// AnimWriter.cpp: the .qma writer and reader.
#include "assetlib/AnimWriter.h"

#include <cstring>

namespace assetlib {

namespace {

// Copying the bits through memcpy keeps the float's exact pattern: 1.0f goes out as 0x3F800000,
// and Cursor::F32 turns the same bits back.
void PutFloat32(Bytes& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(out, bits);
}

void PutVec(Bytes& out, const Vec3& v) {
  PutFloat32(out, v.x);
  PutFloat32(out, v.y);
  PutFloat32(out, v.z);
}

// A forward reader that refers to the byte array without copying it, so the array must outlive it.
// The reads themselves test no bounds; ReadQma asks Has for a whole group of bytes before reading
// them.
class Cursor {
 public:
  explicit Cursor(const Bytes& bytes) : bytes_(bytes) {}
  bool Has(std::size_t n) const { return at_ + n <= bytes_.size(); }
  std::size_t At() const { return at_; }
  void Skip(std::size_t n) { at_ += n; }
  // Low byte first: 04 00 00 00 gives 4.
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes_[at_ + i]} << (8 * i);
    at_ += 4;
    return v;
  }
  // The bytes are joined unsigned and then cast, so FF FF becomes -1.
  std::int16_t I16() {
    const auto v = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return static_cast<std::int16_t>(v);
  }
  float F32() {
    const std::uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  Vec3 Vec() {
    Vec3 v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
  }
  char Char() { return static_cast<char>(bytes_[at_++]); }

 private:
  const Bytes& bytes_;
  std::size_t at_ = 0;
};

// How many translations and Euler triples a format holds for K keys.
void Layout(std::int32_t format, int keys, int* translations, int* eulers) {
  *translations = 0;
  *eulers = 0;
  // Format 5 holds a single translation and no rotation. An unknown format leaves both counts at
  // 0.
  switch (format) {
    case 1:
    case 6:
      *translations = keys;
      break;
    case 2:
    case 4:
      *translations = 1;
      *eulers = keys;
      break;
    case 3:
      *translations = keys;
      *eulers = keys;
      break;
    case 5:
      *translations = 1;
      break;
    default:
      break;
  }
}

}  // namespace

// Each vector takes three floats, 12 bytes: with 10 keys, format 3 needs 12 * 20 = 240 and format
// 2 needs 12 * 11 = 132.
std::int32_t QmaNeededDataSize(std::int32_t format, int keys) {
  int translations, eulers;
  Layout(format, keys, &translations, &eulers);
  return 12 * (translations + eulers);
}

Bytes QmaFile(const QmaAnimation& a) {
  Bytes out = DBFileHeaderBytes(a.fileType, a.name, a.version);
  PutI16(out, static_cast<std::int16_t>(a.tracks.size()));
  PutI16(out, a.keys);
  PutI16(out, a.headerWord);
  PutFloat32(out, a.headerValue);
  PutI16(out, a.headerWord2);
  PutI16(out, a.lastFrame);
  for (const QmaTrack& t : a.tracks) {
    // One translation and 10 Euler triples give 132 when the track sets no size of its own.
    const std::int32_t size =
        t.dataSize >= 0 ? t.dataSize : static_cast<std::int32_t>(12 * (t.translations.size() + t.eulers.size()));
    PutI16(out, t.partWord);
    PutI16(out, t.secondWord);
    // The field has 16 bits, so a size must stay within 32767 (2730 vectors) to read back
    // unchanged.
    PutI16(out, static_cast<std::int16_t>(size));
    for (char c : t.axes) PutU8(out, static_cast<std::uint8_t>(c));
    // With the three axis bytes these fill eight, which brings the track header to the 18 bytes
    // that ReadQma expects.
    for (int i = 0; i < 5; ++i) PutU8(out, 0);
    PutI32(out, t.format);
    // The key data are gathered apart from the file so that the resize acts on this track alone.
    Bytes data;
    for (const Vec3& v : t.translations) PutVec(data, v);
    for (const Vec3& v : t.eulers) PutVec(data, v);
    data.resize(static_cast<std::size_t>(size), 0);  // a given size cuts the lists or pads them
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

// On failure *a keeps what was read so far: the header and the whole tracks before the bad one.
// Bytes after the last track are ignored.
bool ReadQma(const Bytes& bytes, QmaAnimation* a, std::string* error) {
  *a = QmaAnimation{};
  Cursor in(bytes);
  // 48 bytes of file header and 14 of animation header; this one test covers every read up to the
  // first track.
  if (!in.Has(62)) {
    *error = "shorter than the two headers";
    return false;
  }
  a->fileType = static_cast<std::int32_t>(in.U32());
  // The extra byte ends a name that fills all 32; a shorter one stops at its first NUL.
  char name[33] = {};
  for (int i = 0; i < 32; ++i) name[i] = in.Char();
  a->name = name;
  a->version.major = in.I16();
  a->version.minor = in.I16();
  a->version.release = in.I16();
  in.Skip(2);
  a->version.build = static_cast<std::int32_t>(in.U32());
  const int tracks = in.I16();
  a->keys = in.I16();
  a->headerWord = in.I16();
  a->headerValue = in.F32();
  a->headerWord2 = in.I16();
  a->lastFrame = in.I16();
  if (tracks < 0) {
    *error = "a negative track count";
    return false;
  }
  for (int i = 0; i < tracks; ++i) {
    if (!in.Has(18)) {
      *error = "track " + std::to_string(i) + ": the header is cut short";
      return false;
    }
    QmaTrack t;
    t.partWord = in.I16();
    t.secondWord = in.I16();
    t.dataSize = in.I16();
    for (char& c : t.axes) c = in.Char();
    in.Skip(5);
    t.format = static_cast<std::int32_t>(in.U32());
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (t.dataSize < 0 || !in.Has(static_cast<std::size_t>(t.dataSize))) {
      *error = "track " + std::to_string(i) + ": the key data are cut short";
      return false;
    }
    if (t.dataSize < QmaNeededDataSize(t.format, a->keys)) {
      *error = "track " + std::to_string(i) + ": " + std::to_string(t.dataSize) + " bytes of key data, format " +
               std::to_string(t.format) + " needs " + std::to_string(QmaNeededDataSize(t.format, a->keys));
      return false;
    }
    // The end is fixed before the keys are read, so that surplus data are skipped and the next
    // header is found: 144 bytes in format 2 with 10 keys leave 12 to skip.
    const std::size_t end = in.At() + static_cast<std::size_t>(t.dataSize);
    int translations, eulers;
    Layout(t.format, a->keys, &translations, &eulers);
    for (int k = 0; k < translations; ++k) t.translations.push_back(in.Vec());
    for (int k = 0; k < eulers; ++k) t.eulers.push_back(in.Vec());
    in.Skip(end - in.At());
    a->tracks.push_back(std::move(t));
  }
  return true;
}

}  // namespace assetlib
