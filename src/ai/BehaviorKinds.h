// BehaviorKinds.h: the 25 behaviour kinds. Each kind is the base behaviour set up by its row of
// BehaviorKindTable (name, conflict mask, children and their order, motion reset); the kinds that
// carry fields of their own add them here.
#pragma once

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"

class CModel;

template <std::int16_t K>
class CBehaviorKind : public Behavior {
 public:
  static constexpr std::int16_t kKind = K;
  ~CBehaviorKind() override = default;
  void Setup(CModel* owner, const Instruction* declaration) override {
    SetupKind(BehaviorKindTable[K], owner, declaration);
  }
  void ResetMotion() override { ResetKindMotion(BehaviorKindTable[K]); }
};

class CGlideToObject final : public CBehaviorKind<0> {};
class CGlide final : public CBehaviorKind<1> {};
class CRailSlide final : public CBehaviorKind<2> {};
class CFly final : public CBehaviorKind<3> {};
class CMonitorKeyboard final : public CBehaviorKind<4> {};
class CUpdateAttached final : public CBehaviorKind<5> {};
class CSetInPlace final : public CBehaviorKind<6> {};
class COpenAndClose final : public CBehaviorKind<7> {
 public:
  COpenAndClose() { nRearmReload = nKindRearmReload = 1; }
};
class CTracking final : public CBehaviorKind<8> {};
// The process that does the watching is CWatch.
class CWatchBehavior final : public CBehaviorKind<9> {};
class CTrackTrajectory final : public CBehaviorKind<10> {};

// Skates to a point of its own, which parameter 4 sets and an ease-to-point process reads.
class CGlideToPosition final : public CBehaviorKind<11> {
 public:
  void Setup(CModel* owner, const Instruction* declaration) override {
    rTarget = {0.0f, 0.0f, 0.0f};  // a pooled behaviour keeps nothing from its last plan
    CBehaviorKind<11>::Setup(owner, declaration);
  }
  const ArenaPoint* GetTargetPoint() const override { return &rTarget; }
  ArenaPoint rTarget = {0.0f, 0.0f, 0.0f};
};

class CFlyToward final : public CBehaviorKind<12> {};
class CTrackPassPrep final : public CBehaviorKind<13> {};
class CAvoidance final : public CBehaviorKind<14> {};
class CUpdateRelativePos final : public CBehaviorKind<15> {};
class CSetFlatInPlace final : public CBehaviorKind<16> {};
class CDoNothing final : public CBehaviorKind<17> {};
class CSetMovingInPlace final : public CBehaviorKind<18> {};

// Glides toward the point at fRate of the way from the second target to the first, turning toward
// the facing model. Parameter 0 fills the fields; its CSeekBetween child reads them every frame.
class CGlideBetweenFacing final : public CBehaviorKind<19> {
 public:
  void Setup(CModel* owner, const Instruction* declaration) override {
    // A pooled behaviour must not keep models of its last plan, which may be gone by now.
    pFirstTarget = pSecondTarget = pFacingModel = nullptr;
    fRate = 0.0f;
    CBehaviorKind<19>::Setup(owner, declaration);
  }
  CModel* pFirstTarget = nullptr;
  CModel* pSecondTarget = nullptr;
  CModel* pFacingModel = nullptr;
  float fRate = 0.0f;
};

class COffsetTracking final : public CBehaviorKind<20> {};
class CCoachTheTeam final : public CBehaviorKind<21> {};
class CCandyTracking final : public CBehaviorKind<22> {};
class CGlideLCL final : public CBehaviorKind<23> {};
class CFlyLCL final : public CBehaviorKind<24> {};

// Fills BehaviorParamTable (BehaviorParams.cpp).
void InitBehaviorParams();
