// Tests of headless message boxes: the default answer of each type, the record kept and the line written.
#include <string>

#include "platform/test_window.h"

namespace {

using platform_MessageBox = testwin::PlatformTest;

// MB_DEFBUTTON2 and MB_DEFBUTTON3 choose by place in the type's row of buttons, and a place the
// row lacks falls back to the first. MB_YESNO with MB_DEFBUTTON3 thus gives IDYES, while
// MB_YESNOCANCEL gives IDCANCEL. Icon and modality bits must not disturb the choice.
TEST_F(platform_MessageBox, MessageBoxesAnswerWithTheDefaultButtonOfTheirType) {
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONWARNING, IDCANCEL},
      {MB_RETRYCANCEL | MB_ICONERROR | MB_TASKMODAL, IDRETRY},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Boxes add to one shared record, so it is emptied to make entry 0 the box of this case.
    platform::ClearMessageBoxes();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(platform::MessageBoxes().size(), 1u);
    // The type is recorded whole, with its icon and default-button bits.
    EXPECT_EQ(platform::MessageBoxes()[0].type, c.type);
    EXPECT_EQ(platform::MessageBoxes()[0].answer, c.answer);
  }
}

// A carriage return, a line feed or the pair of them counts as one break and is written as " / ",
// even at the end of the text. A null caption becomes "Error" and a null text becomes empty.
TEST_F(platform_MessageBox, AMessageBoxIsOneLineOnStandardErrorAndIsRecorded) {
  struct Case {
    const char* text;
    const char* caption;
    std::string line;
  };
  const Case cases[] = {
      {"Plain", "Alert", "Alert: Plain\n"},
      {"one\r\ntwo\nthree\rfour", "Error: Disk Full", "Error: Disk Full: one / two / three / four\n"},
      {"ends with a break\r\n", "X", "X: ends with a break / \n"},
      {"no caption", nullptr, "Error: no caption\n"},
      {nullptr, "Empty", "Empty: \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    platform::ClearMessageBoxes();
    ::testing::internal::CaptureStderr();
    MessageBoxA(nullptr, c.text, c.caption, MB_OK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    ASSERT_EQ(platform::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::MessageBoxes()[0].text, c.text ? c.text : "") << "the record keeps the text as given";
  }
  EXPECT_TRUE(MessageBeep(0));
}

// Fuzz targets start this way, so that a reader's messages do not flood standard error.
TEST_F(platform_MessageBox, QuietBoxesAreRecordedAndAnsweredButNotWritten) {
  platform::HeadlessOptions options;
  options.quietBoxes = true;
  // The option takes effect through a restart, which comes before the capture so that the captured
  // text belongs to the box alone.
  Restart(options);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "two\nlines", "Alert", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(platform::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::MessageBoxes()[0].caption, "Alert");
  EXPECT_EQ(platform::MessageBoxes()[0].text, "two\nlines");
  EXPECT_EQ(platform::MessageBoxes()[0].answer, IDNO);
}

}  // namespace
