// The HUD surface table: made from the generated pictures, reported and left out when pictures are
// missing, laid out for the frame; and what each HUD tells of its shot camera's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "graphics/ddsurface_support.h"
#include "net/NetGlobals.h"
#include "support/match_fixture.h"
#include "ui/HudKinds.h"
#include "ui/HudSurfaces.h"
#include "ui/InfoBar.h"
#include "ui/ScoreText.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/Team.h"

namespace {

// The HUD code reaches the display through globals, so the fixture points them at the test
// screen's objects and puts the old values back afterwards.
class ui_HudSurfacesTest : public ddtest::DDScreenTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it provides the display object and the two surfaces
    // assigned below.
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
    // The table's surfaces are deleted while the globals still point at the test display and
    // before the base class takes that display down.
    DeleteHudSurfaces();
    lpDD = savedDD_;
    lpDDShared = savedShared_;
    lpFrontSurface = savedFront_;
    lpBackSurface = savedBack_;
    DDScreenTest::TearDown();
  }

  // The texts are copied out without their captions, so a test can compare them or print the first
  // unexpected one.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& box : platform::MessageBoxes()) out.push_back(box.text);
    return out;
  }

 private:
  LPDIRECTDRAW savedDD_ = nullptr, savedShared_ = nullptr;
  LPDIRECTDRAWSURFACE savedFront_ = nullptr, savedBack_ = nullptr;
};

// These are the slots that stay null when their picture is missing. Text elements are left out
// because they are made without a picture file.
const HudSurfaceSlot kPictureSlots[] = {
    kHudHomeLogoBorder, kHudHomeLogos,     kHudMessageBorder, kHudPeriodBorder, kHudPeriodLight,
    kHudAwayLogoBorder, kHudAwayLogos,     kHudNetworkIcon,   kHudShotCamera,   kHudReticle,
    kHudShotPower,      kHudSpeedBar,      kHudRadarFrame,    kHudRadar,        kHudDamageBar0,
    kHudDamageBar2,     kHudDamageBar1,    kHudDamageBar3};

TEST_F(ui_HudSurfacesTest, EveryGeneratedPictureBecomesAnElement) {
  GameApp.PicturesFolder = ZENTRIK_DATA_DIR "/assets8";
  CreateHudSurfaces();
  for (HudSurfaceSlot slot : kPictureSlots) {
    // A null entry stops the test here, since the next line calls through the pointer.
    ASSERT_NE(HudSurfaceTable[slot], nullptr) << slot;
    EXPECT_NE(HudSurfaceTable[slot]->GetSurface(), nullptr) << slot;
  }
  for (HudSurfaceSlot slot : {kHudMessageText, kHudHomeScoreText, kHudMultiplierText, kHudAwayScoreText,
                              kHudClockText, kHudFrameRateText, kHudStatText, kHudOwnTeamName, kHudOtherRoster3})
    EXPECT_NE(HudSurfaceTable[slot], nullptr) << slot;
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // The table holds base pointers, so the caption and text calls need a cast to the class the slot
  // is known to contain.
  auto* shot = static_cast<CDDBitMap*>(HudSurfaceTable[kHudShotCamera]);
  ASSERT_NE(shot->GetCaption(), nullptr);
  EXPECT_STREQ(shot->GetCaption()->GetText(), "Shot Camera");

  // The texts take new lines after a loss, as the display code gives them.
  platform::LoseSurfaces();
  // The primary and back surfaces are restored before the elements of the table. Empty slots are
  // skipped, because the table may hold nulls.
  primary->Restore();
  back->Restore();
  for (CDDSurface* element : HudSurfaceTable)
    if (element) element->Restore();
  auto* rate = static_cast<CDDText*>(HudSurfaceTable[kHudFrameRateText]);
  // A result of 1 together with the new text shows that the element accepts changes again after
  // its surface was lost and restored.
  EXPECT_EQ(rate->SetText("FPS 25 FLIP"), 1);
  EXPECT_STREQ(rate->GetText(), "FPS 25 FLIP");
}

// Every picture slot must stay null, including the bars that have no message of their own in the
// expected list.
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
  // Each search starts where the last one stopped, so the messages must come in this order while
  // other reports may stand between them. A Period light report ahead of the Period border report
  // would not be found.
  for (const std::string& text : expected) {
    at = std::find(at, boxes.end(), text);
    ASSERT_NE(at, boxes.end()) << text;
  }
  // This report is searched for from the beginning, so its place among the others is not tested.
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
  // The shot camera sits in the top right corner, and the power meter is placed relative to it.
  // With a picture 150 wide, the camera would start at x 490 and the meter at 490 + 35 = 525.
  EXPECT_EQ(shot->GetPosition().x, 640 - size.cx);
  EXPECT_EQ(shot->GetPosition().y, 0);
  POINT power = HudSurfaceTable[kHudShotPower]->GetPosition();
  EXPECT_EQ(power.x, 640 - size.cx + 35);
  EXPECT_EQ(power.y, 16);
  POINT border = HudSurfaceTable[kHudPeriodBorder]->GetPosition();
  POINT light = HudSurfaceTable[kHudPeriodLight]->GetPosition();
  // These offsets are measured from the border and not from the screen, so the checks hold
  // wherever the border is laid out.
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
  // The starting values of -1 are not valid results, so an output that the HUD leaves unwritten
  // fails the checks.
  int w = -1, h = -1, x = -1, y = -1;
  hud.GetShotCameraSize(&w, &h);
  // The inset is taken off both sides, and the result is held at 0 when the picture is smaller
  // than the two insets together.
  EXPECT_EQ(w, std::max<int>(0, size.cx - 2 * kShotCameraInset));
  EXPECT_EQ(h, std::max<int>(0, size.cy - 2 * kShotCameraInset));
  hud.GetShotCameraPos(&x, &y);
  // The surface HUD reports 0,0 and not the element's place on the screen or its inset.
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  DeleteHudSurfaces();
  // The same HUD object is asked again after the table is emptied. It must look the slot up on
  // each call, since a pointer kept from earlier would now be stale.
  EXPECT_EQ(hud.GetShotCameraSurface(), nullptr);
  hud.GetShotCameraSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

// Without a surface of its own this HUD reports a fixed window of 124 by 84, placed 25 pixels in
// from the left and top of its shot frame.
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

// ---- the radar's marks ----

// The radar over a plain background picture of size x size in index 1: its surface as rows of legend
// characters ('.' the background).
class ui_RadarSurfaceTest : public ui_HudSurfacesTest {
 protected:
  // The fixture owns the radar, and the returned pointer is valid until the next call of Make
  // replaces it. The surface check is an EXPECT because a fatal assertion cannot be used in a
  // function that returns a value.
  CRadarSurface* Make(int size) {
    WriteSolidPicture("320radr", size, size, 1);
    radar_ = std::make_unique<CRadarSurface>();
    radar_->Create("320radr", 1);
    EXPECT_NE(radar_->GetSurface(), nullptr);
    return radar_.get();
  }
  // A '?' stands for an index outside the legend, so an unexpected colour shows in the failure
  // text instead of passing as background.
  std::vector<std::string> Picture(int x0, int y0, int w, int h) const {
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + h; ++y) {
      std::string row;
      for (int v : Row(radar_->GetSurface(), y, x0, w)) row += v == 1 ? '.' : v == 3 ? 'a' : v == 4 ? 'b' : v == 5 ? 'l' : '?';
      rows.push_back(row);
    }
    return rows;
  }
  // The colour is taken from the test palette, so the radar's own colour matching should lead back
  // to the same index, which is what Picture reads.
  static COLORREF Rgb(int index) {
    const assetlib::Rgb c = ddtest::Colour(index);
    return RGB(c.red, c.green, c.blue);
  }
  std::unique_ptr<CRadarSurface> radar_;
};

// Marks are blocks of 4 by 4 around the mapped point, with the centre at pixel 10,10. At 0.1 pixel
// a unit, the mark at 50,0 lands at x 15 and fills columns 13 to 16 and rows 8 to 11.
TEST_F(ui_RadarSurfaceTest, MarksTurnWithTheHeadingAndStopAtTheRange) {
  CRadarSurface* radar = Make(20);
  radar->SetScale(80.0f, 40.0f);  // radius 8 over the larger extent: 0.1 pixel a unit
  struct Case {
    float heading;
    std::vector<std::string> picture;
  } const cases[] = {
      // Dromer a to the right, dromer b behind, the Rok ahead with its line from the centre.
      {0.0f,
       {"....................", "....................", "....................", "....................",
        "........bbbb........", "........bbbb........", "........bbbb........", "........bbbb........",
        "..........l..aaaa...", "..........l..aaaa...", "..........l..aaaa...", ".............aaaa...",
        "....................", "....................", "........bbbb........", "........bbbb........",
        "........bbbb........", "........bbbb........", "....................", "...................."}},
      // The view turned a quarter to the right: ahead points left, right points up.
      {1.5707964f,
       {"....................", "....................", "....................", "........aaaa........",
        "........aaaa........", "........aaaa........", "........aaaa........", "....................",
        "....bbbb......bbbb..", "....bbbb......bbbb..", "....bbbblll...bbbb..", "....bbbb......bbbb..",
        "....................", "....................", "....................", "....................",
        "....................", "....................", "....................", "...................."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    // Starting the marks also brings the background back, so the second heading is drawn without
    // the first one's blocks.
    radar->BeginMarks(c.heading);
    EXPECT_TRUE(radar->Mark(50.0f, 0.0f, Rgb(3)));
    EXPECT_TRUE(radar->Mark(0.0f, -60.0f, Rgb(4)));
    // The second colour adds a line from the centre. The block covers the far end, so at heading 0
    // the line shows only in rows 8 to 10 of column 10.
    EXPECT_TRUE(radar->Mark(0.0f, 40.0f, Rgb(4), Rgb(5)));
    // A mark beyond the range returns false and draws nothing; the picture compared below would
    // show any stray pixels.
    EXPECT_FALSE(radar->Mark(171.0f, 0.0f, Rgb(3)));
    EXPECT_FALSE(radar->Mark(0.0f, -170.5f, Rgb(3)));
    EXPECT_EQ(Picture(0, 0, 20, 20), c.picture);
  }
}

// The window begins at column 16, so its fifth column is the picture's centre column 20. A
// positive direction puts the tip at the top edge, a negative one at the bottom edge.
TEST_F(ui_RadarSurfaceTest, TheCarriersTrianglePointsToTheGoalItAttacks) {
  CRadarSurface* radar = Make(40);
  // The radius is again half the picture less 2: 20 - 2 = 18 here, as 10 - 2 = 8 was for the
  // smaller picture.
  radar->SetScale(180.0f, 180.0f);  // radius 18: 0.1 pixel a unit
  radar->BeginMarks(0.0f);
  radar->GoalTriangle(1.0f, Rgb(3));
  EXPECT_EQ(Picture(16, 0, 9, 8), (std::vector<std::string>{".........", "....a....", "...aa....", "...aaa...", "...aaa...",
                                                             "..aaaaa..", "..aaaaa..", "........."}));
  radar->BeginMarks(0.0f);  // the background comes back
  EXPECT_EQ(Picture(16, 0, 9, 8), std::vector<std::string>(8, "........."));
  radar->GoalTriangle(-1.0f, Rgb(3));
  EXPECT_EQ(Picture(16, 32, 9, 8), (std::vector<std::string>{".........", ".........", "..aaaaa..", "..aaa.a..", "...aaa...",
                                                              "...aaa...", "....a....", "....a...."}));
}

// ---- the surface HUD over the table ----

class ui_SurfaceHudTest : public ui_HudSurfacesTest {
 protected:
  // This runs after the base set-up and leaves a laid-out table and a back buffer filled with 0,
  // so pixels that differ from 0 later come from drawing.
  void SetUp() override {
    ui_HudSurfacesTest::SetUp();
    // The HUD's colours at entries of their own, so that each is told apart.
    const PALETTEENTRY exact[] = {{200, 0, 0, 0},   {255, 0, 0, 0},     {0, 200, 200, 0}, {0, 255, 255, 0},
                                  {255, 255, 224, 0}, {0, 255, 0, 0},   {255, 128, 0, 0}};
    // Near colours such as 200,0,0 and 255,0,0 could otherwise match the same palette entry, and
    // counting pixels could not tell them apart. The entries are set before the surfaces are made,
    // so colours matched at that time find them too.
    ASSERT_EQ(palette->SetEntries(0, 240, static_cast<DWORD>(std::size(exact)), exact), DD_OK);
    GameApp.PicturesFolder = ZENTRIK_DATA_DIR "/assets8";
    CreateHudSurfaces();
    LayoutHudSurfaces(640, 480);
    FillSurface(back, 0);
  }
  template <class Element = CDDSurface>
  static Element* Slot(HudSurfaceSlot slot) {
    // The cast is not checked, so the caller must name the class that the slot really holds. An
    // empty slot gives null.
    return static_cast<Element*>(HudSurfaceTable[slot]);
  }
  // The pixels of value inside an element's place on the back buffer.
  int OnBack(DWORD value, HudSurfaceSlot slot) const {
    // The element's rectangle is clipped to the 640 by 480 frame before rows are read. An element
    // at x -10 and 30 wide would be read from 0 for 20 pixels. A missing element gives -1, which
    // fails both a check for more than 0 and one for exactly 0.
    CDDSurface* element = HudSurfaceTable[slot];
    if (!element) return -1;
    const POINT at = element->GetPosition();
    const SIZE size = element->GetSize();
    int n = 0;
    for (int y = std::max<int>(0, at.y); y < std::min<int>(480, at.y + size.cy); ++y)
      for (int v : Row(back, y, std::max<int>(0, at.x), std::min<int>(640, at.x + size.cx) - std::max<int>(0, at.x)))
        n += static_cast<DWORD>(v) == value;
    return n;
  }
  // The pixels of value on an element's own surface.
  static int OnOwn(DWORD value, HudSurfaceSlot slot) {
    // This reads the element's surface before any blit, so it shows what was painted even if the
    // element is hidden or covered. The slot must be filled, as there is no null check.
    CDDSurface* element = HudSurfaceTable[slot];
    const SIZE size = element->GetSize();
    int n = 0;
    for (int y = 0; y < size.cy; ++y)
      for (int v : Row(element->GetSurface(), y, 0, size.cx)) n += static_cast<DWORD>(v) == value;
    return n;
  }
  // The colour is turned into the pixel value it gets on the back buffer, and the two counting
  // helpers compare raw values with it.
  DWORD PixelOf(COLORREF colour) const { return DDColorToPixel(back, colour); }
};

// Showing a panel is a request for one frame. Draw uses up the request but leaves the element
// visible, and the next Draw hides it unless it was asked for again.
TEST_F(ui_SurfaceHudTest, OneFramePanelsShowOnlyInTheFramesThatAskForThem) {
  CSurfaceHud hud;
  CDDSurface* shot = Slot(kHudShotCamera);
  CDDSurface* power = Slot(kHudShotPower);
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(power, nullptr);
  hud.ShowShotCamera();
  // Setting the power also asks for the meter, which is why it is visible in the first frame
  // without a call to ShowShotPower.
  hud.SetShotPower(50.0f);
  EXPECT_EQ(Slot<CDDBarGauge>(kHudShotPower)->GetValue(), 50);
  hud.Draw(1);
  EXPECT_EQ(shot->GetVisible(), 1);
  EXPECT_EQ(power->GetVisible(), 1);
  // The request flag is already cleared while the element still reads as visible, so the two must
  // not be taken for the same thing.
  EXPECT_EQ(hud.bShotCameraShown, 0);
  // Asked for in one frame only: gone in the next.
  hud.ShowShotPower();
  hud.Draw(1);
  EXPECT_EQ(shot->GetVisible(), 0);
  EXPECT_EQ(power->GetVisible(), 1);
  hud.Draw(1);
  EXPECT_EQ(power->GetVisible(), 0);
  FillSurface(back, 0);
  hud.Draw(1);
  // The buffer was cleared and drawn once more. A count equal to the element's whole area means
  // that nothing was blitted there.
  EXPECT_EQ(OnBack(0, kHudShotPower), power->GetSize().cx * power->GetSize().cy);
  hud.ShowShotCamera();
  // Asking for the camera makes its element visible at once, without waiting for Draw.
  EXPECT_EQ(shot->GetVisible(), 1);

  // The reticle: inside the window at its origin plus the offset, its kinds, hidden by kind 0.
  CDDBitMap* reticle = Slot<CDDBitMap>(kHudReticle);
  hud.SetReticlePos(10, 12);
  // The offset is added to the inner corner of the camera picture: its position, plus the inset,
  // plus 10 across and 12 down.
  EXPECT_EQ(reticle->GetPosition().x, shot->GetPosition().x + kShotCameraInset + 10);
  EXPECT_EQ(reticle->GetPosition().y, shot->GetPosition().y + kShotCameraInset + 12);
  hud.SetReticleKind(3);
  EXPECT_STREQ(reticle->GetFileName(), "Reticl4");
  EXPECT_EQ(reticle->GetVisible(), 1);
  // Kind 3 loads another picture into the same element, and the position set earlier must survive
  // that.
  EXPECT_EQ(reticle->GetPosition().x, shot->GetPosition().x + kShotCameraInset + 10);
  hud.SetReticleKind(0);
  EXPECT_EQ(reticle->GetVisible(), 0);
  int w = 0, h = 0;
  hud.GetReticleSize(&w, &h);
  EXPECT_EQ(w, reticle->GetSize().cx);
  hud.GetMarkerSize(&w, &h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 10);
  hud.SetShotCameraText("Head Cam");
  EXPECT_STREQ(static_cast<CDDBitMap*>(shot)->GetCaption()->GetText(), "Head Cam");

  // Logos take the team's picture; the message keeps its colour for -1.
  hud.SetHomeLogo("hudsea");
  EXPECT_STREQ(Slot<CDDBitMap>(kHudHomeLogos)->GetFileName(), "hudsea");
  EXPECT_NE(Slot(kHudHomeLogos)->GetSurface(), nullptr);
  hud.SetMessage("one", RGB(0, 255, 255));
  // A colour of -1 means that the message keeps its last colour, so "two" must still have the
  // pixel value set with "one".
  hud.SetMessage("two", static_cast<COLORREF>(-1));
  EXPECT_EQ(hud.bMessageShown, 1);
  EXPECT_STREQ(Slot<CDDText>(kHudMessageText)->GetText(), "two");
  EXPECT_EQ(Slot(kHudMessageText)->GetForeColor(), PixelOf(RGB(0, 255, 255)));
  hud.HideMessage();
  EXPECT_EQ(hud.bMessageShown, 0);
}

// With an empty table, each HUD call has to check its slot before using it. The test passes when
// nothing crashes, no message box appears and the sizes come back as 0.
TEST_F(ui_SurfaceHudTest, EveryOperationSkipsAMissingSurface) {
  DeleteHudSurfaces();
  platform::ClearMessageBoxes();
  CSurfaceHud hud;
  hud.SetMessage("text", RGB(0, 255, 0));
  hud.SetHomeLogo("hudsea");
  hud.ShowShotCamera();
  hud.SetShotCameraText("x");
  hud.SetShotPower(30.0f);
  hud.SetReticlePos(1, 1);
  hud.SetReticleKind(2);
  hud.ShowLeavePrompt();
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  // With a peer present, Draw also goes through the network icon's part. The flag is a global that
  // the fixture does not reset, so it is cleared after the two draws.
  PeersPresent = 1;
  hud.Draw(1);
  hud.Draw(0);
  PeersPresent = 0;
  int w = -1, h = -1;
  hud.GetShotCameraSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  hud.GetReticleSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(hud.GetShotCameraSurface(), nullptr);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

// One match is carried through many small changes, each followed by a Draw. Later sections build
// on the scores, period and positions set before them, so their order matters.
TEST_F(ui_SurfaceHudTest, TheHudOverAMatchShowsScoresClockBarsRadarAndMessages) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  match.Run(3);
  pSceneman->ResetScores();  // as the game's set-up does
  CSurfaceHud hud;
  CInfoBarList list;
  CInfoBarList* savedList = pInfoBarList;
  CHud* savedHud = pHud;
  // Both globals point at local objects during the first draw, which is the one that takes the
  // queued message. They are put back straight after it.
  pInfoBarList = &list;
  pHud = &hud;
  pSceneman->nControlledId = 0;
  // The controlled dromer stands at the origin, so the other positions are also their offsets on
  // the radar. Dromer 1 is 171 units away, past the range, and object 6 is the Rok, 60 units
  // ahead.
  match.Motion(0)->vPosition = {0.0f, 0.0f, 0.0f};
  match.Motion(2)->vPosition = {50.0f, 0.0f, 0.0f};
  match.Motion(1)->vPosition = {0.0f, 171.0f, 0.0f};
  match.Motion(3)->vPosition = {-20.0f, -20.0f, 0.0f};
  match.Motion(6)->vPosition = {0.0f, 60.0f, 0.0f};
  // The camera looks along positive y, so on the radar ahead is up and positive x is to the right.
  match.Motion(Sceneman::kMainCamera)->vFacing = {0.0f, 1.0f, 0.0f};
  match.Model(0)->GetRatings()->afRating[id_RAT_Damage] = 40.0f;
  match.Model(2)->GetRatings()->afRating[id_RAT_Damage] = 60.0f;
  // Half the reserve is expected to give a speed bar value of half the bar's width.
  match.Model(0)->GetRatings()->fReserve = 0.5f;
  list.QueueText("Goal!", 1, 3000);
  hud.Draw(1);
  pInfoBarList = savedList;
  pHud = savedHud;
  const DWORD yellow = PixelOf(RGB(255, 255, 0));

  // The clock of a fresh period, yellow at its place; the period light of period 1.
  EXPECT_STREQ(Slot<CDDText>(kHudClockText)->GetText(), "5:00");
  EXPECT_GT(OnBack(yellow, kHudClockText), 0);
  const POINT border = Slot(kHudPeriodBorder)->GetPosition();
  EXPECT_EQ(Slot(kHudPeriodLight)->GetPosition().x, border.x + 19);
  EXPECT_EQ(Slot(kHudPeriodLight)->GetPosition().y, border.y + 40);
  // The message in its kind's colour on the message border.
  EXPECT_EQ(hud.bMessageShown, 1);
  EXPECT_STREQ(Slot<CDDText>(kHudMessageText)->GetText(), "Goal!");
  // The colour is taken from the list's own table for kind 1, the kind passed with the queued
  // text, so this check follows any change to that table.
  EXPECT_GT(OnBack(PixelOf(CInfoBarList::KindColour(1)), kHudMessageText), 0);
  // Both scores, yellow.
  EXPECT_STREQ(Slot<CDDText>(kHudHomeScoreText)->GetText(), "0");
  EXPECT_STREQ(Slot<CDDText>(kHudAwayScoreText)->GetText(), "0");
  EXPECT_GT(OnBack(yellow, kHudHomeScoreText), 0);
  EXPECT_GT(OnBack(yellow, kHudAwayScoreText), 0);
  // The damage bars: the controlled dromer's in yellow, dromer 2's in red, each by its damage.
  EXPECT_EQ(Slot<CDDDamageBar>(kHudDamageBar0)->GetValue(), 40);
  EXPECT_EQ(Slot<CDDDamageBar>(kHudDamageBar2)->GetValue(), 60);
  EXPECT_GT(OnOwn(yellow, kHudDamageBar0), 0);
  // The bar at damage 60 must have more coloured pixels than the one at 40, which ties the filled
  // length to the value as well as the colour to the side.
  EXPECT_GT(OnOwn(PixelOf(RGB(255, 0, 0)), kHudDamageBar2), OnOwn(yellow, kHudDamageBar0));
  EXPECT_GT(OnBack(yellow, kHudDamageBar0), 0);
  // The speed bar by the controlled dromer's burst level.
  EXPECT_EQ(Slot<CDDBarGauge>(kHudSpeedBar)->GetValue(), Slot(kHudSpeedBar)->GetSize().cx / 2);
  // The radar: dromer 2 to the right of the centre, dromer 1 beyond the range left out, the Rok
  // ahead in yellow; drawn onto the frame.
  auto* radar = Slot<CRadarSurface>(kHudRadar);
  // Map gives the pixel for an offset in the same way as the marks are placed, so the test can
  // read the exact spots without repeating the scale.
  const POINT two = radar->Map(50.0f, 0.0f), rok = radar->Map(0.0f, 60.0f), one = radar->Map(0.0f, 171.0f);
  EXPECT_GT(two.x, radar->GetSize().cx / 2);
  EXPECT_EQ(Pixel(radar->GetSurface(), two.x, two.y), static_cast<int>(PixelOf(RGB(0, 255, 255))));
  EXPECT_EQ(Pixel(radar->GetSurface(), rok.x, rok.y), static_cast<int>(yellow));
  EXPECT_LT(rok.y, radar->GetSize().cy / 2);
  // The point for 171 units ahead may lie above the surface, so y is held at 0 or more before the
  // pixel is read.
  EXPECT_NE(Pixel(radar->GetSurface(), one.x, std::max<int>(one.y, 0)), static_cast<int>(PixelOf(RGB(200, 0, 0))));
  const POINT radarAt = radar->GetPosition();
  // The same mark is looked for on the back buffer at the radar's position plus its own offset,
  // which shows that the finished radar was blitted.
  EXPECT_EQ(Pixel(back, radarAt.x + two.x, radarAt.y + two.y), static_cast<int>(PixelOf(RGB(0, 255, 255))));
  // The rosters: the own team's name in yellow.
  ASSERT_NE(pSceneman->pHomeTeam, nullptr);
  EXPECT_STREQ(Slot<CDDText>(kHudOwnTeamName)->GetText(), pSceneman->pHomeTeam->szName);
  EXPECT_GT(OnBack(yellow, kHudOwnTeamName), 0);
  EXPECT_EQ(OnBack(yellow, kHudNetworkIcon), 0);
  (void)one;

  // A goal for blue: the text changes once; a text rewritten without its flag is not taken.
  pSceneman->AddBlueScore();
  // Adding to the score and writing its text are separate steps. SetScoreText records the scorer
  // and marks the text as changed, and the next Draw copies it to the element and clears the mark.
  SetScoreText(kBlueSide);
  EXPECT_EQ(LastScorer, 0);
  hud.Draw(1);
  EXPECT_STREQ(Slot<CDDText>(kHudHomeScoreText)->GetText(), "1");
  EXPECT_EQ(abScoreTextChanged[0], 0);
  // The text buffer is overwritten without setting the change mark, so Draw must leave the element
  // at "1".
  std::snprintf(BlueScoreText, sizeof BlueScoreText, "7");
  hud.Draw(1);
  EXPECT_STREQ(Slot<CDDText>(kHudHomeScoreText)->GetText(), "1");
  pSceneman->AddRedScore();
  pSceneman->AddRedScore();
  // Two goals are covered by one text update, so the element goes from "0" to "2". The blue
  // element still shows "1", so the 7 left in its buffer has not been picked up by this draw
  // either.
  SetScoreText(kRedSide);
  EXPECT_EQ(LastScorer, 1);
  hud.Draw(1);
  EXPECT_STREQ(Slot<CDDText>(kHudAwayScoreText)->GetText(), "2");
  EXPECT_STREQ(Slot<CDDText>(kHudHomeScoreText)->GetText(), "1");

  // The multiplier against the home border, lower for a negative value; none at 0.
  auto* rokModel = dynamic_cast<CRok*>(match.Model(6));
  ASSERT_NE(rokModel, nullptr);
  // The sign selects the row and the text shows the size alone: -4 gives "x4" at 47 below the
  // border's top, and 2 gives "x2" at 32.
  rokModel->nMultiplier = -4;
  hud.Draw(1);
  const POINT home = Slot(kHudHomeLogoBorder)->GetPosition();
  EXPECT_STREQ(Slot<CDDText>(kHudMultiplierText)->GetText(), "x4");
  EXPECT_EQ(Slot(kHudMultiplierText)->GetPosition().y, home.y + 47);
  rokModel->nMultiplier = 2;
  FillSurface(back, 0);
  hud.Draw(1);
  EXPECT_STREQ(Slot<CDDText>(kHudMultiplierText)->GetText(), "x2");
  EXPECT_EQ(Slot(kHudMultiplierText)->GetPosition().y, home.y + 32);
  EXPECT_GT(OnBack(yellow, kHudMultiplierText), 0);
  rokModel->nMultiplier = 0;
  // The buffer is cleared so that the yellow pixels of the earlier "x2" cannot be counted for the
  // multiplier of 0.
  FillSurface(back, 0);
  hud.Draw(1);
  EXPECT_EQ(OnBack(yellow, kHudMultiplierText), 0);

  // The network icon while another machine is in the session.
  PeersPresent = 1;
  FillSurface(back, 0);
  hud.Draw(1);
  PeersPresent = 0;
  const SIZE icon = Slot(kHudNetworkIcon)->GetSize();
  // Fewer zero pixels than the icon's area means that at least part of the icon was drawn there.
  EXPECT_LT(OnBack(0, kHudNetworkIcon), icon.cx * icon.cy);

  // The period light moves with the period.
  pSceneman->Timing.nPeriod = 2;
  hud.Draw(1);
  // The light moves 19 pixels for each period: 19 from the border in period 1 and 2 x 19 = 38 in
  // period 2.
  EXPECT_EQ(Slot(kHudPeriodLight)->GetPosition().x, border.x + 38);

  // The leave prompt: both lines up, gone by themselves 5000 ms later.
  hud.ShowLeavePrompt();
  FillSurface(back, 0);
  hud.Draw(1);
  EXPECT_GT(OnBack(yellow, kHudLeavePrompt1), 0);
  EXPECT_GT(OnBack(yellow, kHudLeavePrompt2), 0);
  // The game clock is moved by hand, so no real time passes. The prompt must already be gone at
  // exactly 5000 ms, not just after it.
  pSceneman->Timing.uNow += 5000;
  FillSurface(back, 0);
  hud.Draw(1);
  EXPECT_EQ(hud.bLeavePromptShown, 0);
  EXPECT_EQ(Slot(kHudLeavePrompt1)->GetVisible(), 0);
  EXPECT_EQ(OnBack(yellow, kHudLeavePrompt1), 0);
}

// The controlled dromer's bar is yellow. Otherwise bars 0 and 1 are dark red and bars 2 and 3 are
// red, so a change of control has to recolour both the old bar and the new one.
TEST_F(ui_SurfaceHudTest, DamageBarsTakeTheirColoursAgainWhenTheControlledDromerChanges) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  CSurfaceHud hud;
  // Each bar gets some damage, because an empty bar would have no coloured pixels to count.
  for (int id : {0, 1, 2, 3}) match.Model(id)->GetRatings()->afRating[id_RAT_Damage] = 50.0f;
  const DWORD yellow = PixelOf(RGB(255, 255, 0)), darkRed = PixelOf(RGB(200, 0, 0)), red = PixelOf(RGB(255, 0, 0));
  // The two reds must have different pixel values, or the counts below could not tell one from the
  // other.
  ASSERT_NE(darkRed, red);
  struct Case {
    int controlled;
    // The colours are listed in the order 0, 2, 1, 3, the same as the slots array in the loop.
    // Changing one without the other would compare the wrong bars.
    DWORD bar0, bar2, bar1, bar3;
  } const cases[] = {
      {0, yellow, red, darkRed, red},
      {2, darkRed, yellow, darkRed, red},
      {2, darkRed, yellow, darkRed, red},
      {1, darkRed, red, yellow, red},
      {6, darkRed, red, darkRed, red},
  };
  // The repeated row for 2 checks that the colours hold when control does not change. The last row
  // gives control to id 6, which has no bar, so no bar may stay yellow.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlled);
    pSceneman->nControlledId = static_cast<std::int16_t>(c.controlled);
    hud.Draw(1);
    const HudSurfaceSlot slots[4] = {kHudDamageBar0, kHudDamageBar2, kHudDamageBar1, kHudDamageBar3};
    const DWORD colours[4] = {c.bar0, c.bar2, c.bar1, c.bar3};
    for (int b = 0; b < 4; ++b) {
      EXPECT_GT(OnOwn(colours[b], slots[b]), 0) << b;
      // The other two colours must be absent altogether, so remains of a bar's earlier colour fail
      // the test.
      for (DWORD other : {yellow, darkRed, red}) {
        if (other != colours[b]) {
          EXPECT_EQ(OnOwn(other, slots[b]), 0) << b;
        }
      }
    }
  }
}

}  // namespace

