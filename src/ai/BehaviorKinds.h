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

// Each start aims afresh: the steering turn angle left by the last target is cleared.
class CGlideToObject final : public CBehaviorKind<0> {
 public:
  void Start() override;
};
class CGlide final : public CBehaviorKind<1> {};
class CRailSlide final : public CBehaviorKind<2> {};
// The part animation needs a part target too (a = 102 starts none).
class CFly final : public CBehaviorKind<3> {
 public:
  void Start() override { StartWith(true); }
};
// A local owner becomes the match's locally controlled dromer, and a held speed burst acts again.
class CMonitorKeyboard final : public CBehaviorKind<4> {
 public:
  void Start() override;
};
// Never arms a collision interactor on the very bubble its owner hangs on.
class CUpdateAttached final : public CBehaviorKind<5> {
 public:
  void ArmInteractors(std::int32_t flag) override;
};
class CSetInPlace final : public CBehaviorKind<6> {};
class COpenAndClose final : public CBehaviorKind<7> {
 public:
  COpenAndClose() { nRearmReload = nKindRearmReload = 1; }
  void Start() override { StartWith(true); }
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
// A goalie animating on the spot keeps upright: its orientation child gets the in-place flag.
class CSetMovingInPlace final : public CBehaviorKind<18> {
 protected:
  void OnChildrenReady() override;
};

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
// Its glide steps the owner itself also in a remote owner's pass.
class CGlideLCL final : public CBehaviorKind<23> {
 protected:
  void OnChildrenReady() override;
};
// Its flight moves the owner itself also in a remote owner's pass.
class CFlyLCL final : public CBehaviorKind<24> {
 public:
  void Start() override { StartWith(true); }

 protected:
  void OnChildrenReady() override;
};

// Fills BehaviorParamTable (BehaviorParams.cpp).
void InitBehaviorParams();
