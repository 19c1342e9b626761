// Tests of the diagnostic text overlay's rings and text item stacks.
#include <gtest/gtest.h>

#include <string>

#include "core/DebugText.h"

namespace {

class core_DebugText : public ::testing::Test {
 protected:
  void SetUp() override { ResetDebugText(); }
  void TearDown() override { ResetDebugText(); }

  static std::string Line(const CDebugRing& ring, int slot) {
    EXPECT_EQ(ring.anLengths[slot], static_cast<int>(std::string(ring.aszLines[slot]).size()));
    return ring.aszLines[slot];
  }
};

TEST_F(core_DebugText, NumberedLinesRingAroundTenSlotsAndCountToTenAtMost) {
  AddDebugLine("first", 5);
  EXPECT_EQ(Line(DebugLines, 0), "   1: first");
  EXPECT_EQ(DebugLines.nCount, 1);
  EXPECT_EQ(DebugLines.nNext, 1);

  for (int i = 2; i <= 11; ++i) {
    std::string text = "line " + std::to_string(i);
    AddDebugLine(text.c_str(), static_cast<int>(text.size()));
  }
  EXPECT_EQ(Line(DebugLines, 0), "  11: line 11");  // the eleventh took the first slot
  EXPECT_EQ(Line(DebugLines, 1), "   2: line 2");
  EXPECT_EQ(Line(DebugLines, 9), "  10: line 10");
  EXPECT_EQ(DebugLines.nCount, 10);
  EXPECT_EQ(DebugLines.nNext, 1);
}

TEST_F(core_DebugText, TheLineCounterWrapsFrom9999To1) {
  nDebugLineCounter = 9998;
  AddDebugLine("a", 1);
  AddDebugLine("b", 1);
  EXPECT_EQ(Line(DebugLines, 0), "9999: a");
  EXPECT_EQ(Line(DebugLines, 1), "   1: b");
}

TEST_F(core_DebugText, LinesAreCutTo150CharactersAndTakeTheGivenLength) {
  std::string longText(200, 'L');
  AddDebugLine(longText.c_str(), 200);
  EXPECT_EQ(Line(DebugLines, 0), "   1: " + std::string(144, 'L'));
  AddDebugLine("abcdef", 3);
  EXPECT_EQ(Line(DebugLines, 1), "   2: abc");
  AddDebugLine(nullptr, 5);
  EXPECT_EQ(Line(DebugLines, 2), "   3: ");

  AddDebugText(longText.c_str(), 200);
  EXPECT_EQ(Line(DebugTexts, 0), std::string(150, 'L'));
}

TEST_F(core_DebugText, PlainTextFillsTenSlotsThenStartsAgainAtTheFirst) {
  for (int i = 0; i < 10; ++i) {
    std::string text = "text " + std::to_string(i);
    AddDebugText(text.c_str(), static_cast<int>(text.size()));
    EXPECT_EQ(DebugTexts.nCount, i + 1);
  }
  EXPECT_EQ(Line(DebugTexts, 9), "text 9");
  AddDebugText("again", 5);
  EXPECT_EQ(Line(DebugTexts, 0), "again");
  EXPECT_EQ(DebugTexts.nCount, 1);
  AddDebugText("next", 4);
  EXPECT_EQ(Line(DebugTexts, 1), "next");
  EXPECT_EQ(DebugTexts.nCount, 2);
}

TEST_F(core_DebugText, TextItemAndArrayStacksAreBoundedAndLastInFirstOut) {
  CTextItem item{};
  item.pText = "score";
  for (int i = 0; i < kMaxTextItems; ++i) {
    item.x = i;
    EXPECT_TRUE(PushTextItem(item));
  }
  item.x = 99;
  EXPECT_FALSE(PushTextItem(item));
  for (int i = kMaxTextItems - 1; i >= 0; --i) {
    const CTextItem* popped = PopTextItem();
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(popped->x, i);
  }
  EXPECT_EQ(PopTextItem(), nullptr);

  CTextItem items[3] = {};
  for (int i = 0; i < kMaxTextArrays; ++i) EXPECT_TRUE(PushTextArray(items, i));
  EXPECT_FALSE(PushTextArray(items, 3));
  const CTextItem* popped = nullptr;
  int count = -1;
  ASSERT_TRUE(PopTextArray(&popped, &count));
  EXPECT_EQ(popped, items);
  EXPECT_EQ(count, kMaxTextArrays - 1);
  for (int i = 1; i < kMaxTextArrays; ++i) EXPECT_TRUE(PopTextArray(&popped, &count));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(PopTextArray(&popped, &count));
}

}  // namespace
