// Tests of the sound list: reading SndFiles.lst, choosing a group's sound, reading WAV headers.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ai/PlanSource.h"
#include "assetlib/assetlib.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "sound/SoundList.h"
#include "sound/Wave.h"

namespace {

using assetlib::Bytes;

// Byte i is (i * 13 + 1) mod 256, so the data begins 1, 14, 27 and, 13 being odd, repeats only
// after 256 bytes. A reader that starts a few bytes off or drops some returns a visibly different
// sequence.
Bytes Samples(std::size_t n) {
  Bytes out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(i * 13 + 1));
  return out;
}


// WAVE stands first inside the RIFF chunk, ahead of the chunks passed in, so a case can reorder,
// leave out or damage a chunk without building the outer header itself.
Bytes Riff(const Bytes& inside) { return assetlib::RiffChunk("RIFF", assetlib::Join({assetlib::TextBytes("WAVE"), inside})); }

// The data chunk's header claims size bytes; only the given bytes follow.
Bytes DataClaiming(std::uint32_t size, const Bytes& bytes) {
  Bytes out = assetlib::TextBytes("data");
  assetlib::PutU32(out, size);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// Points the global GameApp at a temporary folder for each test and puts it back afterwards,
// because other tests in the same program use the same object. Both the list file and the WAVE
// files are looked up through these two settings.
class SoundListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot = GameApp.DataRoot;
    savedSounds = GameApp.SoundsFolder;
    // The root ends in a slash and the sounds folder does not; the shipped-list test below sets
    // them in the same form.
    GameApp.DataRoot = (temp.Root().string() + "/").c_str();
    GameApp.SoundsFolder = temp.At("Sounds").c_str();
  }
  void TearDown() override {
    GameApp.DataRoot = savedRoot;
    GameApp.SoundsFolder = savedSounds;
  }
  // Writes the text as the list file and reads it into the fixture's one CSoundList. Tests that
  // call this repeatedly also rely on a load replacing the entries and groups of the previous one.
  int Load(const std::string& text) {
    temp.Write("SndFiles.lst", text);
    return list.Load("SndFiles.lst");
  }
  void PutWave(const std::string& name, const Bytes& bytes) {
    temp.Write("Sounds/" + name + ".wav", std::string(bytes.begin(), bytes.end()));
  }
  std::string WavePath(const std::string& name) { return temp.At("Sounds/" + name + ".wav"); }

  TempFolder temp;
  CSoundList list;
  CRefString savedRoot, savedSounds;
};

// One list text and what must come of reading it. Empty vectors are real expectations too: no
// entry at all, or no group with a sound.
struct ListCase {
  const char* what;
  const char* text;
  // name:group:resident of each entry, in order
  std::vector<std::string> entries;
  // first index and count of the groups that have sounds; every other group has none
  std::vector<std::array<int, 3>> groups;  // group, first, count
};

// A group's stretch runs from its first entry up to the next tabled group's first entry, taking in
// the 666 and 777 sounds between. In the second case A, B and Loop give group 0 first 0 and count
// 3; C and Menu give group 5 first 3 and count 2. The number in the header line does not limit the
// list: "9 x" yields six entries and "0 h" yields three.
TEST_F(SoundListTest, ReadsTheListIntoEntriesAndGroupStretches) {
  const ListCase cases[] = {
      {"header, comment, a tabled sound, a resident loop",
       "2 sounds\n# a comment\nCrowd 100 3\nHum 50 666 1\n",
       {"Crowd:3:0", "Hum:666:1"},
       {{3, 0, 2}}},
      {"loops and front-end sounds inside stretches count with them; groups may skip numbers",
       "9 x\nA 1 0\nB 2 0\nLoop 3 666 1\nC 4 5\nMenu 5 777 1\n# D 6 5\nE 7 14\n",
       {"A:0:0", "B:0:0", "Loop:666:1", "C:5:0", "Menu:777:1", "E:14:0"},
       {{0, 0, 3}, {5, 3, 2}, {14, 5, 1}}},
      {"unreadable lines make no entry and no number",
       "1 h\nGood 1 2\n   \nNoNumbers\nNameAndLength 5\nNegative 1 -1\nFifteen 1 15\nOdd 1 100\nAlso 9 2 1\n",
       {"Good:2:0", "Also:2:1"},
       {{2, 0, 2}}},
      {"front-end and loop sounds before any tabled group",
       "0 h\nMenu 1 777\nLoop 1 666\nFirst 1 7\n",
       {"Menu:777:0", "Loop:666:0", "First:7:0"},
       {{7, 2, 1}}},
      {"only a header", "0 sounds\n", {}, {}},
      {"an empty file", "", {}, {}},
  };
  // The cases share one list object, so entries or group stretches left over from one case would
  // show up as wrong counts in the next.
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Load(c.text), static_cast<int>(c.entries.size()));
    ASSERT_EQ(list.GetCount(), static_cast<int>(c.entries.size()));
    for (int i = 0; i < list.GetCount(); ++i) {
      const CSoundEntry* e = list.GetEntry(i);
      ASSERT_NE(e, nullptr);
      // An entry's index is its position among the accepted lines, so a rejected line leaves no
      // gap: in the third case Also follows Good as number 1.
      EXPECT_EQ(e->nIndex, i);
      EXPECT_EQ(std::string(e->pName) + ":" + std::to_string(e->nGroup) + ":" + std::to_string(e->nResident),
                c.entries[static_cast<std::size_t>(i)]);
      EXPECT_EQ(e->nState, 2);
    }
    // One past the last index must give null, not a stale or out-of-range entry.
    EXPECT_EQ(list.GetEntry(list.GetCount()), nullptr);
    // Every tabled group is checked, with "no sound" and 0 expected unless the case names it, so a
    // sound counted in the wrong group fails here as well.
    for (int g = 0; g < CSoundList::kTabledGroups; ++g) {
      int first = CSoundList::kNoSound, count = 0;
      for (const auto& group : c.groups)
        if (group[0] == g) first = group[1], count = group[2];
      EXPECT_EQ(list.GetFirst(g), first) << "group " << g;
      EXPECT_EQ(list.GetGroupCount(g), count) << "group " << g;
    }
  }
}

// The longest length in the stretch is multiplied by 44.1. Group 1 holds 10, 1000 and 20, so 1000
// gives 44100. For group 3 the product would not fit in an int, and the result stays at the
// largest int instead of wrapping to a negative number.
TEST_F(SoundListTest, LengthFigureIsTheLongestOfTheStretchTimes44) {
  Load("0 h\nA 10 1\nB 1000 666\nC 20 1\nD 7 2\nHuge 2147483647 3\n");
  EXPECT_EQ(list.GetLengthFigure(1), 44100);  // the loop inside the stretch counts
  EXPECT_EQ(list.GetLengthFigure(2), 308);    // 7 x 44.1 = 308.7, toward zero
  EXPECT_EQ(list.GetLengthFigure(3), 2147483647);
}

TEST_F(SoundListTest, LongNamesAreReadWithoutOverrunningAndKeptWhole) {
  // Longer than a line: the line reader hands it back in pieces, and each is read on its own.
  const std::string name(300, 'n');
  // The first 256 characters come as a piece without numbers and are dropped. The remaining 44,
  // followed by " 1 0", form a valid line, so the first entry's name is 44 letters long and After
  // is still the second entry.
  ASSERT_EQ(Load("0 h\n" + name + " 1 0\nAfter 1 0\n"), 2);
  EXPECT_EQ(std::string(list.GetEntry(0)->pName), std::string(300 - 256, 'n'));
  EXPECT_STREQ(list.GetEntry(1)->pName, "After");
  ASSERT_EQ(Load("0 h\n" + std::string(256, 'x') + "\n"), 0) << "a full line of name has no numbers";
}

// An even counter picks the group's first sound and an odd one its second, so ThreeC never comes
// up. A group with one sound gives that sound on either turn.
TEST_F(SoundListTest, NextInGroupAlternatesTheFirstTwoSoundsOnOneSharedCounter) {
  Load("0 h\nOne 1 0\nTwoA 1 1\nTwoB 1 1\nThreeA 1 2\nThreeB 1 2\nThreeC 1 2\n");
  auto next = [&](int group) {
    CSoundEntry* e = list.NextInGroup(group);
    return e ? std::string(e->pName) : std::string("none");
  };
  // The counter starts at 0 (even: the first sound) and moves on with every call, whatever the group.
  const struct {
    int group;
    const char* sound;
  } plays[] = {{1, "TwoA"}, {1, "TwoB"}, {2, "ThreeA"}, {2, "ThreeB"}, {2, "ThreeA"}, {0, "One"}, {0, "One"},
               {1, "TwoB"}, {3, "none"}, {1, "TwoB"}, {-1, "none"}, {15, "none"}, {666, "none"}, {2, "ThreeB"}};
  // The counter before each call is the call's place in the table, from 0. The seventh {0, "One"}
  // call is number 6, so group 1 then gets TwoB at 7. The calls that return nothing use up a turn
  // too: after 8 finds no sound in group 3, group 1 gets TwoB again at 9, and after three more
  // failures group 2 gets ThreeB at 13.
  for (const auto& p : plays) EXPECT_EQ(next(p.group), p.sound) << "group " << p.group;
  // Wrapping at 16 bits keeps the alternation: 65536 calls later it is the same turn again.
  for (int i = 0; i < 65536; ++i) list.NextInGroup(3);
  // The table made 14 calls, and group 3 has no sounds, so the loop above only moves the counter.
  // After 65536 steps it is at an even turn again, which gives the first sound.
  EXPECT_EQ(next(2), "ThreeA");
  EXPECT_EQ(next(2), "ThreeB");
}

// After Free the group tables must be empty along with the entries; a leftover first index would
// let NextInGroup reach an entry that is gone.
TEST_F(SoundListTest, FreeEmptiesTheListAndItsGroups) {
  Load("0 h\nA 1 4\n");
  list.Free();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetFirst(4), CSoundList::kNoSound);
  EXPECT_EQ(list.NextInGroup(4), nullptr);
}

// The state expected of an entry after ReadSoundHeader. In attempts, 0 means the header was taken,
// 1 means one failed opening that may be repeated, and -1 means the file opened as WAVE but cannot
// be used.
struct WaveCase {
  const char* what;
  Bytes file;
  int resident;
  std::int32_t attempts;  // after one reading
  std::uint32_t dataBytes;
  std::uint32_t rate;
  int bits, channels;
};

// The expected fields show the order of the checks. ADPCM leaves rate, bits and channels at 0, so
// the format is refused before it is stored. A missing or oversized data chunk leaves 8000, 8 and
// 1 in place, because the format was already taken when the data failed.
TEST_F(SoundListTest, ReadSoundHeaderTakesPcmAndMarksDamagedFilesUnusable) {
  const Bytes data = Samples(101);
  const WaveCase cases[] = {
      {"8-bit mono, 16-byte format", assetlib::WaveFile(1, 11025, 8, data), 0, 0, 101, 11025, 8, 1},
      {"16-bit stereo, resident", assetlib::WaveFile(2, 22050, 16, Samples(400)), 1, 0, 400, 22050, 16, 2},
      {"PCM format of 18 bytes with no extra bytes", Riff(assetlib::Join({assetlib::FormatChunk(1, 1, 8000, 8, {0, 0}), assetlib::RiffChunk("data", data)})), 0, 0, 101, 8000, 8, 1},
      {"chunks before the format and between", Riff(assetlib::Join({assetlib::RiffChunk("junk", assetlib::TextBytes("xyz")), assetlib::FormatChunk(1, 1, 8000, 8), assetlib::RiffChunk("fact", assetlib::TextBytes("1234")), assetlib::RiffChunk("data", data)})), 1, 0, 101, 8000, 8, 1},
      {"ADPCM", Riff(assetlib::Join({assetlib::FormatChunk(2, 1, 22050, 4, {2, 0, 0xF4, 0x01}), assetlib::RiffChunk("data", data)})), 0, -1, 0, 0, 0, 0},
      {"no data chunk", Riff(assetlib::FormatChunk(1, 1, 8000, 8)), 0, -1, 0, 8000, 8, 1},
      {"a data chunk larger than the file", Riff(assetlib::Join({assetlib::FormatChunk(1, 1, 8000, 8), DataClaiming(5000, data)})), 0, -1, 0, 8000, 8, 1},
      {"a huge data chunk", Riff(assetlib::Join({assetlib::FormatChunk(1, 1, 8000, 8), DataClaiming(0xFFFFFFF0u, data)})), 1, -1, 0, 8000, 8, 1},
      // Files that do not open as WAVE may be tried once more.
      {"not RIFF", assetlib::Join({assetlib::TextBytes("RIFX"), Bytes(40, 0)}), 0, 1, 0, 0, 0, 0},
      {"RIFF of another form", assetlib::RiffChunk("RIFF", assetlib::Join({assetlib::TextBytes("AVI "), assetlib::FormatChunk(1, 1, 8000, 8)})), 0, 1, 0, 0, 0, 0},
      {"a format chunk below 16 bytes", Riff(assetlib::Join({assetlib::RiffChunk("fmt ", Bytes(14, 1)), assetlib::RiffChunk("data", data)})), 0, 1, 0, 0, 0, 0},
      {"a format chunk cut short by the file", assetlib::Join({assetlib::TextBytes("RIFF"), Bytes{40, 0, 0, 0}, assetlib::TextBytes("WAVEfmt "), Bytes{16, 0, 0, 0, 1, 0}}), 0, 1, 0, 0, 0, 0},
      {"extra format bytes beyond the chunk", Riff(assetlib::FormatChunk(2, 1, 8000, 4, {0xFF, 0x7F})), 0, 1, 0, 0, 0, 0},
      {"empty", {}, 0, 1, 0, 0, 0, 0},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    PutWave("Snd", c.file);
    CSoundEntry e;
    e.pName = const_cast<char*>("Snd");
    e.nResident = c.resident;
    // The return value is the number of bytes made resident. It is therefore 0 both for a failed
    // file and for a good one that is to be read from disk; the entry's own fields tell the two
    // apart.
    const std::uint32_t made = ReadSoundHeader(&e);
    EXPECT_EQ(e.nHeaderAttempts, c.attempts);
    EXPECT_EQ(e.dwDataBytes, c.dataBytes);
    EXPECT_EQ(e.nSamplesPerSec, c.rate);
    EXPECT_EQ(e.nBitsPerSample, c.bits);
    EXPECT_EQ(e.nChannels, c.channels);
    if (c.dataBytes > 0) {
      // The RIFF header takes 12 bytes and a chunk header 8, and a format chunk comes before the
      // data, so a real data offset lies beyond 20.
      EXPECT_GT(e.dwDataOffset, 20u);
    }
    if (c.resident && c.dataBytes > 0) {
      ASSERT_NE(e.pResident, nullptr);
      EXPECT_EQ(made, c.dataBytes);
      // The stereo case is the only one with 400 data bytes; the other resident case uses the
      // common 101 bytes.
      const Bytes& wanted = c.dataBytes == 400 ? Samples(400) : data;
      EXPECT_EQ(Bytes(e.pResident, e.pResident + e.dwDataBytes), wanted);
      // The data offset points at the same bytes in the file.
      std::ifstream in(WavePath("Snd"), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(Bytes(bytes.begin() + e.dwDataOffset, bytes.begin() + e.dwDataOffset + e.dwDataBytes), wanted);
    } else {
      EXPECT_EQ(made, 0u);
      EXPECT_EQ(e.pResident, nullptr);
    }
    delete[] e.pResident;
    // The name is a string literal, not memory the entry may own, so it is taken out before the
    // entry is destroyed.
    e.pName = nullptr;
  }
}

// Follows one entry through its attempts. The entry is not resident, so ReadSoundHeader returns 0
// even when it succeeds, and success has to be read from dwDataBytes.
TEST_F(SoundListTest, AMissingFileIsTriedTwiceAndAnUnusableOneNeverAgain) {
  CSoundEntry e;
  e.pName = const_cast<char*>("Absent");
  EXPECT_EQ(ReadSoundHeader(&e), 0u);
  EXPECT_EQ(e.nHeaderAttempts, 1);
  PutWave("Absent", assetlib::WaveFile(1, 8000, 8, Samples(10)));
  EXPECT_EQ(ReadSoundHeader(&e), 0u);  // the second try succeeds
  EXPECT_EQ(e.dwDataBytes, 10u);
  std::filesystem::remove(WavePath("Absent"));
  // A fresh start for the count: the two calls that follow both miss the file and use up both
  // attempts.
  e.nHeaderAttempts = 0;
  ReadSoundHeader(&e);
  ReadSoundHeader(&e);
  EXPECT_EQ(e.nHeaderAttempts, 2);
  PutWave("Absent", assetlib::WaveFile(1, 8000, 8, Samples(10)));
  EXPECT_EQ(ReadSoundHeader(&e), 0u);
  // The earlier success had left 10 here, so the 0 also shows that the old figure was cleared when
  // the file could no longer be opened.
  EXPECT_EQ(e.dwDataBytes, 0u) << "two failed openings: not tried again";
  // With -1 the file is left alone although a good one is now in place.
  e.nHeaderAttempts = -1;
  ReadSoundHeader(&e);
  EXPECT_EQ(e.dwDataBytes, 0u);
  e.pName = nullptr;
}

TEST_F(SoundListTest, WaveReaderReturnsItsErrorCodes) {
  HMMIO file = nullptr;
  WAVEFORMATEX* format = nullptr;
  MMCKINFO riff = {};
  EXPECT_EQ(WavOpenForRead(WavePath("none").c_str(), &file, &format, &riff), kWavCannotOpen);
  PutWave("bad", assetlib::TextBytes("not a wave at all"));
  EXPECT_EQ(WavOpenForRead(WavePath("bad").c_str(), &file, &format, &riff), kWavNotWave);
  PutWave("cut", assetlib::Join({assetlib::TextBytes("RIFF"), Bytes{40, 0, 0, 0}, assetlib::TextBytes("WAVEfmt "), Bytes{16, 0, 0, 0, 1, 0}}));
  EXPECT_EQ(WavOpenForRead(WavePath("cut").c_str(), &file, &format, &riff), kWavCannotRead);
  // After three failed openings there is neither a file nor a format to release, so a caller need
  // not call WavCloseRead on failure.
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(format, nullptr);

  // The reader itself accepts ADPCM; it is ReadSoundHeader that turns it down. The first two extra
  // bytes are the size field, 2, and the two bytes it counts, 0xF4 and 0x01, follow directly after
  // the WAVEFORMATEX structure.
  PutWave("adpcm", Riff(assetlib::Join({assetlib::FormatChunk(2, 1, 22050, 4, {2, 0, 0xF4, 0x01}), assetlib::RiffChunk("data", Samples(8))})));
  ASSERT_EQ(WavOpenForRead(WavePath("adpcm").c_str(), &file, &format, &riff), 0);
  EXPECT_EQ(format->wFormatTag, 2);
  ASSERT_EQ(format->cbSize, 2);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(format + 1)[0], 0xF4);
  WavCloseRead(&file, &format);
  EXPECT_EQ(file, nullptr);

  // Reading stops at the chunk's end; a chunk that claims more than the file holds ends early.
  PutWave("ok", assetlib::WaveFile(1, 8000, 8, Samples(50)));
  ASSERT_EQ(WavOpenForRead(WavePath("ok").c_str(), &file, &format, &riff), 0);
  MMCKINFO data = {};
  ASSERT_EQ(WavFindData(file, &data, &riff), 0);
  std::uint8_t buffer[100];
  std::uint32_t read = 0;
  EXPECT_EQ(WavReadData(file, 30, buffer, &data, &read), 0);
  EXPECT_EQ(read, 30u);
  // The chunk's cksize counts down what is left: 50 less the 30 just read. A request for 100 then
  // returns the remaining 20 without an error.
  EXPECT_EQ(data.cksize, 20u);
  EXPECT_EQ(WavReadData(file, 100, buffer + 30, &data, &read), 0);
  EXPECT_EQ(read, 20u);
  EXPECT_EQ(Bytes(buffer, buffer + 50), Samples(50));
  // The file is at the end of its data, so a chunk that claims 10 more bytes meets the end of the
  // file: an error code and 0 bytes read.
  data.cksize = 10;
  EXPECT_EQ(WavReadData(file, 10, buffer, &data, &read), kWavDataEnded);
  EXPECT_EQ(read, 0u);
  WavCloseRead(&file, &format);
}

// Runs on the real data folder. The position of a line in the list is a number that code and plans
// use, so inserting or removing a line shifts every later sound and fails here.
TEST(SoundListData, ShippedListKeepsTheNumbersTheGameAndThePlansUse) {
  const CRefString savedRoot = GameApp.DataRoot, savedSounds = GameApp.SoundsFolder;
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  GameApp.SoundsFolder = ZENTRIK_DATA_DIR "/Sounds";
  CSoundList list;
  const int count = list.Load("SndFiles.lst");
  // The highest index looked up below is 331, so with fewer entries the table of fixed sounds
  // could not be checked.
  ASSERT_GE(count, 332);

  std::ifstream in(ZENTRIK_DATA_DIR "/SndFiles.lst", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  CPlanSymbols symbols;
  symbols.LoadFromTexts("", "", text, "");
  for (int i = 0; i < count; ++i) {
    CSoundEntry* e = list.GetEntry(i);
    const std::string name = e->pName;
    EXPECT_LE(name.size(), 28u) << name;
    // The plan symbols are built from the same text by a different reader. Both must number the
    // sounds alike, including which lines they skip.
    EXPECT_EQ(symbols.LookupSymbol("id_SND_" + name).value, i) << name;
    // Every sound is there and readable.
    EXPECT_EQ(ReadSoundHeader(e) > 0, e->nResident == 1) << name;
    EXPECT_GT(e->dwDataBytes, 0u) << name;
    EXPECT_EQ(e->nHeaderAttempts, 0) << name;
  }
  const struct {
    int index;
    const char* name;
    int group, resident;
  } fixed[] = {{14, "ArenaHum", 666, 1},     {15, "MatchStart", 0, 0},    {188, "Departure", 9, 0},
               {256, "PageOpen", 777, 1},    {289, "ButtonSelect", 777, 1}, {290, "ButtonToggle", 777, 1},
               {291, "ButtonBack", 777, 1},  {331, "Countdown", 14, 0}};
  for (const auto& f : fixed) {
    const CSoundEntry* e = list.GetEntry(f.index);
    EXPECT_STREQ(e->pName, f.name);
    EXPECT_EQ(e->nGroup, f.group) << f.name;
    EXPECT_EQ(e->nResident, f.resident) << f.name;
  }
  // 34816 is the size up to which any sound gets a whole buffer; a loop above it gets one only as
  // resident sound 14.
  EXPECT_GT(list.GetEntry(14)->dwDataBytes, 34816u) << "the hum is the one loop that gets a whole buffer";
  // A loop's end runs on into its start without a click.
  for (int i = 0; i < count; ++i) {
    const CSoundEntry* e = list.GetEntry(i);
    if (e->nGroup != CSoundList::kLoopGroup || e->nBitsPerSample != 16 || e->nChannels != 1) continue;
    std::ifstream wave(std::string(ZENTRIK_DATA_DIR "/Sounds/") + e->pName + ".wav", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(wave)), {});
    // Puts the 16-bit sample together from its low and high byte; the unsigned casts keep a byte
    // of 0x80 or more from spreading its sign.
    auto sample = [&](std::size_t k) {
      const std::size_t at = e->dwDataOffset + 2 * k;
      return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
    };
    const std::size_t n = e->dwDataBytes / 2;
    // The first sample where the last two lead: a smooth wave bends little from one sample to the next.
    const int predicted = 2 * sample(n - 1) - sample(n - 2);
    EXPECT_LE(std::abs(sample(0) - predicted), 300) << e->pName;
  }
  int streamed = 0;
  for (int i = 0; i < count; ++i) streamed += list.GetEntry(i)->dwDataBytes > 102400;
  EXPECT_GE(streamed, 2) << "some sounds long enough to stream from their files";
  for (int g = 0; g < CSoundList::kTabledGroups; ++g) EXPECT_NE(list.GetFirst(g), CSoundList::kNoSound) << g;
  // The music is numbered from 1 with two digits, track01 to track10.
  for (int track = 1; track <= 10; ++track) {
    char path[256];
    std::snprintf(path, sizeof path, "%s/Music/track%02d.wav", ZENTRIK_DATA_DIR, track);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
  GameApp.DataRoot = savedRoot;
  GameApp.SoundsFolder = savedSounds;
}

}  // namespace
