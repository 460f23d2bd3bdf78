/*
 * Keeps a list of callbacks, each tied to one pointer event type, and runs the matching ones when
 * the event system fires that type.
 */
#pragma once
// EventTrigger: callbacks for raw pointer events on a canvas element.
#include <functional>
#include <vector>

#include "engine/behaviour.h"

namespace engine::ui {

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick };

class EventTrigger : public Behaviour {
 public:
  void Add(EventTriggerType type, std::function<void()> callback) { entries_.push_back({type, std::move(callback)}); }
  void Clear() { entries_.clear(); }
  // Matching callbacks run in the order added. Empty ones are skipped, since calling an empty
  // std::function throws.
  void Fire(EventTriggerType type) const {
    for (const auto& e : entries_)
      if (e.type == type && e.callback) e.callback();
  }

 private:
  struct Entry {
    EventTriggerType type;
    std::function<void()> callback;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine::ui
