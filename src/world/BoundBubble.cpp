// BoundBubble.cpp: building bubbles from collision entries, the sphere pair test and the swept tests.
#include "world/BoundBubble.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/GameApp.h"
#include "graphics/ModComp.h"
#include "world/Model.h"

namespace {

constexpr float kSweepStep = 0.25f;
constexpr int kMaxSweepSteps = 1 << 16;  // a move this long is never made in one frame

Vec3 Scaled(const Vec3& v, float f) { return {v.x * f, v.y * f, v.z * f}; }

bool IsLocal(const CModel* model) { return model && model->GetControlMode() == 1; }

// Halvings of the move until a step is at most 0.25 long; 0 for a move that is not finite.
int StepsFor(const Vec3& move) {
  double length = std::sqrt(static_cast<double>(move.x) * move.x + static_cast<double>(move.y) * move.y +
                            static_cast<double>(move.z) * move.z);
  if (!std::isfinite(length)) return 0;
  int n = 1;
  while (length > kSweepStep && n < kMaxSweepSteps) {
    n *= 2;
    length *= 0.5;
  }
  return n;
}

// Touching counts on every axis.
bool BoxesOverlap(const BoundBox& a, const Vec3& oa, const BoundBox& b, const Vec3& ob) {
  for (std::size_t i = 0; i < 3; ++i) {
    const float low = std::max(a.vMin[i] + oa[i], b.vMin[i] + ob[i]);
    const float high = std::min(a.vMax[i] + oa[i], b.vMax[i] + ob[i]);
    if (low > high) return false;
  }
  return true;
}

bool CylindersOverlap(const BoundCylinder& a, const Vec3& oa, const BoundCylinder& b, const Vec3& ob) {
  const float baseA = a.vBase.y + oa.y, baseB = b.vBase.y + ob.y;
  if (std::max(baseA, baseB) > std::min(baseA + a.fHeight, baseB + b.fHeight)) return false;
  const float dx = (a.vBase.x + oa.x) - (b.vBase.x + ob.x);
  const float dz = (a.vBase.z + oa.z) - (b.vBase.z + ob.z);
  const float reach = a.fRadius + b.fRadius;
  return dx * dx + dz * dz <= reach * reach;
}

// Tests the shapes at the start, after each of the n equal steps, and at the very end: an overlap
// that only the end of the moves reaches counts too.
template <typename Shape, typename Overlap>
bool Sweep(const Shape& a, const Vec3& moveA, const Vec3& moveB, const Shape& b, Overlap overlap) {
  const int n = CBoundBubble::SweepSteps(moveA, moveB);
  if (n == 0) return false;  // a move that is not finite meets nothing
  for (int step = 0; step <= n; ++step) {
    const float f = static_cast<float>(step) / static_cast<float>(n);
    if (overlap(a, Scaled(moveA, f), b, Scaled(moveB, f))) return true;
  }
  return false;
}

}  // namespace

CBoundBubble::~CBoundBubble() {
  // Every further entry of a definition nests one level deeper, so a chain is as deep as its
  // definition is long: the levels are taken apart one at a time here, so that no destructor below
  // holds a nested array when it runs.
  struct Level {
    std::unique_ptr<CBoundBubble[]> bubbles;
    int count;
  };
  std::vector<Level> pending;
  if (pSubBubbles) pending.push_back({std::move(pSubBubbles), nSubCount});
  while (!pending.empty()) {
    Level level = std::move(pending.back());
    pending.pop_back();
    for (int i = 0; i < level.count; ++i) {
      CBoundBubble& nested = level.bubbles[static_cast<std::size_t>(i)];
      if (nested.pSubBubbles) pending.push_back({std::move(nested.pSubBubbles), nested.nSubCount});
    }
  }
}

bool CBoundBubble::InitOne(CModel* model, CCollisionDef* entry) {
  pOwner = model;
  const int component = entry->pDesc ? entry->pDesc->nComponent : kInWorld;
  if (component == kOnModel) {
    pCentreTransform = model ? &model->tWorld : nullptr;
  } else if (component == kInWorld) {
    pCentreTransform = nullptr;
  } else {
    // The component number comes from a definition file: it must name a component of the model.
    if (component < 0 || !model || !model->pComponents || component >= model->nComponents) {
      ReportError(&GameApp, "CBoundBubble::Init: no such component (%d)", component);
      return false;
    }
    CModComp& carrier = model->pComponents[component];
    pCentreTransform = &carrier.tWorld;
    carrier.pReserved = this;  // the component's collision object
  }

  pDesc.reset(entry->pDesc);
  entry->pDesc = nullptr;
  fRadius = pDesc ? pDesc->fRadius : 0.0f;

  nBubbleType = entry->nBubbleType;
  // Only an index of the table is kept: a definition that names no slot enters none.
  nIndex = IsColObjSlot(entry->nSlot) ? entry->nSlot : -1;

  pAttach.reset(entry->pAttach);
  entry->pAttach = nullptr;
  bWantsFaces = entry->bWantsFaces;
  entry->bWantsFaces = false;
  if (nBubbleType == 4 && pAttach && !InitAttachPaks(pAttach.get())) return false;

  Register();
  return true;
}

bool CBoundBubble::Init(CModel* model, CCollisionDef* entry) {
  if (!entry) return false;
  // Each further entry of the definition nests in the one before it. The levels are built in the
  // order a recursive build would take (a bubble, then each nested one with all of its own), from a
  // list of those still to build rather than by recursion, however long the chain.
  struct Level {
    CBoundBubble* bubble;
    CCollisionDef* entry;
  };
  std::vector<Level> pending{{this, entry}};
  while (!pending.empty()) {
    const Level level = pending.back();
    pending.pop_back();
    CBoundBubble& bubble = *level.bubble;
    if (level.bubble != this && level.entry->nBubbleType != 1 && level.entry->nBubbleType != 4 &&
        level.entry->nBubbleType != 5) {
      ReportError(&GameApp, "CBoundBubble - BAD TYPE\n");
      return false;
    }
    if (!bubble.InitOne(model, level.entry)) return false;

    int count = 0;
    for (CCollisionDef* nested = level.entry->pNext; nested && count < level.entry->nFollowers; nested = nested->pNext)
      ++count;
    bubble.nSubCount = static_cast<std::int16_t>(count);
    if (count == 0) continue;
    bubble.pSubBubbles = std::make_unique<CBoundBubble[]>(static_cast<std::size_t>(count));
    const std::size_t first = pending.size();
    CCollisionDef* nested = level.entry->pNext;
    for (int i = 0; i < count; ++i, nested = nested->pNext)
      pending.push_back({&bubble.pSubBubbles[static_cast<std::size_t>(i)], nested});
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());  // the first is built next
  }
  return true;
}

bool CBoundBubble::InitAttachPaks(CAttachRecord* record) {
  if (!record) return false;
  if (const CModComp* carrier = pOwner ? pOwner->FindComponentByLink(record->nComponent) : nullptr) {
    record->pTransform = &carrier->tWorld;
    return true;
  }
  ReportError(&GameApp, "InitAttachPaks: can't find component!");
  return false;
}

Vec3& CBoundBubble::GetWorldCentre(Vec3& out) const {
  const Vec3 centre = pDesc ? Vec3{pDesc->vCentroid[0], pDesc->vCentroid[1], pDesc->vCentroid[2]} : Vec3{0, 0, 0};
  // A world point has no transform (and neither has a bubble on a model that is not there).
  out = pCentreTransform ? TransformPoint(*pCentreTransform, centre) : centre;
  return out;
}

bool CBoundBubble::DoesInterset(const CColObj& other) const {
  if (other.nBubbleType == 1) return Intersects(other);
  ReportError(&GameApp, "NO BUBBLE TYPE IN DoesInterset!");
  return false;
}

bool CBoundBubble::Intersects(const CColObj& other) const {
  const auto* bubble = dynamic_cast<const CBoundBubble*>(&other);
  if (!bubble) return false;
  Vec3 c1, c2;
  GetWorldCentre(c1);
  bubble->GetWorldCentre(c2);
  const float dx = c1.x - c2.x, dy = c1.y - c2.y, dz = c1.z - c2.z;
  const float reach = fRadius + bubble->fRadius;
  if (reach * reach <= dx * dx + dy * dy + dz * dz) return false;  // touching is no contact
  return IsLocal(pOwner) || IsLocal(bubble->pOwner);
}

int CBoundBubble::SweepSteps(const Vec3& moveA, const Vec3& moveB) {
  const int a = StepsFor(moveA), b = StepsFor(moveB);
  return a && b ? std::max(a, b) : 0;
}

bool CBoundBubble::SweptIntersect(BoundBox a, const Vec3& moveA, const Vec3& moveB, BoundBox b) {
  return Sweep(a, moveA, moveB, b, BoxesOverlap);
}

bool CBoundBubble::SweptIntersect2(BoundCylinder a, const Vec3& moveA, const Vec3& moveB, BoundCylinder b) {
  return Sweep(a, moveA, moveB, b, CylindersOverlap);
}
