// The shared sound clips and the files shipped for them under Sounds/.
#include "core/ResourcesManager.h"

namespace td {

// Each row pairs a pointer to member with its file, which lets one loop reach every listed field.
// A new clip needs a row here, or FillSounds leaves it unset. File names may differ from field
// names: sellTower uses Sounds/sell.
const std::vector<SharedAssets::SoundField>& SharedAssets::SoundFields() {
  using S = SharedAssets;
  // Built once, on the first call, and kept until the program ends, so callers may hold the
  // returned reference.
  static const std::vector<SoundField> fields = {
      {&S::incomeSound, "incomeSound", "Sounds/income"},
      {&S::incomeTime, "incomeTime", "Sounds/incomeTime"},
      {&S::error, "error", "Sounds/error"},
      {&S::success, "success", "Sounds/success"},
      {&S::notification, "notification", "Sounds/notification"},
      {&S::menu, "menu", "Sounds/music_menu"},
      {&S::click, "click", "Sounds/click"},
      {&S::click2, "click2", "Sounds/click2"},
      {&S::previus, "previus", "Sounds/previus"},
      {&S::searching, "searching", "Sounds/searching"},
      {&S::matchfound, "matchfound", "Sounds/matchfound"},
      {&S::sessionConnected, "sessionConnected", "Sounds/sessionConnected"},
      {&S::chooseHeroes, "chooseHeroes", "Sounds/chooseHeroes"},
      {&S::playerRead, "playerRead", "Sounds/playerRead"},
      {&S::startGame, "startGame", "Sounds/startGame"},
      {&S::playing, "playing", "Sounds/playing"},
      {&S::placeTower, "placeTower", "Sounds/placeTower"},
      {&S::sellTower, "sellTower", "Sounds/sell"},
      {&S::upgradeTower, "upgradeTower", "Sounds/upgrade"},
      {&S::lifeLost, "lifeLost", "Sounds/lifeLost"},
      {&S::clockNormal, "clockNormal", "Sounds/clockNormal"},
      {&S::clock5Seg, "clock5Seg", "Sounds/clock5Seg"},
      {&S::clock0Seg, "clock0Seg", "Sounds/clock0Seg"},
      {&S::winSfx, "winSfx", "Sounds/win"},
      {&S::lostSfx, "lostSfx", "Sounds/loss"},
      {&S::finish, "finish", "Sounds/finish"},
      {&S::startHorn, "startHorn", "Sounds/startHorn"},
      {&S::creepDie, "creepDie", "Sounds/creepDeath"},
  };
  return fields;
}

// Fills empty fields only, so a clip assigned by the scene layout stays and a second call changes
// nothing. The member pointer in each row is applied to this object, so separate SharedAssets
// objects are filled independently.
void SharedAssets::FillSounds() {
  for (const SoundField& f : SoundFields())
    if ((this->*f.ref).empty()) this->*f.ref = f.file;
}

}  // namespace td
