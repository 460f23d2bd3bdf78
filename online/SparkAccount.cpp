// The account half of the backend client: automatic sign-in, device and
// user-name sign-in, the account details mirrored into the preferences,
// account changes, e-mail, device id and bug reports.
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "flow/AppManager.h"
#include "core/HookCalls.h"
#include "core/PrefsManager.h"
#include "core/RandomEvents.h"
#include "core/ResourcesManager.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/time.h"
#include "core/AnalyticsManager.h"
#include "flow/FlowHooks.h"
#include "online/SparkManager.h"
#include "kit/JsonRead.h"

namespace td {

namespace {

// The errors of a reply compared whole, as compact JSON texts.
bool ErrorsAre(const kit::EventReply& r, const char* json) { return r.hasErrors && r.errors.dump() == json; }

// ErrorsAre compares the dumped error object as a whole, so these texts must match it character
// for character. There is no space after the colon, and an object carrying a second key matches
// none of them.
constexpr const char* kUnrecognised = R"({"DETAILS":"UNRECOGNISED"})";
constexpr const char* kLocked = R"({"DETAILS":"LOCKED"})";
constexpr const char* kTaken = R"({"USERNAME":"TAKEN"})";

// A currency as stored: its low 32 bits.
int32_t Low32(const nlohmann::json& v) {
  // Going through unsigned types keeps just the low 32 bits, so large values wrap instead of being
  // clamped: 4294967301 (2^32 + 5) is stored as 5, and 2147483648 as -2147483648. A string or null
  // makes get throw, which ApplyAccountDetails catches.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.get<int64_t>())));
}

}  // namespace

void SparkManager::PlaySuccess() {
  if (ResourcesManager* r = ResourcesManager::Instance()) Cue(r->assets.success);
}

// Picks the sign-in from the stored flags. While firstTry holds, a stored user name and password
// are preferred. Once a sign-in has failed, firstTry is false and each later call goes straight to
// the device sign-in.
void SparkManager::ForceLogin() {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!prefs) return;
  // One automatic sign-in at a time, and none the kit could only refuse:
  // a request sent while unreachable would fail and show the error screen.
  if (!Available() || Authenticated() || signingIn_) return;
  // A stored device sign-in skips this whole block. With the user-name flag set but the name or
  // password empty, neither inner branch returns, so control falls through to the device sign-in.
  if (firstTry && !prefs->DeviceAuth()) {
    if (prefs->UserNameAuth() && !prefs->UserName().empty() && !prefs->Password().empty()) {
      SignInUserName(prefs->UserName(), prefs->Password());
      return;
    }
    // With the Facebook flag as the only one set, the first try sends nothing at all.
    if (!prefs->UserNameAuth() && prefs->FacebookAuth()) return;
  }
  SignInDevice();
}

void SparkManager::SignInDevice() {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!kit_ || !prefs) return;
  // A stored display name is sent again; without one a name such as "_Player_4321" is made up for
  // the request.
  const std::string name = !prefs->DisplayName().empty()
                               ? prefs->DisplayName()
                               : "_Player_" + std::to_string(RandomEvents::Range(1001, 9999));
  // The reply can arrive after the manager is gone, so the callback holds a Ref and tests it
  // before touching any member.
  engine::Ref<SparkManager> self(this);
  // Set before the request goes out, so that a ForceLogin call made while the reply is pending
  // returns early. The callback clears it first, on success and failure alike; otherwise automatic
  // sign-in would stay blocked.
  signingIn_ = true;
  ++signInsSent_;
  kit_->DeviceAuthentication(name, [self](const kit::EventReply& r) {
    if (!self) return;
    self->signingIn_ = false;
    PrefsManager* prefs = PrefsManager::Instance();
    if (r.hasErrors) {
      self->firstTry = false;
      self->PlayError();
      CallHook(Flow().menuChangeState, MenuState::Login_Error);
      engine::LogError("Error Authenticating Device...");
      return;
    }
    if (!prefs) return;
    // The old data is cleared before the new values are written; clearing later would put the
    // values set below at risk.
    prefs->ClearData();
    prefs->SetUserId(r.userId);
    prefs->SetUserName(kit::StringOf(r.scriptData, "userName"));
    prefs->SetDisplayName(r.displayName);
    prefs->SetRegistred(true);
    prefs->SetDeviceAuth(true);
    prefs->SetPassword("");
    if (self->account.UpdateDisplayName) self->account.UpdateDisplayName();
    self->PlaySuccess();
    // A returning player has the tutorial marked as completed. Otherwise the userName from the
    // reply is sent back to the backend as the device id.
    if (r.newPlayer == false) {
      prefs->SetTutorialCompleted(true);
    } else {
      self->SetDeviceId(kit::StringOf(r.scriptData, "userName"));
    }
  });
}

// The password is captured by the callback so that it reaches the preferences only after the
// backend has accepted it.
void SparkManager::SignInUserName(const std::string& userName, const std::string& password) {
  if (!kit_) return;
  engine::Ref<SparkManager> self(this);
  signingIn_ = true;
  ++signInsSent_;
  kit_->Authentication(userName, password, [self, password](const kit::EventReply& r) {
    if (!self) return;
    self->signingIn_ = false;
    PrefsManager* prefs = PrefsManager::Instance();
    if (r.hasErrors) {
      self->PlayError();
      self->firstTry = false;
      // Just these two errors have a text and open the error screen. Any other error gives the cue
      // and the log line, but the stored credentials are dropped below in every case.
      const bool unrecognised = ErrorsAre(r, kUnrecognised);
      if (unrecognised || ErrorsAre(r, kLocked)) {
        if (self->account.SetLoginError)
          self->account.SetLoginError(CurrentText(unrecognised ? TextKey::the_email_password : TextKey::there_have_been));
        CallHook(Flow().menuChangeState, MenuState::Login_Error);
      }
      engine::LogError("Error Authenticating Player..." + r.errors.dump());
      // With the user-name flag off and firstTry false, the next ForceLogin uses the device
      // sign-in. The stored user name itself is left in place.
      if (prefs) {
        prefs->SetUserNameAuth(false);
        prefs->SetPassword("");
        prefs->SetEmail("");
        prefs->SetDisplayName("");
      }
    } else if (prefs) {
      prefs->ClearData();
      prefs->SetUserName(kit::StringOf(r.scriptData, "userName"));
      prefs->SetDisplayName(r.displayName);
      prefs->SetDeviceAuth(false);
      prefs->SetUserNameAuth(true);
      prefs->SetRegistred(true);
      // Kept because ForceLogin needs a non-empty password to repeat this sign-in without asking
      // the player.
      prefs->SetPassword(password);
      self->PlaySuccess();
      if (r.newPlayer == false) prefs->SetTutorialCompleted(true);
      CallHook(Flow().menuChangeState, MenuState::Login_ManageAccount);
    }
    // Runs after a failure too, since the error branch has just emptied the display name.
    if (self->account.UpdateDisplayName) self->account.UpdateDisplayName();
  });
}

// signed_ is true just while the details request is being sent and is false again before SetGSAuth
// runs. An empty playerId is reported to the app as not authenticated.
void SparkManager::OnAuthenticated(const std::string& playerId) {
  signed_ = true;
  UpdateAccountDetails();
  signed_ = false;
  if (AppManager* app = AppManager::Instance()) app->SetGSAuth(!playerId.empty());
}

// An error reply is ignored, which leaves the preferences and friend lists as they were.
void SparkManager::UpdateAccountDetails() {
  if (!kit_) return;
  engine::Ref<SparkManager> self(this);
  kit_->AccountDetails({{"currentVersion", engine::Application::version()}}, [self](const kit::EventReply& r) {
    if (self && !r.hasErrors) self->ApplyAccountDetails(r);
  });
}

void SparkManager::ApplyAccountDetails(const kit::EventReply& r) {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!prefs) return;
  // Applied in this order; a value that is missing stops the rest.
  try {
    // Setters that ran before a failure keep their effect. If "city" is missing, for example, the
    // user id, display name and country are already stored, while the currencies, friend lists and
    // match counters keep their earlier values.
    const nlohmann::json& body = r.body;
    prefs->SetUserId(r.userId);
    prefs->SetDisplayName(r.displayName);
    const auto& location = body.at("location");
    prefs->SetCountry(location.at("country").get<std::string>());
    prefs->SetCity(location.at("city").get<std::string>());
    const auto& currencies = body.at("currencies");
    prefs->SetCookies(Low32(currencies.at("1")));
    prefs->SetNut(Low32(currencies.at("2")));
    // The keys do not follow the order of these lines: the path value is under "6" and the maze
    // value under "5".
    prefs->SetMMRCompetitivePath(Low32(currencies.at("6")));
    prefs->SetMMRCompetitiveMaze(Low32(currencies.at("5")));
    const auto& sd = r.scriptData;
    // Both versions are read before the hook is called, so a missing or non-numeric one means the
    // version check does not run.
    const float playVersion = sd.at("version").get<float>();
    const float lastVersion = sd.at("lastversion").get<float>();
    CallHook(Flow().menuCheckVersion, playVersion, lastVersion);
    // A friend record without its online flag throws out of this call, and then the pending list
    // and the match counters below are skipped as well.
    ReadFriendList(sd.at("friendsList"));
    ReadPendingList(sd.at("friendsRequestList"));
    lastTimeRoomPlayers = engine::Time::time();
    // Only the presence of the "FB" key counts, not its value. ForceLogin reads this flag on the
    // first try.
    prefs->SetFacebookAuth(body.at("externalIds").contains("FB"));
    prefs->SetmCaM(sd.at("casualMazeMatches").get<int32_t>());
    prefs->SetmCaW(sd.at("casualMazeWin").get<int32_t>());
    prefs->SetmCoM(sd.at("competitiveMazeMatches").get<int32_t>());
    prefs->SetmCoW(sd.at("competitiveMazeWin").get<int32_t>());
    prefs->SetpCaM(sd.at("casualPathMatches").get<int32_t>());
    prefs->SetpCaW(sd.at("casualPathWin").get<int32_t>());
    prefs->SetpCoW(sd.at("competitivePathWin").get<int32_t>());
    prefs->SetpCoM(sd.at("competitivePathMatches").get<int32_t>());
  } catch (const nlohmann::json::exception& e) {
    engine::LogWarning(std::string("Account details applied in part: ") + e.what());
    return;
  }
  // An exception from the display-name handler is swallowed here so that it cannot escape into the
  // kit's reply callback.
  try {
    if (account.UpdateDisplayName) account.UpdateDisplayName();
  } catch (...) {
  }
}

namespace {
// Which account change a reply answers, for its texts and effects.
enum class Change { Link, DisplayName, Password, UserName };
}  // namespace

// Shared by the four account changes: cues, recognised errors and their texts.
static void AccountChangeReply(SparkManager& self, Change what, const kit::EventReply& r,
                               const std::function<void()>& onSuccess) {
  // An error returns before onSuccess, so the preferences keep the old account values. An
  // unrecognised kind of error gives the cue but no text and no change of menu.
  if (r.hasErrors) {
    self.PlayError();
    const bool taken = ErrorsAre(r, kTaken);
    const bool unrecognised = ErrorsAre(r, kUnrecognised);
    if (taken || unrecognised) {
      std::string text = CurrentText(taken ? TextKey::the_email_supplied : TextKey::the_old_password);
      // A display-name change sends no old password, so the text about the old password would
      // mislead; the general error text is used instead.
      if (unrecognised && what == Change::DisplayName) text = CurrentText(TextKey::error) + "!";
      if (self.account.SetLoginError) self.account.SetLoginError(text);
      CallHook(Flow().menuChangeState, MenuState::Login_Error);
    }
    if (what == Change::Password) engine::LogError(r.errors.dump());
    return;
  }
  // onSuccess runs before the menu changes, so the account screen opens with the new values
  // already stored.
  self.PlaySuccess();
  onSuccess();
  CallHook(Flow().menuChangeState, MenuState::Login_ManageAccount);
}

void SparkManager::LinkDeviceUserName(const std::string& userName, const std::string& password) {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!kit_ || !prefs) return;
  engine::Ref<SparkManager> self(this);
  // The fields are, in order, new password, old password, user name and display name; nullopt
  // marks one that the change does not supply. Here the current display name is sent along with
  // the new credentials.
  kit_->ChangeUserDetails({password, std::nullopt, userName, prefs->DisplayName()},
                          [self, userName, password](const kit::EventReply& r) {
                            if (!self) return;
                            // The inner lambda captures by reference, which works because
                            // AccountChangeReply calls it before returning. It must not be kept
                            // for later.
                            AccountChangeReply(*self, Change::Link, r, [&] {
                              AnalyticsManager::CreateUser();
                              PrefsManager* prefs = PrefsManager::Instance();
                              if (!prefs) return;
                              // Switching both flags makes the next first-try ForceLogin use the
                              // user name and password instead of the device.
                              prefs->SetDeviceAuth(false);
                              prefs->SetUserNameAuth(true);
                              prefs->SetPassword(password);
                              prefs->SetUserName(userName);
                              if (self->account.UpdateDisplayName) self->account.UpdateDisplayName();
                            });
                          });
}

void SparkManager::ChangeDisplayName(const std::string& displayName) {
  if (!kit_) return;
  engine::Ref<SparkManager> self(this);
  kit_->ChangeUserDetails({std::nullopt, std::nullopt, std::nullopt, displayName},
                          [self, displayName](const kit::EventReply& r) {
                            if (!self) return;
                            AccountChangeReply(*self, Change::DisplayName, r, [&] {
                              if (PrefsManager* prefs = PrefsManager::Instance()) prefs->SetDisplayName(displayName);
                              if (self->account.UpdateDisplayName) self->account.UpdateDisplayName();
                            });
                          });
}

void SparkManager::ChangePassword(const std::string& password, const std::string& oldPass) {
  if (!kit_) return;
  engine::Ref<SparkManager> self(this);
  kit_->ChangeUserDetails({password, oldPass, std::nullopt, std::nullopt}, [self, password](const kit::EventReply& r) {
    if (!self) return;
    AccountChangeReply(*self, Change::Password, r, [&] {
      // The stored password has to follow the change, or the next automatic sign-in would send the
      // old one.
      if (PrefsManager* prefs = PrefsManager::Instance()) prefs->SetPassword(password);
    });
  });
}

void SparkManager::ChangeUserName(const std::string& userName, const std::string& oldPass) {
  if (!kit_) return;
  engine::Ref<SparkManager> self(this);
  kit_->ChangeUserDetails({std::nullopt, oldPass, userName, std::nullopt}, [self, userName](const kit::EventReply& r) {
    if (!self) return;
    AccountChangeReply(*self, Change::UserName, r, [&] {
      // Stored only on success, because ForceLogin pairs this name with the stored password.
      if (PrefsManager* prefs = PrefsManager::Instance()) prefs->SetUserName(userName);
    });
  });
}

void SparkManager::SetEmail(const std::string& email) {
  if (!kit_) return;
  engine::Ref<SparkManager> self(this);
  // Any error gets the same general text and opens the error screen; the address reaches the
  // preferences only once the backend has accepted it.
  kit_->SendEvent("Player_SetEmail", {{"email", email}}, [self, email](const kit::EventReply& r) {
    if (!self) return;
    if (r.hasErrors) {
      self->PlayError();
      if (self->account.SetLoginError) self->account.SetLoginError(CurrentText(TextKey::error));
      CallHook(Flow().menuChangeState, MenuState::Login_Error);
      engine::LogError("Error setting email");
      return;
    }
    self->PlaySuccess();
    if (PrefsManager* prefs = PrefsManager::Instance()) prefs->SetEmail(email);
    CallHook(Flow().menuChangeState, MenuState::Login_ManageAccount);
  });
}

void SparkManager::SetDeviceId(const std::string& deviceId) {
  // No reply handler is passed, so a failure here gives no cue and no log line from this class.
  if (kit_) kit_->SendEvent("Player_SetDeviceId", {{"deviceId", deviceId}}, nullptr);
}

}  // namespace td
