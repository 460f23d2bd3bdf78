#pragma once
// Game-wide constants: matchmaking group, vote number, interface colours,
// refund factors, fire-rate floor, physics layers, result stars and grades,
// and the quick-chat phrase and emoji packs.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/content/ContentTypes.h"

namespace td {

struct TranslateScript;

struct ConstantsTD {
  static constexpr int32_t match_group = 1115;
  static constexpr int32_t vote_version = 1115;

  static constexpr Color GoldColor{1.0f, 215.0f / 255.0f, 0.0f, 1.0f};
  static constexpr Color SilverColor{192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f};
  static constexpr Color LighBlueColor{0.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Color BronzeColor{177.0f / 255.0f, 112.0f / 255.0f, 58.0f / 255.0f, 1.0f};
  static constexpr Color BlueColor{30.0f / 255.0f, 144.0f / 255.0f, 1.0f, 1.0f};
  static constexpr Color RubyColor{238.0f / 255.0f, 44.0f / 255.0f, 44.0f / 255.0f, 1.0f};
  static constexpr Color GreenColor{55.0f / 255.0f, 1.0f, 0.0f, 1.0f};
  static constexpr Color WhiteColor{1, 1, 1, 1};
  static constexpr Color RedColor{1, 0, 0, 1};
  static constexpr Color SemiBlackColor{0.5f, 0.5f, 0.5f, 1};
  static constexpr Color RedAlpha{1, 0, 0, 0.5f};
  static constexpr Color GreenAlpha{0, 1, 0.09f, 0.5f};
  static constexpr Color BlackAlpha{0, 0, 0, 0.5f};
  static constexpr Color FullAlpha{0, 0, 0, 0};

  static constexpr float FactorTowerRefundGold = 0.75f;
  static constexpr float FactorItemRefundGold = 0.75f;
  static constexpr float MinFireRate = 0.06f;

  static constexpr int32_t layerUI = 5;
  static constexpr int32_t layerTower = 12;
  static constexpr int32_t layerCreep = 8;
  static constexpr int32_t layerBullet = 11;
  static constexpr int32_t layerPlataform = 13;
  static constexpr int32_t layerEnemyBuild = 15;
  static constexpr int32_t layerEnemyMidBuild = 16;
  static constexpr int32_t layerTerrain = 10;

  // lifeRate: fraction of lives left (1 = none lost).
  static int32_t GetStars(float lifeRate);
  static std::string GetGrade(float lifeRate);
  static int32_t GetLevelNumber(int32_t level) { return level; }
  static int32_t GetLevel(int32_t level) { return level; }

  static std::array<int32_t, 5> GetPackEmoji(int32_t ID);
  // Emoji id n is element n - 1 of `chatEmojiSprite`; "" when there is none.
  static SpriteRef ReadChatEmoji(const std::vector<SpriteRef>& chatEmojiSprite, int32_t packID);
  static std::array<int32_t, 5> GetPackText(int32_t ID);
  // The phrase of id `packID` in `currentLang`; "" for an unknown id.
  static std::string ReadChatText(const TranslateScript& currentLang, int32_t packID);
};

}  // namespace td
