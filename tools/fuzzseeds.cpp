// fuzzseeds.cpp: writes the small seed files of the reader fuzz targets (fuzz/corpus/<name>/).
// Usage: fuzzseeds <corpus folder>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assetlib/ModelWriter.h"
#include "assetlib/assetlib.h"

namespace {

using assetlib::Bytes;
using assetlib::Rgb;

// Returns n colours whose red climbs from 0 to 255 while green falls and blue is half the red.
// Ramp(4) steps red through 0, 85, 170, 255, so its second colour is {85, 170, 42}.
std::vector<Rgb> Ramp(int n) {
  std::vector<Rgb> colors;
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 makes the last colour reach 255; a ramp of one colour divides by 1 instead
    // of 0.
    auto v = static_cast<std::uint8_t>(i * 255 / (n > 1 ? n - 1 : 1));
    colors.push_back({v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v / 2)});
  }
  return colors;
}

// The remainder keeps every index below colors, so a palette of that many entries covers them all.
// Pixels(8, 16) gives 0, 5, 10, 0, 5, 10, 0, 5. colors must be from 1 to 256, for the remainder
// and the byte cast.
Bytes Pixels(int n, int colors) {
  Bytes pixels;
  for (int i = 0; i < n; ++i) pixels.push_back(static_cast<std::uint8_t>((i * 5 + i / 3) % colors));
  return pixels;
}

// A fan of triangles over n vertices (n >= 4) at slot, all of one material.
assetlib::ModelComponent FanComponent(std::int16_t slot, int n, std::uint8_t material) {
  assetlib::ModelComponent c;
  c.slot = slot;
  // The points fill a grid three wide, with z alternating between 0 and 1 so that they don't all
  // lie in one plane.
  for (int i = 0; i < n; ++i)
    c.vertices.push_back({static_cast<float>(i % 3), static_cast<float>(i / 3), static_cast<float>(i % 2)});
  // Gives n - 2 triangles sharing vertex 0: five vertices make (0,1,2), (0,2,3) and (0,3,4).
  for (int i = 1; i + 1 < n; ++i) {
    assetlib::ModelPolygon p;
    p.indices = {0, static_cast<std::int16_t>(i), static_cast<std::int16_t>(i + 1)};
    p.material = material;
    c.polygons.push_back(p);
  }
  // Runs last, when the vertices and polygons that the component's normals and bounds depend on
  // are in place.
  assetlib::FillNormals(c);
  assetlib::FillBounds(c);
  return c;
}

// Two parts, two levels of detail, a textured and a back-faced material, texture coordinates, a second
// index list and a shadow: every optional piece of a model file once.
assetlib::QmmModel SeedModel() {
  assetlib::QmmModel m;
  m.name = "seed";
  m.lodDistances = {0, 30, 0, 0, 0};
  m.parts.resize(2);
  m.parts[0].children = {1};
  m.parts[1].linkId = 1;
  m.parts[1].children = {0};
  m.parts[1].offset = {0, 0, 2};
  m.materials.fileName = "seed";
  m.materials.textureNames = {"rock"};
  assetlib::ModelMaterial a, b;
  a.name = "a";
  a.colour = 40;
  a.texture = 1;
  a.diffuse = 0.5f;
  b.name = "b";
  b.colour = 140;
  b.backFace = 0;
  m.materials.materials = {a, b};
  // Five vertices give three triangles: the first gets texture coordinates below, the second a
  // second index list, and the third stays as the fan made it.
  assetlib::ModelComponent body = FanComponent(0, 5, 0);
  body.flags = assetlib::kComponentSort;
  body.uvs = {{0, 0}, {15, 0}, {0, 15}};
  body.polygons[0].uvIndices = {0, 1, 2};
  body.polygons[0].textureExtent = 15;
  body.polygons[1].second = {1, 2, 3};
  body.extra = {{1, 2, 3}};
  m.lods.resize(2);
  m.lods[0].components = {body, FanComponent(1, 4, 1)};
  m.lods[1].components = {FanComponent(0, 4, 1)};
  m.hasShadow = true;
  m.shadow.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m.shadow.links = {0, 0, 1, 1};
  assetlib::ModelPolygon quad, tri;
  // A quad and a triangle over the same four vertices, so the shadow holds polygons of different
  // lengths.
  quad.indices = {0, 1, 2, 3};
  tri.indices = {0, 1, 2};
  tri.material = 1;
  m.shadow.polygons = {quad, tri};
  return m;
}

// An animation file: the database header, the animation header, then per track its header and key
// data (format, axis letters, floats).
struct SeedTrack {
  std::int32_t format;
  // Must hold at least three characters, since QmaSeed reads the first three without looking for
  // the end.
  const char* axes;
  std::vector<float> data;
};

void PutFloat(Bytes& out, float f) {
  // Copying the bytes keeps the exact bit pattern, where a cast would convert the value: 1.0f
  // becomes 0x3F800000, not 1.
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  assetlib::PutU32(out, bits);
}

// Writes keys and last as given, without comparing them with the tracks' data, so the caller must
// choose float counts that suit the key count and format.
Bytes QmaSeed(std::int16_t keys, std::int16_t last, const std::vector<SeedTrack>& tracks) {
  Bytes out = assetlib::DBFileHeaderBytes(4, "seed", {1, 1, 0, 0});
  assetlib::PutI16(out, static_cast<std::int16_t>(tracks.size()));
  assetlib::PutI16(out, keys);
  assetlib::PutI16(out, 0);
  PutFloat(out, 15.0f);
  assetlib::PutI16(out, 0);
  assetlib::PutI16(out, last);
  // Tracks are numbered by their place in the list, from 0.
  std::int16_t part = 0;
  for (const SeedTrack& t : tracks) {
    assetlib::PutI16(out, part++);
    assetlib::PutI16(out, 0);
    // Counts the bytes of the floats alone, not the format word before them: nine floats give 36.
    // The 16-bit field limits a track to 8191 floats.
    assetlib::PutI16(out, static_cast<std::int16_t>(4 * t.data.size()));
    for (int i = 0; i < 3; ++i) assetlib::PutU8(out, static_cast<std::uint8_t>(t.axes[i]));
    for (int i = 0; i < 5; ++i) assetlib::PutU8(out, 0);
    assetlib::PutI32(out, t.format);
    for (float f : t.data) PutFloat(out, f);
  }
  return out;
}

// Makes the folder and any missing parents first; an existing folder is fine. A failed write is
// reported and returned as false, while a failure to create the folder throws.
bool Put(const std::filesystem::path& folder, const char* name, const Bytes& bytes) {
  std::filesystem::create_directories(folder);
  bool ok = assetlib::WriteFile((folder / name).string(), bytes);
  if (!ok) std::fprintf(stderr, "fuzzseeds: cannot write %s\n", (folder / name).string().c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzzseeds <corpus folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  bool ok = true;

  const std::filesystem::path bitmap = root / "bitmap";
  using assetlib::BmpForm;
  const auto small = assetlib::MakeDib8(4, 2, Ramp(16), Pixels(8, 16));
  // Put stands on the right of &=, which doesn't short-circuit, so one failed write still lets the
  // later seeds be written and only changes the exit code.
  ok &= Put(bitmap, "file8.bmp", assetlib::BmpFile(small, BmpForm::File));
  ok &= Put(bitmap, "bare8.bmp", assetlib::BmpFile(assetlib::MakeDib8(3, 2, Ramp(4), Pixels(6, 4)), BmpForm::Bare));
  ok &= Put(bitmap, "core8.bmp", assetlib::BmpFile(assetlib::MakeDib8(2, 2, Ramp(256), Pixels(4, 256)), BmpForm::Core));
  assetlib::Dib mono;
  mono.info.width = 9;
  mono.info.height = 2;
  mono.info.bitCount = 1;
  mono.palette = Ramp(2);
  // Nine one-bit pixels need two bytes, padded to four per row. The ninth pixel is the top bit of
  // the second byte: set in the first row, clear in the second.
  mono.bits = {0xA5, 0x80, 0, 0, 0x5A, 0x00, 0, 0};
  ok &= Put(bitmap, "core1.bmp", assetlib::BmpFile(mono, BmpForm::CoreBare));
  auto rgb = assetlib::MakeDib24(3, 2, Ramp(6));
  // Uncompressed bitmaps may leave this size at zero, so a reader must work it out: 3 pixels take
  // 9 bytes, padded to 12, and two rows make 24.
  rgb.info.imageSize = 0;
  ok &= Put(bitmap, "rgb24.bmp", assetlib::BmpFile(rgb, BmpForm::File));
  auto later = small;
  later.info.size = 124;
  ok &= Put(bitmap, "v5.bmp", assetlib::BmpFile(later, BmpForm::File, 4));
  ok &= Put(bitmap, "small.qvx", assetlib::Qvx1File(assetlib::DibBlock(assetlib::MakeDib8(8, 4, Ramp(8), Pixels(32, 8)))));
  assetlib::LzssOptions noOps;
  noOps.noOpEvery = 4;
  // All 256 pixels have index 3, the last of the four colours, which gives the compressor one long
  // run.
  ok &= Put(bitmap, "runs.qvx", assetlib::Qvx1File(assetlib::DibBlock(assetlib::MakeDib8(16, 16, Ramp(4), Bytes(256, 3))), noOps));

  const std::filesystem::path gif = root / "gif";
  ok &= Put(gif, "palette256.gif", assetlib::GifFile(320, 200, Ramp(256)));
  ok &= Put(gif, "palette2.gif", assetlib::GifFile(1, 1, Ramp(2), 1, "87a"));
  ok &= Put(gif, "notable.gif", assetlib::GifFile(8, 8, {}));
  Bytes blocks = assetlib::GifFile(16, 8, Ramp(4));
  // Removes the GIF trailer so that more blocks can follow; the last insert below ends with a new
  // one, 0x3B.
  blocks.pop_back();
  // A graphic control extension: four bytes of data, with the delay stored low byte first (0x0102,
  // or 258 hundredths of a second).
  blocks.insert(blocks.end(), {0x21, 0xF9, 4, 0x05, 0x02, 0x01, 7, 0});
  blocks.insert(blocks.end(), {0x21, 0xFE});
  // The comment is split into two sub-blocks, so a reader has to carry on after the first.
  Bytes comment = assetlib::GifSubBlocks({{'h', 'i', '!'}, {'o', 'k'}});
  blocks.insert(blocks.end(), comment.begin(), comment.end());
  // A plain text extension: its 12-byte header holds four 16-bit numbers and four single bytes,
  // followed by the text in a sub-block.
  blocks.insert(blocks.end(), {0x21, 0x01, 12, 1, 0, 2, 0, 3, 0, 4, 0, 8, 9, 10, 11, 2, 'h', 'i', 0});
  blocks.insert(blocks.end(), {0x21, 0xFF, 11, 'Z', 'E', 'N', 'T', 'R', 'I', 'K', '!', '1', '.', '0', 1, 42, 0});
  // An image of 2 x 1 pixels. Flags 0x80 announce a local table of two colours, the six bytes 9 to
  // 4, before the code size and the data.
  blocks.insert(blocks.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x80, 9, 8, 7, 6, 5, 4, 2, 2, 0x44, 0x01, 0, 0x3B});
  ok &= Put(gif, "blocks.gif", blocks);

  const std::filesystem::path db = root / "dbfile";
  ok &= Put(db, "anim.qma", assetlib::DBFileHeaderBytes(4, "WalkCycle", {1, 1, 0, 0}));
  ok &= Put(db, "model.qmm", assetlib::DBFileHeaderBytes(2, "Dromer", {1, 7, 0, 0}));
  Bytes list;
  // Mixes CR LF with a bare LF, and holds a blank line and an entry with numbers. The text after
  // the 0xFF byte has no line end.
  assetlib::PutText(list, "Hit01\r\nHit02 0 12\r\n\r\nHit03\n");
  list.push_back(0xFF);
  assetlib::PutText(list, "after");
  ok &= Put(db, "hitanims.lst", list);

  const std::filesystem::path models = root / "model_file";
  const assetlib::QmmModel seed = SeedModel();
  ok &= Put(models, "two_lods.qmm", assetlib::QmmFile(seed));
  assetlib::QmmModel plain = seed;
  plain.name = "plain";
  plain.hasShadow = false;
  plain.lods.resize(1);
  // Keeps only the body, which sits in slot 0, so the second part can go; the first part's child
  // list is then emptied because it named 1.
  plain.lods[0].components.resize(1);
  plain.parts.resize(1);
  plain.parts[0].children.clear();
  plain.materials.textureNames.clear();
  // Goes with clearing the texture names: a material still set to 1 would refer to a list that is
  // now empty.
  plain.materials.materials[0].texture = 0;
  ok &= Put(models, "one_lod.qmm", assetlib::QmmFile(plain));
  // The added material spells its texture ROCK where the list has rock, and its bf line names the
  // material itself.
  const std::string mat = assetlib::MatFile(seed.materials) + "newmtl c\r\nCr 1 2 3 r8\r\ntx ROCK\r\nbf c\r\n";
  ok &= Put(models, "list.mat", Bytes(mat.begin(), mat.end()));

  const std::filesystem::path anim = root / "anim_file";
  const std::vector<float> two = {0, 1, 2, 3, 4, 5};
  const std::vector<float> euler = {10, 20, 30, 90, 0, 45};
  // With two keys, this is one triple for the whole track followed by a triple per key, 3 + 6
  // floats; twoAndEuler has two triples per key, 12 floats.
  std::vector<float> oneAndEuler = {1, 2, 3};
  oneAndEuler.insert(oneAndEuler.end(), euler.begin(), euler.end());
  std::vector<float> twoAndEuler = two;
  twoAndEuler.insert(twoAndEuler.end(), euler.begin(), euler.end());
  ok &= Put(anim, "formats.qma",
            QmaSeed(2, 1, {{1, "xyz", two}, {2, "zyx", oneAndEuler}, {3, "yxz", twoAndEuler}, {4, "xyz", oneAndEuler},
                           {5, "xyz", {1, 2, 3, 0, 0}}, {6, "xyz", two}, {9, "xyz", {7}}}));
  ok &= Put(anim, "one_key.qma", QmaSeed(1, 0, {{3, "xyz", {1, 2, 3, 0, 90, 0}}}));
  ok &= Put(anim, "no_tracks.qma", QmaSeed(1, 0, {}));

  const std::filesystem::path assm = root / "assembly_file";
  // The number of leading tabs sets a line's level: one for an assembly, three for its animations,
  // four for their events. The first assembly refers to AA_Skate_Fast before that is defined, and
  // AA_Spin carries its animation's columns on its own line.
  const std::string assemblies =
      "# assemblies\r\n"
      "\tAA_Skate_Std\tStandard skate\r\n"
      "\t\t\tSkate\tglide\t0\t20\t10\t15\t30\t0\r\n"
      "\t\t\tSkate\tagain\t0\t20\t20\t15\t30\t-2\r\n"
      "\t\t\t\t0\t12\tid_MSG_Kind001\r\n"
      "\t\t\t\t1\t3\tJump\r\n"
      "\t\t\t\t0\t5\tid_MSG_Kind097\tAA_Skate_Fast\t0\t4\r\n"
      "#\tAA_Comment\tskipped\r\n"
      "\tAA_Skate_Fast\tFast skate\t\t\r\n"
      "\tAA_Spin\tspin\tSpin\t\t0\t8\t1\t15\t1\t3\r\n";
  ok &= Put(assm, "AnimAssm.txt", Bytes(assemblies.begin(), assemblies.end()));
  // The animation line has an empty second column and one column fewer than those above, and the
  // event has a word where the others have a number.
  const std::string bad = "\tAA_X\td\r\n\t\t\tSkate\t\t0\t20\t10\t15\t30\r\n\t\t\t\t0\tnow\tk\r\n";
  ok &= Put(assm, "bad_columns.txt", Bytes(bad.begin(), bad.end()));

  const std::filesystem::path wav = root / "wav_reader";
  Bytes samples;
  // The odd count, 67, makes data chunks of odd length, which RIFF pads to an even one. The
  // highest value, 198, fits a byte.
  for (int i = 0; i < 67; ++i) samples.push_back(static_cast<std::uint8_t>(i * 3));
  // Joins ready-made chunks behind the WAVE tag and wraps them in a RIFF chunk, so each seed picks
  // its own chunks and their order.
  auto wave = [](std::initializer_list<Bytes> chunks) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return assetlib::RiffChunk("RIFF", body);
  };
  ok &= Put(wav, "pcm8.wav", assetlib::WaveFile(1, 11025, 8, samples));
  // The fact chunk lies between format and data, so a reader must step over it. The 64 bytes are
  // 16 whole frames of two 16-bit samples.
  ok &= Put(wav, "pcm16_stereo.wav",
            wave({assetlib::FormatChunk(1, 2, 22050, 16), assetlib::RiffChunk("fact", {1, 2, 3, 4}),
                  assetlib::RiffChunk("data", Bytes(samples.begin(), samples.begin() + 64))}));
  ok &= Put(wav, "fmt18.wav", wave({assetlib::FormatChunk(1, 1, 8000, 8, {0, 0}), assetlib::RiffChunk("data", samples)}));
  // The extra bytes give their own length, 2, then 0x01F4, or 500, samples per block.
  ok &= Put(wav, "adpcm.wav", wave({assetlib::FormatChunk(2, 1, 22050, 4, {2, 0, 0xF4, 0x01}), assetlib::RiffChunk("data", samples)}));
  Bytes longData{'d', 'a', 't', 'a'};
  // The chunk is built by hand so that its size can claim 9999 bytes while only 67 follow.
  assetlib::PutU32(longData, 9999);
  longData.insert(longData.end(), samples.begin(), samples.end());
  ok &= Put(wav, "long_data.wav", wave({assetlib::FormatChunk(1, 1, 8000, 8), longData}));

  const std::filesystem::path sounds = root / "sound_list";
  const std::string soundList = "3 sounds\n# comment\nCrowd 100 0\nHum 50 666 1\nMenu 10 777 1\nHit 20 1\nHit2 30 1 0\n";
  ok &= Put(sounds, "SndFiles.lst", Bytes(soundList.begin(), soundList.end()));
  // Entries lack one or both numbers, or have -1, 15, 100 or 14 as the second. A complete entry
  // comes last, reached only by a reader that gets past the rest.
  const std::string damaged = "x\nNoNumbers\nName 5\nNeg 1 -1\nBig 1 15\nOdd 1 100\nOk 1 14\n\r\n#\nLast 2 14 1\n";
  ok &= Put(sounds, "damaged.lst", Bytes(damaged.begin(), damaged.end()));

  return ok ? 0 : 1;
}
