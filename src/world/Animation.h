// Animation.h: the animation data the library loads and the controller plays: animations with one
// track per model component, and the assemblies of AnimAssm.txt with their segments and triggers.
#pragma once

#include <cstdint>

class CBufFile;

// A rotation-matrix entry kept in 16 bits: the sign, the low four exponent bits and the top eleven
// mantissa bits. Entries below 0.00005 in magnitude count as 0 (which unpacks to 2^-15).
std::uint16_t PackRotationEntry(float v);
float UnpackRotationEntry(std::uint16_t p);

class CAnimItem {
 public:
  virtual ~CAnimItem() = default;
};

// One component's motion: per key frame a translation, a rotation or both.
class CAnimTrack {
 public:
  static constexpr int kRotationEntries = 9;  // the 3x3, row by row

  CAnimTrack() = default;
  virtual ~CAnimTrack();
  CAnimTrack(const CAnimTrack&) = delete;
  CAnimTrack& operator=(const CAnimTrack&) = delete;

  // The track header and its key data for an animation of `keys` key frames; false when the file
  // ends early or the data do not hold what the format needs.
  bool Read(CBufFile& file, int keys);
  // Key n into a 4x4 matrix (rows of four, translation in the fourth column); true when a
  // translation was written.
  bool UpdateTransform(float* matrix, int n) const;
  bool LoadTransform(float* matrix, int n) const;
  bool HasRotations() const { return pRotations != nullptr; }
  bool HasTranslations() const { return pTranslations != nullptr; }

  std::int16_t nPartWord = 0;
  std::int16_t nSecondWord = 0;
  std::uint16_t* pRotations = nullptr;  // kRotationEntries per key, or null
  float* pTranslations = nullptr;       // 3 per key, or one translation, or null
  std::int32_t nFormat = 0;             // 1 to 8
  std::int16_t nKeys = 0;               // key frames held (the animation's key count)
};

// One .qma file.
class CAnimation : public CAnimItem {
 public:
  static constexpr int kMaxTracks = 20;

  CAnimation() = default;
  ~CAnimation() override;
  CAnimation(const CAnimation&) = delete;
  CAnimation& operator=(const CAnimation&) = delete;

  bool Read(CBufFile& file, const char* name);  // after the database header; fatal on a bad file
  void Clear();
  CAnimTrack* Track(int i) const { return i >= 0 && i < nTracks ? &pTracks[i] : nullptr; }

  std::int16_t nTracks = 0;
  char* pName = nullptr;  // owned
  std::int16_t nKeys = 0;
  std::int16_t nHeaderWord = 0;
  float fHeaderValue = 0.0f;
  CAnimTrack* pTracks = nullptr;  // new[] of nTracks
  std::int16_t nHeaderWord2 = 0;
  std::int16_t nLastFrame = 0;
};

struct CAnimSegment {
  std::int32_t nWord = 0;
  char szFile[20] = {};
  CAnimation* pAnimation = nullptr;  // set when the assembly is resolved
  char szDescription[32] = {};       // only while its line is parsed
  std::int16_t nStartFrame = 0;
  std::int16_t nEndFrame = 0;
  float fSlowFps = 0.0f;      // a duration in seconds with loop count -2
  float fStandardFps = 0.0f;  // x speed: the frame rate
  float fFastFps = 0.0f;      // the default blend value
  std::int16_t nLoopCount = 0;  // > 0 repeats, 0 for ever, < 0 once
};

class CAnimAssembly;

struct CAnimSync {
  char* pName = nullptr;               // owned, until resolved
  CAnimAssembly* pAssembly = nullptr;  // once resolved
  std::int16_t nSegment = 0;           // + kUnresolved until resolved
  std::int16_t nFrame = 0;
  static constexpr std::int16_t kUnresolved = 9999;
};

struct CAnimTrigger {
  static constexpr std::int32_t kNoAction = 142;
  static constexpr std::int32_t kSync = 97;
  std::int16_t nSegment = 0;
  std::int16_t nFrame = 0;
  char szKeyword[24] = {};
  std::int32_t nAction = kNoAction;  // the message kind
  CAnimSync* pSync = nullptr;        // owned; action 97 only
};

class CAnimAssembly : public CAnimItem {
 public:
  static constexpr int kMaxSegments = 6;
  static constexpr int kMaxTriggers = 10;

  CAnimAssembly(const char* name, const char* description);
  ~CAnimAssembly() override;
  CAnimAssembly(const CAnimAssembly&) = delete;
  CAnimAssembly& operator=(const CAnimAssembly&) = delete;

  void SetName(const char* name);  // at most 19 characters
  bool AddSegment(CAnimSegment* segment);  // takes it; false (not taken) when 6 are held
  bool RemoveSegment(CAnimSegment* segment);
  bool AddTrigger(std::int16_t segment, std::int16_t frame, const char* keyword, std::int32_t action,
                  const char* syncName, std::int16_t syncSegment, std::int16_t syncFrame);
  // A sync trigger against the assembly its sync name found (null when none): linked when the target
  // has the segment and the segment reaches the frame (its frames cut already), else reported and
  // dropped, the trigger then sending nothing. False when dropped.
  bool ValidateSync(CAnimTrigger& trigger, CAnimAssembly* target);
  CAnimSegment* Segment(int n) const { return n >= 0 && n < nSegments ? apSegments[n] : nullptr; }
  CAnimTrigger* Trigger(int n) const { return n >= 0 && n < nTriggers ? apTriggers[n] : nullptr; }

  char szName[20] = {};
  char* pDescription = nullptr;  // not kept
  std::int16_t nSegments = 0;
  CAnimSegment* apSegments[kMaxSegments] = {};
  CAnimTrigger* apTriggers[kMaxTriggers] = {};
  std::int16_t nTriggers = 0;
};
