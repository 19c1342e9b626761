// Explosion.h: the explosions (objects 60-65): a cloud of small triangles thrown up as a fountain or
// out as a burst, each a particle that flies under gravity, turns through its shapes and shrinks; and
// the coaches, models whose plan does all their work.
#pragma once

#include <cstdint>
#include <memory>

#include "world/Model.h"

struct CModelComponent;

// A whole number from a to b, from the run time's generator.
int RandomInRange(int a, int b);

class CExplosionParticle {
 public:
  static constexpr int kShapes = 5;
  static constexpr int kSteps = 20;  // shape steps of each sequence

  // A fountain particle: sideways in x and z, always up along +y; it lives y speed / 16 seconds.
  void Seed(float spread, float height);
  // A burst particle: either way along y; it lives |y speed| / 32 seconds.
  void SeedSmall(float spread, float height);
  // One time step under gravity g (model space, per second squared).
  void Step(const Vec3& g, float t);
  void AdvancePhase(float step);

  Vec3 vPartVelocity = {0.0f, 0.0f, 0.0f};  // model space, per second
  Vec3 vPartPosition = {0.0f, 0.0f, 0.0f};  // from the explosion's origin
  float fPhaseRate = 0.0f;                  // shape steps per second, 0..100
  float fLife = 0.0f;                       // seconds left; alive while above 0
  float fLifeStart = 0.0f;
  float fPhase = 0.0f;  // 0 to below kSteps
  std::int32_t nShape = 0;
};

class CExplosion : public CModel {
 public:
  static constexpr int kParticles = 100;
  static constexpr float kMaxSpread = 150.0f;
  static constexpr float kGravity = 32.0f;

  CExplosion(int id, CObjectDef* def);
  ~CExplosion() override;

  // Stands the explosion at the point with its model z axis along the direction (when that gives a
  // turn; otherwise unturned).
  void PlaceAt(const Vec3& position, const Vec3& direction);
  // Spread and height are limited to kMaxSpread; the explosion shows.
  void StartFountain(float spread, float height);
  void StartBurst(float spread, float height);
  // Steps the living particles and rebuilds their triangles; bAlive drops to 0 when none lives.
  void StepParticles(float t);
  void Stop();  // hidden and no longer alive
  bool IsActive() const { return bAlive != 0; }

  // The triangles the explosion draws: its own copy of component 0, never the model database's,
  // which every explosion of the same model file shares. Null without a component 0.
  const CModelComponent* Geometry() const { return pGeometry.get(); }
  // Particles the model has triangles for: component 0's polygons, at most kParticles.
  int UsableParticles() const { return nUsable; }

  Vec3 aRestTriangle[kParticles][3] = {};  // shape s at step f is entry s x 20 + f
  CExplosionParticle aParticle[kParticles];
  std::int32_t nParticles = 0;
  std::int32_t bAlive = 0;

 private:
  void Start(bool burst, float spread, float height);

  std::unique_ptr<CModelComponent> pGeometry;
  int nUsable = 0;
};

// The coaches (92 and 93): their plan puts the coach process on their agenda; nothing of their own.
class CCoach : public CModel {
 public:
  CCoach(int id, CObjectDef* def) : CModel(id, def) {}
  ~CCoach() override = default;
};
