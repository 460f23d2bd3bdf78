#pragma once
// Event: a list of listeners called in the order they were added, as the
// canvas widgets' onClick / onValueChanged. Listeners may add or remove
// listeners while the event runs; the change applies from the next call.
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  int AddListener(Listener l) {
    listeners_.push_back({++nextId_, std::move(l)});
    return nextId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& e : copy) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 0;
};

}  // namespace engine::ui
