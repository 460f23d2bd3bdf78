/*
 * Drives an ObservedList<int> through its changing calls and tallies the notifications in a
 * Counts. The first two tests subscribe through Watch before touching the list, so the tallies
 * start at zero. The last one adds its own handlers to check call order and removal by id.
 */
#include <gtest/gtest.h>

#include "core/ObservedList.h"

namespace td {
namespace {

struct Counts {
  int updated = 0, added = 0, removed = 0;
  std::vector<int> changed;
};

// The handlers keep a reference to c, so c must live for as long as the list can still raise
// events.
void Watch(ObservedList<int>& list, Counts& c) {
  list.Updated.Subscribe([&c] { ++c.updated; });
  list.Changed.Subscribe([&c](int i) { c.changed.push_back(i); });
  list.Added.Subscribe([&c](const int&) { ++c.added; });
  list.Removed.Subscribe([&c](const int&) { ++c.removed; });
}

TEST(ObservedList, EveryChangingCallRaisesUpdatedOnce) {
  ObservedList<int> list;
  Counts c;
  Watch(list, c);
  list.Add(1);
  EXPECT_EQ(c.updated, 1);
  list.AddRange(std::vector<int>{2, 3, 4});
  EXPECT_EQ(c.updated, 2);
  EXPECT_FALSE(list.Remove(99));  // absent: no change, still one Updated
  EXPECT_EQ(c.updated, 3);
  EXPECT_EQ(list.size(), 4u);
  // The list goes 1,2,3,4 to 7,1,2,3,4 to 7,8,9,1,2,3,4 to 9,1,2,3,4.
  list.Insert(0, 7);
  list.InsertRange(1, std::vector<int>{8, 9});
  list.RemoveRange(0, 2);
  EXPECT_EQ(list.RemoveAll([](int v) { return v > 2; }), 3u);  // of 9, 1, 2, 3, 4
  EXPECT_EQ(c.updated, 7);
  list.Clear();
  list.Clear();
  EXPECT_EQ(c.updated, 9);
  EXPECT_EQ(c.added, 0);
  EXPECT_EQ(c.removed, 0);
  EXPECT_TRUE(c.changed.empty());
}

TEST(ObservedList, IndexedWriteRaisesChangedOnlyAndBaseChangesSilently) {
  ObservedList<int> list{1, 2, 3};
  Counts c;
  Watch(list, c);
  list.Set(2, 30);
  EXPECT_EQ(c.changed, std::vector<int>{2});
  EXPECT_EQ(c.updated, 0);
  EXPECT_EQ(list[2], 30);
  // Base() reaches the underlying container, so this push bypasses the events.
  list.Base().push_back(4);
  EXPECT_EQ(c.updated, 0);
  EXPECT_EQ(list.size(), 4u);
}

TEST(ObservedList, HandlersRunInSubscriptionOrderAndUnsubscribe) {
  ObservedList<int> list;
  std::vector<int> order;
  list.Updated.Subscribe([&] { order.push_back(1); });
  const int second = list.Updated.Subscribe([&] { order.push_back(2); });
  list.Add(0);
  list.Updated.Unsubscribe(second);
  list.Add(0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
}

}  // namespace
}  // namespace td
