// The account screens' own rules: the win percentage, and the checks of the
// typed values before anything is sent (UTF-16 lengths, the length rule
// before the equality rule).
#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "menus/ButtonsLogin.h"
#include "menus/MenuLogin.h"
#include "kit/LoopbackKit.h"
#include "tests/core/session_fixture.h"

namespace td {
namespace {

TEST(MenuLogin, PercentageRoundsHalvesToEven) {
  struct Case {
    int wins, matches;
    const char* shown;
  };
  for (const Case& c : {Case{1, 3, "33%"}, Case{1, 8, "12%"}, Case{3, 8, "38%"}, Case{0, 5, "0%"}, Case{2, 0, "0%"},
                        Case{7, 7, "100%"}})
    EXPECT_EQ(MenuLogin::Percentage(c.wins, c.matches), c.shown) << c.wins << "/" << c.matches;
}

class LoginButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* go = engine::CreateObject("Login");
    login = go->AddComponent<MenuLogin>();
    buttons = go->AddComponent<ButtonsLogin>();
    auto field = [&](const char* name) {
      return engine::CreateObject(name, &go->transform())->AddComponent<engine::ui::InputField>();
    };
    buttons->oldPasswordField = field("old");
    buttons->newPasswordField = field("new");
    buttons->newPasswordField2 = field("new2");
    login->descriptionError = engine::CreateObject("error", &go->transform())->AddComponent<engine::ui::Text>();
    s.spark()->SetKit(kit);
    hub.eventHandler = nullptr;
  }
  // The error text after pressing change-password with these values ("" when none).
  std::string Press(const std::string& old, const std::string& a, const std::string& b) {
    login->descriptionError->text.clear();
    buttons->oldPasswordField->SetText(old);
    buttons->newPasswordField->SetText(a);
    buttons->newPasswordField2->SetText(b);
    buttons->ChangePasswordClicked();
    return login->descriptionError->text;
  }

  testing::SessionFixture s;
  kit::LoopbackHub hub;
  std::shared_ptr<kit::LoopbackKit> kit = std::make_shared<kit::LoopbackKit>(hub, "me");
  MenuLogin* login = nullptr;
  ButtonsLogin* buttons = nullptr;
};

TEST_F(LoginButtons, ChangePasswordChecksLengthsBeforeEquality) {
  const std::string emoji = "\xf0\x9f\x98\x80";  // one character, two UTF-16 units
  EXPECT_EQ(Press("o", "ab", "ab"), "password_is_not");
  EXPECT_EQ(Press("old", "a", "b"), "password_is_not") << "too short wins over different";
  EXPECT_EQ(Press("old", "ab", "ac"), "password_field_are");
  EXPECT_EQ(Press(emoji, "ab", "ab"), "") << "a surrogate pair counts 2";
  EXPECT_EQ(Press("old", "ab", "ab"), "");
}

}  // namespace
}  // namespace td
