#pragma once
// The loading curtain of a scene: two animated halves close, "Loading..." and
// a percentage with a progress bar appear, the next scene loads in the
// background and is activated once the load reports 0.88. Each scene holds
// its own curtain; the next scene opens its own when it is ready.
//
//   idle --LoadScene--> loading --(scene replaced)--> (gone)
//   A second LoadScene in the same scene is dropped: the flag is never
//   cleared in the old scene.
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/behaviour.h"
#include "engine/scene.h"
#include "engine/singleton.h"

namespace td {

class Loading : public engine::Behaviour, public engine::Singleton<Loading> {
 public:
  engine::GameObject* backgoundBar = nullptr;
  engine::GameObject* progressBar = nullptr;
  engine::GameObject* progressText = nullptr;
  engine::GameObject* loadingCanvas = nullptr;
  engine::GameObject* loadingText = nullptr;
  engine::GameObject* waitingText = nullptr;
  engine::GameObject* loadingLeft = nullptr;
  engine::GameObject* loadingRight = nullptr;
  float originalScale = 1;
  std::shared_ptr<engine::AsyncOperation> async;
  int32_t sceneIndex = 0;
  bool isLoading = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Closes the curtain and loads `sceneIndex`; ignored while a load runs.
  // `timeWait` has no effect on loading.
  void LoadScene(int sceneIndex, float timeWait);
  // Shows the closed curtain without progress (a match waiting to begin).
  void SetInitUnloadScene(float timeWait, bool waitingEnemy);
  // Opens the curtain; it is gone timeWait + 0.4 s of scaled time later.
  void UnloadScene(float timeWait, bool waitingEnemy);

  nlohmann::json Dump() const;

 private:
  engine::Routine ShowBar();
  engine::Routine LoadRoutine();
  engine::Routine OpenRoutine(float timeWait, bool waitingEnemy);
  void RefreshDisplay();
  void SetProgressShown(bool shown);
  void Trigger(const char* name);
};

}  // namespace td
