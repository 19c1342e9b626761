// Tests of the multimedia file services: chunk walking, buffered and direct reading, seeking.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "assetlib/assetlib.h"
#include "core/temp_folder.h"
#include "platform/mmio.h"

namespace {

using assetlib::Bytes;

// The four-letter type goes inside the chunk's data, so the chunk's size counts it. In a form at
// offset 0 the type sits at 8 and the first inner chunk starts at 12.
Bytes Form(const std::string& id, const std::string& type, const Bytes& inside) {
  return assetlib::RiffChunk(id, assetlib::Join({assetlib::TextBytes(type), inside}));
}

// Each test writes its file into a temporary folder with Put and passes the returned path to Open.
// The test owns the handle it gets and closes it with mmioClose.
class mmio_Test : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const Bytes& bytes) {
    temp.Write(name, std::string(bytes.begin(), bytes.end()));
    return temp.At(name);
  }
  // The MMIOINFO is local, so the error code of a failed open is lost here. A test that needs
  // wErrorRet calls mmioOpenA itself.
  HMMIO Open(const std::string& path, LONG buffer = 0, DWORD flags = MMIO_ALLOCBUF) {
    MMIOINFO info = {};
    info.cchBuffer = buffer;
    return mmioOpenA(path.c_str(), &info, flags);
  }
  TempFolder temp;
};

// RIFF form "TEST": an odd chunk (padded), a LIST "INFO" holding "name", then "data".
Bytes Sample() {
  // Offsets in the 70-byte result: "odd1" at 12 with its data at 20 to 22 and the pad byte at 23,
  // LIST at 24, "name" at 36 with its text at 44, "data" at 52 with its digits at 60.
  return Form("RIFF", "TEST",
              assetlib::Join({assetlib::RiffChunk("odd1", assetlib::TextBytes("abc")),
                    Form("LIST", "INFO", assetlib::RiffChunk("name", assetlib::TextBytes("zentrik!"))),
                    assetlib::RiffChunk("data", assetlib::TextBytes("0123456789"))}));
}

TEST_F(mmio_Test, DescendFindsChunksPastPadBytesAndInsideLists) {
  // With 5 bytes of buffer an 8-byte chunk header cannot fit, so headers are read across refills.
  // With 4096 the whole file fits at once.
  for (LONG buffer : {0, 5, 4096}) {
    SCOPED_TRACE(buffer);
    HMMIO f = Open(Put("s.riff", Sample()), buffer);
    ASSERT_NE(f, nullptr);
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    ASSERT_EQ(mmioDescend(f, &riff, nullptr, MMIO_FINDRIFF), 0u);
    EXPECT_EQ(riff.dwDataOffset, 8u);
    // Descending into a form also steps over its type: the data offset is 8, but reading goes on
    // at 8 + 4 = 12.
    EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), 12);

    MMCKINFO list = {};
    list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    // The walk starts at "odd1". Its data ends at 23, and without the step over the pad byte the
    // next header would be read one byte early and LIST missed.
    ASSERT_EQ(mmioDescend(f, &list, &riff, MMIO_FINDLIST), 0u);
    MMCKINFO name = {};
    name.ckid = mmioFOURCC('n', 'a', 'm', 'e');
    ASSERT_EQ(mmioDescend(f, &name, &list, MMIO_FINDCHUNK), 0u);
    char text[9] = {};
    EXPECT_EQ(mmioRead(f, text, 8), 8);
    EXPECT_STREQ(text, "zentrik!");
    // Nothing else inside the list: the search stops at its end, not at the file's.
    MMCKINFO data = {};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // "name" ends at 44 + 8 = 52, which is also the end of the list and the start of "data". A
    // search that ignored its parent would therefore succeed at once.
    ASSERT_EQ(mmioAscend(f, &name, 0), 0u);
    EXPECT_EQ(mmioDescend(f, &data, &list, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);

    // Searches run forward from the current position, so the next one is put back to the first
    // chunk of the form.
    ASSERT_EQ(mmioSeek(f, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET), 12);
    ASSERT_EQ(mmioDescend(f, &data, &riff, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(data.cksize, 10u);
    char digits[11] = {};
    EXPECT_EQ(mmioRead(f, digits, 20), 10);  // the file ends there
    EXPECT_STREQ(digits, "0123456789");
    EXPECT_EQ(mmioRead(f, digits, 1), 0);
    MMCKINFO missing = {};
    missing.ckid = mmioFOURCC('n', 'o', 'n', 'e');
    // The reads above left the position at the end of the file. From 12 the search has to pass the
    // three chunks of the form before it gives up.
    mmioSeek(f, 12, SEEK_SET);
    EXPECT_EQ(mmioDescend(f, &missing, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioClose(f, 0), 0u);
  }
}

TEST_F(mmio_Test, AscendPassesThePadByteAndForgivesItMissingAtTheFileEnd) {
  // The second chunk is put together by hand to leave out its pad byte. "one1" takes 8 + 3 + 1 =
  // 12 bytes and "two2" takes 8 + 1, so the file is 21 bytes long.
  Bytes odd = assetlib::Join({assetlib::RiffChunk("one1", assetlib::TextBytes("abc")), assetlib::TextBytes("two2"), Bytes{1, 0, 0, 0}, assetlib::TextBytes("z")});
  HMMIO f = Open(Put("odd.bin", odd), 4);
  ASSERT_NE(f, nullptr);
  MMCKINFO chunk = {};
  // With no parent and no search flag the next header is taken whatever its id, and it overwrites
  // what the structure held.
  ASSERT_EQ(mmioDescend(f, &chunk, nullptr, 0), 0u);
  ASSERT_EQ(mmioAscend(f, &chunk, 0), 0u);
  EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), 12) << "past the pad byte";
  ASSERT_EQ(mmioDescend(f, &chunk, nullptr, 0), 0u);
  EXPECT_EQ(chunk.ckid, mmioFOURCC('t', 'w', 'o', '2'));
  ASSERT_EQ(mmioAscend(f, &chunk, 0), 0u);
  // The data ends at 20 + 1 = 21, an odd offset, so the padded end would be 22. The ascent settles
  // for 21, where the file stops.
  EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), 21) << "the file's end";
  mmioClose(f, 0);
}

TEST_F(mmio_Test, DamagedChunkSizesEndTheSearchCleanly) {
  struct Case {
    const char* what;
    Bytes file;
    bool formRead;  // the RIFF header itself is whole
  };
  Bytes huge = assetlib::TextBytes("RIFF");
  // Both sizes are chosen to break signed 32-bit sums. The form would end at 8 + 0xFFFFFFF0,
  // beyond the largest LONG, and "junk", whose data starts at 20, would end at 20 + 0x7FFFFFFF,
  // beyond it too.
  assetlib::PutU32(huge, 0xFFFFFFF0u);
  assetlib::PutText(huge, "TESTjunk");
  assetlib::PutU32(huge, 0x7FFFFFFFu);
  const Case cases[] = {
      {"empty", {}, false},
      {"a header cut short", assetlib::TextBytes("RIFF\x04"), false},
      {"a form chunk too small for its type", assetlib::Join({assetlib::TextBytes("RIFF"), Bytes{2, 0, 0, 0}, assetlib::TextBytes("TE")}), false},
      {"sizes beyond the file", huge, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HMMIO f = Open(Put("bad.riff", c.file), 16);
    ASSERT_NE(f, nullptr);
    MMCKINFO riff = {};
    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // A header that cannot be read whole, or a form of 2 bytes that has no room for its 4-byte
    // type, counts as no chunk found. With a whole header the descent succeeds, and the bad sizes
    // show in the search and the ascent.
    if (!c.formRead) {
      EXPECT_EQ(mmioDescend(f, &riff, nullptr, 0), MMIOERR_CHUNKNOTFOUND);
    } else {
      ASSERT_EQ(mmioDescend(f, &riff, nullptr, 0), 0u);
      EXPECT_EQ(mmioDescend(f, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
      EXPECT_NE(mmioAscend(f, &riff, 0), 0u) << "no end to move to";
    }
    mmioClose(f, 0);
  }
}

TEST_F(mmio_Test, ReadAndSeekAgreeAcrossBufferRefills) {
  Bytes bytes;
  // The values repeat after 256 bytes, not after 64, so a refill that is off by one buffer gives
  // wrong bytes.
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7 + 3));
  const std::string path = Put("seq.bin", bytes);
  for (DWORD flags : {MMIO_ALLOCBUF, MMIO_READ}) {
    SCOPED_TRACE(flags);
    HMMIO f = Open(path, 64, flags);
    ASSERT_NE(f, nullptr);
    char got[1000];
    LONG total = 0;
    // The steps add up to 1000 and meet the 64-byte buffer in different ways: 1 + 63 ends on its
    // edge, 64 takes exactly one buffer, 65 goes one byte over, and 200 and 607 span several.
    for (LONG step : {1, 63, 64, 65, 200, 607}) {
      ASSERT_EQ(mmioRead(f, got + total, step), step);
      total += step;
    }
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(Bytes(got, got + 1000), bytes);
    // The rows depend on each other, since SEEK_CUR counts from where the row before ended.
    // Position 1000, just past the last byte, is allowed; 1001 and negative positions give -1.
    const struct {
      LONG offset;
      int origin;
      LONG position;
    } seeks[] = {{10, SEEK_SET, 10}, {5, SEEK_CUR, 15}, {-1, SEEK_END, 999}, {0, SEEK_END, 1000},
                 {-1, SEEK_SET, -1}, {1, SEEK_END, -1}, {500, SEEK_SET, 500}, {-600, SEEK_CUR, -1}};
    for (const auto& s : seeks) {
      EXPECT_EQ(mmioSeek(f, s.offset, s.origin), s.position) << s.offset << " from " << s.origin;
      if (s.position >= 0 && s.position < 1000) {
        char c = 0;
        ASSERT_EQ(mmioRead(f, &c, 1), 1);
        EXPECT_EQ(static_cast<std::uint8_t>(c), bytes[static_cast<std::size_t>(s.position)]);
        // Undoes the one-byte read, so that the next row starts from this row's position: 10 and
        // then 5 from there is 15.
        mmioSeek(f, -1, SEEK_CUR);
      }
    }
    EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), 500) << "a failed seek leaves the position";
    mmioClose(f, 0);
  }
}

TEST_F(mmio_Test, DirectBufferReadingWithAdvanceSeesEveryByteThenAnEmptyBuffer) {
  Bytes bytes;
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<std::uint8_t>(i ^ 0x5A));
  HMMIO f = Open(Put("direct.bin", bytes), 32);
  ASSERT_NE(f, nullptr);
  char first[10];
  ASSERT_EQ(mmioRead(f, first, 10), 10);
  MMIOINFO info = {};
  // From here the test reads through its own copy of the buffer pointers. The service does not see
  // pchNext move until mmioAdvance or mmioSetInfo gets the structure.
  ASSERT_EQ(mmioGetInfo(f, &info, 0), 0u);
  Bytes seen;
  while (seen.size() < 200) {
    // The two pointers meet when the buffer is used up. With 300 bytes in the file and reading
    // stopped at 210, each refill here must bring at least one byte.
    if (info.pchNext == info.pchEndRead) {
      ASSERT_EQ(mmioAdvance(f, &info, MMIO_READ), 0u);
      ASSERT_NE(info.pchNext, info.pchEndRead);
    }
    seen.push_back(static_cast<std::uint8_t>(*info.pchNext++));
  }
  EXPECT_EQ(seen, Bytes(bytes.begin() + 10, bytes.begin() + 210));
  // Hands the moved pointer back before the ordinary calls are used again: 10 bytes read plus 200
  // taken directly makes 210.
  ASSERT_EQ(mmioSetInfo(f, &info, 0), 0u);
  EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), 210) << "the position handed back";
  char rest[100];
  EXPECT_EQ(mmioRead(f, rest, 100), 90);
  EXPECT_EQ(Bytes(rest, rest + 90), Bytes(bytes.begin() + 210, bytes.end()));
  ASSERT_EQ(mmioGetInfo(f, &info, 0), 0u);
  // The end of the file is not an error for mmioAdvance. A reading loop has to compare the
  // pointers to notice it.
  EXPECT_EQ(mmioAdvance(f, &info, MMIO_READ), 0u);
  EXPECT_EQ(info.pchNext, info.pchEndRead) << "the end: the buffer stays empty";
  mmioClose(f, 0);

  HMMIO plain = Open(temp.At("direct.bin"), 0, MMIO_READ);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(mmioAdvance(plain, &info, MMIO_READ), MMIOERR_UNBUFFERED);
  mmioClose(plain, 0);
}

TEST_F(mmio_Test, OpenFindsGamePathsAndReportsWhyItFails) {
  Put("Sounds/Beep.wav", assetlib::TextBytes("RIFF"));
  HMMIO f = Open(temp.At("sounds") + "\\beep.WAV");
  ASSERT_NE(f, nullptr) << "backslashes and any case, as the game writes paths";
  mmioClose(f, 0);
  MMIOINFO info = {};
  // A null handle tells only that the open failed; the reason comes back in the caller's
  // structure.
  EXPECT_EQ(mmioOpenA(temp.At("missing.wav").c_str(), &info, MMIO_ALLOCBUF), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
  EXPECT_EQ(mmioOpenA(temp.At("Sounds/Beep.wav").c_str(), &info, 0x0001 /* write */), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
}

}  // namespace
