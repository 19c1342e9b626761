// AnimController.cpp: the animation controller: clips, blends, triggers, queueing and the frame walk.
#include "world/AnimController.h"

#include <algorithm>
#include <cmath>

#include "core/Transform.h"
#include "graphics/ModComp.h"
#include "world/Animation.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// Plays an animation assembly on a model's components. SetAnimation picks the assembly and
// StartClip sets frames, step, direction and first trigger for one segment. Advance then runs once
// per game frame. While nBlendMark is -1 it steps the blend and the clip's frame stands still;
// afterwards AtEnd limits the frame and ApplyFrame writes the keys, fires a due trigger and moves
// on. At a segment's end the clip repeats, goes to the next segment, or ends the assembly, tells
// the link and gives way to a queued one.
constexpr int kDromerIds = 6;  // objects 0-5 are the dromers

// Frames come from data and rates: a position far outside any animation must not overflow the cast.
std::int32_t ToFrame(float position) {
  // NaN fails this comparison as well, so it is caught here and becomes frame 0.
  if (!(position > -1.0e6f)) return position != position ? 0 : -1000000;
  if (position > 1.0e6f) return 1000000;
  return static_cast<std::int32_t>(position);  // toward zero
}

// The scale a pending root translation takes: the part record's offset scale, as the component's own
// update applies it.
Vec3 RootScale(const CModComp& root) {
  return root.pPartRecord ? root.pPartRecord->vOffsetScale : Vec3{1.0f, 1.0f, 1.0f};
}

// The blend mark outside a blend: the loop count as the 16-bit word it is, so that a segment that plays
// once (-1) is never taken for a blend in progress.
std::int32_t LoopWord(const CAnimSegment& segment) {
  // A count of -1 gives 65535 and -2 gives 65534, so neither can equal the -1 that marks a blend.
  return static_cast<std::int32_t>(static_cast<std::uint16_t>(segment.nLoopCount));
}

}  // namespace

void CAnimController::SetModel(CModel* model) {
  pOwner = model;
  if (model) nPartCount = model->GetComponentCount();
}

void CAnimController::SetLink(std::int32_t objectId, std::int32_t kind, std::int32_t value) {
  Link.nTarget = objectId;
  Link.nKind = kind;
  Link.nValue = value;
}

int CAnimController::WritableTracks() const {
  // The loops over tracks in BlendToClip, StepBlend and ApplyFrame rely on this zero: they index
  // the tracks and components without null checks of their own.
  if (!pAnimation || !pAnimation->pTracks || !pOwner || !pOwner->pComponents) return 0;
  // A model reloaded with fewer parts than the animation has tracks keeps the tracks it can take.
  return std::max(0, std::min<int>(pAnimation->nTracks, pOwner->GetComponentCount()));
}

void CAnimController::SendLink() {
  CModel* target = nullptr;
  // The owner is reached directly, so a message to itself needs no scene manager.
  if (pOwner && Link.nTarget == pOwner->nObjectId)
    target = pOwner;
  else if (pSceneman)
    target = pSceneman->GetModel(Link.nTarget);
  if (target) target->PostMessage2(Link.nKind, Link.nValue);
}

void CAnimController::Send(const Message& message) {
  CModel* target = nullptr;
  if (pOwner && message.nTarget == pOwner->nObjectId)
    target = pOwner;
  else if (pSceneman)
    target = pSceneman->GetModel(message.nTarget);
  if (target) target->PostMessage3(message.nKind, message.nValue, pOwner ? pOwner->nObjectId : CModel::kNoObject);
}

// The link gets no message from a stop. With pAssembly null, Advance returns false until
// SetAnimation sets an assembly again.
bool CAnimController::Stop() {
  if (pAssembly) {
    nPlayState = kIdle;
    pAssembly = nullptr;
  }
  return true;
}

bool CAnimController::SetAnimation(CAnimAssembly* assembly, float blend, int mode, const CAnimSync* sync) {
  // There is one queue slot, so a later request replaces an earlier one. When nothing is playing,
  // StartQueued clears the pending flag and calls back here with mode 0, which cannot queue again.
  if (mode == kQueue) {
    nQueuePending = 1;
    pQueued = assembly;
    fQueuedBlend = blend;
    if (nPlayState == kPlaying) return true;
    return StartQueued(nullptr);
  }
  // Starting something directly drops whatever was still waiting in the queue.
  nQueuePending = 0;
  if (!assembly) return false;
  const std::int32_t self = pOwner ? pOwner->nObjectId : CModel::kNoObject;
  // The model keeps the ground the interrupted clip has covered.
  if (nPlayState == kPlaying && assembly != pAssembly && pOwner && pOwner->GetMotion())
    pOwner->GetMotion()->ApplyRootMotion();
  // Asking for the assembly that is already playing or held does not restart it: the frame, speed
  // and trigger messages stay, and only the play state and the link are set below.
  if (assembly != pAssembly || nPlayState == kIdle) {
    pPrevAssembly = pAssembly;
    pAssembly = assembly;
    pAnimation = nullptr;
    pSegment = nullptr;
    nSegmentIndex = -1;
    nTriggerIndex = 0;
    // Must be reset before StartClip, which multiplies the frame step by it.
    fSpeedFactor = 1.0f;
    // By default each trigger sends its own action to the owner. A new start overwrites these
    // slots, so SetTriggerMessage has to be called after SetAnimation.
    for (int i = 0; i < assembly->nTriggers && i < kMaxTriggers; ++i) {
      const CAnimTrigger* trigger = assembly->Trigger(i);
      aTriggerMessages[i] = {self, trigger ? trigger->nAction : kNoMessage, 0};
    }
    if (sync)
      StartClip(sync->nSegment, blend, sync->nFrame);
    else
      StartClip(0, blend, -1);
  }
  nPlayState = kPlaying;
  // This replaces any earlier link, even when the same assembly goes on playing, so a caller's own
  // SetLink must follow SetAnimation.
  SetLink(self, kEndMessage, 0);
  return true;
}

bool CAnimController::SetTriggerMessage(int trigger, std::int32_t target, std::int32_t kind, std::int32_t value) {
  if (!pAssembly || trigger < 0 || trigger >= kMaxTriggers) return false;
  aTriggerMessages[trigger] = {target, kind, value};
  return true;
}

std::int32_t CAnimController::SetDirection(std::int32_t direction) {
  const std::int32_t old = nDirection;
  nDirection = direction;
  return old;
}

bool CAnimController::SetState(std::int32_t state) {
  // An assembly that has run out is idle but still set, so leaving the idle state starts it again
  // from its first segment. Without an assembly this fails and the state stays idle.
  if (nPlayState == kIdle && !SetAnimation(pAssembly, -1.0f, -1, nullptr)) return false;
  nPlayState = state;
  return true;
}

void CAnimController::SetRate(float factor) {
  if (!pAssembly || nPlayState == kIdle || !pSegment) return;
  fSpeedFactor = factor;
  // Key frames per game frame: 30 frames per second at factor 1 and a frame time of 0.02 s give a
  // step of 0.6. StartClip also uses the stored factor for later segments with a standard rate.
  fFrameStep = pSegment->fStandardFps * factor * CurrentMotionTiming().fFrameTime;
  if (nDirection == kBackward) fFrameStep = -fFrameStep;
}

void CAnimController::SetClipRate(int segment, float seconds) {
  if (segment < 0 || segment >= kMaxSegments) return;
  afSegmentDurations[segment] = seconds;
  if (segment != nSegmentIndex || !pSegment) return;
  // The range is signed, so a segment that runs from a high frame to a low one gets a negative
  // step. A range of 20 over 2 seconds at a frame time of 0.05 s steps 0.5.
  const float range = static_cast<float>(pSegment->nEndFrame - pSegment->nStartFrame);
  // No time at all runs the range in one frame rather than dividing by zero.
  fFrameStep = seconds > 0.0f ? range * CurrentMotionTiming().fFrameTime / seconds : range;
}

// Arms the first trigger listed for the current segment. ApplyFrame then moves to the next list
// entry and disarms when that belongs to another segment, so a segment's triggers must stand next
// to each other in the order they are to fire.
void CAnimController::ArmFirstTrigger() {
  bTriggerArmed = 0;
  pTrigger = nullptr;
  if (!pAssembly) return;
  for (int i = 0; i < pAssembly->nTriggers && i < kMaxTriggers; ++i) {
    const CAnimTrigger* trigger = pAssembly->Trigger(i);
    if (trigger && trigger->nSegment == nSegmentIndex) {
      nTriggerIndex = static_cast<std::int16_t>(i);
      pTrigger = trigger;
      nTriggerFrame = trigger->nFrame;
      bTriggerArmed = 1;
      return;
    }
  }
}

// StartClip calls this before ArmFirstTrigger and BlendToClip, so the saved trigger fields and
// blend mark still come from the clip before, while frames, step and direction are already the new
// ones.
void CAnimController::SaveClipState() {
  SavedClip.nSegmentIndex = nSegmentIndex;
  std::copy(aTriggerMessages, aTriggerMessages + kMaxTriggers, SavedClip.aTriggerMessages);
  SavedClip.nTriggerIndex = nTriggerIndex;
  SavedClip.nTriggerFrame = nTriggerFrame;
  SavedClip.pTrigger = pTrigger;
  SavedClip.bTriggerArmed = bTriggerArmed;
  SavedClip.nBlendMark = nBlendMark;
  SavedClip.nDirection = nDirection;
  SavedClip.nPlayState = nPlayState;
  SavedClip.nRepeatsLeft = nRepeatsLeft;
  SavedClip.Link = Link;
  SavedClip.nFrame = nFrame;
  SavedClip.fFramePosition = fFramePosition;
  SavedClip.fFrameStep = fFrameStep;
  SavedClip.nStartFrame = nStartFrame;
  SavedClip.nEndFrame = nEndFrame;
  SavedClip.fSpeedFactor = fSpeedFactor;
  std::copy(afSegmentDurations, afSegmentDurations + kMaxSegments, SavedClip.afSegmentDurations);
}

bool CAnimController::StartClip(int segment, float blend, int startFrame) {
  nSegmentIndex = static_cast<std::int16_t>(segment);
  CAnimSegment* s = pAssembly ? pAssembly->Segment(segment) : nullptr;
  // NextSegment learns from this that the assembly is over. The index has already moved on, but
  // pSegment and the frames remain those of the last clip.
  if (!s) return false;
  ++nClipStarts;
  pSegment = s;
  bFirstFrame = 1;
  pAnimation = s->pAnimation;
  const float S = CurrentMotionTiming().fFrameTime;
  // With a loop count of -2, fSlowFps is read as the seconds the whole range takes: 40 frames in 2
  // seconds at a frame time of 0.05 s step 1 frame.
  if (s->nLoopCount == -2) {
    const float range = static_cast<float>(s->nEndFrame - s->nStartFrame);
    const float seconds = s->fSlowFps;
    fFrameStep = seconds > 0.0f ? S * range / seconds : range;  // no time at all: the range in one frame
    afSegmentDurations[segment] = seconds;
  } else {
    fFrameStep = s->fStandardFps * fSpeedFactor * S;
  }
  // The order of the two frames decides the direction and overrides an earlier SetDirection.
  if (s->nEndFrame < s->nStartFrame) {
    nDirection = kBackward;
    fFrameStep = -fFrameStep;
  } else {
    nDirection = kForward;
  }
  // A sync may enter the clip in the middle. A later repeat in Advance still goes back to the
  // segment's own start frame.
  nStartFrame = startFrame >= 0 ? startFrame : s->nStartFrame;
  nEndFrame = s->nEndFrame;
  if (s->nLoopCount > 0) nRepeatsLeft = s->nLoopCount;
  nFrame = nFrameCopy = nStartFrame;
  fFramePosition = static_cast<float>(nStartFrame);
  pClipAnimation = pAnimation;
  SaveClipState();
  pClipSegment = pSegment;
  ArmFirstTrigger();
  // BlendToClip reads pSegment, pAnimation and nFrame, so it has to come after they are set.
  nBlendMark = BlendToClip(blend) ? -1 : LoopWord(*s);
  return true;
}

// Captures the present pose as the start and the clip's pose as the target, then works out how
// long the blend lasts. A blend of 0 cuts straight to the clip; a negative one takes the segment's
// fFastFps as the factor, where 0 also means a cut.
bool CAnimController::BlendToClip(float blend) {
  float v = blend;
  if (v == 0.0f || !pSegment) return false;
  if (v < 0.0f) {
    if (pSegment->fFastFps == 0.0f) return false;
    v = pSegment->fFastFps;
  }
  const int tracks = std::min(WritableTracks(), kBlendTracks);
  float angles = 0.0f;
  int rotating = 0;
  CTransform scratch;
  for (int i = tracks - 1; i >= 0; --i) {
    const CAnimTrack& track = pAnimation->pTracks[i];
    // StepBlend skips tracks by the same test, so it evaluates only the slerp segments filled
    // here.
    if (!track.HasRotations()) continue;
    scratch.Reset();
    track.LoadTransform(scratch.aMatrix, nFrame);
    aBlendSegments[i].InitFromTransforms(pOwner->pComponents[i].tLocal, scratch);
    angles += aBlendSegments[i].fAngle;
    ++rotating;
  }
  fBlendLength = rotating > 0 ? angles / static_cast<float>(rotating) * v : 0.0f;

  for (int k = 0; k < 3; ++k) afRootStart[k] = afRootChange[k] = 0.0f;
  if (pOwner && pOwner->pComponents && pOwner->GetComponentCount() > 0) {
    CModComp& root = pOwner->pComponents[0];
    const Vec3 scale = RootScale(root);
    // A translation with this flag still lacks its scale. It is applied now and the flag cleared,
    // or the component's update would scale the blended position again.
    if (root.nFlags & CModComp::kOffsetScalePending) {
      const Vec3 t = root.tLocal.vTranslation;
      root.tLocal.SetTranslation(t.x * scale.x, t.y * scale.y, t.z * scale.z);
      root.nFlags = static_cast<std::int16_t>(root.nFlags & ~CModComp::kOffsetScalePending);
    }
    const Vec3 start = root.tLocal.vTranslation;
    afRootStart[0] = start.x;
    afRootStart[1] = start.y;
    afRootStart[2] = start.z;
    // A root without translation keys stays where it is.
    const CAnimTrack* track0 = pAnimation ? pAnimation->Track(0) : nullptr;
    if (track0 && track0->pTranslations) {
      const float* t = track0->pTranslations;
      afRootChange[0] = t[0] * scale.x - start.x;
      afRootChange[1] = t[1] * scale.y - start.y;
      afRootChange[2] = t[2] * scale.z - start.z;
    }
  }
  const float reach = std::max({std::fabs(afRootChange[0]), std::fabs(afRootChange[1]), std::fabs(afRootChange[2])});
  // The larger of the mean angle and the root's longest axis move, each times v, sets the length.
  // With v 0.4, a mean angle of 0.5 and a reach of 0.25 this is 0.2 s; a reach of 1 would give
  // 0.4, cut to 0.35.
  fBlendLength = std::min(std::max(fBlendLength, v * reach), kMaxBlend);
  // With length 0 the first step of positive time is already past the end and lands on the target.
  fBlendInverse = fBlendLength > 0.0f ? 1.0f / fBlendLength : 0.0f;
  fBlendProgress = 0.0f;
  return true;
}

bool CAnimController::StepBlend(float seconds) {
  fBlendProgress += seconds;
  float t = 1.0f;
  bool more = false;
  // Past the end t stays exactly 1, so the last step hits the target without overshoot. At 0.05 s
  // of a 0.2 s blend t is 0.25.
  if (!(fBlendProgress > fBlendLength)) {
    t = fBlendProgress * fBlendInverse;
    more = true;
  }
  const int tracks = std::min(WritableTracks(), kBlendTracks);
  for (int i = 0; i < tracks; ++i) {
    if (!pAnimation->pTracks[i].HasRotations()) continue;
    CSlerpSeg& segment = aBlendSegments[i];
    segment.Eval(t);
    CTransform& local = pOwner->pComponents[i].tLocal;
    segment.qCurrent.ToMatrix(local);
    local.bIdentity = 0;
  }
  if (pOwner && pOwner->pComponents && pOwner->GetComponentCount() > 0)
    pOwner->pComponents[0].tLocal.SetTranslation(afRootStart[0] + t * afRootChange[0],
                                                 afRootStart[1] + t * afRootChange[1],
                                                 afRootStart[2] + t * afRootChange[2]);
  return more;
}

// Also corrects the frame, so it must run before ApplyFrame writes it. Frame 14 with a trigger
// armed at 12 and the end at 20 goes back to 12 and returns false; only a trigger on the end frame
// itself returns true.
bool CAnimController::AtEnd() {
  auto setFrame = [this](std::int32_t frame) {
    nFrame = nFrameCopy = frame;
    fFramePosition = static_cast<float>(frame);
  };
  if (nDirection == kForward) {
    // A trigger the step would jump over pulls the frame back to it, so that it fires.
    if (bTriggerArmed && nFrame >= nTriggerFrame) {
      setFrame(nTriggerFrame);
      return nFrame == nEndFrame;
    }
    if (nFrame >= nEndFrame) {
      setFrame(nEndFrame);
      return true;
    }
    return false;
  }
  // Backward play does not return to a passed trigger; ApplyFrame fires it on the first frame at
  // or below it.
  if (nDirection == kBackward && nFrame <= nEndFrame) {
    setFrame(nEndFrame);
    return true;
  }
  return false;
}

void CAnimController::ApplyFrame(bool advance) {
  const MotionTiming timing = CurrentMotionTiming();
  // Keeps the speed per second when the frame time changes: from 0.02 to 0.04 s a step of 0.5
  // becomes 1.
  if (timing.fPrevFrameTime > 0.0f) fFrameStep = fFrameStep * timing.fFrameTime / timing.fPrevFrameTime;

  const int tracks = WritableTracks();
  for (int i = 0; i < tracks; ++i) {
    const CAnimTrack& track = pAnimation->pTracks[i];
    CModComp& component = pOwner->pComponents[i];
    float* m = component.tLocal.aMatrix;
    const bool moved = bFirstFrame ? track.LoadTransform(m, nFrame) : track.UpdateTransform(m, nFrame);
    component.tLocal.bIdentity = 0;
    if (moved) {
      // The transform's own translation follows the matrix, and the part's scale is applied once more.
      component.tLocal.vTranslation = {m[3], m[7], m[11]};
      component.nFlags = static_cast<std::int16_t>(component.nFlags | CModComp::kOffsetScalePending);
    }
  }
  bFirstFrame = 0;

  const bool due =
      bTriggerArmed && pTrigger && (fFrameStep >= 0.0f ? nFrame >= nTriggerFrame : nFrame <= nTriggerFrame);
  if (due && pAssembly) {
    Message message = aTriggerMessages[std::clamp<int>(nTriggerIndex, 0, kMaxTriggers - 1)];
    if (pTrigger->nAction == kSyncAction) {
      const CAnimSync* sync = pTrigger->pSync;
      if (nQueuePending && pQueued && sync && sync->pAssembly == pQueued) {
        // The queued assembly enters at the sync's segment and frame. The return is needed because
        // the trigger, segment and frame now belong to the new clip and must not be advanced here.
        StartQueued(sync);
        return;
      }
      // A sync action is never sent on as a message.
      message.nKind = kNoMessage;
    }
    ++nTriggerIndex;
    const CAnimTrigger* next = pAssembly->Trigger(nTriggerIndex);
    if (next && next->nSegment == nSegmentIndex) {
      pTrigger = next;
      nTriggerFrame = next->nFrame;
      bTriggerArmed = 1;
    } else {
      pTrigger = nullptr;
      bTriggerArmed = 0;
    }
    // A segment that loops without end sends no trigger messages, though its triggers are still
    // stepped through and its sync triggers still work.
    if (message.nKind != kNoMessage && pSegment && pSegment->nLoopCount != 0) Send(message);
  }

  if (!advance) return;
  // A single step moves one whole key frame whatever the rate, then holds.
  if (nPlayState == kSingleStep) {
    nPlayState = kHeld;
    fFramePosition += nDirection == kForward ? 1.0f : -1.0f;
  } else {
    fFramePosition += fFrameStep;
  }
  // The fraction stays in fFramePosition: with a step of 0.5 from 3, frame 3 is shown twice before
  // 4.
  nFrame = nFrameCopy = ToFrame(fFramePosition);
}

bool CAnimController::NextSegment() {
  // Done before StartClip, which replaces the finished segment and its frames.
  if (pOwner && pOwner->GetMotion()) pOwner->GetMotion()->ApplyRootMotion();
  if (StartClip(nSegmentIndex + 1, -1.0f, -1)) return true;
  nPlayState = kIdle;
  SendLink();
  return false;
}

bool CAnimController::StartQueued(const CAnimSync* sync) {
  if (!nQueuePending) return false;
  nQueuePending = 0;
  // Mode 0 starts it at once. A null assembly in the queue makes this return false.
  return SetAnimation(pQueued, fQueuedBlend, 0, sync);
}

bool CAnimController::Advance() {
  if (!pAssembly) return false;
  if (nPlayState != kPlaying && nPlayState != kSingleStep) return true;
  if (!pSegment) return true;  // an assembly without a segment to play holds still
  if (nBlendMark == -1) {
    if (!StepBlend(CurrentMotionTiming().fFrameTime)) {
      nBlendMark = LoopWord(*pSegment);
      // A single step requested during a blend runs the blend to its end and holds there.
      if (nPlayState == kSingleStep) nPlayState = kHeld;
    }
    return true;
  }
  if (!AtEnd()) {
    ApplyFrame(true);
    return true;
  }
  const std::uint32_t starts = nClipStarts;
  // Writes the last frame without moving on, since the position is set below or by the next clip.
  ApplyFrame(false);
  // A sync trigger on the last frame has started the queued assembly: that clip is not at its end.
  if (nClipStarts != starts) return true;
  const std::int16_t loops = pSegment->nLoopCount;
  // Zero repeats without end and a negative count plays once. A count of 3 goes 2, 1, 0 at the
  // ends of its passes, so it plays three times.
  if (loops != 0 && (loops < 0 || --nRepeatsLeft <= 0)) {
    if (NextSegment()) return true;
    // False here means that the assembly has just ended and no queued one took over.
    return StartQueued(nullptr);
  }
  nStartFrame = nFrame = nFrameCopy = pSegment->nStartFrame;
  fFramePosition = static_cast<float>(nStartFrame);
  nEndFrame = pSegment->nEndFrame;
  if (loops == 0) {
    ArmFirstTrigger();  // a repeated segment fires its triggers in its first pass only
    const auto* dromer = pOwner && pOwner->nObjectId >= 0 && pOwner->nObjectId < kDromerIds
                             ? dynamic_cast<const CDromer*>(pOwner)
                             : nullptr;
    // An endless segment never gets to NextSegment, so for such a dromer the link is told after
    // each pass instead.
    if (dromer && dromer->bAnimCycle) SendLink();
  }
  return true;
}
