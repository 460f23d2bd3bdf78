#pragma once
// The managers' singleton rule: `Instance()` finds the object in the scene on
// first use and logs "Singleton<Type> instance has been not found." when there
// is none; the first instance wins, and a duplicate is told so by Claim() so
// it can destroy itself or its whole object.
#include <cstdint>
#include <string>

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
  // Searches the scene for an instance and registers it. Components only
  // leave a search's reach (they are never revived), so a search that found
  // nothing holds until a component is attached somewhere.
  static T* Search() {
    const std::uint64_t now = detail::g_attachGeneration;
    if (missValid_ && missedAt_ == now) return nullptr;
    T* found = FindObjectOfType<T>(true);
    if (found) {
      instance_ = found;
      missValid_ = false;
    } else {
      missValid_ = true;
      missedAt_ = now;
    }
    return found;
  }

  static inline Ref<T> instance_;
  static inline bool missValid_ = false;
  static inline std::uint64_t missedAt_ = 0;
};

}  // namespace engine
