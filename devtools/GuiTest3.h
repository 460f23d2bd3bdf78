#pragma once
// The developer's backend and advertising test screen: immediate-mode pages
// that sign in to and out of the backend, change account details, show each
// advertising placement and the reward, and name a few match states. It
// never shows a stored secret: password fields are masked, and the labels
// carry ids and names only. GUITest is a smaller test window with a button
// that loads the start scene.
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace td {
class SparkManager;
}

namespace td::devtools {

// A control's rectangle on a screen of `screenW` x `screenH` pixels split into
// `cols` x `rows` cells with a margin of 8 and a spacing of 4 (whole-number
// divisions): the cell (col, row), `colcount` cells wide, `rowcount` high.
engine::Rect GridRect(int screenW, int screenH, int cols, int rows, int col, int row, int colcount = 1, int rowcount = 1);

class GuiTest3 : public engine::Behaviour {
 public:
  enum class Ui { Login = 0, Main = 1, PlayerInfo = 2, FindingMatch = 3, Room = 4, Play = 5, Canceled = 6, Faulted = 7 };

  static GuiTest3* Instance;
  int textSize = 0;
  static constexpr int Spacing = 4, Margin = 8;
  int GridCols = 3, GridRows = 6;
  std::string passwordLogin, userNameLogin;
  std::string newEmail, newPassword, oldUserName, oldPassword, newUserName, newDisplayName;
  int v1 = 0;
  SparkManager* spark = nullptr;
  Ui currentUi = Ui::Login;

  void Awake() override;
  void Start() override;
  void OnGUI() override;
  void OnDestroy() override;

  void SetUI(Ui page) { currentUi = page; }
  engine::Rect CalcGrid(int col, int row) const { return CalcGrid(col, row, 1, 1); }
  engine::Rect CalcGrid(int col, int row, int colcount, int rowcount) const;
  void ShowRealtimeUi() {
    GridCols = 6;
    GridRows = 5;
  }

 private:
  void LoginPage();
  void MainPage();
  void PlayerInfoPage();
  void FindingMatchPage();
  void RoomPage();
  void EndPage(const char* label);
};

class GUITest : public engine::Behaviour {
 public:
  int textSize = 20;
  int GridCols = 5, GridRows = 8;
  void OnGUI() override;
};

}  // namespace td::devtools
