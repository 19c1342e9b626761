// InitApp's light set-up: the three default lights, the current light and GameApp's light angles.
#include <gtest/gtest.h>

#include "app/Setup.h"
#include "core/GameApp.h"
#include "graphics/Lights.h"

TEST(core_Lights, InitAppSetsTheDefaultLightsAndMakesLightOneCurrent) {
  HWND saved = GameApp.hMainWnd;
  GameApp.hMainWnd = reinterpret_cast<HWND>(1);  // InitApp only asks that a window exists
  Light = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(InitApp(), 1);
  GameApp.hMainWnd = saved;

  const float expected[3][3] = {{0.0f, -0.8387f, 0.5446f}, {0.0f, 0.8090f, 0.5878f}, {0.0f, 0.0f, -1.0f}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(DefaultLights[i][c], expected[i][c], 1e-4f);
  }
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Light[c], DefaultLights[0][c]);
  EXPECT_FLOAT_EQ(GameApp.LightAngles[0], 1.5707964f);
  EXPECT_FLOAT_EQ(GameApp.LightAngles[1], 1.0f);
  EXPECT_NEAR(GameApp.LightAngles[2], 303.0f * 0.017453292f, 1e-6f);
}

TEST(core_Lights, SphericalToVectorIsNormalised) {
  Vec3 v = SphericalToVector(0.0f, 3.0f, 1.5707964f);  // along x, three long
  EXPECT_NEAR(v.x, 1.0f, 1e-6f);
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
  EXPECT_NEAR(v.z, 0.0f, 1e-6f);
}
