// Tests of a network position's input ring and of the input record's layout.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/Player.h"
#include "net/StaticObjects.h"
#include "platform/win32.h"

namespace {

// Checks the input record's byte layout, the order and overflow behaviour of the player's input
// ring, and the capacity of the static object list. The ring tests stamp each record with a number
// in its kCodeA field, push it and read the numbers back, so a lost, repeated or reordered record
// shows up as a wrong number. The threaded test holds the player's InputLock around both the push
// and the pop, while the single-threaded tests use the ring without it.
NetInputRecord Numbered(std::int32_t n) {
  NetInputRecord r;
  r.Set(NetInputRecord::kCodeA, n);
  return r;
}

// Pops until PopInput returns false, which leaves the ring empty for the next case on the same
// player.
std::vector<std::int32_t> PopAll(CPlayer& player) {
  std::vector<std::int32_t> seen;
  NetInputRecord r;
  while (player.PopInput(&r)) seen.push_back(r.Get(NetInputRecord::kCodeA));
  return seen;
}

}  // namespace

TEST(net_Player, TheRecordKeepsItsFieldsAtTheirOffsetsLittleEndian) {
  static_assert(sizeof(NetInputRecord::aBytes) == 58);
  NetInputRecord r;
  // Four different bytes make the order visible: offset 2 must hold the low byte 1 and offset 5
  // the high byte 4.
  r.Set(NetInputRecord::kTime, 0x04030201);
  // All four bytes of -1 are 0xFF, so offsets 30 and 33 pin both ends of the field.
  r.Set(NetInputRecord::kBehavior, -1);
  r.SetVector(NetInputRecord::kVector2, {1.0f, -2.0f, 0.5f});
  const std::uint8_t time[] = {1, 2, 3, 4};
  EXPECT_EQ(std::vector<std::uint8_t>(r.aBytes + 2, r.aBytes + 6), std::vector<std::uint8_t>(time, time + 4));
  EXPECT_EQ(r.aBytes[30], 0xFF);
  EXPECT_EQ(r.aBytes[33], 0xFF);
  EXPECT_EQ(r.aBytes[29], 0);  // the plan field before it untouched
  // 1.0f is 0x3F800000, little-endian from offset 46.
  EXPECT_EQ(r.aBytes[48], 0x80);
  EXPECT_EQ(r.aBytes[49], 0x3F);
  const Vec3 v = r.GetVector(NetInputRecord::kVector2);
  EXPECT_EQ(v.y, -2.0f);
  EXPECT_EQ(v.z, 0.5f);
  // The referee's behaviour block: two per byte from offset 34, low half first; 48 fill both vectors.
  NetInputRecord block;
  // Bytes 34 to 57 give 24 times 2 entries. Entries 0 and 1 make 0x10, 2 and 3 make 0x32, and the
  // last two, 46 % 16 = 14 and 47 % 16 = 15, make 0xFE.
  for (int i = 0; i < 48; ++i) block.SetStaticBehavior(i, i % 16);
  EXPECT_EQ(block.aBytes[34], 0x10);
  EXPECT_EQ(block.aBytes[35], 0x32);
  EXPECT_EQ(block.aBytes[57], 0xFE);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(block.GetStaticBehavior(i), i % 16) << i;
}

TEST(net_Player, TheRingGivesItsRecordsOldestFirstAndDropsTheOldestWhenFull) {
  CPlayer player;
  NetInputRecord r;
  EXPECT_FALSE(player.PopInput(&r));
  // The ring holds 150 records: 151 pushes lose record 0, and 400 pushes lose 0 to 249, leaving
  // 250 to 399.
  struct Case {
    int pushed;
    std::int32_t first;
  } cases[] = {{1, 0}, {150, 0}, {151, 1}, {400, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pushed);
    for (int i = 0; i < c.pushed; ++i) player.PushInput(Numbered(i));
    std::vector<std::int32_t> expected;
    for (int i = c.first; i < c.pushed; ++i) expected.push_back(i);
    EXPECT_EQ(PopAll(player), expected);
  }
  for (int i = 0; i < 5; ++i) player.PushInput(Numbered(i));
  player.ClearInput();
  EXPECT_EQ(player.GetInputCount(), 0);
  EXPECT_FALSE(player.PopInput(&r));
}

TEST(net_Player, RecordsPushedOnAnotherThreadArriveWholeAndInOrder) {
  CPlayer player;
  constexpr int kRecords = 2000;
  std::thread receiver([&] {
    for (int i = 0; i < kRecords; ++i) {
      NetInputRecord r = Numbered(i);
      // The rest of the record repeats the low byte of its number, so a half-copied record would
      // show a mismatch against kCodeA.
      for (int k = NetInputRecord::kVector1; k < NetInputRecord::kSize; ++k) r.aBytes[k] = static_cast<std::uint8_t>(i);
      EnterCriticalSection(&player.InputLock);
      player.PushInput(r);
      LeaveCriticalSection(&player.InputLock);
      // Never more than the ring holds: the reader keeps up.
      while (player.GetInputCount() >= CPlayer::kInputRing) std::this_thread::yield();
    }
  });
  std::vector<std::int32_t> seen;
  NetInputRecord r;
  while (static_cast<int>(seen.size()) < kRecords) {
    EnterCriticalSection(&player.InputLock);
    const bool taken = player.PopInput(&r);
    LeaveCriticalSection(&player.InputLock);
    if (!taken) {
      // Yields only after the lock is released, so the pushing thread can get in.
      std::this_thread::yield();
      continue;
    }
    const std::int32_t n = r.Get(NetInputRecord::kCodeA);
    for (int k = NetInputRecord::kVector1; k < NetInputRecord::kSize; ++k)
      ASSERT_EQ(r.aBytes[k], static_cast<std::uint8_t>(n)) << n;
    seen.push_back(n);
  }
  receiver.join();
  for (int i = 0; i < kRecords; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST(net_StaticObjects, TheListHoldsAtMostFortyEight) {
  CStaticObjectList list;
  // The ids start at 7, so the last slot, 47, holds 47 + 7 = 54.
  for (int i = 0; i < CStaticObjectList::kMax; ++i) ASSERT_TRUE(list.Add(static_cast<std::int16_t>(i + 7)));
  EXPECT_FALSE(list.Add(99));
  EXPECT_EQ(list.GetCount(), 48);
  EXPECT_EQ(list.GetId(47), 54);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}
