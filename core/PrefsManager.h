#pragma once
// Every value the game keeps on the device: the signed-in account, the
// currencies, ratings and match counters mirrored from the server, and the
// player's options and one-time flags. All keys are read once when the
// instance is created; each setter writes its key at once.
//
// The table of keys (name, type, absent value, account-bound) is declared once
// in PrefsManager.cpp and drives load, ClearData and the dump.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"

namespace td {

class PrefsManager : public engine::Behaviour, public engine::Singleton<PrefsManager> {
 public:
  void Awake() override;

  // This player's peer id in the current online match (not stored).
  int32_t peerId = -1;

  // --- account (cleared by ClearData) ---
  const std::string& UserId() const { return userId; }
  void SetUserId(const std::string& v);
  const std::string& UserName() const { return userName; }
  void SetUserName(const std::string& v);
  const std::string& DisplayName() const { return displayName; }
  void SetDisplayName(const std::string& v);
  const std::string& City() const { return city; }
  void SetCity(const std::string& v);
  const std::string& Country() const { return country; }
  void SetCountry(const std::string& v);
  const std::string& Email() const { return email; }
  void SetEmail(const std::string& v);
  // Kept in the protected secret store, never in the plain file; empty deletes it.
  const std::string& Password() const { return password; }
  void SetPassword(const std::string& v);
  bool Registred() const { return registred != 0; }
  void SetRegistred(bool v);
  bool FacebookAuth() const { return facebookAuth != 0; }
  void SetFacebookAuth(bool v);
  bool UserNameAuth() const { return emailAuth != 0; }
  void SetUserNameAuth(bool v);
  bool DeviceAuth() const { return anonimoAuth != 0; }
  void SetDeviceAuth(bool v);
  int32_t MMRCompetitivePath() const { return mmrCompetitivePath; }
  void SetMMRCompetitivePath(int32_t v);
  int32_t MMRCompetitiveMaze() const { return mmrCompetitiveMaze; }
  void SetMMRCompetitiveMaze(int32_t v);
  int32_t Diamonds() const { return diamonds; }
  void SetDiamonds(int32_t v);
  int32_t Cookies() const { return cookies; }
  void SetCookies(int32_t v);
  int32_t Nut() const { return nut; }
  void SetNut(int32_t v);
  int32_t mCaM() const { return mCaM_; }
  void SetmCaM(int32_t v);
  int32_t mCaW() const { return mCaW_; }
  void SetmCaW(int32_t v);
  int32_t mCoM() const { return mCoM_; }
  void SetmCoM(int32_t v);
  int32_t mCoW() const { return mCoW_; }
  void SetmCoW(int32_t v);
  int32_t pCaM() const { return pCaM_; }
  void SetpCaM(int32_t v);
  int32_t pCaW() const { return pCaW_; }
  void SetpCaW(int32_t v);
  int32_t pCoM() const { return pCoM_; }
  void SetpCoM(int32_t v);
  int32_t pCoW() const { return pCoW_; }
  void SetpCoW(int32_t v);

  // --- options and flags ---
  const std::string& Language() const { return language; }
  void SetLanguage(const std::string& v);
  bool AreEffectsOn() const { return areEffectsOn != 0; }
  void SetAreEffectsOn(bool v);
  bool AreMusicOn() const { return areMusicOn != 0; }
  void SetAreMusicOn(bool v);
  bool ZoomSelect() const { return zoomSelect != 0; }
  void SetZoomSelect(bool v);
  bool ConfirmPlace() const { return confirmPlace != 0; }
  void SetConfirmPlace(bool v);
  bool AutoHideInfo() const { return autoHideInfo != 0; }
  void SetAutoHideInfo(bool v);
  bool ShowFPS() const { return showFPS != 0; }
  void SetShowFPS(bool v);
  bool UpgradeInMap() const { return upgradeInMap != 0; }
  void SetUpgradeInMap(bool v);
  td::InputMode InputMode() const { return inputMode; }
  // Values outside the enum are ignored.
  void SetInputMode(td::InputMode v);
  bool TutorialCompleted() const { return tutorialCompleted != 0; }
  void SetTutorialCompleted(bool v);
  bool LikeGame() const { return likeGame != 0; }
  void SetLikeGame(bool v);
  bool LikeGame2() const { return likeGame2 != 0; }
  void SetLikeGame2(bool v);
  bool FirstLogin() const { return firstLogin != 0; }
  void SetFirstLogin(bool v);
  bool LanguageSelected() const { return languageSelected != 0; }
  void SetLanguageSelected(bool v);
  int32_t UpgradeText() const { return upgradeText; }
  void SetUpgradeText(int32_t v);
  int32_t TotalGames() const { return totalGames; }
  void SetTotalGames(int32_t v);
  int32_t CreepAddon() const { return creepAddon; }
  void SetCreepAddon(int32_t v);

  // Sets every account-bound key to none, false or 0.
  void ClearData();
  // Options back to their defaults; upgrade-on-map follows the device kind.
  void ClearPreferences();
  // Six integers under prefix + key, joined by ","; any other length logs "Error".
  void Set6Array(const std::string& prefix, const std::string& key, const std::vector<int32_t>& lifePercent);
  // The integers stored under prefix + key (default "0,0,0,0,0,0"); parts that
  // are not decimal integers read as 0.
  std::vector<int32_t> Get6Array(const std::string& prefix, const std::string& key) const;

  // Stored codes of "_inputMode" and the enum.
  static int32_t InputModeToCode(td::InputMode m);
  static td::InputMode InputModeFromCode(int32_t code);

  // Every key with its value (the password as present/absent only), plus the
  // other stored keys ("Ch..." records, votes).
  nlohmann::json Dump() const;

 private:
  void Load();
  void WriteString(const char* key, std::string& field, const std::string& v);
  void WriteInt(const char* key, int32_t& field, int32_t v);
  void WriteSwitch(const char* key, int32_t& field, bool v);
  friend struct PrefsKeyTable;

  std::string language, userId, userName, displayName, city, country, email, password;
  int32_t registred = 0, facebookAuth = 0, emailAuth = 0, anonimoAuth = 0;
  int32_t mmrCompetitivePath = 0, mmrCompetitiveMaze = 0, diamonds = 0, cookies = 0, nut = 0;
  int32_t mCaM_ = 0, mCaW_ = 0, mCoM_ = 0, mCoW_ = 0, pCaM_ = 0, pCaW_ = 0, pCoM_ = 0, pCoW_ = 0;
  int32_t areEffectsOn = 1, areMusicOn = 1, zoomSelect = 0, confirmPlace = 1, autoHideInfo = 0, showFPS = 0;
  int32_t upgradeInMap = 0;
  td::InputMode inputMode = td::InputMode::Mouse;
  int32_t tutorialCompleted = 0, likeGame = 0, likeGame2 = 0, firstLogin = 0, languageSelected = 0;
  int32_t upgradeText = 0, totalGames = 0, creepAddon = 0;
};

}  // namespace td
