// The orientation process: the columns it builds from the facing and the surface normal, a body part's
// kept forward, the in-place lean and look-down limit, the yaw, and turning to face a model.
#include <gtest/gtest.h>

#include <cmath>

#include "processes/OrientToMotion.h"
#include "support/motion_rig.h"

namespace {

// Drives the orientation process through pooled instances and compares the matrix columns and
// motion fields it leaves with values worked out by hand. A case sets the facing, normal and yaw
// on a model's surface motion, attaches a process through Orient(), and runs it either by a direct
// Process or ProcessRemote call or through the motion's Update. Columns 0, 1 and 2 of tOrient are
// read as right, forward and up. The in-place flag has to be set after Orient() and before the
// pass, since it changes both the lean and the look-down limit.
class processes_Orient : public MotionTest {
 protected:
  COrientToMotion* Orient(CModel* owner) {
    auto* orient = static_cast<COrientToMotion*>(ProcessPoolTable[COrientToMotion::kType]->Acquire());
    orient->Init(owner, nullptr);
    orient->Attach();
    return orient;
  }
  static Vec3 Column(const CTransform& t, int c) { return {t.At(0, c), t.At(1, c), t.At(2, c)}; }
};

TEST_F(processes_Orient, ColumnsFromTheFacingAndTheNormal) {
  // The expected up column takes x and y from the normal but puts 1 in place of its z. A normal of
  // (0.5, 0, 0.866) becomes (0.5, 0, 1), whose length is sqrt(1.25), giving (r5, 0, 2 * r5), or
  // about (0.447, 0, 0.894).
  const float r5 = 1.0f / std::sqrt(5.0f);      // 0.447..
  // In place, y is scaled by a tenth before normalising: 0.5 becomes 0.05, and (0, 0.05, 1) has
  // length sqrt(1.0025).
  const float k = 0.05f / std::sqrt(1.0025f);  // the in-place lean of a normal with y 0.5
  struct Case {
    const char* name;
    int id;
    bool inPlace;
    Vec3 facing, normal;
    float azimuth;
    Vec3 presetForward;  // the forward column the carrier left (used only for a body part)
    // The right column is forward cross up: forward (1, 0, 0) with up (0, 0, 1) gives (0, -1, 0).
    Vec3 right, forward, up;
  } const cases[] = {
      {"flat, facing x", 30, false, {1, 0, 0}, {0, 0, 1}, 0.0f, {}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {"slope in x: the normal's own z is not used", 30, false, {0, 1, 0}, {0.5f, 0, 0.866f}, 0.0f, {},
       {2 * r5, 0, -r5}, {0, 1, 0}, {r5, 0, 2 * r5}},
      {"slope in y, moving", 30, false, {1, 0, 0}, {0, 0.5f, 0.866f}, 0.0f, {},
       {0, -2 * r5, r5}, {1, 0, 0}, {0, r5, 2 * r5}},
      {"slope in y, in place: a tenth of the lean", 30, true, {1, 0, 0}, {0, 0.5f, 0.866f}, 0.0f, {},
       {0, -std::sqrt(1.0f - k * k), k}, {1, 0, 0}, {0, k, std::sqrt(1.0f - k * k)}},
      {"slope in x, in place: x keeps its lean", 30, true, {0, 1, 0}, {0.5f, 0, 0.866f}, 0.0f, {},
       {2 * r5, 0, -r5}, {0, 1, 0}, {r5, 0, 2 * r5}},
      {"a body part keeps its carrier's forward", 94, false, {1, 0, 0}, {0, 0, 1}, 0.0f, {0, 1, 0},
       {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"the last body part", 101, false, {0, 1, 0}, {0, 0, 1}, 0.0f, {-1, 0, 0},
       {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      {"below the body parts: its own facing", 93, false, {1, 0, 0}, {0, 0, 1}, 0.0f, {0, 1, 0},
       {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {"a quarter yaw turns the facing to the left", 30, false, {1, 0, 0}, {0, 0, 1}, 1.5707964f, {},
       {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"a half yaw", 30, false, {0, 1, 0}, {0, 0, 1}, 3.1415927f, {}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
  };
  for (bool remote : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (remote ? " (remote)" : ""));
      MotionModel* model = Add(c.id, 24, &flat, 0.0f, 0.0f);
      CSurfaceMotion& m = model->M();
      m.vFacing = c.facing;
      m.vNormal = c.normal;
      m.fAzimuth = c.azimuth;
      if (c.id >= 94 && c.id <= 101) {
        // A carrier's transform: the body part's matrix is not the identity any more.
        for (int row = 0; row < 3; ++row) model->tOrient.At(row, 1) = (&c.presetForward.x)[row];
        model->tOrient.bIdentity = 0;
      }
      COrientToMotion* orient = Orient(model);
      orient->bInPlace = c.inPlace ? 1 : 0;
      if (remote)
        orient->ProcessRemote(0);
      else
        orient->Process(0);
      EXPECT_VEC_NEAR(Column(model->tOrient, 0), c.right, 1e-5f);
      EXPECT_VEC_NEAR(Column(model->tOrient, 1), c.forward, 1e-5f);
      EXPECT_VEC_NEAR(Column(model->tOrient, 2), c.up, 1e-5f);
      // Zero tolerance, because the yaw turns the matrix's forward column and must not be written
      // back into the stored facing.
      EXPECT_VEC_NEAR(m.vFacing, c.facing, 0.0f);  // only the in-place limit below changes it
      EXPECT_EQ(m.fAzimuth, c.azimuth);
      // The next case registers the same id in many rows, so the scene has to let go of the model
      // before it is deleted.
      scene.RemoveModel(c.id);
      delete model;
    }
  }
}

TEST_F(processes_Orient, InPlaceLimitsTheLookDownFromTheNextFrameOn) {
  const Vec3 steep = Unit({0.6f, 0.0f, -0.8f});
  struct Case {
    const char* name;
    bool inPlace;
    Vec3 facing;
    // The steep row cuts (0.6, 0, -0.8) to (0.6, 0, -0.3) and then normalises by 0.671, which
    // gives about (0.894, 0, -0.447). The stored z therefore ends below -0.3 after a single cut.
    Vec3 facingAfter;
  } const cases[] = {
      {"in place, steep: z cut to -0.3 and normalised", true, steep, Unit({0.6f, 0.0f, -0.3f})},
      {"in place, above the limit", true, Unit({0.9f, 0.0f, -0.2f}), Unit({0.9f, 0.0f, -0.2f})},
      {"in place, just at the limit", true, {0.0f, 0.95393920f, -0.3f}, {0.0f, 0.95393920f, -0.3f}},
      {"moving: no limit", false, steep, steep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel* model = Add(30, 24, &flat, 0.0f, 0.0f);
    CSurfaceMotion& m = model->M();
    m.vFacing = c.facing;
    COrientToMotion* orient = Orient(model);
    orient->bInPlace = c.inPlace ? 1 : 0;
    model->M().Update();
    // The matrix is built before the limit is applied, so the first frame still shows the uncut
    // facing and the second Update is the one that shows the cut.
    EXPECT_VEC_NEAR(Column(model->tOrient, 1), c.facing, 1e-6f);  // this frame's forward as it was
    EXPECT_VEC_NEAR(m.vFacing, c.facingAfter, 1e-6f);
    model->M().Update();
    EXPECT_VEC_NEAR(Column(model->tOrient, 1), c.facingAfter, 1e-6f);
    scene.RemoveModel(30);
    delete model;
  }
}

TEST_F(processes_Orient, ReleaseClearsTheInPlaceFlag) {
  MotionModel* model = Add(30, 24, &flat, 0.0f, 0.0f);
  COrientToMotion* orient = Orient(model);
  orient->bInPlace = 1;
  orient->Release();
  EXPECT_EQ(orient->bInPlace, 0);
  EXPECT_EQ(orient->pvFacing, nullptr);
  // A release gives it back to the pool, from which the next taker gets it as it was made.
  COrientToMotion* again = Orient(model);
  // Getting the same object back gives the flag check below its meaning, as another instance would
  // not carry the old flag.
  EXPECT_EQ(again, orient);
  EXPECT_EQ(again->bInPlace, 0);
}

TEST_F(processes_Orient, SetTargetModelFacesTheModelAtOnce) {
  MotionModel* owner = Add(30, 24, &ArenaBowl(), 10.0f, 20.0f);
  MotionModel* target = Add(31, 24, &ArenaBowl(), 13.0f, 24.0f);
  CSurfaceMotion& m = owner->M();
  m.fSpeed = 2.0f;
  m.fAzimuth = 0.7f;
  m.vFacing = {0.0f, -1.0f, 0.0f};
  const Vec3 normal = m.vNormal;
  // Zeroed so that the check further down can pass only if SetTargetModel reads the normal from
  // the surface again.
  m.vNormal = {0.0f, 0.0f, 0.0f};
  COrientToMotion* orient = Orient(owner);
  orient->SetTargetModel(31);
  // The difference is three-dimensional: (3, 4) in the plane plus whatever the bowl's height
  // differs between the two places.
  const Vec3 want = Unit(target->M().vPosition - m.vPosition);
  EXPECT_VEC_NEAR(m.vFacing, want, 1e-6f);
  EXPECT_VEC_NEAR(m.vPrevPosition, m.vPosition - want * 2.0f, 1e-5f);
  EXPECT_VEC_NEAR(m.vVelocity, want * 2.0f, 1e-5f);
  EXPECT_EQ(m.fAzimuth, 0.0f);
  EXPECT_VEC_NEAR(m.vNormal, normal, 0.0f);

  // No model of that id: nothing to face, nothing changes.
  m.fAzimuth = 0.7f;
  orient->SetTargetModel(77);
  EXPECT_EQ(m.fAzimuth, 0.7f);
  EXPECT_VEC_NEAR(m.vFacing, want, 0.0f);

  // No normal where the owner stands: fatal.
  NoNormalSurface none;
  m.pSurface = &none;
  EXPECT_THROW(orient->SetTargetModel(31), FatalReport);
  ASSERT_FALSE(platform::MessageBoxes().empty());
  EXPECT_EQ(platform::MessageBoxes().back().text, "BAD SURFACE NORMAL - InitOnSurface B.");
  // The substitute surface lives on this function's stack while the owner is not deleted here, so
  // the pointer has to go back to the bowl.
  m.pSurface = &ArenaBowl();
}

}  // namespace
