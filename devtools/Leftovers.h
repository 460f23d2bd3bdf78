#pragma once
// Two small leftovers of the prototypes: ScreenshotTaker loads the list of
// maps when it is created and does nothing else; TestCanvas holds one object
// reference and has no behaviour.
#include "core/content/MapData.h"
#include "engine/behaviour.h"
#include "engine/object.h"

namespace td::devtools {

class ScreenshotTaker : public engine::Behaviour {
 public:
  MapList mapList;
  bool showText = false;
  void Awake() override {
    mapList = MapDB::Load();
    showText = true;
  }
};

class TestCanvas : public engine::Behaviour {
 public:
  engine::GameObject* generatorButtons = nullptr;
};

}  // namespace td::devtools
