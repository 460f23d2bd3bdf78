#pragma once
// The managers' singleton rule: `Instance()` finds the object in the scene on
// first use and logs "Singleton<Type> instance has been not found." when there
// is none; the first instance wins, and a duplicate is told so by Claim() so
// it can destroy itself or its whole object.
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
    T* found = FindObjectOfType<T>(true);
    if (!found) {
      LogWarning("Singleton<" + ShortTypeName(typeid(T)) + "> instance has been not found.");
      return nullptr;
    }
    instance_ = found;
    return found;
  }
  // The instance if one is registered or can be found, without logging.
  static T* InstanceIfAny() {
    if (T* p = instance_.get()) return p;
    if (T* found = FindObjectOfType<T>(true)) instance_ = found;
    return instance_.get();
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
  static inline Ref<T> instance_;
};

}  // namespace engine
