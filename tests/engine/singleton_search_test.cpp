// A singleton search that found nothing holds until a component that could be
// of the searched type is attached: components of other types leave it be, a
// component of the type or of a subclass ends it at once.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/singleton.h"

using namespace engine;

namespace {

struct Unrelated : Behaviour {};
struct Base : Behaviour, Singleton<Base> {};
struct Derived : Base {};
struct Sealed final : Behaviour, Singleton<Sealed> {};

template <class T>
bool IsT(const Component* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}

TEST(SingletonSearch, MissHoldsThroughUnrelatedAttachesOnly) {
  Engine engine;
  // The chain links statics: one that outlives a failed expectation. The
  // matching attach below unlinks it again.
  static detail::SearchMiss miss{&IsT<Base>};
  detail::RecordMiss(miss);
  EXPECT_TRUE(detail::MissHolds(miss));
  GameObject* go = CreateObject("unrelated");
  go->AddComponent<Unrelated>();
  CreateObject("sealed")->AddComponent<Sealed>();
  EXPECT_TRUE(detail::MissHolds(miss)) << "a component of another type ended the miss";
  go->AddComponent<Derived>();
  EXPECT_FALSE(detail::MissHolds(miss)) << "a subclass of the searched type kept the miss";
}

TEST(SingletonSearch, FoundOnceAMatchingComponentIsAttached) {
  Engine engine;
  EXPECT_EQ(Base::InstanceIfAny(), nullptr);
  EXPECT_EQ(Sealed::InstanceIfAny(), nullptr);
  GameObject* holder = CreateObject("holder");
  holder->AddComponent<Unrelated>();
  EXPECT_EQ(Base::InstanceIfAny(), nullptr);
  EXPECT_EQ(Sealed::InstanceIfAny(), nullptr);
  // A subclass satisfies the base's search; the final type its own.
  Derived* d = holder->AddComponent<Derived>();
  EXPECT_EQ(Sealed::InstanceIfAny(), nullptr);
  EXPECT_EQ(Base::InstanceIfAny(), d);
  Sealed* s = CreateObject("sealed")->AddComponent<Sealed>();
  EXPECT_EQ(Sealed::InstanceIfAny(), s);
}

}  // namespace
