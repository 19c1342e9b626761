// ProcessPools.cpp: the process pools, the process type table and the pools' set-up and teardown.
#include "processes/ProcessPools.h"

#include "processes/AnimAdvance.h"
#include "processes/Avoid.h"
#include "processes/CameraTracks.h"
#include "processes/Flight.h"
#include "processes/OrientToMotion.h"
#include "processes/PaletteAnim.h"
#include "processes/PlanProcesses.h"
#include "processes/SpinDown.h"
#include "processes/SurfaceGlide.h"
#include "processes/Timers.h"

// Keeps one pool for each process type that has a creator, in a global array indexed by type
// number, the same index CProcess::Release uses to hand a process back. CreateProcessPools fills
// the array from the type table, PrefillProcessPools then works on whatever pools exist, and
// DestroyProcessPools empties it again. A type without a creator has a null entry, so code that
// indexes the array tests the entry first. A pool records what it makes in apMade, apart from the
// free list that runs through pNext, so it can still find and delete a process that is out in an
// agenda.
CProcessPool* ProcessPoolTable[kProcessTypes + 1] = {};

// clang-format off
const ProcessTypeRow ProcessTypeTable[kProcessTypes] = {
  { 0, "CAttachFollow",          2, "child of UpdateAttached", false, false, nullptr},
  { 1, "CSeekObject",           10, "child of GlideToObject", false, false, nullptr},
  { 2, "CRelativePos",           4, "child of UpdateRelativePos; plan action 17 and decider 17", false, false, nullptr},
  { 3, "CFlightSteer",           3, "child of FlyToward", false, false, CreatePoolOf<CFlightSteer>},
  { 4, "CPushForward",          20, "child of GlideToObject, GlideToPosition, GlideBetweenFacing", false, false, nullptr},
  { 5, "CSeekPoint",             8, "child of GlideToPosition", false, false, nullptr},
  { 6, "CSeekBetween",           5, "child of GlideBetweenFacing", false, false, nullptr},
  { 7, "CAttract",              10, "plan actions 17, 34, 42, 80 and decider 35", true, false, CreatePoolOf<CAttract>},
  { 8, "CAvoid",                 6, "child of Avoidance", false, true, CreatePoolOf<CAvoid>},
  { 9, "CKeyboardDrive",         4, "child of MonitorKeyboard", false, false, nullptr},
  {10, "CSpeedBurst",            5, "plan actions 6 and 84", false, false, nullptr},
  {11, "CSurfaceGlide",         20, "child of GlideToObject, GlideToPosition, GlideBetweenFacing, Glide, GlideLCL", false, false, CreatePoolOf<CSurfaceGlide>},
  {12, "CRailFollow",            3, "child of RailSlide", false, false, nullptr},
  {13, "CProjectAndBounce",     10, "child of Fly, FlyLCL", false, false, CreatePoolOf<CProjectAndBounce>},
  {14, "CAnimAdvance",          10, "child of GlideToObject, GlideToPosition, GlideBetweenFacing, Glide, GlideLCL, RailSlide, Fly, FlyLCL, FlyToward, SetMovingInPlace", false, false, CreatePoolOf<CAnimAdvance>},
  {15, "CEaseToPoint",           3, "plan instructions only", true, false, CreatePoolOf<CEaseToPoint>},
  {16, "COrientToMotion",       10, "child of GlideToObject, GlideToPosition, GlideBetweenFacing, Glide, GlideLCL, RailSlide, SetMovingInPlace", false, false, CreatePoolOf<COrientToMotion>},
  {17, "CSpinDown",              7, "plan actions 66, 76, 78, 104; the surface glide", false, false, CreatePoolOf<CSpinDown>},
  {18, "CTimer",                10, "SET_TIMEOUTMSG", true, true, CreatePoolOf<CTimer>},
  {19, "CTrack",                 2, "child of Tracking", false, false, CreatePoolOf<CTrack>},
  {20, "CTrackTraj",             4, "child of TrackTrajectory", false, false, CreatePoolOf<CTrackTraj>},
  {21, "CWatch",                 1, "child of Watch", false, false, CreatePoolOf<CWatch>},
  {22, "CTrackPasser_Receiver",  5, "child of TrackPassPrep", false, false, CreatePoolOf<CTrackPasser_Receiver>},
  {23, "CCameraView",            2, "child of Tracking, OffsetTracking, Watch, TrackTrajectory, TrackPassPrep, CandyTracking", false, false, CreatePoolOf<CCameraView>},
  {24, "CWaitProcess",           3, "plan instructions only", false, false, CreatePoolOf<CWaitProcess>},
  {25, "COffsetTrack",           2, "child of OffsetTracking", false, false, CreatePoolOf<COffsetTrack>},
  {26, "CIdleProcess",           3, "plan instructions only", false, false, CreatePoolOf<CIdleProcess>},
  {27, "CPaletteAnim",          10, "plan action 63", false, true, CreatePoolOf<CPaletteAnim>},
  {28, "CShotMeterDisplay",      3, "plan instructions only", false, false, CreatePoolOf<CShotMeterDisplay>},
  {29, "CPassIndicator",         3, "plan instructions only", false, false, CreatePoolOf<CPassIndicator>},
  {30, "CHeldKeyCheck",          2, "plan instructions only", false, false, nullptr},
  {31, "CShotCharge",            3, "plan instructions only", false, false, CreatePoolOf<CShotCharge>},
  {32, "CExplosionProcess",      5, "plan actions 67, 94, 100, 101, 102, 105, 114, 127, 128", false, false, CreatePoolOf<CExplosionProcess>},
  {33, "CCoachProcess",          5, "plan instructions only (on the coach object)", false, false, CreatePoolOf<CCoachProcess>},
  {34, "CCircleTrack",           2, "child of CandyTracking", false, false, CreatePoolOf<CCircleTrack>},
};
// clang-format on

CProcessPool::~CProcessPool() {
  // Every process this pool built, on its free list or not: one stranded outside would leak.
  for (CProcess* p : apMade) delete p;
}

// The pool deletes itself, so it must have come from new and must not be touched after this call.
// Its processes go with it, including those still in use, so an agenda that links to one must not
// be walked afterwards. The null result lets the caller clear its table entry in the same
// statement.
CProcessPool* CProcessPool::Destroy() {
  delete this;
  return nullptr;
}

// Counts by walking the free list, so the cost grows with its length.
int CProcessPool::GetFreeCount() const {
  int n = 0;
  // The bound ends the walk if the links form a cycle. With 3 processes made, a sound list gives
  // at most 3, while a cycle stops at 4, one more than the pool ever made.
  for (const CProcess* p = pFreeList; p && n <= GetMadeCount(); p = p->pNext) ++n;
  return n;
}

// Recording a process makes the pool its owner: the destructor deletes each entry, so the same
// pointer must not be recorded twice. The record is also what RecoverStranded searches through
// GetMade. The process is not put on the free list here.
CProcess* CProcessPool::Keep(CProcess* fresh) {
  apMade.push_back(fresh);
  return fresh;
}

void CreateProcessPools() {
  DestroyProcessPools();  // a second set-up replaces the pools rather than leaking them
  for (int t = 0; t < kProcessTypes; ++t) {
    const ProcessTypeRow& row = ProcessTypeTable[t];
    // The row is picked by its position in the table, not by the number written in it, so rows
    // must stay in type order. Type 3 gets a CFlightSteer pool created with preset 3, while type 0
    // has no creator and stays null.
    ProcessPoolTable[t] = row.pfnCreatePool ? row.pfnCreatePool(row.nPreset) : nullptr;
  }
  // RecoverStranded loops over the whole array, this extra last entry included, and passes over it
  // because it is null.
  ProcessPoolTable[kProcessTypes] = nullptr;
}

// Does nothing before CreateProcessPools has run, since the entries are all null until then.
void PrefillProcessPools() {
  for (int t = 0; t < kProcessTypes; ++t)
    if (ProcessPoolTable[t]) ProcessPoolTable[t]->Prefill();
}

// Can be called with no pools set up, as CreateProcessPools does the first time, and can be
// repeated, because each destroyed entry becomes null. Deleting the processes also runs their
// destructors, so a CPaletteAnim still running drops its effect here.
void DestroyProcessPools() {
  // Every entry, not only up to the first null: types whose class is missing leave gaps.
  for (int t = 0; t < kProcessTypes; ++t)
    if (ProcessPoolTable[t]) ProcessPoolTable[t] = ProcessPoolTable[t]->Destroy();
  ProcessPoolTable[kProcessTypes] = nullptr;
}
