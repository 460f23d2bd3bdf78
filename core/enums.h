/*
 * Gives scoped enums fixed 32-bit values and a compile-time table of their names, so that a value
 * can be turned into text and text back into a value. Each enum has one TD_ENUM_NAMES entry, which
 * specialises EnumNames, and EnumCount, EnumName and ParseEnum all read that table. The table is
 * indexed by numeric value, so an enum and its name list must be changed together and in the same
 * order.
 */
#pragma once
// Enumerations shared by several subsystems, with the member names used by
// content files and logs (EnumName / ParseEnum).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace td {

// The names table repeats the spelling used here, Campaing included. ParseEnum wants the exact
// text, so changing a spelling stops text written with the old one from parsing.
enum class GameMode : int32_t { Competitive = 0, Casual = 1, Fake = 2, Campaing = 3, Training = 4, Challenge = 5, Tutorial = 6 };
enum class TDType : int32_t { Path = 0, Maze = 1, Front = 2 };
// Fake is 2 both here and in GameMode, yet the two are separate types and do not convert to each
// other without a cast.
enum class GameNetwork : int32_t { Multiplayer = 0, Singleplayer = 1, Fake = 2 };
enum class GameLevel : int32_t { Easy = 0, Normal = 1, Hard = 2, Insane = 3, Endless = 4, Sandbox = 5 };
enum class GameState : int32_t {
  Menu = 0, FindingMatch = 1, MatchNotFound = 2, MatchFound = 3, MatchFoundWaitEnemy = 4, PreMatch = 5,
  WaitingLoad = 6, Playing = 7, Paused = 8, Disconnected = 9, Finish = 10
};
// The Offline_ members are not contiguous: they take 2 to 8 and then 26 to 28. A test by numeric
// range has to cover both blocks.
enum class MenuState : int32_t {
  MainMenu = 0, Settings = 1, Offline_Main = 2, Offline_Tutorial = 3, Offline_Training_Stage = 4,
  Offline_Training_Tower = 5, Offline_Challenge_Select = 6, Offline_Challenge_Tower = 7,
  Offline_Challenge_Difficulty = 8, Online_CompetitiveRoom = 9, Online_CasualRoom = 10, Online_SearchingBox = 11,
  Online_WaitingEnemy = 12, Online_Tower = 13, Login_Loading = 14, Login_Error = 15, Login_ManageAccount = 16,
  Login_ChangePassword = 17, Login_ChangeName = 18, Login_LinkUser = 19, Login_Email = 20, GuiTest = 21,
  UpdateGame = 22, GUI = 23, Vote = 24, Skin = 25, Offline_BOT_Stage = 26, Offline_BOT_Tower = 27,
  Offline_BOT_Difficulty = 28
};
// A tower can have several of these at once: ScriptableTower keeps a list of them, which HasType
// searches.
enum class TowerType : int32_t { Turret = 0, Support = 1, AOE = 2, Mine = 3, Block = 4, Resource = 5 };
enum class TowerState : int32_t { Inactive = 0, Active = 1, Building = 2, Unbuilding = 3 };
enum class TargetPriority : int32_t { First = 0, Last = 1, Closest = 2, Far = 3, Low_HP = 4, High_HP = 5, Weak = 6, Strong = 7 };
// Normal is 0 here and in CreepType but 1 in GameLevel, so a bare number means something only
// together with its enum.
enum class AttackType : int32_t { Normal = 0, Siege = 1, Magic = 2, Piercing = 3, Chaos = 4 };
enum class ArmorType : int32_t { Fortified = 0, Heavy = 1, Cape = 2, Light = 3 };
enum class BuffType : int32_t {
  dmgBonus = 0, fireRateBonus = 1, rangeBonus = 2, accuracyBonus = 3, criticalRateBonus = 4, criticalDmgBonus = 5,
  cooldownReducerBonus = 6, magicDmgBonus = 7, lifeBonus = 8, goldBonus = 9, incomeBonus = 10
};
// Level skills 0 to 15, launchers 16 to 18, flags 19 and 20, ultimates 21 to 31.
enum class SkillType : int32_t {
  // The power ratings of TowerLevel look up Splash, Multishot, Bounce, LaserBeam and the three
  // launchers by type. The other skills are not looked up there, so adding one to a level leaves
  // its ratings as they were.
  Splash = 0, Critical = 1, Slow = 2, Stun = 3, Multishot = 4, Bounce = 5, LaserBeam = 6, Poison = 7,
  SwiftnessAura = 8, RangeAura = 9, CriticalAura = 10, DamageAura = 11, SlowAura = 12, DmgCreepAura = 13,
  StunAura = 14, GoldFarm = 15, GlobalMissileLauncher = 16, RangeMissileLauncher = 17, LineStrike = 18,
  SummonUnits = 19, ArrestCreeps = 20, CannonBomb = 21, FreezeScreen = 22, Frenzy = 23, LightScreen = 24,
  ElephantStrike = 25, MagicHorn = 26, SuperMissile = 27, CircleFire = 28, LifePack = 29, GorillaRage = 30,
  ProfitBox = 31
};
// Numbered separately from SkillType: 3 is Regen here but Stun there, so a value of one must not
// be cast to the other.
enum class SkillCreepType : int32_t {
  ImuneSlow = 0, ImuneCrit = 1, ImuneStun = 2, Regen = 3, Haste = 4, WeaknessAura = 5, BlindAura = 6,
  ColdAura = 7, ImuneAura = 8, HasteAura = 9, RegenAura = 10
};
// SuperMissile is 2 here and 27 in SkillType, so its text must be parsed with the enum of the
// field it is meant for.
enum class BulletBehaviour : int32_t { Missile = 0, Instant = 1, SuperMissile = 2, Line = 3 };
enum class CreepType : int32_t { Normal = 0, AOE = 1, Support = 2 };
// TowerLevel::itemSlots is indexed by these values and has kItemSlotCount = 6 entries, so a
// seventh category would need a larger array.
enum class ItemCategory : int32_t { Amulet = 0, Helmet = 1, Weapon = 2, Armor = 3, Ring = 4, Shield = 5 };
enum class Visual : int32_t { Sprites = 0, CharacterEditor = 1, CraftPix = 2, NoAnim = 3 };
enum class InputMode : int32_t { Mouse = 0, TouchUR = 1, TouchUL = 2, TouchDR = 3, TouchDL = 4 };
enum class DragState : int32_t { Tower = 0, MoveMap = 1, Nothing = 2 };
enum class CreepAddons : int32_t { Fantasy = 0, Default = 1 };

// Member names by value; every enum above numbers its members 0..N-1.
template <class E>
struct EnumNames;

// The list is expanded twice, once to count the names and once to fill the array, so the array is
// as long as the list. Nothing compares that length with the enum: if "Casual" were left out for
// GameMode, value 1 would print as "Fake" and value 6 would get no name. The macro ends without a
// semicolon, so each use supplies it. An enum without such an entry fails to compile in the
// functions below, because the primary template is only declared.
#define TD_ENUM_NAMES(E, ...)                                        \
  template <>                                                        \
  struct EnumNames<E> {                                              \
    static constexpr std::array<std::string_view, std::size({__VA_ARGS__})> names{__VA_ARGS__}; \
    static constexpr std::string_view type = #E;                     \
  }

TD_ENUM_NAMES(GameMode, "Competitive", "Casual", "Fake", "Campaing", "Training", "Challenge", "Tutorial");
TD_ENUM_NAMES(TDType, "Path", "Maze", "Front");
TD_ENUM_NAMES(GameNetwork, "Multiplayer", "Singleplayer", "Fake");
TD_ENUM_NAMES(GameLevel, "Easy", "Normal", "Hard", "Insane", "Endless", "Sandbox");
TD_ENUM_NAMES(GameState, "Menu", "FindingMatch", "MatchNotFound", "MatchFound", "MatchFoundWaitEnemy", "PreMatch",
              "WaitingLoad", "Playing", "Paused", "Disconnected", "Finish");
TD_ENUM_NAMES(MenuState, "MainMenu", "Settings", "Offline_Main", "Offline_Tutorial", "Offline_Training_Stage",
              "Offline_Training_Tower", "Offline_Challenge_Select", "Offline_Challenge_Tower",
              "Offline_Challenge_Difficulty", "Online_CompetitiveRoom", "Online_CasualRoom", "Online_SearchingBox",
              "Online_WaitingEnemy", "Online_Tower", "Login_Loading", "Login_Error", "Login_ManageAccount",
              "Login_ChangePassword", "Login_ChangeName", "Login_LinkUser", "Login_Email", "GuiTest", "UpdateGame",
              "GUI", "Vote", "Skin", "Offline_BOT_Stage", "Offline_BOT_Tower", "Offline_BOT_Difficulty");
TD_ENUM_NAMES(TowerType, "Turret", "Support", "AOE", "Mine", "Block", "Resource");
TD_ENUM_NAMES(TowerState, "Inactive", "Active", "Building", "Unbuilding");
TD_ENUM_NAMES(TargetPriority, "First", "Last", "Closest", "Far", "Low_HP", "High_HP", "Weak", "Strong");
TD_ENUM_NAMES(AttackType, "Normal", "Siege", "Magic", "Piercing", "Chaos");
TD_ENUM_NAMES(ArmorType, "Fortified", "Heavy", "Cape", "Light");
TD_ENUM_NAMES(BuffType, "dmgBonus", "fireRateBonus", "rangeBonus", "accuracyBonus", "criticalRateBonus",
              "criticalDmgBonus", "cooldownReducerBonus", "magicDmgBonus", "lifeBonus", "goldBonus", "incomeBonus");
// 32 names for the values 0 to 31, with GlobalMissileLauncher at index 16 and ProfitBox at 31. A
// skill inserted into the middle of the enum must be inserted at the same place here, or each
// later name shifts by one.
TD_ENUM_NAMES(SkillType, "Splash", "Critical", "Slow", "Stun", "Multishot", "Bounce", "LaserBeam", "Poison",
              "SwiftnessAura", "RangeAura", "CriticalAura", "DamageAura", "SlowAura", "DmgCreepAura", "StunAura",
              "GoldFarm", "GlobalMissileLauncher", "RangeMissileLauncher", "LineStrike", "SummonUnits",
              "ArrestCreeps", "CannonBomb", "FreezeScreen", "Frenzy", "LightScreen", "ElephantStrike", "MagicHorn",
              "SuperMissile", "CircleFire", "LifePack", "GorillaRage", "ProfitBox");
TD_ENUM_NAMES(SkillCreepType, "ImuneSlow", "ImuneCrit", "ImuneStun", "Regen", "Haste", "WeaknessAura", "BlindAura",
              "ColdAura", "ImuneAura", "HasteAura", "RegenAura");
TD_ENUM_NAMES(BulletBehaviour, "Missile", "Instant", "SuperMissile", "Line");
TD_ENUM_NAMES(CreepType, "Normal", "AOE", "Support");
TD_ENUM_NAMES(ItemCategory, "Amulet", "Helmet", "Weapon", "Armor", "Ring", "Shield");
TD_ENUM_NAMES(Visual, "Sprites", "CharacterEditor", "CraftPix", "NoAnim");
TD_ENUM_NAMES(InputMode, "Mouse", "TouchUR", "TouchUL", "TouchDR", "TouchDL");
TD_ENUM_NAMES(DragState, "Tower", "MoveMap", "Nothing");
TD_ENUM_NAMES(CreepAddons, "Fantasy", "Default");

// Counts the names, not the enumerators, and equals the number of members only while the two lists
// match.
template <class E>
constexpr int EnumCount() {
  return static_cast<int>(EnumNames<E>::names.size());
}

// The member's name, or "" for a value outside the enum.
template <class E>
constexpr std::string_view EnumName(E value) {
  // The range is checked on the signed value before indexing, so a number cast from outside data,
  // such as -1 or 32 for SkillType, gives an empty view and not a read past the table. The view
  // points to static text and never dangles.
  const auto i = static_cast<int>(value);
  return (i >= 0 && i < EnumCount<E>()) ? EnumNames<E>::names[static_cast<size_t>(i)] : std::string_view{};
}

// The member named exactly `name` (case-sensitive).
template <class E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
  // A linear scan in value order, at most 32 comparisons for the largest enum here. The index is
  // the value, which holds only because members are numbered from 0 without gaps.
  for (int i = 0; i < EnumCount<E>(); ++i)
    if (EnumNames<E>::names[static_cast<size_t>(i)] == name) return static_cast<E>(i);
  // Unknown text, or the right name in another case such as "splash", ends here, and the caller
  // has to choose what to do instead.
  return std::nullopt;
}

}  // namespace td
