#pragma once
// The content registry: loads every content list at start (items, rooms,
// towers, maps, waves, creeps, text tables), keeps the items also sorted by
// store price, works out the map-number ranges of the two map kinds, picks
// the current text table, and answers look-ups by id. Item, room, tower and
// creep lists hold clones of the stored content; maps, wave packs and text
// tables are the stored ones.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/TranslateScript.h"
#include "core/content/ContentError.h"
#include "core/content/CreepDefinition.h"
#include "core/content/ItemDefinition.h"
#include "core/content/MapData.h"
#include "core/content/RoomDefinition.h"
#include "core/content/TowerDefinition.h"
#include "core/content/WaveData.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"

namespace td {

// Shared sprites, sound clips and object templates that the scene layout
// assigns (asset paths; empty = none).
struct SharedAssets {
  // Button sprites.
  SpriteRef normalBt, clickedBt, hoverBt, transparent, checkmark, buttonCheckmark, buttonUpgrade, buttonSell;
  // Difficulty icons.
  SpriteRef easyImg, normalImg, hardImg, insaneImg, endlessImg, sandBoxImg;
  // Object templates.
  TemplateRef towerPrefab, towerHeroPrefab, towerHeroIcon, creepPrefab, creepHeroPrefab;
  // Attack-type and projectile sprites.
  SpriteRef MagicAttackSprite, PiercingAttackSprite, BasicAttackSprite, ExplosiveAttackSprite;
  SpriteRef Missile, TargetShot, Shot;
  // Sound clips.
  SoundRef incomeSound, incomeTime, error, success, notification, menu, click, click2, previus, searching, matchfound,
      sessionConnected, chooseHeroes, playerRead, startGame, playing, placeTower, sellTower, upgradeTower, lifeLost,
      clockNormal, clock5Seg, clock0Seg, winSfx, lostSfx, finish, startHorn, creepDie;
  // Interface sprites.
  SpriteRef cancelSprite, chatSprite;
  // Skill icons.
  SpriteRef criticalIcon, splashIcon, slowIcon, stunIcon, multishotIcon, bounceIcon, laserBeamIcon, poisonIcon,
      goldMakerIcon, swiftnessAuraIcon, dmgAuraIcon, rangeAuraIcon, criticalAuraIcon, slowAuraIcon, dmgCreepAuraIcon,
      stunAuraIcon, globalMissileIcon, rangeMissileIcon, lineStrikeIcon, summonIcon, arrestIcon, cannonIcon,
      freezeScreenIcon, frenesiIcon, lightScreenIcon, elephantStrikeIcon, magicHornIcon, superMissileIcon,
      circleFireIcon, profiteBoxIcon, lifePackIcon, gorillaRageIcon, imuneAuraIcon, hasteAuraIcon, regenAuraIcon,
      coldAuraIcon, blindAuraIcon, weaknessAuraIcon, hasteIcon, regenIcon, imuneSlowIcon, imuneStunIcon,
      imuneCritIcon;
  // Equipment-slot sprites.
  SpriteRef amuletSprite, helmetSprite, weaponSprite, armorSprite, shieldSprite, ringSprite, disabledSlotSprite;

  // Gives `ref` the picture at `path` when the content left it unset.
  static void Default(SpriteRef& ref, const char* path) {
    if (ref.empty()) ref = path;
  }

  // Each sound clip above: its field, its name and its shipped file.
  struct SoundField {
    SoundRef SharedAssets::*ref;
    const char* name;
    const char* file;
  };
  static const std::vector<SoundField>& SoundFields();
  // Gives every sound clip its shipped file where it is unset.
  void FillSounds();
};

class ResourcesManager : public engine::Behaviour, public engine::Singleton<ResourcesManager> {
 public:
  // The first instance loads everything for the stored language; a later one
  // destroys its whole object.
  void Awake() override;
  // Picks the text table again after the language preference changed.
  void SetLanguage();

  ResourcesManager() = default;
  ResourcesManager(const ResourcesManager&) = delete;
  ResourcesManager& operator=(const ResourcesManager&) = delete;

  SharedAssets assets;

  ItemList itemList;
  ItemList itemListSortedGold;  // the same items, ascending by level-0 store price
  TowerList towerList;
  MapList mapList;
  RoomList roomList;
  LangList langList;
  WaveList waveList;
  CreepList creepList;
  const TranslateScript* currentLang = nullptr;
  std::vector<SpriteRef> chatEmojiSprite;  // emoji id n is element n - 1
  int32_t maxMapsPath = 5;
  int32_t minMapsMaze = 51;

  // Loads every list, sorts the items, computes the map ranges and picks the
  // language for the preference `languagePref`. Every content problem is
  // logged once and kept in `contentErrors` (start-up stops on them).
  void Load(const std::string& languagePref);
  ContentErrors contentErrors;

  // First entry with the id, or nullptr.
  ScriptableItem* GetItem(int32_t id) const;
  ScriptableTower* GetTower(int32_t id) const;
  MapData* GetMap(int32_t id) const;
  ScriptableRoom* GetRoom(int32_t id) const;
  WaveData* GetWave(int32_t id) const;
  ScriptableCreep* GetCreep(int32_t id) const;

  // Object template by the tower's look (Sprites, CharacterEditor); "" for
  // other looks and for an unknown tower.
  TemplateRef GetTowerPrefab(int32_t towerId) const;
  TemplateRef GetCreepPrefab(int32_t creepId) const;
  SpriteRef GetLevelImage(GameLevel level) const;
  // "" without a current language.
  std::string GetLevelName(GameLevel level) const;
  // Picks `currentLang` again for the preference `languagePref`.
  void SetLanguage(const std::string& languagePref);

  // The price order of the item shop (exposed for tests).
  static ItemList SortByPrice(const ItemList& items);
  // Map ranges; false (and the error log) when they overlap.
  bool ComputeMapRanges();
};

// Price of an item for ordering: level 0's store price as a float (0 without levels).
float ItemSortPrice(const ScriptableItem& item);

// The text of a key in the current language (empty when there is none).
const std::string& CurrentText(TextKey key);

}  // namespace td
