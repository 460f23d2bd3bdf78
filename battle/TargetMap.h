#pragma once
// TargetMap: a multishot turret's targets, creep -> priority value.
//
// Entries live in slots. An added entry takes the slot freed by the most
// recent removal (freed slots are reused last-freed first), otherwise a new
// slot at the end. Enumeration, First() and the "first among equal worst
// values" rule all follow slot order, so which creeps a volley hits, and in
// which order, depends on this layout: a sorted or hashed map would shoot
// other creeps.
//
// Clear() keeps the storage, so a map reused scan after scan allocates nothing
// once it has grown to its largest size.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace td {

class MoveCreep;

class TargetMap {
 public:
  struct Entry {
    MoveCreep* creep = nullptr;
    float value = 0;
  };

  void Clear() {
    slots_.clear();
    freeSlots_.clear();
    count_ = 0;
  }
  void Reserve(size_t n) {
    slots_.reserve(n);
    freeSlots_.reserve(n);
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  bool Contains(const MoveCreep* creep) const { return Find(creep) >= 0; }
  // The value of a held creep; `fallback` when absent.
  float ValueOf(const MoveCreep* creep, float fallback = 0) const {
    const int i = Find(creep);
    return i < 0 ? fallback : slots_[static_cast<size_t>(i)].entry.value;
  }

  // Adds a creep that the map does not hold (callers test Contains first).
  void Add(MoveCreep* creep, float value) {
    if (!freeSlots_.empty()) {
      const int32_t s = freeSlots_.back();
      freeSlots_.pop_back();
      slots_[static_cast<size_t>(s)] = Slot{{creep, value}, true};
    } else {
      slots_.push_back(Slot{{creep, value}, true});
    }
    ++count_;
  }
  bool Remove(const MoveCreep* creep) {
    const int i = Find(creep);
    if (i < 0) return false;
    RemoveSlot(i);
    return true;
  }

  // The entry in the lowest used slot, nullptr when empty.
  const Entry* First() const {
    for (const Slot& s : slots_)
      if (s.used) return &s.entry;
    return nullptr;
  }

  // Calls f(const Entry&) for every entry in slot order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.used) f(s.entry);
  }

  // Removes the entry whose value is worst (`largerIsWorse`: the largest
  // value is the worst; else the smallest), the first in slot order among
  // equal worst values. Nothing when empty.
  void RemoveWorst(bool largerIsWorse) {
    const int i = WorstSlot(largerIsWorse);
    if (i >= 0) RemoveSlot(i);
  }
  // The worst value held (see RemoveWorst); `fallback` when empty.
  float WorstValue(bool largerIsWorse, float fallback) const {
    const int i = WorstSlot(largerIsWorse);
    return i < 0 ? fallback : slots_[static_cast<size_t>(i)].entry.value;
  }

  // Exchanges contents with another map (no allocation).
  void Swap(TargetMap& o) noexcept {
    slots_.swap(o.slots_);
    freeSlots_.swap(o.freeSlots_);
    std::swap(count_, o.count_);
  }

 private:
  struct Slot {
    Entry entry;
    bool used = false;
  };
  int Find(const MoveCreep* creep) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].used && slots_[i].entry.creep == creep) return static_cast<int>(i);
    return -1;
  }
  int WorstSlot(bool largerIsWorse) const {
    int best = -1;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i].used) continue;
      if (best < 0) {
        best = static_cast<int>(i);
        continue;
      }
      const float v = slots_[i].entry.value;
      const float w = slots_[static_cast<size_t>(best)].entry.value;
      if (largerIsWorse ? v > w : v < w) best = static_cast<int>(i);
    }
    return best;
  }
  void RemoveSlot(int i) {
    slots_[static_cast<size_t>(i)] = Slot{};
    freeSlots_.push_back(static_cast<int32_t>(i));
    --count_;
  }

  std::vector<Slot> slots_;
  std::vector<int32_t> freeSlots_;  // last freed at the back
  size_t count_ = 0;
};

}  // namespace td
