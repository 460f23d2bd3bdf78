#pragma once
// The help panel of towers, monsters, shortcuts and tricks: one of the four
// persistent objects, so the same panel, with its own canvas and its own
// audio source, serves the menus and the match. It is built at its first
// opening from fresh copies of the stored towers and creeps and keeps its
// lists, its selections and the language of that first opening for the rest
// of the run. The objects it shows are laid out by BuildLearnPanel.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/content/CreepDefinition.h"
#include "core/content/Skills.h"
#include "core/content/TowerDefinition.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"

namespace engine {
class AudioSource;
class GameObject;
namespace ui {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace ui
}  // namespace engine

namespace td {

struct TranslateScript;

enum class LearnState : int32_t { Disabled = 0, Tower = 1, Creep = 2, Shortchuts = 3, Tricks = 4 };

// The index a list button of the panel stands for.
class BtCount : public engine::Behaviour {
 public:
  int32_t id = 0;
};

inline constexpr int kTrickPages = 16;

class Learn : public engine::Behaviour, public engine::Singleton<Learn> {
 public:
  using GameObject = engine::GameObject;
  using Button = engine::ui::Button;
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;

  // --- frame ---
  bool init = false;
  LearnState state = LearnState::Disabled;
  const TranslateScript* currentLang = nullptr;
  engine::AudioSource* thisAudioSource = nullptr;
  GameObject* learnContent = nullptr;
  engine::ui::ScrollRect* scrollSelect = nullptr;  // the strip; its x position is the scrollbar's value
  Button *backBt = nullptr, *towerLearnBt = nullptr, *creepLearnBt = nullptr, *shortcutsBt = nullptr,
         *tricksBt = nullptr;
  Text *back = nullptr, *tower = nullptr, *creep = nullptr, *shortcuts = nullptr, *tricks = nullptr;
  GameObject *towerLearn = nullptr, *creepLearn = nullptr, *scrollTower = nullptr, *scrollCreep = nullptr;
  GameObject* shortCut = nullptr;
  GameObject *tricksCanvas = nullptr, *scrollTricks = nullptr;
  std::array<GameObject*, kTrickPages> trickPages{};  // trick1 ... trick16
  Text* infoText = nullptr;
  Button *nextBt = nullptr, *previusBt = nullptr;
  std::vector<Button*> trickSelectButtons;
  int32_t trickSelected = 1;
  GameObject* tutorialArrows = nullptr;
  GameObject* disconnectedCanvas = nullptr;

  // --- tower sheet ---
  std::vector<Button*> towerSelectButtons, towerLevelButtons, towerBulletButtons;
  TowerList towerList;
  int32_t towerSelected = 0, levelSelected = 0, bulletSelected = 0;
  const Skills* skill1 = nullptr;  // the first two projectile-carrying skills of the level
  const Skills* skill2 = nullptr;
  Text *towerNameLabel = nullptr, *goldTowerLabel = nullptr, *rangeLabel = nullptr, *cooldownLabel = nullptr,
       *weaponTypeLabel = nullptr;
  Image *towerIcon = nullptr, *weaponTypeIcon = nullptr;
  std::array<GameObject*, 3> bulletRow{};
  std::array<Text*, 3> bulletLabel{}, bulletAttack{}, bulletCooldown{};
  GameObject *fireRate = nullptr, *weaponType = nullptr;
  GameObject *timeSpaw = nullptr, *qtSpawn = nullptr, *value = nullptr, *lifeTime = nullptr;
  Text *timeSpawLabel = nullptr, *qtSpawnLabel = nullptr, *valueLabel = nullptr, *lifeTimeLabel = nullptr;
  GameObject* ContentGO = nullptr;
  // One row per tower skill type, by SkillType value; each holds a Text.
  std::vector<GameObject*> towerSkillRows;

  // --- monster sheet ---
  std::vector<Button*> creepSelectButtons, creepLevelButtons;
  CreepList creepList;
  int32_t creepSelected = 0, creepLevelSelected = 0;
  Text *creepNameLabel = nullptr, *maxHPLabel = nullptr, *speedLabel = nullptr, *lifesCostLabel = nullptr,
       *waveUnlockLabel = nullptr, *woodLabel = nullptr, *sentGoldLabel = nullptr, *incomeLabel = nullptr,
       *bountyLabel = nullptr, *rangeCreepLabel = nullptr;
  Image* creepIcon = nullptr;
  GameObject* rangeCreep = nullptr;
  GameObject* contentCreepGO = nullptr;
  // One row per creep skill type, by SkillCreepType value.
  std::vector<GameObject*> creepSkillRows;

  void Awake() override;
  void OnDestroy() override;

  // Opens the panel on the towers tab, building it at the first call.
  void Init();
  void HideLearn();
  void ShowTricks();
  void ShowTowers();
  void ShowCreeps();
  void ShowShortcuts();

  void SelectTrick(int32_t n);
  void NextTrick();
  void PreviusTrick();

  void SelectTower(int32_t id);
  void SelectTowerLevel(int32_t id);
  void SelectBullet(int32_t id);
  void FillTowerInfo();
  void EnableSkills(const std::vector<Skills>& list, float y);
  void CheckSkillsBullet(const std::vector<Skills>& list);
  void DisableTowerSkill();

  void SelectCreep(int32_t id);
  void SelectCreepLevel(int32_t id);
  void FillCreepInfo();
  void EnableCreepSkills(const std::vector<CreepSkills>& list, float y);
  void DisableCreepSkill();

  // Sounds on the panel's own source: a new one cuts the previous one off.
  void PlayClick();
  void PlayPrevius();
  void PlayClip(const std::string& clip);

 private:
  void TranslateLearn();
  void WireFrame();
  void StartTowers();
  void StartCreeps();
  void StartTricks();
  void HideAllPages();
  void SetStrip(GameObject* content);
  void ShowSkillList(const std::vector<Skills>& list, size_t heightCount);
};

// The height of a help sheet's skill list for `count` skills: 145 below two,
// else 52 per skill and 24.
float LearnSkillListHeight(size_t count);
// A skill row's text on the tower sheet and on the monster sheet, with the
// bracketed words from `lang`; GoldFarm keeps its laid-out text (empty here).
std::string TowerSkillText(const Skills& s, const TranslateScript& lang);
std::string CreepSkillText(const CreepSkills& s, const TranslateScript& lang);
// The label of a projectile row showing a skill's projectile.
std::string SkillBulletLabel(SkillType type);

}  // namespace td
