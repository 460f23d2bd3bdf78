/*
 * Keeps, for each of two players, the last accepted lives and a credit of lives that fired
 * ultimates may restore. Tower calls fill the credit: a build appends an entry, an ultimate
 * upgrade loads it, a use pays out. Report spends credit on rises, then has UpdateOut refresh the
 * time since when a side is disputed, which the two queries read without changing state. Tower
 * calls must arrive in relay order, because a tower's number is its place in the list.
 */
#include "server/LivesWatch.h"

#include <algorithm>

namespace td::server {

namespace {

// A reload heard a little early: the fire and the upgrade before it travel
// separately and may bunch up on the way.
constexpr double kReloadSlackSeconds = 5;

}  // namespace

LivesWatch::Tower* LivesWatch::Find(int slot, int number) {
  auto& towers = sides_[static_cast<size_t>(slot)].towers;
  // Sold towers keep their entry, so later numbers do not shift; a sold or out-of-range number
  // gives null and the callers ignore the op.
  if (number < 1 || static_cast<size_t>(number) > towers.size()) return nullptr;
  Tower& t = towers[static_cast<size_t>(number - 1)];
  return t.sold ? nullptr : &t;
}

void LivesWatch::TowerBuilt(int slot, int kind) { sides_[static_cast<size_t>(slot)].towers.push_back({kind}); }

void LivesWatch::TowerSold(int slot, int number) {
  if (Tower* t = Find(slot, number)) t->sold = true;
}

void LivesWatch::UltimateUpgraded(int slot, int number, double now) {
  Tower* t = Find(slot, number);
  if (!t || t->ultimate) return;
  // The ultimate is loaded as soon as the tower reaches it.
  t->ultimate = true;
  t->readyAt = now;
}

void LivesWatch::UltimateUsed(int slot, int number, double now) {
  Tower* t = Find(slot, number);
  if (!t || !t->ultimate) return;
  auto pack = content_.lifePacks.find(t->kind);
  // With a cooldown of 60, a use at 100 sets readyAt to 160, and the next use earns credit from
  // 155 on.
  if (pack == content_.lifePacks.end() || now < t->readyAt - kReloadSlackSeconds) return;
  sides_[static_cast<size_t>(slot)].credit += pack->second.lives;
  t->readyAt = now + pack->second.cooldown;
}

bool LivesWatch::Report(int slot, int lives, std::optional<int> opponentSeen, double now, std::string& why,
                        int* disagreement) {
  Side& s = sides_[static_cast<size_t>(slot)];
  const int before = s.reported.value_or(startLives_ > 0 ? startLives_ : lives);
  if (lives > before) {
    const int rise = lives - before;
    // From 12 lives with credit 5, a report of 15 passes and leaves credit 2, restored 3. A
    // refused rise changes nothing.
    if (rise > s.credit) {
      why = "lives rose from " + std::to_string(before) + " to " + std::to_string(lives) +
            " beyond what its life pickups can give (" + std::to_string(s.credit) + ")";
      return false;
    }
    s.credit -= rise;
    s.restored += rise;
  }
  s.reported = lives;
  if (opponentSeen) {
    // A view counts only losses: it never rises.
    Side& o = sides_[static_cast<size_t>(1 - slot)];
    o.seen = std::min(o.seen.value_or(*opponentSeen), *opponentSeen);
  }
  UpdateOut(now, disagreement);
  return true;
}

void LivesWatch::UpdateOut(double now, int* disagreement) {
  for (int i = 0; i < 2; ++i) {
    Side& s = sides_[static_cast<size_t>(i)];
    // The view leaves out pickups, so accepted rises are added: seen -2 with restored 3 is 1,
    // still in.
    const bool out = s.seen && *s.seen + s.restored <= 0 && s.reported.value_or(1) > 0;
    if (!out) {
      s.outSince = -1;
    } else if (s.outSince < 0) {
      // Set only when the dispute begins, so later reports do not restart the grace time.
      s.outSince = now;
      if (disagreement) *disagreement = i;
    }
  }
}

std::optional<int> LivesWatch::OutByOwnReport() const {
  for (int i = 0; i < 2; ++i)
    if (sides_[static_cast<size_t>(i)].reported == 0) return i;
  return std::nullopt;
}

std::optional<int> LivesWatch::OutByView(double now, double grace) const {
  std::optional<int> first;
  for (int i = 0; i < 2; ++i) {
    const Side& s = sides_[static_cast<size_t>(i)];
    if (s.outSince < 0 || now - s.outSince < grace) continue;
    if (!first || s.outSince < sides_[static_cast<size_t>(*first)].outSince) first = i;
  }
  return first;
}

}  // namespace td::server
