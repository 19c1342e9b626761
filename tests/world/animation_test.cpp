// animation_test.cpp: packed rotation entries, the .qma reader and its refusals, and the library's
// animation lookups.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "anim_file_support.h"
#include "core/BufFile.h"
#include "world/AnimLibrary.h"
#include "world/Animation.h"

namespace {

using animtest::AnimFixture;
using animtest::FatalReport;
using animtest::QmaAnimation;
using animtest::QmaTrack;
using animtest::Unpack;

// Checks the 16-bit packing of rotation entries, then writes small .qma files, loads them through
// CAnimLibrary and compares the tracks, messages and counts that result. Expected rotations are
// worked out here from axis letters and degrees and compared with the unpacked entries within a
// tolerance; translations must match exactly. A fatal refusal throws FatalReport and leaves its
// text in the message boxes, while a milder one returns null. A library keeps what it has read by
// name, so cases that rewrite one file use a fresh library and clear the boxes first.
float FromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// An entry keeps the sign in bit 15 and, below it, the float's bits less 0x38000000, shifted down
// by 12. For 1.0 that is 0x3F800000 - 0x38000000 = 0x07800000, shifted to 0x7800. Packed 0
// therefore unpacks to 0x38000000, which is 2^-15 and not zero.
TEST(world_AnimPack, EntriesPackAndUnpackAsTheFormatDefines) {
  struct Case {
    const char* label;
    float value;
    std::uint16_t packed;
    float unpacked;
  } const cases[] = {
      {"one", 1.0f, 0x7800, 1.0f},
      {"minus a half", -0.5f, 0xF000, -0.5f},
      {"a half square root", 0.70710678f, 0x7350, 0.70703125f},
      {"below the floor counts as 0", 0.00001f, 0x0000, 0.000030517578f},
      {"negative below the floor has no sign", -0.00001f, 0x0000, 0.000030517578f},
      {"zero", 0.0f, 0x0000, 0.000030517578f},
      {"low bits exactly 2048 round down", FromBits(0x3F800800u), 0x7800, 1.0f},
      {"low bits 2049 round up", FromBits(0x3F800801u), 0x7801, FromBits(0x3F801000u)},
      {"rounding carries into the exponent", FromBits(0x3F7FF801u), 0x7800, 1.0f},
  };
  // Both directions are compared exactly, since the unpacked values are themselves exact floats.
  // In the carry case 0x3F7FF801 has low bits 2049, so 0x77FF goes up by one to 0x7800, and the
  // value becomes 1.0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(PackRotationEntry(c.value), c.packed);
    EXPECT_EQ(Unpack(c.packed), c.unpacked);
  }
}

// Eleven mantissa bits are stored, so rounding to the nearest is off by at most half of 2^-11,
// relative to the value. That is the limit of 2^-12; plain truncation could miss by nearly twice
// as much.
TEST(world_AnimPack, ARoundTripKeepsTwelveBitsOverTheRotationRange) {
  std::mt19937 random(7);
  // Drawing the logarithm evenly gives small magnitudes as many samples as large ones. Drawing the
  // value itself would put nearly all of them near 1.
  std::uniform_real_distribution<float> exponent(std::log(0.00005f), 0.0f);
  std::vector<float> values = {0.00005f, 1.0f, 0.5f, 0.25f, 0.999999f};
  for (int i = 0; i < 20000; ++i) values.push_back(std::exp(exponent(random)));
  const float limit = std::ldexp(1.0f, -12);
  for (float v : values) {
    for (float s : {v, -v}) {
      const float back = Unpack(PackRotationEntry(s));
      // The error is relative, so tiny values are held to the same precision as large ones. No
      // value in the list is zero, which the division relies on.
      ASSERT_LE(std::fabs(back - s) / std::fabs(s), limit) << s;
      ASSERT_EQ(std::signbit(back), std::signbit(s)) << s;
    }
  }
}

// ---- the reader ----

class world_AnimFile : public AnimFixture {
 protected:
  // Reads the file through the library; null when the opener refused it.
  CAnimation* Load(const char* name = "walk") { return library.GetAnimation(name); }

  // GoogleTest makes a new fixture for each test, so a test starts with an empty library.
  CAnimLibrary library;
};

std::vector<float> Range(int n, float start) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(start + static_cast<float>(i));
  return v;
}

// Takes the first list by value and extends that copy. The tests use it to put translations ahead
// of angles, the order in which a track's data holds them.
std::vector<float> Joined(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Row by row, as the track keeps its 3x3.
using Matrix3 = std::array<float, 9>;

// The product a * b for column vectors, so b acts on a point before a does. The result has to
// start at zero because the sums are added into it.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
  return m;
}

// A turn by a positive angle takes the first axis towards the second: 90 degrees about z moves (1,
// 0, 0) to (0, 1, 0). Letters are matched in lower case, and another letter gives the identity, as
// the reader is expected to do.
Matrix3 Rotation(char axis, float degrees) {
  const double a = degrees * 3.14159265358979 / 180.0;
  const auto c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  switch (axis) {
    case 'x': return {1, 0, 0, 0, c, -s, 0, s, c};
    case 'y': return {c, 0, s, 0, 1, 0, -s, 0, c};
    case 'z': return {c, -s, 0, s, c, 0, 0, 0, 1};
    default: return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  }
}

// The first angle's rotation acts first on a point, the third's last.
Matrix3 EulerMatrix(const std::string& axes, const float (&angles)[3]) {
  // Letter i goes with angle i, whatever axis it names: "zyx" with angles 90, 0, 0 is a quarter
  // turn about z, not about x.
  return Multiply(Rotation(axes[2], angles[2]), Multiply(Rotation(axes[1], angles[1]), Rotation(axes[0], angles[0])));
}

// The tolerance covers the packing: a value up to 1 may be off by 2^-12, about 0.00024, and a
// packed zero by about 0.00003. A failed ASSERT here leaves this helper but not the calling test.
void ExpectRotation(const CAnimTrack& track, int key, const Matrix3& expected) {
  ASSERT_NE(track.pRotations, nullptr);
  for (int i = 0; i < 9; ++i) {
    const std::uint16_t p = track.pRotations[key * 9 + i];
    // Zero packs to 0, which unpacks to 2^-15.
    EXPECT_NEAR(Unpack(p), expected[static_cast<std::size_t>(i)], 0.0006) << "key " << key << " entry " << i;
  }
}

// Translations are stored unpacked, so equality is exact. The expected list sets how many floats
// are read and must not be longer than what the track holds.
void ExpectTranslations(const CAnimTrack& track, const std::vector<float>& expected) {
  ASSERT_NE(track.pTranslations, nullptr);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(track.pTranslations[i], expected[i]) << i;
}

// With two keys, formats 1, 3 and 6 hold six translation floats, and formats 2, 4 and 5 hold
// three, one translation for the whole track. Formats 2, 3 and 4 follow these with three angles in
// degrees for each key.
TEST_F(world_AnimFile, EachFormatKeepsItsKeys) {
  // The first key turns about one axis, which shows the pairing of letter and angle. The second
  // turns about three by different amounts, so a wrong order shows too.
  const float key0[3] = {90, 0, 0}, key1[3] = {30, 45, 60};
  const std::vector<float> euler = {key0[0], key0[1], key0[2], key1[0], key1[1], key1[2]};
  QmaAnimation a;
  a.keys = 2;
  a.word = 5;
  a.value = 2.5f;
  a.word2 = -3;
  a.last = 1;
  // Formats 5 and 6 carry more than they read; an unknown format reads nothing: each track after them
  // still starts in its place.
  a.trackList = {
      {1, 2, "xyz", 1, Range(6, 10.0f)},
      {3, 4, "zyx", 2, Joined({7, 8, 9}, euler)},
      {0, 0, "xyz", 3, Joined(Range(6, 20.0f), euler)},
      {0, 0, "yxz", 4, Joined({1, 2, 3}, euler)},
      {0, 0, "xyz", 5, Joined({4, 5, 6}, Range(4, 0.0f))},
      {0, 0, "xyz", 6, Joined(Range(6, 30.0f), Range(4, 0.0f))},
      {0, 0, "xyz", 9, Range(3, 0.0f)},
      {-1, 9, "xyz", 1, Range(6, 40.0f)},
  };
  PutAnimation("walk", a);
  CAnimation* anim = Load();
  ASSERT_NE(anim, nullptr);
  EXPECT_STREQ(anim->pName, "walk");
  EXPECT_EQ(anim->nTracks, 8);
  EXPECT_EQ(anim->nKeys, 2);
  EXPECT_EQ(anim->nHeaderWord, 5);
  EXPECT_EQ(anim->fHeaderValue, 2.5f);
  EXPECT_EQ(anim->nHeaderWord2, -3);
  EXPECT_EQ(anim->nLastFrame, 1);

  const CAnimTrack& t1 = *anim->Track(0);
  EXPECT_EQ(t1.nPartWord, 1);
  EXPECT_EQ(t1.nSecondWord, 2);
  EXPECT_EQ(t1.nFormat, 1);
  EXPECT_EQ(t1.nKeys, 2);
  ExpectTranslations(t1, Range(6, 10.0f));
  EXPECT_EQ(t1.pRotations, nullptr);

  const CAnimTrack& t2 = *anim->Track(1);
  EXPECT_EQ(t2.nPartWord, 3);
  ExpectTranslations(t2, {7, 8, 9});
  ExpectRotation(t2, 0, EulerMatrix("zyx", key0));
  ExpectRotation(t2, 1, EulerMatrix("zyx", key1));

  const CAnimTrack& t3 = *anim->Track(2);
  ExpectTranslations(t3, Range(6, 20.0f));
  ExpectRotation(t3, 0, EulerMatrix("xyz", key0));
  ExpectRotation(t3, 1, EulerMatrix("xyz", key1));

  const CAnimTrack& t4 = *anim->Track(3);
  ExpectTranslations(t4, {1, 2, 3});
  ExpectRotation(t4, 1, EulerMatrix("yxz", key1));

  const CAnimTrack& t5 = *anim->Track(4);
  ExpectTranslations(t5, {4, 5, 6});
  EXPECT_EQ(t5.pRotations, nullptr);

  const CAnimTrack& t6 = *anim->Track(5);
  ExpectTranslations(t6, Range(6, 30.0f));
  EXPECT_EQ(t6.pRotations, nullptr);

  const CAnimTrack& t9 = *anim->Track(6);
  EXPECT_EQ(t9.nFormat, 9);
  EXPECT_EQ(t9.pTranslations, nullptr);
  EXPECT_EQ(t9.pRotations, nullptr);

  const CAnimTrack& last = *anim->Track(7);
  EXPECT_EQ(last.nPartWord, -1);
  EXPECT_EQ(last.nSecondWord, 9);
  ExpectTranslations(last, Range(6, 40.0f));
  // The index equals the track count, one past the last track, and the lookup answers null.
  EXPECT_EQ(anim->Track(8), nullptr);
  // Format 9 is unknown but still accepted without a message, unlike formats 7 and 8, which are
  // refused by name.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(world_AnimFile, TheAxisLettersOrderTheRotations) {
  // Three unequal angles make the orders distinguishable. In row 0, column 1, "zyx" gives -cos 45
  // * sin 30 = -0.354, while "xyz" gives 0.5 * 0.354 - 0.75 = -0.573.
  const float angles[3] = {30, 45, 60};
  struct Case {
    const char* axes;
  } const cases[] = {{"zyx"}, {"xyz"}, {"xxz"}, {"xQz"}, {"XYZ"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axes);
    // The cases all write a file named "turn". A shared library would return the first one it read
    // and not look at the later files.
    CAnimLibrary own;
    QmaAnimation a;
    a.trackList = {{0, 0, c.axes, 2, {0, 0, 0, angles[0], angles[1], angles[2]}}};
    PutAnimation("turn", a);
    CAnimation* anim = own.GetAnimation("turn");
    ASSERT_NE(anim, nullptr);
    // A letter other than x, y or z turns nothing.
    ExpectRotation(*anim->Track(0), 0, EulerMatrix(c.axes, angles));
  }
  // The two orders differ: the test above would not tell them apart otherwise.
  EXPECT_GT(std::fabs(EulerMatrix("zyx", angles)[1] - EulerMatrix("xyz", angles)[1]), 0.1f);
}

TEST_F(world_AnimFile, ACutFileOrAnUnsupportedFormatIsFatal) {
  QmaAnimation shortHeader;
  shortHeader.headerCut = 13;
  QmaAnimation shortTrackHeader;
  shortTrackHeader.keys = 1;
  // The last number cuts the track: 17 is one byte less than its 18-byte header.
  shortTrackHeader.trackList = {{0, 0, "xyz", 1, {1, 2, 3}, std::nullopt, 17}};
  QmaAnimation shortKeys;
  shortKeys.keys = 1;
  // One key of format 1 needs 12 bytes of translations. The header is whole here, but 11 bytes
  // follow it.
  shortKeys.trackList = {{0, 0, "xyz", 1, {1, 2, 3}, std::nullopt, 18 + 11}};
  QmaAnimation missingTrack;
  // The header promises two tracks while one is written, so the reader reaches the end of the file
  // looking for the second.
  missingTrack.tracks = 2;
  missingTrack.trackList = {{0, 0, "xyz", 1, {1, 2, 3}}};
  QmaAnimation format7;
  format7.trackList = {{0, 0, "xyz", 7, {}}};
  QmaAnimation format8;
  format8.trackList = {{0, 0, "xyz", 8, {}}};
  struct Case {
    const char* label;
    const QmaAnimation* file;
    const char* message;
  } const cases[] = {
      {"short header", &shortHeader, "Error reading AnimHeader walk!"},
      {"short track header", &shortTrackHeader, "Error loading animation walk!"},
      {"short key data", &shortKeys, "Error loading animation walk!"},
      {"a track missing", &missingTrack, "Error loading animation walk!"},
      {"format 7", &format7, "ANIM SETUP ERROR: ONE_TRAN_3x3 format not yet support!"},
      {"format 8", &format8, "ANIM SETUP ERROR: ALL_TRAN_3x3 format not yet support!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    platform::ClearMessageBoxes();
    CAnimLibrary own;
    PutAnimation("walk", *c.file);
    EXPECT_THROW(own.GetAnimation("walk"), FatalReport);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    // An animation that fails part of the way is not counted, so the library stays as it was.
    EXPECT_EQ(own.nAnimations, 0);
  }
}

TEST_F(world_AnimFile, HeadersAndSizesTheKeysWouldOverrunAreRefused) {
  // Writes as many floats as the size states, so the file is whole and the size is wrong only
  // against the keys. With two keys, format 1 needs 2 * 12 = 24 bytes, format 2 needs 12 + 24 =
  // 36, format 3 needs 48, and format 5 needs 12.
  auto one = [](std::int32_t format, int size) {
    QmaAnimation a;
    a.keys = 2;
    a.last = 1;
    a.trackList = {{0, 0, "xyz", format, std::vector<float>(static_cast<std::size_t>(size > 0 ? size / 4 : 0), 0.0f), size}};
    return a;
  };
  // The tracks written fit the key count, so a refusal comes from the header's numbers. Negative
  // counts write no tracks or no floats but still go into the header. The last frame has to lie in
  // 0 to keys - 1: with three keys, 2 passes and 3 does not.
  auto header = [](int tracks, std::int16_t keys, std::int16_t last) {
    QmaAnimation a;
    a.tracks = tracks;
    a.keys = keys;
    a.last = last;
    for (int i = 0; i < tracks && i < 30; ++i) a.trackList.push_back({0, 0, "xyz", 1, std::vector<float>(3u * static_cast<std::size_t>(keys > 0 ? keys : 0), 1.0f)});
    return a;
  };
  struct Case {
    const char* label;
    QmaAnimation file;
    bool accepted;
  } const cases[] = {
      {"20 tracks", header(20, 1, 0), true},
      {"21 tracks", header(21, 1, 0), false},
      {"negative track count", header(-1, 1, 0), false},
      {"no tracks", header(0, 1, 0), true},
      {"no keys", header(1, 0, 0), false},
      {"negative keys", header(1, -3, 0), false},
      {"last frame the last key", header(1, 3, 2), true},
      {"last frame past the keys", header(1, 3, 3), false},
      {"negative last frame", header(1, 3, -1), false},
      {"format 1 exact", one(1, 24), true},
      {"format 1 short", one(1, 20), false},
      {"format 6 short", one(6, 20), false},
      {"format 2 exact", one(2, 36), true},
      {"format 2 short", one(2, 32), false},
      {"format 4 short", one(4, 24), false},
      {"format 3 exact", one(3, 48), true},
      {"format 3 short", one(3, 44), false},
      {"format 5 exact", one(5, 12), true},
      {"format 5 short", one(5, 8), false},
      {"negative size", one(9, -4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    platform::ClearMessageBoxes();
    CAnimLibrary own;
    PutAnimation("walk", c.file);
    if (c.accepted) {
      CAnimation* anim = own.GetAnimation("walk");
      ASSERT_NE(anim, nullptr);
      EXPECT_TRUE(Boxes().empty());
    } else {
      EXPECT_THROW(own.GetAnimation("walk"), FatalReport);
      EXPECT_EQ(Boxes(), std::vector<std::string>{"Error loading animation walk!"});
    }
  }
}

// These refusals are not fatal: the caller gets null and a message, and the same library can go on
// to the next name. A file of the wrong type and an absent file add one box each.
TEST_F(world_AnimFile, ARefusedOrMissingFileGivesNoAnimationAndGoesOn) {
  QmaAnimation model;
  model.fileType = 2;
  model.trackList = {{0, 0, "xyz", 1, {1, 2, 3}}};
  PutAnimation("model", model);
  EXPECT_EQ(Load("model"), nullptr);
  EXPECT_EQ(LastBox(), "Error: AnimationFileType expected - ModelFileType encountered!");
  EXPECT_EQ(Load("absent"), nullptr);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(library.nAnimations, 0);
}

// ---- lookups ----

TEST_F(world_AnimFile, OneFileIsReadOnceForEveryNameOfIt) {
  QmaAnimation a;
  a.trackList = {{0, 0, "xyz", 1, {1, 2, 3}}};
  PutAnimation("Skate", a);
  CAnimation* first = Load("Skate");
  ASSERT_NE(first, nullptr);
  std::filesystem::remove(folder.At("AnimData/Skate.qma"));  // a second read would fail now
  // The comparison ignores case and stops at a blank in the name asked for, so "SKATE x" finds
  // Skate. It is no prefix match, since "Skat" and "Skates" both fail, and a leading blank is not
  // skipped.
  struct Case {
    const char* name;
    bool found;
  } const cases[] = {
      {"Skate", true}, {"skate", true}, {"SKATE x", true}, {"skate  anything after", true},
      {"Skates", false}, {"Skat", false}, {" Skate", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(library.FindAnimation(c.name), c.found ? first : nullptr);
  }
  EXPECT_EQ(Load("skate x"), first);
  EXPECT_EQ(library.nAnimations, 1);
  // FindAnimation searches without opening a file: the names it did not find would otherwise have
  // left messages here.
  EXPECT_TRUE(Boxes().empty());
}

// The first name agrees for 32 characters and differs from the 33rd on, which is not compared. The
// second ends after 31, within the compared range, and so differs.
TEST_F(world_AnimFile, NamesCompareOverThirtyTwoCharacters) {
  const std::string longName(40, 'a');
  auto* anim = new CAnimation;
  anim->pName = new char[longName.size() + 1];
  std::memcpy(anim->pName, longName.c_str(), longName.size() + 1);
  library.apAnimations[library.nAnimations++] = anim;
  EXPECT_EQ(library.FindAnimation((std::string(32, 'A') + "bcd").c_str()), anim);
  EXPECT_EQ(library.FindAnimation(std::string(31, 'a').c_str()), nullptr);
}

// Filling the array by hand up to the limit of 250 avoids writing that many files. The count has
// to rise with each entry, since lookups and loading go by it.
TEST_F(world_AnimFile, TheTwoHundredFiftyFirstAnimationIsAFatalDataError) {
  for (int i = 0; i < CAnimLibrary::kMaxAnimations; ++i) {
    auto* anim = new CAnimation;
    const std::string name = "held" + std::to_string(i);
    anim->pName = new char[name.size() + 1];
    std::memcpy(anim->pName, name.c_str(), name.size() + 1);
    library.apAnimations[library.nAnimations++] = anim;
  }
  QmaAnimation a;
  a.trackList = {{0, 0, "xyz", 1, {1, 2, 3}}};
  PutAnimation("walk", a);
  // A name already held is still found in a full library, so the limit applies to new animations
  // and not to lookups.
  EXPECT_NE(Load("held249"), nullptr);
  EXPECT_THROW(Load("walk"), FatalReport);
  EXPECT_EQ(LastBox(), "Animation walk cannot be loaded: the library holds 250 animations!");
  EXPECT_EQ(library.nAnimations, CAnimLibrary::kMaxAnimations);
}

}  // namespace
