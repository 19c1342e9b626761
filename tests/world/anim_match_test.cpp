// The shipped animations on a shipped dromer: every assembly of AnimAssm.txt played by number in a
// loaded match, as a behaviour's animation-advance process plays it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/match_fixture.h"
#include "world/AnimController.h"
#include "world/AnimLibrary.h"
#include "world/Animation.h"
#include "graphics/ModComp.h"

namespace {

// The local matrices of every component of the model.
std::vector<float> Pose(const CModel& model) {
  std::vector<float> pose;
  for (int c = 0; c < model.nComponents; ++c) {
    const float* m = model.pComponents[c].tLocal.aMatrix;
    pose.insert(pose.end(), m, m + 16);
  }
  return pose;
}

bool LoopsForEver(const CAnimAssembly& assembly) {
  for (int s = 0; s < assembly.nSegments; ++s)
    if (assembly.Segment(s)->nLoopCount == 0) return true;
  return false;
}

TEST(world_AnimMatch, EveryShippedAssemblyPlaysOnADromerToItsEnd) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  ASSERT_NE(pAnimLibrary, nullptr);
  EXPECT_EQ(MatchFixture::Boxes(), "") << "the library loads the shipped animations without a message";
  const int count = pAnimLibrary->GetAssemblyCount();
  ASSERT_GT(count, 13);
  CModel* dromer = match.Model(0);
  ASSERT_NE(dromer, nullptr);
  ASSERT_NE(dromer->pAnimController, nullptr);

  for (int n = 0; n < count; ++n) {
    const CAnimAssembly* assembly = pAnimLibrary->GetAssembly(n);
    ASSERT_NE(assembly, nullptr);
    SCOPED_TRACE(assembly->szName);
    for (int s = 0; s < assembly->nSegments; ++s) EXPECT_NE(assembly->Segment(s)->pAnimation, nullptr) << s;
    ASSERT_TRUE(PlayAssembly(dromer, n));
    const std::vector<float> start = Pose(*dromer);
    bool moved = false;
    int frames = 0;
    // A looping assembly plays until it has wrapped; any other to its end, when the controller is idle.
    const bool loops = LoopsForEver(*assembly);
    for (; frames < 600 && dromer->pAnimController->GetState() != 0; ++frames) {
      match.Run(1);
      moved = moved || Pose(*dromer) != start;
      if (loops && frames > 120) break;
    }
    EXPECT_TRUE(moved) << "the components' transforms change";
    if (!loops) {
      EXPECT_EQ(dromer->pAnimController->GetState(), 0) << "ended after " << frames << " frames";
    }
    for (float v : Pose(*dromer)) ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(MatchFixture::Boxes(), "");
  }
}

// Root motion at a segment change of a generated assembly keeps the dromer where it stands and its
// pelvis at its height: the root's local y holds the height, and only its x and z would move the model.
TEST(world_AnimMatch, ASegmentChangeKeepsTheDromersPlaceAndPelvisHeight) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  CModel* dromer = match.Model(0);
  ASSERT_NE(dromer, nullptr);
  CAnimController* controller = dromer->pAnimController;
  ASSERT_NE(controller, nullptr);
  int changes = 0;
  for (const char* name : {"AA_Jump", "AA_FallFwd", "AA_QuikDuck"}) {
    SCOPED_TRACE(name);
    const int n = pAnimLibrary->FindAssemblyIndex(name);
    ASSERT_GE(n, 0);
    ASSERT_GT(pAnimLibrary->GetAssembly(n)->nSegments, 1);
    ASSERT_TRUE(PlayAssembly(dromer, n));
    for (int frame = 0; frame < 200 && controller->GetState() != 0; ++frame) {
      const int segment = controller->nSegmentIndex;
      const Vec3 at = match.Motion(0)->vPosition;
      match.Run(1);
      if (controller->nSegmentIndex == segment || controller->GetState() == 0) continue;
      ++changes;
      const Vec3& root = dromer->pComponents[0].tLocal.vTranslation;
      EXPECT_LT(Vec3Length(match.Motion(0)->vPosition - at), 1e-3f) << "segment " << controller->nSegmentIndex;
      EXPECT_GT(root.y, 0.5f) << "the pelvis stays above the ice";
      EXPECT_EQ(root.x, 0.0f);
      EXPECT_EQ(root.z, 0.0f);
    }
  }
  EXPECT_GE(changes, 4);
}

}  // namespace
