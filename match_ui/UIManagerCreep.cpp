// The creep information box: name and picture (or a small animated copy),
// health bar and numbers, speed and its change, reward, skill rows, buff and
// debuff icons, and the stun, slow and poison markers.
#include <cmath>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "engine/render/animator.h"
#include "engine/ui/rect_transform.h"
#include "match/CreepSlotManager.h"
#include "match_ui/NumberFormat.h"
#include "match_ui/UIManager.h"
#include "match_ui/UIManagerParts.h"

namespace td {

using uiparts::Assets;
using uiparts::SetSprite;
using uiparts::SetText;
using uiparts::Show;

namespace {

// Null when the creep has no level yet, which the callers below take as nothing to show.
const CreepLevel* CurrentLevel(const CreepData& c) { return c.HasLevel() ? &c.currentLevel() : nullptr; }

// The index into a level's per-look lists of names, sprites and visuals; 0 when no app manager
// exists.
int Look() {
  AppManager* app = AppManager::InstanceIfAny();
  return app ? app->creepAddon : 0;
}

// Bounds-checked lookup: with three entries, index 3 or -1 gives null instead of reading outside
// the list. The pointer refers into the list itself, so it must not outlive it or be kept across a
// change to it.
template <class V>
const typename V::value_type* Entry(const V& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}

// The height of the creep box's status icons.
constexpr float kIconY = -3.5f;

// Builds the text and icon of one skill row. Rates are whole numbers inserted unscaled, so a
// regenRate of 5 reads "Regenerate: + 5 hp/s". The icons are addresses inside the shared assets,
// not copies.
uiparts::SkillRow CreepRow(const CreepSkills& s, const SharedAssets& a) {
  const auto n = [](int32_t v) { return std::to_string(v); };
  switch (s.skillCreeptype) {
    case SkillCreepType::ImuneSlow: return {"Slow resistance", &a.imuneSlowIcon};
    case SkillCreepType::ImuneCrit: return {"Critical resistance", &a.imuneCritIcon};
    case SkillCreepType::ImuneStun: return {"Stun resistance", &a.imuneStunIcon};
    case SkillCreepType::Regen: return {"Regenerate: + " + n(s.regenRate) + " hp/s", &a.regenIcon};
    case SkillCreepType::Haste: return {"Haste: + " + n(s.hasteRate) + "% speed", &a.hasteIcon};
    case SkillCreepType::WeaknessAura:
      return {"Weakness Aura: - " + n(s.weaknessRate) + "% dmg", &a.weaknessAuraIcon};
    case SkillCreepType::BlindAura: return {"Blind Aura: - " + n(s.blindRate), &a.blindAuraIcon};
    case SkillCreepType::ColdAura: return {"Cold Aura: - " + n(s.coldRate), &a.coldAuraIcon};
    case SkillCreepType::ImuneAura: return {"Imune Aura", &a.imuneAuraIcon};
    case SkillCreepType::HasteAura: return {"Haste Aura: + " + n(s.hasteRate) + "% speed", &a.hasteAuraIcon};
    case SkillCreepType::RegenAura: return {"Regen Aura: + " + n(s.regenAuraRate) + " hp/s", &a.regenAuraIcon};
  }
  // Reached only by a value outside the cases above; the row then has no text and no icon.
  return {"", nullptr};
}

// Only these three auras have a buff icon; the other creep skills give null.
const SpriteRef* BuffSprite(const CreepSkills& s, const SharedAssets& a) {
  switch (s.skillCreeptype) {
    case SkillCreepType::ImuneAura: return &a.imuneAuraIcon;
    case SkillCreepType::HasteAura: return &a.hasteAuraIcon;
    case SkillCreepType::RegenAura: return &a.regenAuraIcon;
    default: return nullptr;
  }
}

// Counterpart of BuffSprite for debuffSkills, whose entries are Skills and not CreepSkills.
const SpriteRef* DebuffSprite(const Skills& s, const SharedAssets& a) {
  switch (s.skilltype) {
    case SkillType::SlowAura: return &a.slowAuraIcon;
    case SkillType::DmgCreepAura: return &a.dmgCreepAuraIcon;
    case SkillType::StunAura: return &a.stunAuraIcon;
    default: return nullptr;
  }
}

}  // namespace

// Selects the creep, then fills the box. The selection has to be stored first, because the health,
// buff, debuff and state helpers return early without a live one.
void UIManager::ShowCreepInfo(engine::GameObject* creep) {
  CreepData* data = creep ? creep->GetComponent<CreepData>() : nullptr;
  MoveCreep* move = creep ? creep->GetComponent<MoveCreep>() : nullptr;
  const CreepLevel* level = data ? CurrentLevel(*data) : nullptr;
  // Checked before anything is written, so an unsuitable object leaves the previous selection and
  // box as they were.
  if (!data || !move || !level) return;
  creepSelected = creep;
  creepDataSelected = data;
  moveCreepSelected = move;
  creepLife_ = creep;
  creepWatched_ = creep;

  SetCreepImage(*data);
  Show(creepInfoBox, true);
  UpdateHealthBarInfoCreep();
  SetText(speedLabel, numfmt::General(level->speed));
  SetText(rewardLabel, "$" + std::to_string(level->rewardGold));
  StartRoutine(UpdateLabelCreepAmplification(), "UpdateLabelCreepAmplification");

  // Hides the previous creep's rows first; otherwise a creep with fewer skills would still show
  // the old ones below its own.
  DisableCreepSkill();
  const size_t n = level->skills ? level->skills->size() : 0;
  uiparts::SetHeight(creepSkillContent, uiparts::SkillListHeight(n));
  if (const SharedAssets* a = Assets(); a && level->skills) {
    int k = 0;
    for (const CreepSkills& s : *level->skills) {
      engine::GameObject* row = GetNextSKillCreepSlot();
      if (!row) break;
      // Rows are stacked 27 units apart from -20: the first three sit at -20, -47 and -74.
      uiparts::FillSkillRow(row, {0, -20 - 27.0f * static_cast<float>(k++)}, CreepRow(s, *a));
    }
  }
  CheckCreepBuffs();
  CheckCreepDebuffs();
  // Comes after the buff and debuff refresh because the state markers share their icon pool and
  // carry the same flag as debuffs, the group CheckCreepDebuffs clears before refilling.
  CheckCreepState(move->stunned(), move->slowed(), false, *data);
}

// Dropping the pointers also stops later refreshes, which test them. Rows and labels keep their
// content until the next ShowCreepInfo.
void UIManager::HideCreepInfo() {
  Show(creepInfoBox, false);
  creepSelected = nullptr;
  creepDataSelected = nullptr;
  moveCreepSelected = nullptr;
  creepLife_.reset();
}

void UIManager::SetCreepImage(CreepData& creep) {
  const CreepLevel* level = CurrentLevel(creep);
  if (!level) return;
  const int look = Look();
  // A look without a name entry leaves the label's text unchanged.
  if (level->creepLevelName)
    if (const std::string* name = Entry(*level->creepLevelName, look)) SetText(creepNameLabel, *name);
  switch (creep.creepVisual) {
    case Visual::Sprites:
    case Visual::NoAnim:
      if (const SpriteRef* s = Entry(level->sprite, look)) SetSprite(creepIcon, *s);
      break;
    case Visual::CraftPix: {
      // The old preview goes before the new one is made, so that a failed lookup or copy below
      // leaves none behind and at most one is tracked.
      if (engine::GameObject* old = animPrefab.get()) engine::Destroy(old);
      animPrefab.reset();
      const TemplateRef* visual = Entry(level->visualPrefab, look);
      if (!visual || visual->empty() || !creepIcon) break;
      engine::GameObject* copy = nullptr;
      // The match's own instantiate hook is preferred and the slot manager's is the fallback;
      // either way the copy is parented to the icon.
      if (creep.match && creep.match->instantiate)
        copy = creep.match->instantiate(*visual, &creepIcon->transform());
      else if (CreepSlotManager::instantiateLook)
        copy = CreepSlotManager::instantiateLook(*visual, &creepIcon->transform());
      if (!copy) break;
      animPrefab = copy;
      StartRoutine(SetAnimPrefab(animPrefab), "SetAnimPrefab");
      break;
    }
    case Visual::CharacterEditor: break;
  }
}

// Finishes the preview at the end of the frame. The handle is a by-value copy, so the routine
// stays with its own preview even if animPrefab is replaced meanwhile, and stops if that object
// has gone.
engine::Routine UIManager::SetAnimPrefab(engine::Ref<engine::GameObject> preview) {
  co_await engine::WaitForEndOfFrame();
  engine::GameObject* go = preview.get();
  if (!go) co_return;
  go->transform().localScale = {9, 9, 1};
  go->transform().localPosition = {25, -45, 0};
  std::vector<engine::Renderable*> renderers;
  go->GetComponentsInChildren(renderers, true);
  for (engine::Renderable* r : renderers) {
    r->SetSortingLayer("GUI");
    r->sortingOrder = 50;
  }
  if (auto* anim = go->GetComponentInChildren<engine::Animator>(true)) anim->Play("Base");
}

// Scales the bar from its width at creation: with originalScale 200, health 50 of 200 gives a
// width of 50. A maximum of zero gives width 0 and avoids the division.
void UIManager::UpdateHealthBarInfoCreep() {
  if (!CreepSelectionAlive() || !creepDataSelected) return;
  const CreepLevel* level = CurrentLevel(*creepDataSelected);
  if (!level) return;
  const float health = creepDataSelected->CurrentHealth();
  const float max = static_cast<float>(level->maxHealth);
  if (healthBarInfoCreep)
    if (auto* rt = healthBarInfoCreep->GetComponent<engine::ui::RectTransform>())
      rt->sizeDelta.x = max > 0 ? originalScale * health / max : 0;
  SetText(healthInfoCreepLabel, numfmt::Custom(health, "#") + "/" + std::to_string(level->maxHealth));
}

// Waits 0.1 s, then checks the selection again, since the creep may have gone by then. It reads
// whichever creep is selected at that moment, not the one selected at the start.
engine::Routine UIManager::UpdateLabelCreepAmplification() {
  co_await engine::WaitForSeconds(0.1f);
  if (!CreepSelectionAlive() || !moveCreepSelected || !speedAmplificationLabel) co_return;
  const float d = moveCreepSelected->speed - moveCreepSelected->originalSpeed;
  engine::ui::Text* label = speedAmplificationLabel;
  // Differences under 0.01 count as no change, which absorbs float rounding. From an original
  // speed of 2, a speed of 2.5 shows "+0.5" in green and 1.5 shows "-0.5" in red, the minus coming
  // from the number itself.
  if (d > -0.01f && d < 0.01f) {
    label->text.clear();
  } else if (d > 0) {
    label->text = "+" + numfmt::Custom(d, "0.#");
    label->color = ConstantsTD::GreenColor;
  } else {
    label->text = numfmt::Custom(d, "0.#");
    label->color = ConstantsTD::RedColor;
  }
}

void UIManager::DisableCreepSkill() {
  for (engine::GameObject* row : creepSkillPooler) Show(row, false);
}

// Buff and debuff icons live in one pool; the flag picks which group is cleared.
void UIManager::DisableCreepBuffs() { uiparts::ClearIcons(creepBuffPooler, true); }
void UIManager::DisableCreepDebuffs() { uiparts::ClearIcons(creepBuffPooler, false); }

// Rebuilds the buff icons from the creep's current list instead of patching them, then refreshes
// the speed label, as a buff may have changed the speed.
void UIManager::CheckCreepBuffs() {
  if (!CreepSelectionAlive() || !moveCreepSelected) return;
  DisableCreepBuffs();
  if (const SharedAssets* a = Assets())
    uiparts::FillStatusIcons(
        moveCreepSelected->buffSkills, true, kIconY, [this] { return GetNewCreepBuffPooler(); },
        [a](const CreepSkills& s) { return BuffSprite(s, *a); });
  StartRoutine(UpdateLabelCreepAmplification(), "UpdateLabelCreepAmplification");
}

void UIManager::CheckCreepDebuffs() {
  if (!CreepSelectionAlive() || !moveCreepSelected) return;
  DisableCreepDebuffs();
  if (const SharedAssets* a = Assets())
    uiparts::FillStatusIcons(
        moveCreepSelected->debuffSkills, false, kIconY, [this] { return GetNewCreepBuffPooler(); },
        [a](const Skills& s) { return DebuffSprite(s, *a); });
  StartRoutine(UpdateLabelCreepAmplification(), "UpdateLabelCreepAmplification");
}

// Finds the first visible icon by its sprite path, or -1. Hidden icons are skipped because a
// pooled one may still hold an old sprite.
int UIManager::GetBuffIndex(const std::string& spriteName) const {
  for (size_t i = 0; i < creepBuffPooler.size(); ++i) {
    engine::GameObject* icon = creepBuffPooler[i];
    if (!icon || !icon->activeSelf()) continue;
    auto* img = icon->GetComponent<engine::ui::Image>();
    if (img && img->sprite && img->sprite->path == spriteName) return static_cast<int>(i);
  }
  return -1;
}

void UIManager::SetCreepState(const std::string& sprite, bool debuff) {
  auto [icon, i] = GetNewCreepBuffPooler();
  uiparts::ShowStatusIcon(icon, i, !debuff, sprite, kIconY);
}

// Calls about a creep other than the selected one are ignored by instanceID. Each state is
// compared with what is on screen, so repeating a call with the same values neither adds a second
// icon nor removes one.
void UIManager::CheckCreepState(bool stunned, bool slowed, bool poisoned, const CreepData& data) {
  if (!CreepSelectionAlive() || !creepDataSelected || creepDataSelected->instanceID != data.instanceID) return;
  const SharedAssets* a = Assets();
  if (!a) return;
  const std::pair<bool, const SpriteRef*> states[] = {
      {stunned, &a->stunIcon}, {slowed, &a->slowIcon}, {poisoned, &a->poisonIcon}};
  for (const auto& [on, sprite] : states) {
    // Without a sprite path there is nothing to search the pool for.
    if (sprite->empty()) continue;
    const int index = GetBuffIndex(*sprite);
    if (on && index < 0) {
      SetCreepState(*sprite, true);
    } else if (!on && index >= 0) {
      // The index comes straight from GetBuffIndex with no pool change in between, so the entry
      // exists and is not null.
      engine::GameObject* icon = creepBuffPooler[static_cast<size_t>(index)];
      if (auto* img = icon->GetComponent<engine::ui::Image>()) img->sprite = nullptr;
      icon->SetActive(false);
    }
  }
}

}  // namespace td
