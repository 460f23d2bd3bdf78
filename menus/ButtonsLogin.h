#pragma once
// The account screens' fields and buttons: each confirm button checks the
// typed values (lengths in UTF-16 code units) and calls the backend client's
// account operation; a refused value shows the error panel with its text.
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

namespace td {

class ButtonsLogin : public engine::Behaviour, public engine::Singleton<ButtonsLogin> {
 public:
  engine::ui::InputField *linkUsernameField = nullptr, *linkPasswordField = nullptr, *newNameField = nullptr,
                         *newEmailField = nullptr, *oldPasswordField = nullptr, *newPasswordField = nullptr,
                         *newPasswordField2 = nullptr;
  engine::ui::Button *facebookLoginBt = nullptr, *linkUserCanvasBt = nullptr, *setEmailCanvasBt = nullptr,
                     *changeNameCanvasBt = nullptr, *changePasswordCanvasBt = nullptr, *signInBt = nullptr,
                     *signUpBt = nullptr, *changeNameBt = nullptr, *setEmailBt = nullptr, *changePasswordBt = nullptr,
                     *backErrorBt = nullptr, *backPanelBt = nullptr, *signOutBt = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ChangePasswordClicked();

 private:
  void ErrorState(const std::string& text);
};

}  // namespace td
