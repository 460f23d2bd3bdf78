#pragma once
// The menu's small side panels: settings (music and effects switches that
// move the audio mixers between their "On" and "Off" snapshots and are
// stored as preferences, the about and language pages, quit, back), skins
// (the creeps' look, Fantasy or Default) and the one-question vote.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace td {

class ButtonsSettings : public engine::Behaviour, public engine::Singleton<ButtonsSettings> {
 public:
  engine::ui::Image *musicImg = nullptr, *effectImg = nullptr;
  engine::ui::Button *musicBt = nullptr, *effectsBt = nullptr, *aboutBt = nullptr, *exitGameBt = nullptr,
                     *backSettings = nullptr, *continueBt = nullptr, *languageBt = nullptr;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void MusicOn();
  void MusicOff();
  void EffectsOn();
  void EffectsOff();
  void CheckMusicEffectsSprite();
  void CheckMusicEffects();
  void ChangeVolume() {}

 private:
  bool wired_ = false;
};

class ButtonsSkin : public engine::Behaviour, public engine::Singleton<ButtonsSkin> {
 public:
  engine::ui::Button *fantasyBt = nullptr, *defaultBt = nullptr, *backBt = nullptr;
  engine::GameObject* fantasyPrefab = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void SetInteractable();

 private:
  void Choose(int32_t look);
  engine::Routine CloseBox();
};

class ButtonsVote : public engine::Behaviour, public engine::Singleton<ButtonsVote> {
 public:
  int32_t voteNumber = 0;
  engine::GameObject* btPanel = nullptr;
  engine::GameObject* imgPanel = nullptr;
  engine::ui::Button* backBt = nullptr;
  std::vector<engine::ui::Button*> btList;
  std::vector<engine::ui::Image*> imgList;
  std::vector<std::string> btLabels;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void StartList();
  void SetButtons();
  void DisableButtons(size_t index);
  // Run on the menu controller each time the panel opens: after 0.2 s the
  // options keep their places when others are hidden.
  engine::Routine DisableGrid();

 private:
  void Vote(size_t index);
  engine::Routine CloseBox();
};

}  // namespace td
