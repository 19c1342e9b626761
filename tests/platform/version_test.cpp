// Tests of the program's version block as the About box reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

// The calls follow the order a reader of the block needs: ask for the size, fetch the block, then
// query it. The pointers that VerQueryValueA returns point into the block, so it must stay alive
// while they are read.
TEST(platform_Version, TheProgramFileAnswersItsKeysAndOtherFilesHaveNone) {
  char own[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, own, MAX_PATH);
  // Starts at a nonzero value so that the later check for 0 proves the size call wrote it.
  DWORD handle = 7;
  DWORD size = GetFileVersionInfoSizeA(own, &handle);
  ASSERT_GT(size, 4u);
  EXPECT_EQ(handle, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(own, handle, size, block.data()));
  EXPECT_FALSE(GetFileVersionInfoA(own, handle, size - 1, block.data())) << "a short buffer is refused";

  struct Case {
    const char* query;
    const char* value;  // null: not found
  };
  const Case cases[] = {
      {"\\StringFileInfo\\040904e4\\ProductName", "Zentrik"},
      {"\\StringFileInfo\\040904e4\\productname", "Zentrik"},
      {"\\StringFileInfo\\040904e4\\FileVersion", "0.1.0"},
      {"\\StringFileInfo\\040904e4\\NoSuchKey", nullptr},
      {"\\StringFileInfo\\040704b0\\ProductName", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    void* value = nullptr;
    UINT length = 0;
    BOOL found = VerQueryValueA(block.data(), c.query, &value, &length);
    // For a key or language block that is absent only the failure counts; value and length are not
    // looked at.
    if (!c.value) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(static_cast<const char*>(value)), c.value);
    // The length includes the terminating null: "Zentrik" has 7 characters and gives 8.
    EXPECT_EQ(length, std::string(c.value).size() + 1);
  }

  EXPECT_EQ(GetFileVersionInfoSizeA("\\tmp\\other.exe", &handle), 0u);
}

}  // namespace
