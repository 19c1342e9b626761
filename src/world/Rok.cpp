// Rok.cpp: the Rok's appearance, model change, seat on the surface and network messages; the mine,
// the swarf and the goals.
#include "world/Rok.h"

#include <cmath>

#include "graphics/ModComp.h"
#include "world/ObjectDef.h"
#include "world/PlayerStats.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

constexpr int kStatDuration = 44;  // accumulated time of the timed state, ms
constexpr int kStatAttempts = 40;

// The integer part of a counter; a value no int holds (or none at all) gives the nearer limit or 0.
std::int64_t WholePart(float f) {
  // NaN is the one value unequal to itself. It has to be caught first, since it would pass both
  // limit tests and reach a cast with no defined result.
  if (!(f == f)) return 0;
  const double d = std::trunc(static_cast<double>(f));
  // The bound lies a little below 2^63 (about 9.22e18), so whatever passes it fits the cast.
  if (d >= 9.0e18) return INT64_MAX;
  if (d <= -9.0e18) return INT64_MIN;
  return static_cast<std::int64_t>(d);
}

}  // namespace

// Component 0 alone stays shown until UpdateAppearance makes a choice from the Rok's state.
CRok::CRok(int id, CObjectDef* def) : CModel(id, def) {
  nFlags |= kAlwaysDrawn;
  for (int i = 1; pComponents && i < nComponents; ++i) pComponents[i].SetFlags(CModComp::kExcluded);
}

CRok::~CRok() = default;

// The team model outranks a mark, and a mark outranks the multiplier. The multiplier's sign is
// ignored, so -2 and 2 show the same component; a value such as 3 gives -1, no component.
int CRok::ShownComponent() const {
  if (bTeamModel == 1) return kPlainComponent;
  if (nMarkSide != -1) return kMarkedComponent;
  switch (nMultiplier < 0 ? -nMultiplier : nMultiplier) {
    case 0:
    case 1: return kPlainComponent;
    case 2: return kDoubleComponent;
    case 4: return kQuadrupleComponent;
    default: return -1;
  }
}

// Hides everything before showing one, so the previous choice never stays visible beside the new
// one. An index of -1 or past the end leaves the whole Rok hidden.
void CRok::UpdateAppearance() {
  for (int i = 0; pComponents && i < nComponents; ++i) pComponents[i].SetFlags(CModComp::kExcluded);
  const int shown = ShownComponent();
  if (pComponents && shown >= 0 && shown < nComponents) pComponents[shown].ClearFlags(CModComp::kExcluded);
}

void CRok::ChangeModel(int n) {
  // The exchange below goes by object id, so it is done only while the scene manager has this very
  // Rok under that id.
  if (!pSceneman || pSceneman->GetModel(nObjectId) != this) return;
  CObjectDef* def = nullptr;
  if (n == -1)
    def = pSceneman->GetArenaRokDef();
  else if (n >= 0 && n <= 3)
    def = pSceneman->GetTeamRokDef(n);
  if (!def) return;
  pSceneman->ReInitObject(nObjectId, def);
  UpdateTransforms();
  // ShownComponent reads this flag, so it must be set before UpdateAppearance runs.
  bTeamModel = n != -1 ? 1 : 0;
  UpdateAppearance();
}

// Seats the Rok by lifting its centre from the contact position along the surface normal by the
// component's radius. Without motion data both vectors are zero and it sits at the origin.
int CRok::UpdateTransforms() {
  nFlags |= kTransformsBuilt;
  tOrient.MultiplyInto(tWorld, tBase);
  const Vec3 position = pMotion ? pMotion->vPosition : Vec3{0.0f, 0.0f, 0.0f};
  Vec3 normal = pMotion ? pMotion->vNormal : Vec3{0.0f, 0.0f, 0.0f};
  if (bScaled == 1) {
    Vec3 scale;
    tWorld.GetScale(scale);
    // The radius is unscaled, so the scale goes into the normal: radius 0.5, normal (0, 1, 0) and
    // scale 2 lift the centre by 1.0.
    normal = {normal.x * scale.x, normal.y * scale.y, normal.z * scale.z};
  }
  // Every shown component moves the model again; only one shows at a time.
  for (int i = 0; pComponents && i < nComponents; ++i) {
    CModComp& component = pComponents[i];
    if (component.nFlags & CModComp::kExcluded) continue;
    tWorld.Translate(position + normal * component.fRadius);
    component.UpdateTransform(tWorld);
  }
  return 0;
}

// Packs the running flag into bit 31, tenths of a second into bits 16-30, the red score into bits
// 8-15 and the blue into bits 0-7. A running clock at 65432 ms with red 3 and blue 2 gives 654
// tenths, or 0x828E0302.
std::int32_t CRok::ClockValue() const {
  if (!pSceneman) return 0;
  const SceneTiming& t = pSceneman->Timing;
  const std::int32_t elapsed = static_cast<std::int32_t>(t.uFrozenTime - t.uPeriodStart);
  std::int32_t tenths = elapsed / 100;
  // Fifteen bits: a clock stopped before the period's start sends 0, never a wrapped time.
  if (tenths < 0) tenths = 0;
  // The limit is 3276.7 seconds; one tenth more would spill into the running flag.
  if (tenths > 0x7FFF) tenths = 0x7FFF;
  std::uint32_t value = static_cast<std::uint32_t>(tenths) << 16;
  if (t.nRunning == 1) value |= 0x80000000u;
  value |= (static_cast<std::uint32_t>(pSceneman->GetRedScore()) & 0xFFu) << 8;
  value |= static_cast<std::uint32_t>(pSceneman->GetBlueScore()) & 0xFFu;
  return static_cast<std::int32_t>(value);
}

// Entries 0-3 are the home roster and 4-7 the away one. Bit 30 holds the side, bits 28-29 the
// player, bits 16-23 the attempts and bits 0-15 the duration in tenths of a second. Entry 6 with 5
// attempts and 12345 ms gives 0x6005007B, before bit 31 is set for a Rok attached to object 0-3.
std::int32_t CRok::StatsValue(int entry) const {
  const int side = entry / 4, k = entry % 4;
  const CPlayerStats* stats = nullptr;
  const CTeam* team = !pSceneman ? nullptr : side ? pSceneman->pAwayTeam.get() : pSceneman->pHomeTeam.get();
  if (team) {
    const int position = team->OnIcePosition(k);
    // A player off the ice is read from the team's record, one on the ice from the model in his
    // slot: away position 1 is object 3.
    if (position == CTeam::kOffIce) {
      stats = &team->aStats[k];
    } else {
      const CModel* live = pSceneman->GetModel(side + 2 * position);  // striker side, defender side + 2
      stats = live ? live->GetStats() : nullptr;
    }
  }
  std::uint32_t value = static_cast<std::uint32_t>(side) << 30 | static_cast<std::uint32_t>(k) << 28;
  const CAttachRecord* attach = pMotion ? pMotion->pAttach : nullptr;
  if (attach && attach->nOwnerId >= 0 && attach->nOwnerId <= 3) value |= 0x80000000u;
  if (stats) {
    std::int64_t duration = WholePart(stats->Get(kStatDuration)) / 100;
    if (duration < 0) duration = 0;
    if (duration > 0xFFFF) duration = 0xFFFF;
    value |= static_cast<std::uint32_t>(duration);
    value |= (static_cast<std::uint32_t>(WholePart(stats->Get(kStatAttempts))) & 0xFFu) << 16;
  }
  return static_cast<std::int32_t>(value);
}

void CRok::NetSync() {
  if (!pSceneman || nControlMode != kLocal) return;
  const std::uint32_t now = pSceneman->Timing.uNow;
  // The unsigned difference stays right when the millisecond clock wraps past zero.
  if (now - nLastNetSend <= kNetSyncInterval) return;
  nLastNetSend = now;
  int kind;
  std::int32_t value;
  // The low half of the state picks the message and the high half the next roster entry, so clock
  // and statistics alternate: 0 sends the clock, 1 sends entry 0, 0x10000 the clock again, 0x10001
  // entry 1.
  if ((nNetSyncState & 0xFFFF) == 0) {
    kind = kClockMessage;
    value = ClockValue();
    nNetSyncState |= 1;
  } else {
    int entry = static_cast<int>(static_cast<std::uint32_t>(nNetSyncState) >> 16);
    // After the last entry the stored number equals kRosterEntries, so the wrap to 0 happens here,
    // on reading.
    if (entry >= kRosterEntries) entry = 0;
    kind = kStatsMessage;
    value = StatsValue(entry);
    nNetSyncState = (entry + 1) << 16;
  }
  PostMessage(kind, value, nObjectId, 0);
}

CMine::CMine(int id, CObjectDef* def) : CModel(id, def) {}

CMine::~CMine() = default;

CGoal::CGoal(int id, CObjectDef* def) : CModel(id, def) {
  nFlags |= kHidden;
  for (int i = 0; pComponents && i < nComponents; ++i) {
    CModComp& component = pComponents[i];
    // A component without a part record keeps the local transform it already has.
    if (component.pPartRecord) {
      const Vec3& offset = component.pPartRecord->vOffset;
      component.tLocal.SetTranslation(offset.x, offset.y, offset.z);
    }
  }
  CModel::UpdateTransforms();  // their matrices stand from the start, though a goal is never drawn
}

CGoal::~CGoal() = default;
