// The spawner's hooks filled from the running match scene's managers.
#include <nlohmann/json.hpp>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "core/ObjectPooler.h"
#include "battle/SpawCreep.h"
#include "bot/FakePlayer.h"
#include "flow/AppManager.h"
#include "core/AudioManager.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "match/MatchManager.h"
#include "match_ui/UIManager.h"

namespace td {

void SpawCreep::UseRunningMatch() {
  SpawCreepMatchHooks& h = match;
  h.totalTime = [] {
    MatchManager* m = MatchManager::Instance();
    return m ? static_cast<double>(m->TotalTime()) : 0.0;
  };
  h.playing = [] {
    AppManager* a = AppManager::InstanceIfAny();
    return a && a->gameState() == GameState::Playing;
  };
  h.network = [] {
    MatchManager* m = MatchManager::Instance();
    return m && m->room ? m->room->gameNetwork : GameNetwork::Singleplayer;
  };
  h.mode = [] {
    MatchManager* m = MatchManager::Instance();
    return m && m->room ? m->room->gameMode : GameMode::Training;
  };
  h.gameOver = [] {
    MatchManager* m = MatchManager::Instance();
    return !m || m->gameOver;
  };
  h.waveNumber = [] {
    MatchManager* m = MatchManager::Instance();
    return m ? m->WaveNumber() : 0;
  };
  h.setWaveNumber = [](int w) {
    if (MatchManager* m = MatchManager::Instance()) m->SetWaveNumber(w);
  };
  h.rewardFactor = [] {
    MatchManager* m = MatchManager::Instance();
    return m ? m->roomLevel.rewardFactor : 1.0f;
  };
  h.startWood = [] {
    MatchManager* m = MatchManager::Instance();
    return m ? m->roomLevel.startWood : 0;
  };
  h.addGold = [](int64_t g) {
    if (MatchManager* m = MatchManager::Instance()) m->SetGold(m->Gold() + g);
  };
  h.setWood = [](int w) {
    if (MatchManager* m = MatchManager::Instance()) m->SetWood(w);
  };
  h.botReward = [](int64_t g, int w) {
    if (FakePlayer* bot = FakePlayer::InstanceIfAny()) {
      bot->gold += g;
      bot->wood = w;
    }
  };
  h.creepList = [](bool alied) -> std::vector<MoveCreep*>* {
    MatchManager* m = MatchManager::Instance();
    if (!m) return nullptr;
    return alied ? &m->aliedInMap : &m->enemiesInMap;
  };
  h.playerWinSingleplayer = [] {
    if (MatchManager* m = MatchManager::Instance()) m->PlayerWinSingleplayer();
  };
  h.creepLevelCount = [](int id) {
    ResourcesManager* r = ResourcesManager::InstanceIfAny();
    const ScriptableCreep* c = r ? r->GetCreep(id) : nullptr;
    return c ? static_cast<int>(c->levels.size()) : 0;
  };
  h.pooledCreep = [](int id) -> engine::GameObject* {
    ObjectPoolerManager* pools = ObjectPoolerManager::InstanceIfAny();
    if (!pools) return nullptr;
    for (const auto& p : pools->CreepPooler)
      if (p && p->id == id) return p->GetPooledObject();
    return nullptr;
  };
  h.showUpgradeText = [] {
    if (UIManager* ui = UIManager::Instance()) ui->ShowUpgradeText();
  };
  h.showBanner = [](const std::string& text) {
    AudioManager* audio = AudioManager::InstanceIfAny();
    ResourcesManager* r = ResourcesManager::InstanceIfAny();
    engine::Camera* cam = engine::Camera::main();
    if (!audio || !cam) return;
    const engine::Vector3 at = cam->ViewportToWorldPoint({0.6f, 0.7f, 0});
    const engine::AudioClip* clip = r && !r->assets.incomeSound.empty() ? engine::LoadAudioClip(r->assets.incomeSound) : nullptr;
    audio->PlaySoundAnimation(clip, text, 2, at, ConstantsTD::RubyColor, 1);
  };
  h.goldText = [] {
    ResourcesManager* r = ResourcesManager::InstanceIfAny();
    return r && r->currentLang ? r->currentLang->Get(TextKey::gold) : std::string("gold");
  };
}

nlohmann::json SpawCreep::Dump() const {
  auto board = [this](bool alied) {
    nlohmann::json arr = nlohmann::json::array();
    for (const CreepView& v : BoardCreeps(alied))
      arr.push_back({{"kind", v.kind}, {"level", v.level}, {"health", v.health}, {"pos", {v.x, v.y}}, {"distToEnd", v.distToEnd}});
    return arr;
  };
  nlohmann::json j;
  j["enemiesInMap"] = board(false);
  j["aliedInMap"] = board(true);
  j["currentWave"] = currentWave;
  j["currentGroup"] = currentGroup;
  j["running"] = running;
  j["queuedEnemy"] = creepSpawListEnemy.size();
  j["queuedAlied"] = creepSpawListAlied.size();
  return j;
}

}  // namespace td
