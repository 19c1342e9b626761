// infopage_support.h: the team info and information book pages on the hub's fixture, over a scene
// manager of fourteen catalogue teams (two of them hidden) with a ladder, with every picture those
// pages name in the pictures folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "ui/DataScreen.h"
#include "ui/hub_fixture.h"
#include "ui/FrontEnd.h"
#include "ui/InfoBookPage.h"
#include "ui/TeamInfoPage.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace infopage {

// Each per-team table in PictureNames has fourteen rows, and SetUp makes this many teams and sizes
// the gauntlet with it. Raising the number without adding rows would make the loop read past the
// tables.
constexpr int kTeams = 14;
constexpr int kHidden1 = 8, kHidden2 = 2;

// Every picture the two pages can show.
inline const std::vector<std::string>& PictureNames() {
  // The lambda runs once, on the first call; later calls get a reference to the same finished
  // list.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out = {"Pcrost", "curgame", "objdes", "tournbk"};
    static const char* const kCodes[] = {"chi", "hou", "jam", "veg", "lnd", "los", "mos",
                                         "mun", "nem", "new", "sea", "tok", "tor", "war"};
    // Row order ties the portraits, the codes and the arenas together: index i has to mean the
    // same team in all three.
    static const char* const kPortraits[][3] = {
        {"pcchipe", "pcchicb", "pcchihv"}, {"pchoujw", "pchoukr", "pchoumg"}, {"pcjamjx", "pcjamnb", "pcjamhs"},
        {"pcvegjf", "pcvegvo", "pcvegbr"}, {"pclndnm", "pclndmp", "pclnddm"}, {"pclosjv", "pclosam", "pclosde"},
        {"pcmosik", "pcmosas", "pcmosfm"}, {"pcmunzm", "pcmunkw", "pcmunhb"}, {"pcnems", "pcnemd", "pcnemg"},
        {"pcnewbj", "pcnewjr", "pcnewtg"}, {"pcseasv", "pcseatk", "pcseatm"}, {"pctokht", "pctokhs", "pctokor"},
        {"pctorsk", "pctorjh", "pctorrz"}, {"pcwarvw", "pcwarws", "pcwarjm"}};
    // No single rule builds these from the codes, as the capitals vary: "Drmlchi" but "DrmlHou".
    static const char* const kArenas[] = {"Drmlchi", "DrmlHou", "DrmlJam", "DrmlVeg", "DrmlLnd", "DrmlLos", "DrmlMos",
                                          "DrmlMun", "DrmlNem", "DrmlNew", "DrmlSea", "DrmlTok", "DrmlTor", "DrmlWar"};
    for (int i = 0; i < kTeams; ++i) {
      std::string code = kCodes[i], upper = code;
      // Raises the first letter only and counts on a lower-case ASCII code: "chi" becomes "Chi",
      // which gives "Chiplcd" below.
      upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
      for (const std::string& name : {upper + "plcd", code + "sub1", code + "sub2", std::string(kArenas[i]),
                                      "crgb" + code, "crga" + code, "tor" + code + "1", "tor" + code + "2",
                                      "tor" + code + "3"})
        out.push_back(name);
      for (const char* portrait : kPortraits[i]) out.push_back(portrait);
    }
    out.push_back("torsta2");
    for (const ArenaObjectPictures& object : ArenaObjectArt) {
      out.push_back(object.pszDescription);
      out.push_back(object.pszTitle);
      // The last two characters are overwritten with the frame number, 7 giving "07" and 15 giving
      // "15", so the name needs at least two characters and keeps its length.
      std::string frame = object.pszFirstFrame;
      for (int n = 1; n <= 15; ++n) {
        frame[frame.size() - 2] = static_cast<char>('0' + n / 10);
        frame[frame.size() - 1] = static_cast<char>('0' + n % 10);
        out.push_back(frame);
      }
    }
    return out;
  }();
  return names;
}

// The picture of the widget's frame: "" for none, "(unknown)" for one that is not of the list.
inline std::string FrameName(const hubtest::PictureFolder& pictures, const CWidget* widget, int frame = 0) {
  // The null test has to come first, because the frame count is read through the pointer.
  if (!widget || frame < 0 || frame >= widget->GetFrameCount()) return "";
  return hubtest::FrameName(pictures, *widget, frame, PictureNames());
}

// Holds one page at a time in page_: a test opens it with Open, drives it with Release and reads
// it back through Widget, Shown and Picture. The front end's globals are saved before SetUp
// changes them and put back in TearDown, so no test leaks its choices into the next.
class InfoPageTest : public hubtest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    saved_.last = LastFrontEndState;
    saved_.home = ChosenHomeTeam;
    saved_.visitor = ChosenVisitorTeam;
    saved_.exterior = ReturnToExterior;
    AddDataScreenArt();
    for (const char* button : {"stats", "tree"}) pictures.AddButton(button);
    pictures.AddAll({"2four3", "2four4", "2four5", "2four1", "2four2"});
    for (const std::string& name : PictureNames()) pictures.Add(name);
    for (int i = 0; i < kTeams; ++i) scene->pTeamCatalog->apTeams.push_back(std::make_unique<CTeam>());
    scene->pGauntlet = std::make_unique<CGauntlet>(kHidden1, kHidden2, kTeams);
    scene->pHomeTeam = std::make_unique<CTeam>();
    scene->pAwayTeam = std::make_unique<CTeam>();
    // The match at hand is team 3 against team 10, neither of them hidden, and the chosen home
    // team below agrees with it.
    scene->nHomeIndex = 3;
    scene->nAwayIndex = 10;
    ChosenHomeTeam = 3;
    ReturnToExterior = 0;
    LastFrontEndState = 7;
    GameApp.FrontEndState = 8;
  }
  void TearDown() override {
    // The page goes first, while the globals, the scene and the pictures it was built on are still
    // in place.
    page_.reset();
    LastFrontEndState = saved_.last;
    ChosenHomeTeam = saved_.home;
    ChosenVisitorTeam = saved_.visitor;
    ReturnToExterior = saved_.exterior;
    PageTest::TearDown();
  }

  // The old page is destroyed before the new one is constructed, so two never overlap. The pointer
  // returned does not own the page and is dead after the next Open.
  template <class Page>
  Page* Open(int returnState = 7) {
    page_.reset();
    auto* page = new Page;
    page->SetReturnState(returnState);
    page_.reset(page);
    return page;
  }
  // Releasing a button, as a click on it reports it.
  void Release(int index) { page_->OnControl(kNotifyRelease, index); }
  CWidget* Widget(int index) const { return page_->GetWidget(index); }
  // An index without a widget counts as not shown.
  bool Shown(int index) const { return Widget(index) && !Widget(index)->IsDisabled(); }
  std::string Picture(int index, int frame = 0) const { return FrameName(pictures, Widget(index), frame); }
  CPlayerStats& HomeStats(int player) { return scene->pHomeTeam->aStats[player]; }
  CPlayerStats& AwayStats(int player) { return scene->pAwayTeam->aStats[player]; }

  std::unique_ptr<CFrontEndPage> page_;

 private:
  // The visitor is kept too, although SetUp leaves it alone, so a test may change it freely.
  struct {
    std::int32_t last, home, visitor, exterior;
  } saved_{};
};

}  // namespace infopage
