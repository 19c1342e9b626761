// Tests of the model file readers: the opener (header checks and the shaded-arena folder), record and
// component-section reads, the material file grammar with its messages, and the two readers kept for tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BufFile.h"
#include "graphics/ModelFile.h"
#include "graphics/model_support.h"

namespace {

using assetlib::Bytes;
using modeltest::fatalReports;

// Adds nothing to ModelFolderTest; it exists so that the tests below carry this suite name while
// sharing the base's Put, Boxes, LastBox and folder.
class graphics_ModelFile : public modeltest::ModelFolderTest {};

// Each case writes a header with one type and version and opens it by bare name. Success must
// leave the file open just past the header, and failure must leave it closed with exactly one
// message.
TEST_F(graphics_ModelFile, OpenModelFileChecksTypeAndVersion) {
  struct Case {
    const char* label;
    std::int32_t type;
    assetlib::DBVersionNumbers version;
    bool opens;
    const char* message;  // %s: the path
  };
  const Case cases[] = {
      {"model file", 2, {1, 7, 0, 0}, true, nullptr},
      {"component type is not refused", 3, {1, 7, 0, 0}, true, nullptr},
      {"DB directory", 1, {1, 7, 0, 0}, false, "Wrong Type in file %s. Expected database file - found DB directory."},
      {"later build", 2, {1, 7, 0, 1}, false, "Wrong Version in model file %s."},
      {"earlier minor", 2, {1, 6, 0, 0}, false, "Wrong Version in model file %s."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    platform::ClearMessageBoxes();
    Bytes bytes = assetlib::DBFileHeaderBytes(c.type, "thing", c.version);
    // A marker byte behind the header. Reading it back as the next byte proves that the opener
    // consumed the whole header and nothing more.
    bytes.push_back(0xAB);
    const std::string path = Put("thing.qmm", bytes);
    CBufFile file;
    CRefString used;
    EXPECT_EQ(OpenModelFile(file, "thing", &used), c.opens);
    // The path is handed back for refused files too, so a caller can name the file in its own
    // report.
    EXPECT_EQ(std::string(used), path);
    EXPECT_EQ(file.IsOpen(), c.opens);  // closed on every failure
    if (c.opens) {
      std::uint8_t next = 0;
      EXPECT_EQ(file.Read(&next, 1), 1);
      EXPECT_EQ(next, 0xAB);  // placed right after the header
      EXPECT_TRUE(Boxes().empty());
    } else {
      char expected[512];
      std::snprintf(expected, sizeof expected, c.message, path.c_str());
      EXPECT_EQ(Boxes(), std::vector<std::string>{expected});
    }
  }

  platform::ClearMessageBoxes();
  // 47 zero bytes are reported with the wrong-type message, not as a file that could not be
  // opened. Only the missing file below gets that second message.
  const std::string shortPath = Put("short.qmm", Bytes(47, 0));
  CBufFile file;
  EXPECT_FALSE(OpenModelFile(file, "short"));
  EXPECT_EQ(LastBox(), "Wrong Type in file " + shortPath + ". Expected database file - found DB directory.");
  EXPECT_FALSE(OpenModelFile(file, "absent"));
  // The expected path mixes a forward slash with backslashes because it is compared as text; any
  // tidying of separators in the opener would change the message and fail here.
  EXPECT_EQ(LastBox(), "Model file " + folder.Root().string() + "/Models\\Mdlshd\\absent.qmm could not be opened!");
  EXPECT_EQ(fatalReports, 0);  // opening problems are the caller's to judge
}

// The switch to Mdlshd needs three things at once: bShadedDrome set, bTextureMapping set, and the
// name arndro in either case. Dropping one of them, or lengthening the name to arndrox, keeps the
// path in ModelsFolder.
TEST_F(graphics_ModelFile, ShadedArenaComesFromTheShadedFolderUnderTextureMapping) {
  // The folder is pointed at Mdltxt so that the ordinary and the shaded path differ. With
  // ModelsFolder at Mdlshd the two would read the same and the test could not tell them apart.
  GameApp.ModelsFolder = (folder.Root().string() + "/Models\\Mdltxt").c_str();
  const Bytes header = assetlib::DBFileHeaderBytes(2, "x", {1, 7, 0, 0});
  const std::string shaded = Put("arndro.qmm", header, "Mdlshd");
  const std::string textured = Put("arndro.qmm", header, "Mdltxt");
  const std::string arena = Put("arena.qmm", header, "Mdltxt");
  Put("ARNDRO.qmm", header, "Mdltxt");
  struct Case {
    int shadedDrome;
    std::uint8_t textureMapping;
    const char* name;
    std::string folder;  // where the path points
  };
  const std::string txt = folder.Root().string() + "/Models\\Mdltxt\\";
  const std::string shd = folder.Root().string() + "/Models\\Mdlshd\\";
  const Case cases[] = {
      {1, 1, "arndro", shd}, {1, 1, "ARNDRO", shd}, {1, 1, "arena", txt},
      {0, 1, "arndro", txt}, {1, 0, "arndro", txt}, {1, 1, "arndrox", txt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " -m " + std::to_string(c.shadedDrome) + " textures " +
                 std::to_string(c.textureMapping));
    bShadedDrome = c.shadedDrome;
    bTextureMapping = c.textureMapping;
    CBufFile file;
    CRefString used;
    // The result is ignored on purpose: arndrox is never written, for one, so that open cannot
    // succeed. Only the path chosen matters, and it is filled in either way.
    OpenModelFile(file, c.name, &used);
    EXPECT_EQ(std::string(used), c.folder + c.name + ".qmm");
  }
}

// The length field counts its own four bytes. A length of 12 therefore needs 8 more bytes in the
// file: 8 and 20 pass, 7 fails. A length of 4 is a record with no body, and 3, 0 and negative
// lengths are refused.
TEST_F(graphics_ModelFile, ReadRecordRefusesLengthsOutsideTheFile) {
  struct Case {
    std::int32_t length;
    int bytesAfter;  // in the file after the length field
    bool read;
  };
  const Case cases[] = {
      {4, 0, true}, {12, 8, true}, {12, 20, true}, {12, 7, false},
      {3, 8, false}, {0, 8, false}, {-8, 8, false}, {0x7FFFFFFF, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " with " << c.bytesAfter << " bytes");
    Bytes bytes;
    assetlib::PutI32(bytes, c.length);
    // The bytes after the length run 1, 2, 3 and so on, so that a byte's value tells its place.
    // For length 12 the block must end in 12 - 4 = 8, even when 20 bytes follow.
    for (int i = 0; i < c.bytesAfter; ++i) bytes.push_back(static_cast<std::uint8_t>(i + 1));
    const std::string path = Put("rec.bin", bytes);
    CBufFile file;
    ASSERT_TRUE(file.Open(path.c_str(), 1));
    RecordBlock block;
    EXPECT_EQ(ReadRecord(file, block), c.read);
    if (c.read) {
      ASSERT_EQ(block.size(), static_cast<std::size_t>(c.length));
      // The block keeps the length field at its front, low byte first, so its first byte equals
      // the length for these small values.
      EXPECT_EQ(block[0], static_cast<std::uint8_t>(c.length));
      if (c.length > 4) {
        EXPECT_EQ(block.back(), static_cast<std::uint8_t>(c.length - 4));
      }
    } else {
      EXPECT_TRUE(block.empty());
    }
  }
}

// The header holds a record count and a byte total, and both must agree with what is read. The
// count decides how many blocks are read; the total is compared afterwards.
TEST_F(graphics_ModelFile, ComponentSectionTotalsMustMatchItsHeader) {
  // Three blocks of 300, 300 and 296 bytes.
  Bytes blocks;
  for (int length : {300, 300, 296}) {
    assetlib::PutI32(blocks, length);
    assetlib::PutI16(blocks, 4);  // slot
    // Pads the block with zeros to its stated length. The 6 bytes taken off are the 4 of the
    // length field and the 2 of the slot already written.
    blocks.resize(blocks.size() + static_cast<std::size_t>(length) - 6, 0);
  }
  struct Case {
    std::int32_t records, bytes;
    bool ok;
    std::string message;
  };
  // The blocks add up to 300 + 300 + 296 = 896. With a count of 2 the reader stops after 600
  // bytes, so the totals differ though the header's 896 is true of the file. With a count of 4 the
  // fourth read meets the end of the file, which gives a read error instead of a totals error.
  const Case cases[] = {
      {3, 896, true, ""},
      {3, 900, false,
       "Component file totals error.\nRecord count expected: 3  found 3\nBytes expected: 900 found 896!"},
      {2, 896, false,
       "Component file totals error.\nRecord count expected: 2  found 2\nBytes expected: 896 found 600!"},
      {4, 896, false, "Read error loading ModelComponents\n Last component read 4!"},
      {0, 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.records << " records of " << c.bytes << " bytes");
    platform::ClearMessageBoxes();
    fatalReports = 0;
    Bytes bytes;
    assetlib::PutI32(bytes, c.records);
    assetlib::PutI32(bytes, c.bytes);
    // The same three blocks follow every header, also the one that announces no records; there
    // they must stay unread and the section still counts as good.
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    CBufFile file;
    ASSERT_TRUE(file.Open(Put("section.bin", bytes).c_str(), 1));
    std::vector<RecordBlock> read;
    // Starts at a value no section can give, so a total left unwritten would show up, above all in
    // the case that expects 0.
    std::int64_t total = -1;
    EXPECT_EQ(ReadComponentFile(file, read, &total), c.ok);
    EXPECT_EQ(fatalReports, c.ok ? 0 : 1);
    if (c.ok) {
      EXPECT_EQ(read.size(), static_cast<std::size_t>(c.records));
      EXPECT_EQ(total, c.bytes);
    } else {
      // A failed section hands over no blocks, not even those that were read before the error.
      EXPECT_TRUE(read.empty());
      EXPECT_EQ(LastBox(), c.message);
    }
  }
  platform::ClearMessageBoxes();
  CBufFile file;
  // The two header fields take 8 bytes, so 7 cut the header one byte short. The null total also
  // shows that a caller may leave that result out.
  ASSERT_TRUE(file.Open(Put("cut.bin", Bytes(7, 0)).c_str(), 1));
  std::vector<RecordBlock> read;
  EXPECT_FALSE(ReadComponentFile(file, read, nullptr));
  EXPECT_EQ(LastBox(), "Read error loading component file record count!");
}

// Gathers everything ParseMaterialFile returns. The counts start at -1 so that one the parser did
// not set cannot pass for a real zero.
struct MatResult {
  bool ok = false;
  std::vector<CMaterial> materials;
  std::vector<NameField> names, textures;
  int count = -1, txLines = -1;
};

class graphics_MaterialFile : public modeltest::ModelFolderTest {
 protected:
  // Clears the message boxes and the fatal count first, so what a test finds in them after the
  // call belongs to this text alone. The name "list" is passed apart from the path of the file
  // that is opened.
  MatResult Parse(const std::string& text) {
    platform::ClearMessageBoxes();
    fatalReports = 0;
    MatResult r;
    CBufFile file;
    EXPECT_TRUE(file.Open(PutText("list.mat", text).c_str(), 1));
    r.ok = ParseMaterialFile(file, "list", r.materials, r.names, r.textures, &r.count, &r.txLines);
    return r;
  }
};

// Each case holds a small material file and the full list of messages it must give, in order. Most
// have one faulty line, and the message quotes that line after the current material's name.
TEST_F(graphics_MaterialFile, StatementsAndTheirErrors) {
  struct Case {
    const char* label;
    std::string text;
    bool ok;
    std::vector<std::string> messages;
  };
  const std::string bad = "Material File Error ";
  // Keywords match in either case, and unknown words, comments and blank lines are passed over. A
  // bf name must belong to a material already begun, so "bf a" inside a itself works while "bf b"
  // ahead of b fails. The length limit is tried on both sides: "Ca 0." and 115 digits make 120
  // characters, "Ca " and 118 digits make 121. The overlong line is reported twice because the
  // reader goes through the file in two passes.
  const Case cases[] = {
      {"valid", "newmtl a\r\nCr 1 2 3 r8\r\nCp 64\r\nCa 0.5\nCd 1\nCe 0\ntx rock\nbf a\n", true, {}},
      {"Cr 300", "newmtl a\nCr 300 2 3\n", false, {bad + "reading color for: a Cr 300 2 3!"}},
      {"Cr -1", "newmtl a\nCr -1 2 3 r16\n", false, {bad + "reading color for: a Cr -1 2 3 r16!"}},
      {"Cr short", "newmtl a\nCr 1 2\n", false, {bad + "reading color for: a Cr 1 2!"}},
      {"Cr not a number", "newmtl a\nCr 1 x 3\n", false, {bad + "reading color for: a Cr 1 x 3!"}},
      {"Cr 1.5", "newmtl a\nCr 1.5 2 3\n", false, {bad + "reading color for: a Cr 1.5 2 3!"}},
      {"ramp r12", "newmtl a\nCr 1 2 3 r12\n", false, {bad + "bad ramp code for: a Cr 1 2 3 r12!"}},
      {"ramp after 3", "newmtl a\nCr 1 2 3x\n", false, {bad + "bad ramp code for: a Cr 1 2 3x!"}},
      {"ramp R16", "newmtl a\nCR 1 2 3 R16\n", true, {}},
      {"Cp", "newmtl a\nCp\n", false, {bad + "reading color index for: a Cp!"}},
      {"Ca", "newmtl a\nCa x\n", false, {bad + "reading ambient coeff for: a Ca x!"}},
      {"Cd", "newmtl a\nCd\n", false, {bad + "reading disfuse coeff for: a Cd!"}},
      {"tx", "newmtl a\ntx\n", false, {bad + "decoding texture name for: a tx!"}},
      {"tx long", "newmtl a\ntx abcdefghijklmnop\n", false, {"texture name abcdefghijklmnop > 16 too long for: a!"}},
      {"bf", "newmtl a\nbf\n", false, {bad + "decoding backface material name for: a bf!"}},
      {"bf later", "newmtl a\nbf b\nnewmtl b\n", false, {bad + "backface material name - not found for: a!"}},
      {"newmtl", "newmtl\n", false, {bad + "reading material name: newmtl!"}},
      {"name long", "newmtl abcdefghijklmnop\n", false, {"material name abcdefghijklmnop > 16 too long!"}},
      {"before newmtl", "Cp 3\nnewmtl a\n", false, {bad + "no material for: Cp 3!"}},
      {"unknown words", "# comment\nusemtl x\nnewmtl a\nfoo 1\n   \n", true, {}},
      {"line of 120", "newmtl a\nCa 0." + std::string(115, '1') + "\n", true, {}},
      {"line of 121", "newmtl a\nCa " + std::string(118, '1') + "\n", false,
       {"Read error: Material file line > 120 characters!", "Read error: Material file line > 120 characters!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MatResult r = Parse(c.text);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(Boxes(), c.messages);
    EXPECT_EQ(fatalReports, 0);
  }

  // Of all of them only a bad emittance has always been fatal; the parse goes on after it.
  MatResult r = Parse("newmtl a\nCe ?\nCa 2\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(fatalReports, 1);
  EXPECT_EQ(LastBox(), bad + "reading emittance coeff for: a Ce ?!");
  // The 2 from the line after the bad Ce has arrived, which shows that the parse went on, and also
  // that coefficients above 1 are kept as they are.
  EXPECT_EQ(r.materials[0].fAmbient, 2.0f);
}

// A value that is no finite number fails its line as an unreadable one would, and leaves the field as
// it was; the emittance's failure is fatal, as it always was.
TEST_F(graphics_MaterialFile, NonFiniteValuesFailTheirLine) {
  const std::string bad = "Material File Error ";
  struct Case {
    std::string line;
    bool fatal;
    std::string message;
  };
  const Case cases[] = {
      {"Ca nan", false, bad + "reading ambient coeff for: a Ca nan!"},
      {"Ca inf", false, bad + "reading ambient coeff for: a Ca inf!"},
      {"Ca 1e39", false, bad + "reading ambient coeff for: a Ca 1e39!"},  // beyond the float range
      {"Cd inf", false, bad + "reading disfuse coeff for: a Cd inf!"},
      {"Cd -Infinity", false, bad + "reading disfuse coeff for: a Cd -Infinity!"},
      {"Cd NAN", false, bad + "reading disfuse coeff for: a Cd NAN!"},
      {"Ce nan", true, bad + "reading emittance coeff for: a Ce nan!"},
      {"Ce -inf", true, bad + "reading emittance coeff for: a Ce -inf!"},
      {"Ce -1e39", true, bad + "reading emittance coeff for: a Ce -1e39!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // All three coefficients get a good value before the bad line, so a field overwritten or reset
    // by the failure would be noticed. The values are exact in binary, which makes plain equality
    // fit to compare them.
    MatResult r = Parse("newmtl a\nCa 0.5\nCd 0.25\nCe 0.125\n" + c.line + "\nnewmtl b\nCa 2\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    EXPECT_EQ(fatalReports, c.fatal ? 1 : 0);
    ASSERT_EQ(r.materials.size(), 2u);
    EXPECT_EQ(r.materials[0].fAmbient, 0.5f);
    EXPECT_EQ(r.materials[0].fDiffuse, 0.25f);
    EXPECT_EQ(r.materials[0].fEmittance, 0.125f);
    EXPECT_EQ(r.materials[1].fAmbient, 2.0f);  // the parse went on
  }
  // Small, negative and zero values are numbers like any other.
  MatResult r = Parse("newmtl a\nCa 1e-50\nCd -3.5\nCe -0\n");
  // 1e-50 is too small for a float, yet the line is accepted; only values too large for the range,
  // like 1e39, count as not finite.
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.materials[0].fDiffuse, -3.5f);
}

TEST_F(graphics_MaterialFile, FieldsTexturesAndBackFaces) {
  // One text for several rules: keywords and names in mixed case, statements in different orders,
  // a repeated texture, and a last material whose texture name is too long.
  MatResult r = Parse(
      "newmtl Hull\r\nCr 10 20 30 r16\r\nCp 64\r\nCa 0.25\r\nCd 0.5\r\nCe 0.125\r\ntx rock\r\n"
      "NEWMTL trim\r\ncp -2\r\nTX ROCK\r\nbf hull\r\n"
      "newmtl glass\r\nCp 100\r\nCr 1 2 3\r\ntx ice\r\nbf GLASS\r\n"
      "newmtl plain\r\ntx abcdefghijklmnopq\r\n");
  EXPECT_FALSE(r.ok);  // the long texture name only
  EXPECT_EQ(Boxes(), std::vector<std::string>{"texture name abcdefghijklmnopq > 16 too long for: plain!"});
  ASSERT_EQ(r.count, 4);
  // This counts tx lines, not textures: four lines, but three entries in the list, since "rock"
  // and "ROCK" share one.
  EXPECT_EQ(r.txLines, 4);
  ASSERT_EQ(r.materials.size(), 4u);
  EXPECT_STREQ(r.names[0].szName, "Hull");
  EXPECT_STREQ(r.names[1].szName, "trim");

  const CMaterial& hull = r.materials[0];
  EXPECT_EQ(hull.nColour, 64);  // Cr only checks; Cp gives the colour
  EXPECT_EQ(hull.fAmbient, 0.25f);
  EXPECT_EQ(hull.fDiffuse, 0.5f);
  EXPECT_EQ(hull.fEmittance, 0.125f);
  // -1 means no back face. These indexes start at 0, so 0 is a real material, whereas nTexture
  // starts at 1 and is one more than the place in the texture list.
  EXPECT_EQ(hull.nBackFace, -1);
  EXPECT_EQ(r.materials[1].nColour, -2);  // 16 bits, sign-extended
  EXPECT_EQ(r.materials[2].nColour, 0);   // Cr after Cp clears it
  // One name for "rock" and "ROCK", index 1 in both.
  EXPECT_EQ(hull.nTexture, 1);
  EXPECT_EQ(r.materials[1].nTexture, 1);
  EXPECT_EQ(r.materials[2].nTexture, 2);
  EXPECT_EQ(r.materials[3].nTexture, 3);
  ASSERT_EQ(r.textures.size(), 3u);
  EXPECT_STREQ(r.textures[0].szName, "rock");
  EXPECT_STREQ(r.textures[1].szName, "ice");
  // The name that was too long is still entered, cut short, and its material points to it with
  // index 3, although the parse as a whole fails.
  EXPECT_STREQ(r.textures[2].szName, "abcdefghijklmno");  // 15 characters kept
  EXPECT_EQ(r.materials[1].nBackFace, 0);  // an earlier material
  EXPECT_EQ(r.materials[2].nBackFace, 2);  // itself
}

TEST_F(graphics_MaterialFile, AtMost255Materials) {
  for (int n : {255, 256}) {
    SCOPED_TRACE(n);
    std::string text;
    // Bare newmtl lines are enough, since a material needs no other statement; the count is then
    // the only thing that can be wrong.
    for (int i = 0; i < n; ++i) text += "newmtl m" + std::to_string(i) + "\n";
    MatResult r = Parse(text);
    EXPECT_EQ(r.ok, n == 255);
    // The count returned is the number found, even when it is over the limit and the parse fails.
    EXPECT_EQ(r.count, n);
    if (n == 256) {
      EXPECT_EQ(Boxes(), std::vector<std::string>{"Material File Error: Material Count > 255:: 256!"});
    }
  }
}

// The reader counts in a first pass to the end, seeks back and reads again: over a file of many
// read-aheads both passes see every line.
TEST_F(graphics_MaterialFile, BothPassesReadAFileOfManyReadAheads) {
  std::string text;
  // 250 stays below the limit of 255. Every back face i / 2 names an earlier material, or for m0
  // itself, so none is unresolved, and the seven texture names recur in a fixed cycle.
  for (int i = 0; i < 250; ++i)
    text += "# material " + std::to_string(i) + "\r\nnewmtl m" + std::to_string(i) + "\r\nCp " + std::to_string(i) +
            "\r\nCa 0.5\r\nCd " + std::to_string(i) + ".25\r\nCe 0\r\ntx t" + std::to_string(i % 7) + "\r\nbf m" +
            std::to_string(i / 2) + "\r\n\r\n";
  // Guards the test itself: if the read-ahead grew, the text might fit into a few buffers and the
  // seek back would no longer be tried.
  ASSERT_GT(text.size(), 4u * CBufFile::kReadAhead);
  MatResult r = Parse(text);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  ASSERT_EQ(r.count, 250);
  EXPECT_EQ(r.txLines, 250);
  ASSERT_EQ(r.textures.size(), 7u);
  // First, middle and last material. For 249 the values are colour 249, diffuse 249.25, texture
  // 249 % 7 + 1 = 5 and back face 124.
  for (int i : {0, 99, 249}) {
    SCOPED_TRACE(i);
    const CMaterial& m = r.materials[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.names[static_cast<std::size_t>(i)].szName, "m" + std::to_string(i));
    EXPECT_EQ(m.nColour, i);
    EXPECT_EQ(m.fDiffuse, static_cast<float>(i) + 0.25f);
    EXPECT_EQ(m.nTexture, i % 7 + 1);
    EXPECT_EQ(m.nBackFace, i / 2);
  }
}

// A keyword is matched in either case after leading blanks, and must be a whole word: "idx" is not
// "id". The position returned is just behind the keyword, so "  TO x" gives 2 blanks + 2 letters =
// 4.
TEST(graphics_ModelFileTools, MatchComponentKeyword) {
  struct Case {
    const char* line;
    int number;
    int after;  // characters up to the position returned
  };
  const Case cases[] = {
      {"id 3", 1, 2},    {"  TO x", 2, 4}, {"usemtl red", 7, 6}, {"matxref", 9, 7},
      {"rm", 8, 2},      {"idx 1", 0, 0},  {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const char* next = nullptr;
    EXPECT_EQ(MatchComponentKeyword(c.line, &next), c.number);
    // With no match the number is 0 and the position is the start of the line, not null, so the
    // subtraction holds for those cases too.
    EXPECT_EQ(next - c.line, c.after);
  }
}

TEST_F(graphics_ModelFile, PrintMaterialListWritesTheBlockAsText) {
  const assetlib::QmmModel model = modeltest::SampleModel();
  CBufFile file;
  ASSERT_TRUE(file.Open(Put("block.bin", assetlib::MaterialBlockBytes(model.materials)).c_str(), 1));
  CRefString text;
  ASSERT_TRUE(PrintMaterialList(file, text));
  // The text is compared whole, tabs and blanks included. Back faces are printed by name, with
  // NONE where there is none, and a material may name itself, as glass does.
  EXPECT_EQ(std::string(text),
            "\n\n>>>  sample MATERIALS  <<< \n\n"
            "\tnewMtl hull\n\t 48\n\ttx rock\n\t 0.250000\n\t 0.500000\n\t 0.125000\n\t bf NONE\n"
            "\tnewMtl trim\n\t 130\n\ttx rock\n\t 0.000000\n\t 0.000000\n\t 0.000000\n\t bf hull\n"
            "\tnewMtl glass\n\t 210\n\ttx ice\n\t 0.000000\n\t 0.000000\n\t 0.000000\n\t bf glass\n");

  Bytes cut = assetlib::MaterialBlockBytes(model.materials);
  // Keeps 1 + 16 + 48 + 10 = 75 bytes, so the block ends before all its materials can be read.
  cut.resize(1 + 16 + 3 * 16 + 10);
  ASSERT_TRUE(file.Open(Put("cut.bin", cut).c_str(), 1));
  EXPECT_FALSE(PrintMaterialList(file, text));
  EXPECT_EQ(LastBox(), "Error reading Materials for printing!");
  EXPECT_EQ(fatalReports, 1);
}

}  // namespace
