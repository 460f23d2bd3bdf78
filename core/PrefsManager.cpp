/*
 * Keeps the player's stored values in member fields and writes each change straight through, so
 * reads come from memory while the store stays current. Awake claims the single instance and then
 * loads, walking the key table and afterwards applying rules that depend on the loaded values. The
 * setters pass through three small write helpers, except that the password goes to the secret
 * store and the input mode is converted to a code first. Clearing account data and dumping walk
 * the same table. The six-number arrays bypass the fields and go directly to the store.
 */
#include "core/PrefsManager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"

namespace td {

// The one list of stored keys, in load order.
struct PrefsKeyTable {
  // The kind decides which member pointer a row must carry: String and Secret use text, Switch and
  // Int use number, InputModeCode uses neither because its field is an enum.
  enum class Kind { String, Switch, Int, InputModeCode, Secret };
  struct Key {
    const char* name;
    Kind kind;
    bool account;  // reset by ClearData
    // Load, ClearData and Dump dereference these pointers without a null test, so a new row must
    // fill the one its kind needs.
    std::string PrefsManager::*text = nullptr;
    int32_t PrefsManager::*number = nullptr;
    // Used for Switch and Int rows alone; the other kinds have their fallbacks written out in
    // Load.
    int32_t absent = 0;
  };
  // The list is built on the first call, so it does not depend on initialization order between
  // source files. Being a friend of PrefsManager lets the table point at its private fields.
  static const std::vector<Key>& Keys() {
    using K = Kind;
    using P = PrefsManager;
    // Values are positional, so numeric rows put nullptr in the text slot before the number
    // pointer. The setters repeat these key strings: changing a key in one place alone would save
    // under one name and load from another, and changing both abandons values already stored on
    // devices.
    static const std::vector<Key> keys = {
        {"language", K::String, false, &P::language},
        {"userId", K::String, true, &P::userId},
        {"userName", K::String, true, &P::userName},
        {"displayName", K::String, true, &P::displayName},
        {"city", K::String, true, &P::city},
        {"country", K::String, true, &P::country},
        {"email", K::String, true, &P::email},
        {"password", K::Secret, true, &P::password},
        {"registred", K::Switch, true, nullptr, &P::registred},
        {"facebookAuth", K::Switch, true, nullptr, &P::facebookAuth},
        {"emailAuth", K::Switch, true, nullptr, &P::emailAuth},
        {"anonimoAuth", K::Switch, true, nullptr, &P::anonimoAuth},
        {"MMRCompetitivePath", K::Int, true, nullptr, &P::mmrCompetitivePath},
        {"MMRCompetitiveMaze", K::Int, true, nullptr, &P::mmrCompetitiveMaze},
        {"diamonds", K::Int, true, nullptr, &P::diamonds},
        {"cookies", K::Int, true, nullptr, &P::cookies},
        {"nut", K::Int, true, nullptr, &P::nut},
        {"mCaM", K::Int, true, nullptr, &P::mCaM_},
        {"mCaW", K::Int, true, nullptr, &P::mCaW_},
        {"mCoM", K::Int, true, nullptr, &P::mCoM_},
        {"mCoW", K::Int, true, nullptr, &P::mCoW_},
        {"pCaM", K::Int, true, nullptr, &P::pCaM_},
        {"pCaW", K::Int, true, nullptr, &P::pCaW_},
        {"pCoM", K::Int, true, nullptr, &P::pCoM_},
        {"pCoW", K::Int, true, nullptr, &P::pCoW_},
        {"areEffectsOn", K::Switch, false, nullptr, &P::areEffectsOn, 1},
        {"areMusicOn", K::Switch, false, nullptr, &P::areMusicOn, 1},
        {"_zoomSelect", K::Switch, false, nullptr, &P::zoomSelect},
        {"_confirmPlace", K::Switch, false, nullptr, &P::confirmPlace, 1},
        {"_autoHideInfo", K::Switch, false, nullptr, &P::autoHideInfo},
        {"_showFPS", K::Switch, false, nullptr, &P::showFPS},
        {"_upgradeInMap", K::Switch, false, nullptr, &P::upgradeInMap},
        {"_inputMode", K::InputModeCode, false},
        {"_tutorialCompleted", K::Switch, false, nullptr, &P::tutorialCompleted},
        {"_likeGame", K::Switch, false, nullptr, &P::likeGame},
        {"_likeGame2", K::Switch, false, nullptr, &P::likeGame2},
        {"_firstLogin", K::Switch, false, nullptr, &P::firstLogin, 1},
        {"_languageSelected", K::Switch, false, nullptr, &P::languageSelected},
        {"_upgradeText", K::Int, false, nullptr, &P::upgradeText},
        {"_totalGames", K::Int, false, nullptr, &P::totalGames},
        {"_creepAddon", K::Int, false, nullptr, &P::creepAddon},
    };
    return keys;
  }
};

namespace {
engine::PrefsStore& Store() { return engine::PrefsStore::Instance(); }
constexpr const char* kSecretName = "password";
}  // namespace

void PrefsManager::Awake() {
  // A refused instance returns before Load, which matters because Load can write to the store as
  // well as read it.
  if (!Claim(this)) {
    engine::Destroy(this);
    return;
  }
  Load();
}

// The table pass must come first, since the rules after it read totalGames and firstLogin from the
// fields it fills.
void PrefsManager::Load() {
  const auto& store = Store();
  for (const auto& k : PrefsKeyTable::Keys()) {
    switch (k.kind) {
      case PrefsKeyTable::Kind::String: {
        // Only the language falls back to the system's; other missing strings become empty. The
        // std::string wrapper makes this a text comparison instead of a pointer comparison.
        std::string absent = std::string(k.name) == "language" ? engine::Application::systemLanguage() : "";
        this->*k.text = store.GetString(k.name, absent);
        break;
      }
      case PrefsKeyTable::Kind::Secret:
        // A missing secret reads as an empty password, the same state that SetPassword leaves
        // after deleting it.
        this->*k.text = engine::SecretStore::Instance().Get(kSecretName).value_or("");
        break;
      case PrefsKeyTable::Kind::Switch:
      case PrefsKeyTable::Kind::Int:
        // Switches are stored as integers, so both kinds share this read. A missing "areMusicOn"
        // gives 1, a missing "diamonds" gives 0.
        this->*k.number = store.GetInt(k.name, k.absent);
        break;
      case PrefsKeyTable::Kind::InputModeCode:
        // A missing key reads as code 0, which is Mouse.
        inputMode = InputModeFromCode(store.GetInt(k.name, 0));
        break;
    }
  }
  // Checked at every load: 30 games leave the flag as stored, 31 set it.
  if (totalGames > 30) SetLikeGame(true);
  // The key's absent value is 1, so a device with no stored flag enters here even though the field
  // itself starts at 0. These device-dependent defaults then replace whatever the table pass
  // loaded for the three options.
  if (FirstLogin()) {
    if (engine::Application::deviceType() == engine::DeviceType::Desktop) {
      SetUpgradeInMap(false);
      SetConfirmPlace(false);
      SetInputMode(td::InputMode::Mouse);
    } else {
      SetUpgradeInMap(true);
      SetConfirmPlace(true);
      SetInputMode(td::InputMode::TouchUL);
    }
    // Stored last, so later starts skip the block and keep the options the player has chosen
    // since.
    SetFirstLogin(false);
  }
}

// The key and the field must belong to the same table row, because nothing here checks that they
// match.
void PrefsManager::WriteString(const char* key, std::string& field, const std::string& v) {
  field = v;
  Store().SetString(key, v);
}
void PrefsManager::WriteInt(const char* key, int32_t& field, int32_t v) {
  field = v;
  Store().SetInt(key, v);
}
// Switch fields are int32_t holding 1 or 0, which lets the table reach them through the same
// pointer type as the counters.
void PrefsManager::WriteSwitch(const char* key, int32_t& field, bool v) { WriteInt(key, field, v ? 1 : 0); }

void PrefsManager::SetLanguage(const std::string& v) { WriteString("language", language, v); }
void PrefsManager::SetUserId(const std::string& v) { WriteString("userId", userId, v); }
void PrefsManager::SetUserName(const std::string& v) { WriteString("userName", userName, v); }
void PrefsManager::SetDisplayName(const std::string& v) { WriteString("displayName", displayName, v); }
void PrefsManager::SetCity(const std::string& v) { WriteString("city", city, v); }
void PrefsManager::SetCountry(const std::string& v) { WriteString("country", country, v); }
void PrefsManager::SetEmail(const std::string& v) { WriteString("email", email, v); }
// An empty value deletes the entry instead of storing an empty secret; ClearData relies on this to
// remove the password.
void PrefsManager::SetPassword(const std::string& v) {
  password = v;
  if (v.empty())
    engine::SecretStore::Instance().Delete(kSecretName);
  else
    engine::SecretStore::Instance().Set(kSecretName, v);
}
void PrefsManager::SetRegistred(bool v) { WriteSwitch("registred", registred, v); }
void PrefsManager::SetFacebookAuth(bool v) { WriteSwitch("facebookAuth", facebookAuth, v); }
// The key and field are named emailAuth although the accessors say UserNameAuth; SetDeviceAuth
// below likewise writes "anonimoAuth".
void PrefsManager::SetUserNameAuth(bool v) { WriteSwitch("emailAuth", emailAuth, v); }
void PrefsManager::SetDeviceAuth(bool v) { WriteSwitch("anonimoAuth", anonimoAuth, v); }
void PrefsManager::SetMMRCompetitivePath(int32_t v) { WriteInt("MMRCompetitivePath", mmrCompetitivePath, v); }
void PrefsManager::SetMMRCompetitiveMaze(int32_t v) { WriteInt("MMRCompetitiveMaze", mmrCompetitiveMaze, v); }
void PrefsManager::SetDiamonds(int32_t v) { WriteInt("diamonds", diamonds, v); }
void PrefsManager::SetCookies(int32_t v) { WriteInt("cookies", cookies, v); }
void PrefsManager::SetNut(int32_t v) { WriteInt("nut", nut, v); }
void PrefsManager::SetmCaM(int32_t v) { WriteInt("mCaM", mCaM_, v); }
void PrefsManager::SetmCaW(int32_t v) { WriteInt("mCaW", mCaW_, v); }
void PrefsManager::SetmCoM(int32_t v) { WriteInt("mCoM", mCoM_, v); }
void PrefsManager::SetmCoW(int32_t v) { WriteInt("mCoW", mCoW_, v); }
void PrefsManager::SetpCaM(int32_t v) { WriteInt("pCaM", pCaM_, v); }
void PrefsManager::SetpCaW(int32_t v) { WriteInt("pCaW", pCaW_, v); }
void PrefsManager::SetpCoM(int32_t v) { WriteInt("pCoM", pCoM_, v); }
void PrefsManager::SetpCoW(int32_t v) { WriteInt("pCoW", pCoW_, v); }
void PrefsManager::SetAreEffectsOn(bool v) { WriteSwitch("areEffectsOn", areEffectsOn, v); }
void PrefsManager::SetAreMusicOn(bool v) { WriteSwitch("areMusicOn", areMusicOn, v); }
void PrefsManager::SetZoomSelect(bool v) { WriteSwitch("_zoomSelect", zoomSelect, v); }
void PrefsManager::SetConfirmPlace(bool v) { WriteSwitch("_confirmPlace", confirmPlace, v); }
void PrefsManager::SetAutoHideInfo(bool v) { WriteSwitch("_autoHideInfo", autoHideInfo, v); }
void PrefsManager::SetShowFPS(bool v) { WriteSwitch("_showFPS", showFPS, v); }
void PrefsManager::SetUpgradeInMap(bool v) { WriteSwitch("_upgradeInMap", upgradeInMap, v); }
// A value without a code returns before anything changes, so the field and the store keep agreeing
// on the previous mode.
void PrefsManager::SetInputMode(td::InputMode v) {
  int32_t code = InputModeToCode(v);
  if (code < 0) return;
  inputMode = v;
  Store().SetInt("_inputMode", code);
}
void PrefsManager::SetTutorialCompleted(bool v) { WriteSwitch("_tutorialCompleted", tutorialCompleted, v); }
void PrefsManager::SetLikeGame(bool v) { WriteSwitch("_likeGame", likeGame, v); }
void PrefsManager::SetLikeGame2(bool v) { WriteSwitch("_likeGame2", likeGame2, v); }
void PrefsManager::SetFirstLogin(bool v) { WriteSwitch("_firstLogin", firstLogin, v); }
void PrefsManager::SetLanguageSelected(bool v) { WriteSwitch("_languageSelected", languageSelected, v); }
void PrefsManager::SetUpgradeText(int32_t v) { WriteInt("_upgradeText", upgradeText, v); }
void PrefsManager::SetTotalGames(int32_t v) { WriteInt("_totalGames", totalGames, v); }
void PrefsManager::SetCreepAddon(int32_t v) { WriteInt("_creepAddon", creepAddon, v); }

// These numbers are what devices have stored, so they must stay fixed even if the enum is
// reordered. A new mode needs a case here and the matching one in InputModeFromCode; until then it
// yields -1 and cannot be set.
int32_t PrefsManager::InputModeToCode(td::InputMode m) {
  switch (m) {
    case td::InputMode::Mouse: return 0;
    case td::InputMode::TouchDL: return 1;
    case td::InputMode::TouchDR: return 2;
    case td::InputMode::TouchUL: return 3;
    case td::InputMode::TouchUR: return 4;
  }
  return -1;
}

td::InputMode PrefsManager::InputModeFromCode(int32_t code) {
  switch (code) {
    case 1: return td::InputMode::TouchDL;
    case 2: return td::InputMode::TouchDR;
    case 3: return td::InputMode::TouchUL;
    case 4: return td::InputMode::TouchUR;
    // Covers 0 as well as codes that are not known, so a damaged value still gives a usable mode.
    default: return td::InputMode::Mouse;
  }
}

// Rows not marked as account-bound, such as the language and the options, keep their values.
void PrefsManager::ClearData() {
  engine::LogInfo("ClearData");
  for (const auto& k : PrefsKeyTable::Keys()) {
    if (!k.account) continue;
    switch (k.kind) {
      // Keys are overwritten, not removed, so the store afterwards holds an empty string or 0
      // under each.
      case PrefsKeyTable::Kind::String: WriteString(k.name, this->*k.text, ""); break;
      case PrefsKeyTable::Kind::Secret: SetPassword(""); break;
      case PrefsKeyTable::Kind::Switch:
      // Writes 0 instead of the row's absent value; the account rows all have 0 there, so a later
      // load gives the same result.
      case PrefsKeyTable::Kind::Int: WriteInt(k.name, this->*k.number, 0); break;
      case PrefsKeyTable::Kind::InputModeCode: break;
    }
  }
}

// The fixed values equal the table's absent values. Input mode, language and the one-time flags
// are left alone, and confirm-place turns on for desktops too, unlike in the first-login setup.
void PrefsManager::ClearPreferences() {
  SetAreEffectsOn(true);
  SetAreMusicOn(true);
  SetZoomSelect(false);
  SetConfirmPlace(true);
  SetAutoHideInfo(false);
  SetShowFPS(false);
  // The application state's desktop flag (it follows the engine's device kind).
  SetUpgradeInMap(engine::Application::deviceType() != engine::DeviceType::Desktop);
}

void PrefsManager::Set6Array(const std::string& prefix, const std::string& key, const std::vector<int32_t>& lifePercent) {
  // A wrong length leaves the previously stored text untouched.
  if (lifePercent.size() != 6) {
    engine::LogError("Error");
    return;
  }
  std::string text;
  for (size_t i = 0; i < lifePercent.size(); ++i) {
    if (i) text += ",";
    text += std::to_string(lifePercent[i]);
  }
  // No field mirrors these arrays, so Get6Array reads the store on each call.
  Store().SetString(prefix + key, text);
}

// The result has one element per comma-separated part, so its length follows the stored text:
// "7,x,3" gives 7, 0, 3. Callers that index up to 5 depend on the text having six parts.
std::vector<int32_t> PrefsManager::Get6Array(const std::string& prefix, const std::string& key) const {
  std::string text = Store().GetString(prefix + key, "0,0,0,0,0,0");
  std::vector<int32_t> out;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The pointer test rejects parts with trailing characters: "12a" would otherwise be read as
    // 12. Numbers too large for int32_t also become 0.
    if (ec != std::errc() || ptr != part.data() + part.size()) v = 0;
    out.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

nlohmann::json PrefsManager::Dump() const {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& k : PrefsKeyTable::Keys()) {
    switch (k.kind) {
      case PrefsKeyTable::Kind::String: j[k.name] = this->*k.text; break;
      // Only the presence of the password is reported, so its text does not reach the dump.
      case PrefsKeyTable::Kind::Secret: j[k.name] = password.empty() ? "absent" : "present"; break;
      case PrefsKeyTable::Kind::Switch:
      case PrefsKeyTable::Kind::Int: j[k.name] = this->*k.number; break;
      case PrefsKeyTable::Kind::InputModeCode: j[k.name] = InputModeToCode(inputMode); break;
    }
  }
  for (const auto& [key, v] : Store().values()) {
    // Table keys were added above and take precedence, so a plain entry named "password" could not
    // replace the masked value.
    if (j.contains(key)) continue;
    std::visit([&, &key = key](const auto& x) { j[key] = x; }, v);
  }
  return j;
}

}  // namespace td
