// The help page that ships: F1's "HELP.HLP" opens data/HELP.html from the data root.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/WndProc.h"
#include "core/GameApp.h"
#include "platform/platform.h"

TEST(core_HelpPage, TheShippedPageIsWhatHelpOpens) {
  CRefString root = GameApp.DataRoot;
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  platform::ClearHelpCalls();
  bHelpOpen = 0;
  ShowHelp(nullptr);
  ASSERT_EQ(platform::HelpCalls().size(), 1u);
  const std::string page = platform::HelpCalls()[0].page;
  EXPECT_NE(page.find("HELP.html"), std::string::npos) << page;
  EXPECT_EQ(bHelpOpen, 1);
  // It tells the keys and the command-line options the game has.
  std::ifstream file(page);
  std::stringstream text;
  text << file.rdbuf();
  for (const char* needle : {"Pause", "F1", "<code>-w</code>", "<code>-e</code>", "<code>-s</code>", "</html>"})
    EXPECT_NE(text.str().find(needle), std::string::npos) << needle;
  bHelpOpen = 0;
  platform::ClearHelpCalls();
  GameApp.DataRoot = root;
}
