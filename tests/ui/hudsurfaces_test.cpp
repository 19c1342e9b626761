// The HUD surface table: made from the generated pictures, reported and left out when pictures are
// missing, laid out for the frame; and what each HUD tells of its shot camera's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/Display.h"
#include "graphics/ddsurface_support.h"
#include "ui/HudKinds.h"
#include "ui/HudSurfaces.h"

namespace {

class ui_HudSurfacesTest : public ddtest::DDScreenTest {
 protected:
  void SetUp() override {
    DDScreenTest::SetUp();
    savedDD_ = lpDD;
    savedShared_ = lpDDShared;
    savedFront_ = lpFrontSurface;
    savedBack_ = lpBackSurface;
    lpDD = dd;
    lpDDShared = dd;
    lpFrontSurface = primary;
    lpBackSurface = back;
  }
  void TearDown() override {
    DeleteHudSurfaces();
    lpDD = savedDD_;
    lpDDShared = savedShared_;
    lpFrontSurface = savedFront_;
    lpBackSurface = savedBack_;
    DDScreenTest::TearDown();
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& box : platform::MessageBoxes()) out.push_back(box.text);
    return out;
  }

 private:
  LPDIRECTDRAW savedDD_ = nullptr, savedShared_ = nullptr;
  LPDIRECTDRAWSURFACE savedFront_ = nullptr, savedBack_ = nullptr;
};

const HudSurfaceSlot kPictureSlots[] = {
    kHudHomeLogoBorder, kHudHomeLogos,     kHudMessageBorder, kHudPeriodBorder, kHudPeriodLight,
    kHudAwayLogoBorder, kHudAwayLogos,     kHudNetworkIcon,   kHudShotCamera,   kHudReticle,
    kHudShotPower,      kHudSpeedBar,      kHudRadarFrame,    kHudRadar,        kHudDamageBar0,
    kHudDamageBar2,     kHudDamageBar1,    kHudDamageBar3};

TEST_F(ui_HudSurfacesTest, EveryGeneratedPictureBecomesAnElement) {
  GameApp.PicturesFolder = ZENTRIK_DATA_DIR "/assets8";
  CreateHudSurfaces();
  for (HudSurfaceSlot slot : kPictureSlots) {
    ASSERT_NE(HudSurfaceTable[slot], nullptr) << slot;
    EXPECT_NE(HudSurfaceTable[slot]->GetSurface(), nullptr) << slot;
  }
  for (HudSurfaceSlot slot : {kHudMessageText, kHudHomeScoreText, kHudMultiplierText, kHudAwayScoreText,
                              kHudClockText, kHudFrameRateText, kHudStatText, kHudOwnTeamName, kHudOtherRoster3})
    EXPECT_NE(HudSurfaceTable[slot], nullptr) << slot;
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  auto* shot = static_cast<CDDBitMap*>(HudSurfaceTable[kHudShotCamera]);
  ASSERT_NE(shot->GetCaption(), nullptr);
  EXPECT_STREQ(shot->GetCaption()->GetText(), "Shot Camera");

  // The texts take new lines after a loss, as the display code gives them.
  platform::LoseSurfaces();
  primary->Restore();
  back->Restore();
  for (CDDSurface* element : HudSurfaceTable)
    if (element) element->Restore();
  auto* rate = static_cast<CDDText*>(HudSurfaceTable[kHudFrameRateText]);
  EXPECT_EQ(rate->SetText("FPS 25 FLIP"), 1);
  EXPECT_STREQ(rate->GetText(), "FPS 25 FLIP");
}

TEST_F(ui_HudSurfacesTest, MissingPicturesAreReportedAndLeftOut) {
  CreateHudSurfaces();  // the test's pictures folder is empty
  for (HudSurfaceSlot slot : kPictureSlots) EXPECT_EQ(HudSurfaceTable[slot], nullptr) << slot;
  const std::vector<std::string> expected{
      "Cannot create surface for team A logo borders!",
      "Cannot create surface for team A logos!\n",
      "Cannot create surface for Message border!\n",
      "Cannot create surface for Period border!\n",
      "Cannot create surface for Period light!\n",
      "Cannot create surface for team B logo borders!",
      "Cannot create surface for team B logos!",
      "Cannot create surface for network icon!",
      "Cannot create surface for second camera!",
      "Cannot create surface for camera reticle icon!",
      "Cannot create surface for shot power meter!",
      "Cannot create surface for radar bacground art!",
  };
  std::vector<std::string> boxes = Boxes();
  // In this order, among the reports of the pictures themselves.
  auto at = boxes.begin();
  for (const std::string& text : expected) {
    at = std::find(at, boxes.end(), text);
    ASSERT_NE(at, boxes.end()) << text;
  }
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Cannot open frdamgA!"), boxes.end());
  // The texts need no pictures.
  EXPECT_NE(HudSurfaceTable[kHudMessageText], nullptr);
  EXPECT_NE(HudSurfaceTable[kHudFrameRateText], nullptr);
}

TEST_F(ui_HudSurfacesTest, LayoutAndTheShotCameraWindow) {
  GameApp.PicturesFolder = ZENTRIK_DATA_DIR "/assets8";
  CreateHudSurfaces();
  LayoutHudSurfaces(640, 480);
  CDDSurface* shot = HudSurfaceTable[kHudShotCamera];
  ASSERT_NE(shot, nullptr);
  SIZE size = shot->GetSize();
  EXPECT_EQ(shot->GetPosition().x, 640 - size.cx);
  EXPECT_EQ(shot->GetPosition().y, 0);
  POINT power = HudSurfaceTable[kHudShotPower]->GetPosition();
  EXPECT_EQ(power.x, 640 - size.cx + 35);
  EXPECT_EQ(power.y, 16);
  POINT border = HudSurfaceTable[kHudPeriodBorder]->GetPosition();
  POINT light = HudSurfaceTable[kHudPeriodLight]->GetPosition();
  EXPECT_EQ(light.x - border.x, 19);
  EXPECT_EQ(light.y - border.y, 40);
  POINT text = HudSurfaceTable[kHudMessageText]->GetPosition();
  POINT frame = HudSurfaceTable[kHudMessageBorder]->GetPosition();
  EXPECT_EQ(text.x - frame.x, 8);
  EXPECT_EQ(text.y - frame.y, 6);
  // Every picture lies on the frame, so each blit lands.
  for (HudSurfaceSlot slot : kPictureSlots) {
    CDDSurface* element = HudSurfaceTable[slot];
    POINT at = element->GetPosition();
    SIZE s = element->GetSize();
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + s.cx <= 640 && at.y + s.cy <= 480)
        << slot << " at " << at.x << "," << at.y << " size " << s.cx << "x" << s.cy;
  }

  CSurfaceHud hud;
  EXPECT_EQ(hud.GetShotCameraSurface(), shot);
  int w = -1, h = -1, x = -1, y = -1;
  hud.GetShotCameraSize(&w, &h);
  EXPECT_EQ(w, std::max<int>(0, size.cx - 2 * kShotCameraInset));
  EXPECT_EQ(h, std::max<int>(0, size.cy - 2 * kShotCameraInset));
  hud.GetShotCameraPos(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  DeleteHudSurfaces();
  EXPECT_EQ(hud.GetShotCameraSurface(), nullptr);
  hud.GetShotCameraSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(ui_HudKindsTest, TheSpriteHudsShotCameraWindow) {
  CSpriteHud hud(nullptr);
  EXPECT_EQ(hud.GetShotCameraSurface(), nullptr);
  int w = 0, h = 0, x = 0, y = 0;
  hud.GetShotCameraSize(&w, &h);
  EXPECT_EQ(w, 124);
  EXPECT_EQ(h, 84);
  hud.GetShotCameraPos(&x, &y);
  EXPECT_EQ(x, hud.ShotFrame.nX + 25);
  EXPECT_EQ(y, hud.ShotFrame.nY + 25);
}

}  // namespace
