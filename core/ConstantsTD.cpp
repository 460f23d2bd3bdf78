/*
 * Stateless lookups for match results and quick chat. GetStars and GetGrade rate the share of
 * lives left, each with its own bounds. The pack functions return five ids, which ReadChatEmoji
 * and ReadChatText can turn into a sprite or a phrase. An unknown pack gives five zeros, and id 0
 * in turn reads as empty, so it ends up as blanks and not as an error.
 */
#include "core/ConstantsTD.h"

#include "core/TranslateScript.h"

namespace td {

// The bounds are exclusive: 17 of 20 lives is 0.85 and gives 2 stars, 18 of 20 gives 3.
int32_t ConstantsTD::GetStars(float lifeRate) {
  if (lifeRate > 0.85f) return 3;
  if (lifeRate > 0.35f) return 2;
  if (lifeRate > 0.1f) return 1;
  return 0;
}

// The bounds here are inclusive, unlike those of GetStars, so a rate of exactly 0.1f earns a "D"
// but no star. The tests run from the top down and the first match wins, so their order matters.
std::string ConstantsTD::GetGrade(float lifeRate) {
  if (lifeRate >= 1.0f) return "A+";
  if (lifeRate >= 0.9f) return "A";
  if (lifeRate >= 0.7f) return "B+";
  if (lifeRate >= 0.6f) return "B";
  if (lifeRate >= 0.4f) return "C+";
  if (lifeRate >= 0.3f) return "C";
  if (lifeRate >= 0.2f) return "D+";
  if (lifeRate >= 0.1f) return "D";
  if (lifeRate > 0.0f) return "F";
  return "F-";
}

// The three packs share out ids 1 to 15 with no id in two packs.
std::array<int32_t, 5> ConstantsTD::GetPackEmoji(int32_t ID) {
  switch (ID) {
    case 1: return {1, 5, 7, 8, 9};
    case 2: return {2, 4, 6, 12, 14};
    case 3: return {3, 10, 11, 13, 15};
    default: return {0, 0, 0, 0, 0};
  }
}

SpriteRef ConstantsTD::ReadChatEmoji(const std::vector<SpriteRef>& chatEmojiSprite, int32_t packID) {
  // Id 0 must be refused before the subtraction, which would otherwise turn it into a huge index.
  // With 15 sprites, id 15 reads element 14 and id 16 gives an empty reference.
  if (packID < 1 || static_cast<size_t>(packID) > chatEmojiSprite.size()) return {};
  return chatEmojiSprite[static_cast<size_t>(packID - 1)];
}

// Packs 1 to 4 use translated phrases; packs 5 and 6 hold ids 26 to 35, which ReadChatText returns
// as the same abbreviations in every language.
std::array<int32_t, 5> ConstantsTD::GetPackText(int32_t ID) {
  switch (ID) {
    case 1: return {24, 6, 9, 1, 10};
    case 2: return {4, 7, 11, 5, 21};
    case 3: return {16, 8, 14, 17, 19};
    case 4: return {3, 22, 13, 2, 25};
    case 5: return {26, 27, 28, 29, 30};
    case 6: return {31, 32, 33, 34, 35};
    default: return {0, 0, 0, 0, 0};
  }
}

std::string ConstantsTD::ReadChatText(const TranslateScript& lang, int32_t packID) {
  using K = TextKey;
  auto two = [&](K a, K b) { return lang.Get(a) + "\n" + lang.Get(b); };
  switch (packID) {
    case 1: return lang.Get(K::Hold_this);
    case 2: return lang.Get(K::Careful);
    case 3: return lang.Get(K::Attack_now);
    case 4: return lang.Get(K::Help);
    case 5: return lang.Get(K::Well_played);
    case 6: return lang.Get(K::Good_luck);
    case 7: return two(K::Good_luck, K::Have_fun);
    case 8: return lang.Get(K::Cool);
    case 9: return lang.Get(K::Thanks);
    case 10: return lang.Get(K::Sorry);
    case 11: return lang.Get(K::Dont_give_up);
    case 12: return lang.Get(K::That_just_happened);
    case 13: return lang.Get(K::Game_is_hard);
    case 14: return lang.Get(K::New_meta);
    case 15: return lang.Get(K::My_bad);
    case 16: return lang.Get(K::Relax);
    case 17: return two(K::Relax, K::Youare_doing_fine);
    case 18: return lang.Get(K::Good_game);
    case 19: return two(K::Good_game, K::Well_played);
    case 20: return lang.Get(K::Space_created);
    case 21: return lang.Get(K::Whoops);
    case 22: return lang.Get(K::I_immediately_regret_my_decision);
    case 23: return lang.Get(K::Regrets);
    case 24: return lang.Get(K::Hi);
    case 25: return lang.Get(K::Well_done);
    case 26: return "WTF";
    case 27: return "CYA";
    case 28: return "GGWP";
    case 29: return "LOL";
    case 30: return "OMG";
    case 31: return "OMFG";
    case 32: return "LMAO";
    case 33: return "GLHF";
    case 34: return "ROFL";
    case 35: return "BYE";
    default: return {};
  }
}

}  // namespace td
