#pragma once
// The help panel of towers, monsters, shortcuts and tricks: one of the four
// persistent objects. Its sheets are laid out by the help panel's scene
// objects; this component keeps the object alive across scenes.
#include "engine/behaviour.h"
#include "engine/singleton.h"

namespace td {

class Learn : public engine::Behaviour, public engine::Singleton<Learn> {
 public:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace td
