// Explosion.cpp: the explosion's particles and their triangles.
#include "world/Explosion.h"

#include <algorithm>
#include <cmath>

#include "graphics/ModComp.h"
#include "graphics/ModelRecords.h"
#include "platform/crt.h"

namespace {

float Random01() { return static_cast<float>(crt::rand()) * (1.0f / static_cast<float>(crt::RAND_MAX_)); }
float RandomSigned() { return 2.0f * Random01() - 1.0f; }

}  // namespace

// Both ends can come up. For 0 to 3 the span is 3.9998, so the sum runs from 0.0001 to 3.9999 and
// truncates to 0 through 3. The cast rounds toward zero, hence down only for sums that are not
// negative; both seeding methods pass 0 as the lower end.
int RandomInRange(int a, int b) {
  const float span = static_cast<float>(b - a) + 0.9998f;
  return static_cast<int>(static_cast<float>(a) + span * std::fabs(RandomSigned()) - 0.4999f + 0.5f);
}

void CExplosionParticle::Seed(float spread, float height) {
  vPartPosition = {0.0f, 0.0f, 0.0f};
  const float x = RandomSigned() * spread;
  const float y = std::fabs(RandomSigned()) * height;
  const float z = RandomSigned() * spread;
  vPartVelocity = {x, y, z};
  // Life follows the upward speed: y = 32 lives for 2 time units. With y = 0 the particle is born
  // dead, and StepParticles passes over it.
  fLife = fLifeStart = y * 0.0625f;
  fPhaseRate = std::floor(std::fabs(RandomSigned()) * 100.0f + 0.5f);
  nShape = RandomInRange(0, kShapes - 1);
  fPhase = static_cast<float>(RandomInRange(0, kSteps - 1));
}

void CExplosionParticle::SeedSmall(float spread, float height) {
  vPartPosition = {0.0f, 0.0f, 0.0f};
  const float x = RandomSigned() * spread;
  const float y = RandomSigned() * height;
  const float z = RandomSigned() * spread;
  vPartVelocity = {x, y, z};
  // Here y may point down, so its magnitude sets the life, at half the rate of Seed: y = -32 gives
  // 1.
  fLife = fLifeStart = std::fabs(y) * 0.03125f;
  fPhaseRate = std::floor(std::fabs(RandomSigned()) * 100.0f + 0.5f);
  nShape = RandomInRange(0, kShapes - 1);
  fPhase = static_cast<float>(RandomInRange(0, kSteps - 1));
}

void CExplosionParticle::Step(const Vec3& g, float t) {
  // Velocity changes first, so the move below already uses the new speed.
  vPartVelocity = vPartVelocity + g * t;
  vPartPosition = vPartPosition + vPartVelocity * t;
  AdvancePhase(fPhaseRate * t);
  fLife -= t;
  if (fLife < 0.0f) fLife = 0.0f;
}

void CExplosionParticle::AdvancePhase(float step) {
  fPhase += step;
  // A phase far out (or no number at all) would keep the subtraction below from ever ending.
  if (!std::isfinite(fPhase)) fPhase = 0.0f;
  else if (fPhase >= 2.0f * kSteps) fPhase = std::fmod(fPhase, static_cast<float>(kSteps));
  while (fPhase >= kSteps) fPhase -= kSteps;
}

CExplosion::CExplosion(int id, CObjectDef* def) : CModel(id, def) {
  // Stopped until it is set off: a new explosion shows nothing.
  nFlags |= kHidden;
  CModComp* first = pComponents && nComponents > 0 ? &pComponents[0] : nullptr;
  if (!first || !first->pComponent) return;
  // StepParticles overwrites vertices, so the explosion works on its own copy and leaves the
  // component's original geometry untouched.
  pGeometry = std::make_unique<CModelComponent>(*first->pComponent);
  first->pOwnGeometry = pGeometry.get();
  first->pComponent = pGeometry.get();
  nUsable = std::min(kParticles, pGeometry->PolygonCount());
  for (int k = 0; k < nUsable; ++k) {
    // The undeformed corners are saved now because the vertices will be overwritten in play.
    // Triangle k later serves as shape k / kSteps at step k % kSteps.
    const CPolygon& polygon = pGeometry->aPolygons[static_cast<std::size_t>(k)];
    for (int j = 0; j < 3; ++j)
      aRestTriangle[k][j] = pGeometry->aVertices[static_cast<std::size_t>(polygon.aIndex[j])];
  }
}

CExplosion::~CExplosion() {
  // The component's pointers are cleared before pGeometry frees the copy, so the base class
  // destructor does not find them dangling.
  if (pComponents && nComponents > 0 && pComponents[0].pOwnGeometry == pGeometry.get()) {
    pComponents[0].pOwnGeometry = nullptr;
    pComponents[0].pComponent = nullptr;
  }
}

void CExplosion::PlaceAt(const Vec3& position, const Vec3& direction) {
  if (pMotion) pMotion->vPosition = position;
  tOrient.Reset();
  tOrient.SetTranslation(0.0f, 0.0f, 0.0f);
  CModel::UpdateTransforms();

  Vec3 d = direction;
  if (!Vec3Normalize(d)) {
    d = {1.0f, 1.0f, 1.0f};
    Vec3Normalize(d);  // a column of the rotation stays a unit vector
  }
  // e is 1 only when d lies within 0.001 of the +x axis. There the plain (0, -d.z, d.y) shrinks
  // toward zero and could not be normalized reliably.
  const float e = std::fabs(1.0f - d.x) < 0.001f && std::fabs(d.y) < 0.001f && std::fabs(d.z) < 0.001f ? 1.0f : 0.0f;
  Vec3 a = {e * d.z, -d.z, d.y - e * d.x};
  Vec3Normalize(a);
  // A direction without a z part gives a.y = 0 and keeps the orientation as reset above. For d =
  // (0, 0, 1), a is (0, -1, 0) and b is (-1, 0, 0), which together with d fill the three columns.
  if (a.y != 0.0f) {
    Vec3 b = Vec3Cross(a, d);
    Vec3Normalize(b);
    for (int row = 0; row < 3; ++row) {
      tOrient.At(row, 0) = b[static_cast<std::size_t>(row)];
      tOrient.At(row, 1) = a[static_cast<std::size_t>(row)];
      tOrient.At(row, 2) = d[static_cast<std::size_t>(row)];
    }
    tOrient.bIdentity = 0;
  }

  if (pMotion) {
    pMotion->vPrevPosition = pMotion->vPosition;
    pMotion->vPosition = position;
  }
  // The first update ran before the rotation was written; this one carries it into the transforms.
  CModel::UpdateTransforms();
  bAlive = 1;
}

void CExplosion::Start(bool burst, float spread, float height) {
  // Only the upper end is limited, and before seeding, since height also decides how long the
  // particles live.
  spread = std::min(spread, kMaxSpread);
  height = std::min(height, kMaxSpread);
  nParticles = nUsable;
  for (int i = 0; i < nParticles; ++i) {
    if (burst)
      aParticle[i].SeedSmall(spread, height);
    else
      aParticle[i].Seed(spread, height);
  }
  nFlags &= ~kHidden;
  bAlive = 1;
}

void CExplosion::StartFountain(float spread, float height) { Start(false, spread, height); }

void CExplosion::StartBurst(float spread, float height) { Start(true, spread, height); }

void CExplosion::StepParticles(float t) {
  // Particles live in model space, so gravity along world -z is turned into it through row 2 of
  // tWorld. An unrotated explosion gets (0, 0, -kGravity).
  const Vec3 g = {-kGravity * tWorld.At(2, 0), -kGravity * tWorld.At(2, 1), -kGravity * tWorld.At(2, 2)};
  // Cleared first, then set again by any particle that still has life after its step; the flag
  // thus drops in the same call in which the last one dies.
  bAlive = 0;
  for (int i = 0; i < nParticles; ++i) {
    CExplosionParticle& particle = aParticle[i];
    if (particle.fLife > 0.0f) particle.Step(g, t);
    if (particle.fLife > 0.0f) bAlive = 1;
  }
  if (!pGeometry) return;
  // nParticles never passes the polygons there are, so each particle has its triangle.
  for (int i = 0; i < nParticles; ++i) {
    const CExplosionParticle& particle = aParticle[i];
    if (!(particle.fLife > 0.0f)) continue;  // a dead particle keeps its last triangle
    // The triangle shrinks with the remaining life: at half life its corners stand at half their
    // rest coordinates before the position is added. The check above also keeps fLifeStart from
    // being zero here, as life only falls from it.
    const float q = particle.fLife / particle.fLifeStart;
    const int shape = std::clamp(particle.nShape, 0, CExplosionParticle::kShapes - 1);
    const int step = std::clamp(static_cast<int>(particle.fPhase), 0, CExplosionParticle::kSteps - 1);
    const Vec3* rest = aRestTriangle[shape * CExplosionParticle::kSteps + step];
    const CPolygon& polygon = pGeometry->aPolygons[static_cast<std::size_t>(i)];
    for (int j = 0; j < 3; ++j)
      pGeometry->aVertices[static_cast<std::size_t>(polygon.aIndex[j])] = rest[j] * q + particle.vPartPosition;
  }
}

// The particles keep their state, but Start seeds all of them anew before showing the model again.
void CExplosion::Stop() {
  bAlive = 0;
  nFlags |= kHidden;
}
