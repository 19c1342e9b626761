// The match seen through the main camera with each of the tracking processes a camera behaviour
// gives it: the camera keeps its models, follows the skater and draws a changing picture.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "match_view.h"

namespace {

std::size_t Colours(const std::vector<std::uint8_t>& frame) {
  return std::set<std::uint8_t>(frame.begin(), frame.end()).size();
}

TEST(world_MatchView, EachCameraKeepsItsModelsAndFollowsTheSkater) {
  const CameraWatching kinds[] = {CameraWatching::Track, CameraWatching::Watch, CameraWatching::Trajectory};
  for (CameraWatching kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    MatchView view;
    std::string error;
    ASSERT_TRUE(view.Load(ZENTRIK_DATA_DIR, kind, &error)) << error;
    Sceneman& scene = view.Scene();
    auto* camera = dynamic_cast<Camera*>(scene.GetModel(Sceneman::kMainCamera));
    ASSERT_NE(camera, nullptr);
    CModel* dromer = scene.GetModel(scene.nControlledId);
    std::vector<std::uint8_t> first;
    for (int n = 1; n <= 120; ++n) {
      view.SkateControlledDromer();
      view.Frame();
      SCOPED_TRACE(n);
      ASSERT_TRUE(Vec3IsFinite(camera->MeanPosition) && Vec3IsFinite(camera->MeanFacing));
      ASSERT_EQ(camera->GetModelToTrack(), dromer);
      if (kind != CameraWatching::Track) {
        ASSERT_EQ(camera->GetWatchedModel(), scene.GetModel(6)) << "the Rok";
      }
      if (n == 1) first = view.Pixels();
    }
    EXPECT_GT(Colours(view.Pixels()), 8u) << "a drawn picture";
    EXPECT_NE(first, view.Pixels()) << "the picture follows the play";
    if (kind == CameraWatching::Track) {
      // Settled behind the skater, the tracking camera stays near it while it skates.
      const Vec3 gap = camera->MeanPosition - dromer->GetMotion()->vPosition;
      EXPECT_LT(Vec3Length(gap), 3.0f * camera->BungeeLength);
    }
  }
}

}  // namespace
