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

}  // namespace
