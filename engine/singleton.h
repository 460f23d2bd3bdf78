#pragma once
// The managers' singleton rule: `Instance()` finds the object in the scene on
// first use and logs "Singleton<Type> instance has been not found." when there
// is none; the first instance wins, and a duplicate is told so by Claim() so
// it can destroy itself or its whole object.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (T* p = instance_.get()) return p;
    T* found = Search();
    if (!found) {
      LogWarning("Singleton<" + ShortTypeName(typeid(T)) + "> instance has been not found.");
      return nullptr;
    }
    return found;
  }
  // The instance if one is registered or can be found, without logging.
  static T* InstanceIfAny() {
    if (T* p = instance_.get()) return p;
    return Search();
  }
  static bool HasInstance() { return instance_.get() != nullptr; }

 protected:
  // Called from the manager's "created" callback: true when `self` is (or
  // becomes) the instance, false when another instance already exists.
  static bool Claim(T* self) {
    T* cur = instance_.get();
    if (cur && cur != self) return false;
    instance_ = self;
    return true;
  }
  static void Release(T* self) {
    if (instance_.get() == self) instance_.reset();
  }

 private:
  // Searches the scene for an instance and registers it. A search that found
  // nothing holds until a component that could be a T is attached (see
  // detail::SearchMiss), so asking again for a missing manager every frame
  // does not walk the scene each time.
  static T* Search() {
    if (detail::MissHolds(miss_)) return nullptr;
    T* found = FindObjectOfType<T>(true);
    if (found)
      instance_ = found;
    else
      detail::RecordMiss(miss_);
    return found;
  }
  static bool CouldBe(const Component* c) {
    if constexpr (std::is_final_v<T>) {
      // No subclasses: the exact type decides, without a cast through the hierarchy.
      return typeid(*c) == typeid(T);
    } else {
      return dynamic_cast<const T*>(c) != nullptr;
    }
  }

  static inline Ref<T> instance_;
  static inline detail::SearchMiss miss_{&CouldBe};
};

}  // namespace engine
