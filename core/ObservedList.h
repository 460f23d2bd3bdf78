#pragma once
// A list that tells subscribers about changes: `Updated` after every call of
// a changing operation (once per call, changed or not), `Changed(index)`
// after an indexed write. `Added` and `Removed` exist for subscribers but the
// list never raises them. The plain vector (`Base()`) changes silently.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

namespace td {

template <class... Args>
class ObservedEvent {
 public:
  using Handler = std::function<void(Args...)>;
  // Returns an id for Unsubscribe.
  int Subscribe(Handler h) {
    handlers_.push_back({next_, std::move(h)});
    return next_++;
  }
  void Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  // Calls the handlers in subscription order.
  void Raise(Args... args) const {
    for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i].fn(args...);
  }
  size_t Count() const { return handlers_.size(); }

 private:
  struct Entry {
    int id;
    Handler fn;
  };
  std::vector<Entry> handlers_;
  int next_ = 1;
};

template <class T>
class ObservedList {
 public:
  ObservedEvent<int> Changed;
  ObservedEvent<> Updated;
  ObservedEvent<const T&> Removed;
  ObservedEvent<const T&> Added;

  ObservedList() = default;
  ObservedList(std::initializer_list<T> items) : items_(items) {}

  void Add(const T& item) {
    items_.push_back(item);
    Updated.Raise();
  }
  // Removes the first equal element; true when one was removed.
  bool Remove(const T& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    const bool found = it != items_.end();
    if (found) items_.erase(it);
    Updated.Raise();
    return found;
  }
  template <class Range>
  void AddRange(const Range& range) {
    items_.insert(items_.end(), std::begin(range), std::end(range));
    Updated.Raise();
  }
  void RemoveRange(size_t index, size_t count) {
    const size_t end = std::min(items_.size(), index + count);
    if (index < end) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index), items_.begin() + static_cast<std::ptrdiff_t>(end));
    Updated.Raise();
  }
  void Clear() {
    items_.clear();
    Updated.Raise();
  }
  void Insert(size_t index, const T& item) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), item);
    Updated.Raise();
  }
  template <class Range>
  void InsertRange(size_t index, const Range& range) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), std::begin(range), std::end(range));
    Updated.Raise();
  }
  // Removes every element matching `match`; returns how many.
  template <class Pred>
  size_t RemoveAll(Pred match) {
    const size_t n = std::erase_if(items_, match);
    Updated.Raise();
    return n;
  }
  // Indexed write: replaces the element, then raises Changed(index).
  void Set(size_t index, const T& item) {
    items_.at(index) = item;
    Changed.Raise(static_cast<int>(index));
  }

  const T& operator[](size_t index) const { return items_[index]; }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  bool Contains(const T& item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  std::vector<T>& Base() { return items_; }
  const std::vector<T>& Base() const { return items_; }

 private:
  std::vector<T> items_;
};

}  // namespace td
