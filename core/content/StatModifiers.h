#pragma once
// Stat modifiers: one modifier (absolute + whole percent), a raise/lower pair
// for auras, and everything acting on one stat of one tower.
#include <cstdint>

#include "core/enums.h"

namespace td {

struct BuffAttributes {
  BuffType type = BuffType::dmgBonus;
  float _absolute = 0;
  int32_t _percentage = 0;

  float absolute() const { return _absolute; }
  void absolute(float v) { _absolute = v; }
  int32_t percentage() const { return _percentage; }
  void percentage(int32_t v) { _percentage = v; }

  void Add(const BuffAttributes& bonus) { Add(bonus._absolute, bonus._percentage); }
  void Add(float absolute, int32_t percentage) {
    _absolute += absolute;
    _percentage += percentage;
  }
  void Remove(const BuffAttributes& bonus) { Remove(bonus._absolute, bonus._percentage); }
  void Remove(float absolute, int32_t percentage) {
    _absolute -= absolute;
    _percentage -= percentage;
  }
  void AddAbsolute(float v) { _absolute += v; }
  void RemoveAbsolute(float v) { _absolute -= v; }
  void AddPercentage(int32_t v) { _percentage += v; }
  void RemovePercentage(int32_t v) { _percentage -= v; }
  // Combines a chance with the one held as independent events.
  void AddProbability(int32_t value);
  // Inverse of AddProbability. A chance of 100 has no inverse: the held value
  // is left unchanged then.
  void RemoveProbability(int32_t value);
  void Reset() {
    _absolute = 0;
    _percentage = 0;
  }
};

struct AuraAttributes {
  BuffAttributes buff;
  BuffAttributes debuff;
  void Reset() {
    buff.Reset();
    debuff.Reset();
  }
};

struct BonusAttributes {
  BuffType type = BuffType::dmgBonus;
  AuraAttributes aura;
  BuffAttributes buff;
  BuffAttributes debuff;
  BuffAttributes equip;

  BonusAttributes() = default;
  explicit BonusAttributes(BuffType t) : type(t) {}

  void Reset() {
    aura.Reset();
    buff.Reset();
    debuff.Reset();
    equip.Reset();
  }
  void ResetEquipment() { equip.Reset(); }
  float GetAbsolute() const;
  int32_t GetPercentage() const;
  int32_t GetProbability() const;
};

}  // namespace td
