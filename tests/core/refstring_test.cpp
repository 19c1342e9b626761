// Tests of the text string (buffers, formatting, string-table loading, concatenation) and the integer pair.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/IntPair.h"
#include "core/RefString.h"
#include "platform/win32.h"

namespace {

// Empty strings share a single text, so comparing a string's pointer with this address tells that
// shared text from a private buffer that merely holds no characters. Comparing the characters
// could not.
const char* SharedEmpty() { return *GetEmptyRefString(); }

TEST(core_RefString, ConstructionFromTextIdNullAndCopy) {
  CRefString empty;
  CRefString fromNull(nullptr);
  EXPECT_EQ(static_cast<const char*>(empty), SharedEmpty());
  EXPECT_EQ(static_cast<const char*>(fromNull), SharedEmpty());
  // A count of -1 marks the shared text, which no string owns. A private buffer counts 1.
  EXPECT_EQ(empty.GetRefCount(), -1);
  EXPECT_EQ(empty.GetLength(), 0);
  EXPECT_EQ(empty.GetCapacity(), 0);

  CRefString text("abc");
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(text.GetRefCount(), 1);
  EXPECT_EQ(text.GetLength(), 3);
  // The capacity counts characters without the closing NUL, so "abc" fills a capacity of 3.
  EXPECT_EQ(text.GetCapacity(), 3);

  // MAKEINTRESOURCEA packs a small number into the pointer itself, so the constructor has to
  // recognise an id before it reads the argument as text. An id with no table entry, such as 9999,
  // gives an empty string, not an error.
  CRefString name(MAKEINTRESOURCEA(67));
  EXPECT_STREQ(name, "Zentrik");
  EXPECT_EQ(name.GetLength(), 7);
  CRefString missing(MAKEINTRESOURCEA(9999));
  EXPECT_STREQ(missing, "");
  EXPECT_EQ(missing.GetLength(), 0);

  // Copies never share: each has its own buffer with a count of 1.
  CRefString copy(text);
  EXPECT_STREQ(copy, "abc");
  EXPECT_NE(static_cast<const char*>(copy), static_cast<const char*>(text));
  EXPECT_EQ(copy.GetRefCount(), 1);
  CRefString assigned;
  assigned = text;
  EXPECT_STREQ(assigned, "abc");
  EXPECT_NE(static_cast<const char*>(assigned), static_cast<const char*>(text));
  assigned = assigned;  // assigning a string to itself keeps its text
  EXPECT_STREQ(assigned, "abc");

  // A copy takes the text up to its first NUL.
  CRefString cut;
  // Assign trusts the count it is given and keeps the NUL in the middle, so the length is 5. The
  // copy below measures the text again and stops after "ab", at 2.
  cut.Assign(5, "ab\0cd");
  EXPECT_EQ(cut.GetLength(), 5);
  EXPECT_EQ(CRefString(cut).GetLength(), 2);

  // Moving hands the text over and puts the source back on the shared empty text, so the source
  // can still be read afterwards.
  CRefString moved(std::move(copy));
  EXPECT_STREQ(moved, "abc");
  EXPECT_EQ(static_cast<const char*>(copy), SharedEmpty());
}

// Whether the operation kept the buffer. A buffer freed before its successor is allocated may come
// back at the same address, so there the capacity is the evidence instead.
enum class Buffer { Same, New, Reallocated };

// One operation on a prepared string: the text, length, capacity and what became of the buffer.
struct BufferCase {
  const char* name;
  // Runs before the buffer's address is noted, so allocations made here do not count as a change.
  std::function<void(CRefString&)> prepare;
  std::function<void(CRefString&)> operate;
  const char* text;
  int length;
  // The exact capacity expected, which shows whether an operation grows to just what it needs or
  // keeps spare room.
  int capacity;
  Buffer buffer;
};

// Gives a string a known text and spare room. Reserve does not shrink, so on a fresh string the
// capacity ends as the larger of the text's length and the number passed: "abc" with 8 gives 8,
// "abc" with 3 gives 3.
void Text(CRefString& s, const char* text, int capacity) {
  s.Assign(static_cast<int>(std::strlen(text)), text);
  s.Reserve(capacity);
}

TEST(core_RefString, BufferOperationsKeepOrReplaceTheBufferAsDesigned) {
  // Growth is exact: "ab" in a capacity of 2 plus two characters gives 4, with no slack. In the
  // rows that append a string to itself, the source lies in the buffer being changed, so a growing
  // append must copy from the old buffer before letting it go. Rows marked New also need the old
  // buffer alive while the new one is allocated, or the addresses could coincide; Clear and Reset
  // move to the shared text instead.
  const BufferCase cases[] = {
      {"append in place", [](CRefString& s) { Text(s, "ab", 10); },
       [](CRefString& s) { s.Append(3, "cde"); }, "abcde", 5, 10, Buffer::Same},
      {"append grows", [](CRefString& s) { Text(s, "ab", 2); }, [](CRefString& s) { s.Append(2, "cd"); }, "abcd",
       4, 4, Buffer::New},
      {"append own text in place", [](CRefString& s) { Text(s, "ab", 10); },
       [](CRefString& s) { s.Append(2, s); }, "abab", 4, 10, Buffer::Same},
      {"append own text growing", [](CRefString& s) { Text(s, "abc", 3); },
       [](CRefString& s) { s.Append(3, s); }, "abcabc", 6, 6, Buffer::New},
      {"append to the empty text", [](CRefString&) {}, [](CRefString& s) { s.Append(2, "xy"); }, "xy", 2, 2,
       Buffer::New},
      {"append nothing to the empty text", [](CRefString&) {}, [](CRefString& s) { s.Append(0, "xy"); }, "", 0,
       0, Buffer::Same},
      {"clear the shared empty", [](CRefString&) {}, [](CRefString& s) { s.Clear(); }, "", 0, 0, Buffer::Same},
      {"clear a buffer", [](CRefString& s) { Text(s, "abc", 8); }, [](CRefString& s) { s.Clear(); }, "", 0, 0,
       Buffer::New},
      {"prepare more drops the text", [](CRefString& s) { Text(s, "abc", 3); },
       [](CRefString& s) { s.PrepareWrite(8); }, "", 8, 8, Buffer::Reallocated},
      {"prepare less keeps it", [](CRefString& s) { Text(s, "abc", 8); },
       [](CRefString& s) { s.PrepareWrite(5); }, "abc", 3, 8, Buffer::Same},
      {"reserve more keeps the text", [](CRefString& s) { Text(s, "abc", 3); },
       [](CRefString& s) { s.Reserve(20); }, "abc", 3, 20, Buffer::New},
      {"reserve less", [](CRefString& s) { Text(s, "abc", 8); }, [](CRefString& s) { s.Reserve(2); }, "abc", 3,
       8, Buffer::Same},
      {"set length to the NUL", [](CRefString& s) { Text(s, "", 10); },
       [](CRefString& s) {
         // Writes four bytes, the NUL included, straight into the buffer. The string still
         // believes its length is 0 until SetLength looks for the NUL and records 3.
         std::memcpy(s.Reserve(10), "xyz", 4);
         s.SetLength();
       },
       "xyz", 3, 10, Buffer::Same},
      {"set length stops at the capacity", [](CRefString& s) { Text(s, "abc", 3); },
       [](CRefString& s) { EXPECT_EQ(s.SetLength(50), 3); }, "abc", 3, 3, Buffer::Same},
      {"set length on the empty text", [](CRefString&) {}, [](CRefString& s) { EXPECT_EQ(s.SetLength(4), 0); },
       "", 0, 0, Buffer::Same},
      {"reserve with length", [](CRefString& s) { Text(s, "ab", 2); },
       [](CRefString& s) { s.ReserveWithLength(5); }, "ab", 5, 5, Buffer::New},
      {"shrink", [](CRefString& s) { Text(s, "abc", 50); }, [](CRefString& s) { s.Shrink(); }, "abc", 3, 3,
       Buffer::New},
      {"shrink an empty buffer", [](CRefString& s) { Text(s, "", 50); }, [](CRefString& s) { s.Shrink(); }, "", 0,
       0, Buffer::New},
      {"assign from own middle", [](CRefString& s) { Text(s, "hello", 5); },
       [](CRefString& s) { s.Assign(3, static_cast<const char*>(s) + 2); }, "llo", 3, 5, Buffer::Same},
      {"assign nothing keeps the buffer", [](CRefString& s) { Text(s, "abc", 3); },
       [](CRefString& s) { s.Assign(0, ""); }, "", 0, 3, Buffer::Same},
      {"reset", [](CRefString& s) { Text(s, "abc", 3); }, [](CRefString& s) { s.Reset(); }, "", 0, 0, Buffer::New},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.name);
    CRefString s;
    c.prepare(s);
    // Taken after the preparation and before the operation. It is only compared as an address
    // later and must not be read, since the operation may have freed that buffer.
    const char* before = s;
    c.operate(s);
    EXPECT_STREQ(s, c.text);
    EXPECT_EQ(s.GetLength(), c.length);
    EXPECT_EQ(s.GetCapacity(), c.capacity);
    if (c.buffer != Buffer::Reallocated) {
      EXPECT_EQ(static_cast<const char*>(s) == before, c.buffer == Buffer::Same);
    }
    // Capacity and length both 0 means the shared text. A private buffer emptied by assigning
    // nothing keeps its capacity of 3, and so still counts 1.
    EXPECT_EQ(s.GetRefCount(), s.GetCapacity() == 0 && s.GetLength() == 0 ? -1 : 1);
    // The terminator must sit exactly at the recorded length, which EXPECT_STREQ alone would not
    // prove: it stops at the first NUL wherever that is.
    EXPECT_EQ(static_cast<const char*>(s)[s.GetLength()], '\0');
  }
  // Several rows write to or set the length of a string that holds the shared text. A stray
  // character stored there would show up in all other empty strings.
  EXPECT_STREQ(SharedEmpty(), "");
}

TEST(core_RefString, ConcatenationMakesANewStringAndEmptyResultsAreTheSharedText) {
  CRefString ab("ab");
  CRefString cd("cd");
  CRefString none;
  struct Case {
    CRefString result;
    const char* text;
  };
  // Covers strings, plain text and single characters on either side. A null pointer on the right
  // counts as no text.
  Case cases[] = {
      {ConcatStrings(ab, cd), "abcd"}, {ab + cd, "abcd"},   {ab.ConcatText("x"), "abx"},
      {ab + "xyz", "abxyz"},           {"xyz" + ab, "xyzab"}, {ab + '!', "ab!"},
      {'!' + ab, "!ab"},               {none + none, ""},    {none + static_cast<const char*>(nullptr), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(c.result, c.text);
    EXPECT_EQ(c.result.GetLength(), static_cast<int>(std::strlen(c.text)));
    // Even a result that begins with ab's text must live in a buffer of its own, or a later change
    // to one would alter the other.
    EXPECT_NE(static_cast<const char*>(c.result), static_cast<const char*>(ab));
  }
  // Index 7 is the row none + none; inserting a row before it means changing this number.
  EXPECT_EQ(static_cast<const char*>(cases[7].result), SharedEmpty());
  EXPECT_STREQ(ab, "ab");
}

// A string table of one text whose length each case chooses, counting the loads.
std::string servedText;
// Counts calls of the loader below. A case sets it to 0 before loading, so the number is that
// load's attempts alone.
int loads = 0;
// Follows the contract of LoadString: at most size - 1 characters plus a NUL, and the count
// without the NUL as the result. A text cut short returns the same count as one that just fits, so
// the caller cannot tell them apart.
int ServeText(unsigned id, char* buffer, int size) {
  ++loads;
  if (id != 500) {
    buffer[0] = '\0';
    return 0;
  }
  int n = static_cast<int>(servedText.size());
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, servedText.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

class core_RefStringTable : public ::testing::Test {
 protected:
  // The loader is global, so the previous one is kept and put back in TearDown. Otherwise later
  // tests that load real ids would get the text served here.
  void SetUp() override { previous = SetResourceTextLoader(ServeText); }
  void TearDown() override { SetResourceTextLoader(previous); }
  ResourceTextLoader previous = nullptr;
};

TEST_F(core_RefStringTable, LongTextsAreLoadedInLargerAttempts) {
  struct Case {
    int length;
    int attempts;
  };
  // The counts follow buffers of 256, 512, 768 and 1024 bytes. A load that fills its buffer is
  // tried again with the next size: 254 characters leave a byte spare in the first, 255 fill it
  // and need a second attempt although nothing was cut, and 1000 fit only the fourth.
  const Case cases[] = {{0, 1}, {10, 1}, {254, 1}, {255, 2}, {300, 2}, {510, 2}, {511, 3}, {1000, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    servedText.assign(static_cast<std::size_t>(c.length), 'q');
    loads = 0;
    CRefString s;
    // An empty text counts as not loaded, just like an unknown id.
    EXPECT_EQ(s.LoadFromTable(500), c.length > 0);
    EXPECT_EQ(loads, c.attempts);
    EXPECT_EQ(s.GetLength(), c.length);
    EXPECT_EQ(std::string(s), servedText);
  }
}

TEST_F(core_RefStringTable, FormatIdUsesTheTableTextAsTheFormat) {
  servedText = "%d files in %s";
  CRefString s;
  s.FormatId(500, 3, "Data");
  EXPECT_STREQ(s, "3 files in Data");
  // An id without text empties the string; the earlier result must not remain.
  s.FormatId(9999);
  EXPECT_STREQ(s, "");
}

TEST(core_RefString, FormatAlwaysFitsTheResult) {
  std::string longText(5000, 'w');
  char expected[512];
  // The expected text has 201 digits, a point and six decimals, 208 characters in all, so it is
  // produced by the C library and not typed out.
  std::snprintf(expected, sizeof expected, "%f", 1e200);
  struct Case {
    const char* name;
    std::function<void(CRefString&)> format;
    std::string text;
  };
  // In the star row, precision 5 turns 42 into "00042" and width 12 puts seven spaces before it.
  const Case cases[] = {
      {"long %s", [&](CRefString& s) { s.Format("<%s>", longText.c_str()); }, "<" + longText + ">"},
      {"star width and precision", [](CRefString& s) { s.Format("%*.*d|", 12, 5, 42); }, "       00042|"},
      {"huge %f", [](CRefString& s) { s.Format("%f", 1e200); }, expected},
      {"percent", [](CRefString& s) { s.Format("100%%"); }, "100%"},
      {"path", [](CRefString& s) { s.Format("%s\\%s.%s", "Data", "game", "cfg"); }, "Data\\game.cfg"},
      {"empty", [](CRefString& s) { s.Format("%s", ""); }, ""},
      {"own text as argument",
       [](CRefString& s) {
         // With 64 characters reserved the result would fit in place, yet the argument points into
         // that same buffer. Writing "<" first would destroy the "abc" still to be read.
         s.Assign(3, "abc");
         s.Reserve(64);
         s.Format("<%s>", static_cast<const char*>(s));
       },
       "<abc>"},
      {"own text as format",
       [](CRefString& s) {
         // Here the format itself lies in the target buffer, so it must stay intact until
         // formatting is done.
         s.Assign(4, "%d%d");
         s.Reserve(64);
         s.Format(static_cast<const char*>(s), 1, 2);
       },
       "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from other text shows whether anything of it survives, above all in the row with an
    // empty result.
    CRefString s("previous text");
    c.format(s);
    EXPECT_EQ(std::string(s), c.text);
    EXPECT_EQ(s.GetLength(), static_cast<int>(c.text.size()));
    EXPECT_GE(s.GetCapacity(), s.GetLength());
  }
}

TEST(core_RefString, FormatPathJoinsFolderNameAndExtension) {
  struct Case {
    const char* folder;
    const char* path;
  };
  // A null or empty folder drops the separator too, so the path stays relative and does not begin
  // with a backslash.
  const Case cases[] = {
      {nullptr, "game.cfg"},
      {"", "game.cfg"},
      {"Data", "Data\\game.cfg"},
      {"Data\\", "Data\\\\game.cfg"},  // a folder ending in '\' gives a doubled one, as the data expects
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CRefString s;
    s.FormatPath(c.folder, "game", "cfg");
    EXPECT_STREQ(s, c.path);
  }
}

TEST(core_IntPair, ShrinkByStopsEachAtZeroAndReturnsTheUnclampedFirst) {
  CIntPair pair{3, 10};
  // 3 - 5 gives -2, which is returned so the caller learns of the shortfall, while the stored
  // value stops at 0. The second goes from 10 to 5.
  EXPECT_EQ(pair.ShrinkBy(5), -2);
  EXPECT_EQ(pair.first, 0);
  EXPECT_EQ(pair.second, 5);

  pair.Set(4, 6);
  // Add returns 2 here, not the new first value of 6.
  EXPECT_EQ(pair.Add(2, -1), 2);
  EXPECT_EQ(pair.first, 6);
  EXPECT_EQ(pair.second, 5);
}

}  // namespace
