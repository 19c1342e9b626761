// infopage_support.h: the team info and information book pages over a scene manager of fourteen
// catalogue teams (two of them hidden) with a ladder, and a pictures folder in which every picture
// those pages name exists, each one pixel high and as wide as its place in the name list, so that a
// widget's frame tells which picture it shows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "platform/platform.h"
#include "platform/test_window.h"
#include "ui/DataScreen.h"
#include "ui/FrontEnd.h"
#include "ui/InfoBookPage.h"
#include "ui/TeamInfoPage.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace infopage {

constexpr int kTeams = 14;
constexpr int kHidden1 = 8, kHidden2 = 2;

// Every picture the two pages can show.
inline const std::vector<std::string>& PictureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out = {"Pcrost", "curgame", "objdes", "tournbk"};
    static const char* const kCodes[] = {"chi", "hou", "jam", "veg", "lnd", "los", "mos",
                                         "mun", "nem", "new", "sea", "tok", "tor", "war"};
    static const char* const kPortraits[][3] = {
        {"pcchipe", "pcchicb", "pcchihv"}, {"pchoujw", "pchoukr", "pchoumg"}, {"pcjamjx", "pcjamnb", "pcjamhs"},
        {"pcvegjf", "pcvegvo", "pcvegbr"}, {"pclndnm", "pclndmp", "pclnddm"}, {"pclosjv", "pclosam", "pclosde"},
        {"pcmosik", "pcmosas", "pcmosfm"}, {"pcmunzm", "pcmunkw", "pcmunhb"}, {"pcnems", "pcnemd", "pcnemg"},
        {"pcnewbj", "pcnewjr", "pcnewtg"}, {"pcseasv", "pcseatk", "pcseatm"}, {"pctokht", "pctokhs", "pctokor"},
        {"pctorsk", "pctorjh", "pctorrz"}, {"pcwarvw", "pcwarws", "pcwarjm"}};
    static const char* const kArenas[] = {"Drmlchi", "DrmlHou", "DrmlJam", "DrmlVeg", "DrmlLnd", "DrmlLos", "DrmlMos",
                                          "DrmlMun", "DrmlNem", "DrmlNew", "DrmlSea", "DrmlTok", "DrmlTor", "DrmlWar"};
    for (int i = 0; i < kTeams; ++i) {
      std::string code = kCodes[i], upper = code;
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

// The pictures folder, written once for the test program.
inline const TempFolder& Pictures() {
  static const TempFolder* folder = [] {
    auto* made = new TempFolder;
    const auto& names = PictureNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto width = static_cast<std::int32_t>(i + 1);
      assetlib::Dib dib = assetlib::MakeDib8(width, 1, {{10, 20, 30}}, assetlib::Bytes(width, 0));
      assetlib::Bytes bytes = assetlib::BmpFile(dib, assetlib::BmpForm::File);
      made->Write(names[i] + ".bmp", std::string(bytes.begin(), bytes.end()));
    }
    return made;
  }();
  return *folder;
}

// The picture of the widget's frame: "" for none, "?" for one that is not of the list.
inline std::string FrameName(const CWidget* widget, int frame = 0) {
  if (!widget || frame < 0 || frame >= widget->GetFrameCount()) return "";
  HBITMAP bitmap = widget->aFrames[frame].hBitmap;
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return "";
  const auto& names = PictureNames();
  return info.bmWidth >= 1 && static_cast<std::size_t>(info.bmWidth) <= names.size() ? names[info.bmWidth - 1] : "?";
}

class InfoPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_.window = GameApp.hMainWnd;
    saved_.pictures = GameApp.PicturesFolder;
    saved_.root = GameApp.DataRoot;
    saved_.scene = pSceneman;
    saved_.state = GameApp.FrontEndState;
    saved_.last = LastFrontEndState;
    saved_.tournament = TournamentMode;
    saved_.home = ChosenHomeTeam;
    saved_.visitor = ChosenVisitorTeam;
    saved_.exterior = ReturnToExterior;
    platform::ClearMessageBoxes();
    window_ = testwin::Make();
    GameApp.hMainWnd = window_;
    GameApp.PicturesFolder = Pictures().Root().string().c_str();
    GameApp.DataRoot = "";  // the scene manager reads no catalogue or ladder: the test makes them
    scene_ = std::make_unique<Sceneman>();
    pSceneman = scene_.get();
    for (int i = 0; i < kTeams; ++i) scene_->pTeamCatalog->apTeams.push_back(std::make_unique<CTeam>());
    scene_->pGauntlet = std::make_unique<CGauntlet>(kHidden1, kHidden2, kTeams);
    scene_->pHomeTeam = std::make_unique<CTeam>();
    scene_->pAwayTeam = std::make_unique<CTeam>();
    scene_->nHomeIndex = 3;
    scene_->nAwayIndex = 10;
    ChosenHomeTeam = 3;
    TournamentMode = 0;
    ReturnToExterior = 0;
    LastFrontEndState = 7;
    GameApp.FrontEndState = 8;
  }
  void TearDown() override {
    page_.reset();
    pSceneman = saved_.scene;
    scene_.reset();
    if (window_) DestroyWindow(window_);
    GameApp.hMainWnd = saved_.window;
    GameApp.PicturesFolder = saved_.pictures;
    GameApp.DataRoot = saved_.root;
    GameApp.FrontEndState = saved_.state;
    LastFrontEndState = saved_.last;
    TournamentMode = saved_.tournament;
    ChosenHomeTeam = saved_.home;
    ChosenVisitorTeam = saved_.visitor;
    ReturnToExterior = saved_.exterior;
  }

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
  bool Shown(int index) const { return Widget(index) && !Widget(index)->IsDisabled(); }
  std::string Picture(int index, int frame = 0) const { return FrameName(Widget(index), frame); }
  CPlayerStats& HomeStats(int player) { return scene_->pHomeTeam->aStats[player]; }
  CPlayerStats& AwayStats(int player) { return scene_->pAwayTeam->aStats[player]; }

  std::unique_ptr<Sceneman> scene_;
  std::unique_ptr<CFrontEndPage> page_;
  HWND window_ = nullptr;

 private:
  struct {
    HWND window;
    CRefString pictures, root;
    Sceneman* scene;
    std::int32_t state, last, tournament, home, visitor, exterior;
  } saved_{};
};

}  // namespace infopage
