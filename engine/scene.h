#pragma once
// Scenes: the objects of one screen of the game, built from a layout
// function, and the scene manager that loads them by index.
//
// Loading a scene destroys every object of the current scene except the
// persistent ones (MarkPersistent), then runs the new scene's layout. All
// objects a layout or a template creates get their "created" and "enabled"
// callbacks once the whole build is complete, in creation order.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"

namespace engine {

// An object tree that can be instantiated many times: a function that adds
// components and children to a fresh root object.
struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class Scene {
 public:
  Scene(int index, std::string name) : index_(index), name_(std::move(name)) {}
  ~Scene();
  int index() const { return index_; }
  const std::string& name() const { return name_; }

  // Creates an object (under `parent` when given). Outside a build its
  // components' callbacks run as they are added.
  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  // Builds `prefab` into a new object at `position` (local to `parent` when
  // given), then runs the callbacks of the whole tree.
  GameObject* Instantiate(const Prefab& prefab, Vector3 position = {}, Transform* parent = nullptr);
  // Runs `build`, holding back callbacks of everything it creates until it returns.
  void Build(const std::function<void()>& build);

  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneManager;
  friend void MarkPersistent(GameObject* obj);
  void Adopt(std::unique_ptr<GameObject> obj) { objects_.push_back(std::move(obj)); }
  std::unique_ptr<GameObject> Release(GameObject* obj);
  // Takes `obj` out but leaves its entry empty until DropEmpty(): a tree of
  // objects coming down moves the entries behind it up once, not once for
  // each of its objects. Walks over the objects pass empty entries by.
  std::unique_ptr<GameObject> Detach(GameObject* obj);
  void DropEmpty();

  int index_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t emptyEntries_ = 0;  // detached entries not yet dropped
};

// The asynchronous load of a scene. `progress` rises to 0.9 while the scene
// loads; with `allowSceneActivation` set it then activates, reports 1 and
// `isDone`.
struct AsyncOperation {
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
  int sceneIndex = -1;
};

class SceneManager {
 public:
  using Layout = std::function<void(Scene&)>;
  void Register(int index, std::string name, Layout layout);
  bool Has(int index) const { return layouts_.count(index) > 0; }

  // Replaces the current scene at the start of the next frame.
  void LoadScene(int index);
  // Starts loading; the load advances once per frame.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);

  Scene* active() const { return active_.get(); }
  int activeIndex() const { return active_ ? active_->index() : -1; }
  // Persistent objects live here, outside every loaded scene.
  Scene& persistent() { return persistent_; }

 private:
  friend class Engine;
  struct Entry {
    std::string name;
    Layout layout;
  };
  void Advance();          // once per frame, at its start
  void Activate(int index);
  std::map<int, Entry> layouts_;
  std::unique_ptr<Scene> active_;
  Scene persistent_{-1, "Persistent"};
  std::shared_ptr<AsyncOperation> pending_;
  int framesLoading_ = 0;
};

// --- free functions in the style of the game code ---

// Flags `obj` (or a component's object) for destruction at the end of the frame.
void Destroy(GameObject* obj);
void Destroy(Component* component);
// Keeps `obj` (a root object) across scene loads.
void MarkPersistent(GameObject* obj);

// Creates in the active scene.
GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position = {}, Transform* parent = nullptr);

// Look-ups over the active scene and the persistent objects, active objects only.
GameObject* FindObject(const std::string& name);
GameObject* FindWithTag(const std::string& tag);
std::vector<GameObject*> FindObjectsWithTag(const std::string& tag);

namespace detail {
void ForEachObject(const std::function<bool(GameObject&)>& visit);  // stops when visit returns false
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  detail::ForEachObject([&](GameObject& go) {
    if (go.destroyPending() || (!includeInactive && !go.activeInHierarchy())) return true;
    if (T* t = go.GetComponent<T>()) {
      found = t;
      return false;
    }
    return true;
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  detail::ForEachObject([&](GameObject& go) {
    if (go.destroyPending() || (!includeInactive && !go.activeInHierarchy())) return true;
    for (T* t : go.GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

}  // namespace engine
