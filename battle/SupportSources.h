#pragma once
// The Support creeps buffing a creep, in the order their auras are met.
//
// Every support pass renews each creep in range: its source goes to the end
// of that creep's list. The list is linked through an array of slots, so a
// source whose slot is known moves to the end, or leaves, in constant time;
// a slot stays the source's until its entry is erased, so the Support creep
// keeps it beside the creep it buffs and finds its entry again at once.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include <boost/container/small_vector.hpp>

#include "engine/object.h"

namespace td {

class CreepData;

class SupportSources {
  struct Entry {
    engine::Ref<CreepData> ref;
    std::uint32_t prev, next;
  };

 public:
  static constexpr std::uint32_t npos = UINT32_MAX;

  // Walks the entries in order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = engine::Ref<CreepData>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;
    const_iterator(const SupportSources* list, std::uint32_t at) : list_(list), at_(at) {}
    reference operator*() const { return list_->slots_[at_].ref; }
    pointer operator->() const { return &list_->slots_[at_].ref; }
    const_iterator& operator++() {
      at_ = list_->slots_[at_].next;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }
    std::uint32_t slot() const { return at_; }

   private:
    const SupportSources* list_;
    std::uint32_t at_;
  };

  const_iterator begin() const { return {this, head_}; }
  const_iterator end() const { return {this, npos}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void reserve(std::size_t n) { slots_.reserve(n); }
  void clear() {
    slots_.clear();
    head_ = tail_ = free_ = npos;
    size_ = 0;
    mayRepeat_ = false;
  }

  // Whether the slot holds an entry of that (living) creep.
  bool Holds(std::uint32_t slot, const CreepData* c) const {
    return slot < slots_.size() && c && slots_[slot].ref.get() == c;
  }
  // The slot of the creep's first entry, npos when it has none.
  std::uint32_t Find(const CreepData* c) const {
    for (std::uint32_t at = head_; at != npos; at = slots_[at].next)
      if (slots_[at].ref.get() == c) return at;
    return npos;
  }
  int Count(const CreepData* c) const {
    int n = 0;
    for (std::uint32_t at = head_; at != npos; at = slots_[at].next) n += slots_[at].ref.get() == c ? 1 : 0;
    return n;
  }
  // False when no creep is listed twice; true when one may be (an entry was
  // added for a creep already listed, and no count since has shown
  // otherwise).
  bool MayRepeat() const { return mayRepeat_; }
  // Counts again whether a creep is listed twice.
  void CheckRepeats() {
    if (!mayRepeat_) return;
    mayRepeat_ = false;
    for (std::uint32_t at = head_; at != npos && !mayRepeat_; at = slots_[at].next)
      if (CreepData* c = slots_[at].ref.get())
        for (std::uint32_t b = slots_[at].next; b != npos; b = slots_[b].next)
          if (slots_[b].ref.get() == c) {
            mayRepeat_ = true;
            break;
          }
  }

  // Appends an entry; returns its slot.
  std::uint32_t PushBack(CreepData* c);
  void MoveToBack(std::uint32_t at) {
    if (at == tail_) return;
    Unlink(at);
    Link(at);
  }
  void Erase(std::uint32_t at) {
    Unlink(at);
    slots_[at].ref = nullptr;
    slots_[at].next = free_;
    free_ = at;
  }
  // Erases the entries `drop` picks, keeping the others' order.
  template <class Pred>
  void EraseIf(Pred drop) {
    for (std::uint32_t at = head_; at != npos;) {
      const std::uint32_t next = slots_[at].next;
      if (drop(slots_[at].ref)) Erase(at);
      at = next;
    }
  }

 private:
  void Link(std::uint32_t at) {
    slots_[at].prev = tail_;
    slots_[at].next = npos;
    if (tail_ != npos) slots_[tail_].next = at;
    else head_ = at;
    tail_ = at;
    ++size_;
  }
  void Unlink(std::uint32_t at) {
    const std::uint32_t p = slots_[at].prev, n = slots_[at].next;
    if (p != npos) slots_[p].next = n;
    else head_ = n;
    if (n != npos) slots_[n].prev = p;
    else tail_ = p;
    --size_;
  }

  boost::container::small_vector<Entry, 16> slots_;
  std::uint32_t head_ = npos, tail_ = npos, free_ = npos;
  std::uint32_t size_ = 0;
  bool mayRepeat_ = false;
};

}  // namespace td
