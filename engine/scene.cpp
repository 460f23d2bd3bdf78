/*
 * Owns the game objects of each scene and controls when their first callbacks run. Creation during
 * a build is noted in a stack of build frames, and the outermost build wakes and enables
 * everything once its tree is complete. The scene manager steps a pending load once per frame,
 * then destroys the old scene's roots and builds the new layout. The free functions pick a scene
 * for new objects, move trees to the persistent scene and search both scenes.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {
namespace {

// Objects created while a build runs; their callbacks wait until it ends.
struct BuildFrame {
  std::vector<GameObject*> created;
};
// Open builds, innermost last. The stack is shared by all scenes, so an object created in another
// scene during a build is held back too.
std::vector<BuildFrame> g_builds;

}  // namespace

// GameObject::building_ is private; Scene is a friend.
Scene::~Scene() = default;

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(this, name);
  GameObject* raw = obj.get();
  if (!g_builds.empty()) {
    raw->building_ = true;
    g_builds.back().created.push_back(raw);
  }
  objects_.push_back(std::move(obj));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
  }
  return raw;
}

// Runs `build` inside a frame of its own. A nested call hands its objects to the enclosing frame,
// so callbacks start only when the outermost build has returned.
void Scene::Build(const std::function<void()>& build) {
  g_builds.emplace_back();
  build();
  BuildFrame frame = std::move(g_builds.back());
  // The frame is popped before any callback runs, so objects that a callback creates are not held
  // back by this finished build.
  g_builds.pop_back();
  for (GameObject* go : frame.created) go->building_ = false;
  if (!g_builds.empty()) {
    // A nested build: the outer one runs the callbacks.
    for (GameObject* go : frame.created) {
      go->building_ = true;
      g_builds.back().created.push_back(go);
    }
    return;
  }
  // Created, then enabled, object by object in creation order.
  std::vector<Ref<GameObject>> refs(frame.created.begin(), frame.created.end());
  // Callbacks can destroy objects later in the list, so each is reached through a Ref and tested
  // again just before its turn.
  for (auto& ref : refs) {
    GameObject* go = ref.get();
    if (!go || go->destroyPending() || !go->activeInHierarchy()) continue;
    // Callbacks may add components, which would disturb a walk over components_ itself; the
    // behaviours are therefore gathered first.
    std::vector<Behaviour*> list;
    for (auto& c : go->components_)
      if (c->isBehaviour_) list.push_back(static_cast<Behaviour*>(c.get()));
    for (Behaviour* b : list) {
      // Tested before each behaviour, because the previous one's callback may have destroyed or
      // deactivated the object.
      if (!ref.get() || !go->activeInHierarchy()) break;
      if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
      }
      // Awake may have disabled this behaviour, deactivated the object or already caused the
      // enable call, so all of it is checked afresh here.
      if (b->enabled_ && !b->enableCalled_ && go->activeInHierarchy() && !b->destroyPending()) {
        b->SetEnableCalled(true);
        b->OnEnable();
      }
    }
  }
}

GameObject* Scene::Instantiate(const Prefab& prefab, Vector3 position, Transform* parent) {
  GameObject* root = nullptr;
  Build([&] {
    root = CreateObject(prefab.name, parent);
    // Set inside the build, so the callbacks already see the final position.
    root->transform().localPosition = position;
    if (prefab.build) prefab.build(*root);
  });
  return root;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* obj) {
  auto owned = Detach(obj);
  DropEmpty();
  return owned;
}

// Returns null when `obj` is not in this scene. Otherwise the entry stays behind as a null
// pointer, counted so that DropEmpty() knows there is something to erase.
std::unique_ptr<GameObject> Scene::Detach(GameObject* obj) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == obj; });
  if (it == objects_.end()) return nullptr;
  ++emptyEntries_;
  return std::move(*it);
}

void Scene::DropEmpty() {
  if (emptyEntries_ == 0) return;
  emptyEntries_ = 0;
  std::erase(objects_, nullptr);
}

// ------------------------------------------------------------- SceneManager

void SceneManager::Register(int index, std::string name, Layout layout) {
  layouts_[index] = Entry{std::move(name), std::move(layout)};
}

// Starting at 0.9 skips the gradual steps, so the next Advance() activates the scene. A load still
// pending is replaced and will not activate.
void SceneManager::LoadScene(int index) {
  pending_ = std::make_shared<AsyncOperation>();
  pending_->sceneIndex = index;
  pending_->progress = 0.9f;
  framesLoading_ = 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  pending_ = std::make_shared<AsyncOperation>();
  pending_->sceneIndex = index;
  framesLoading_ = 0;
  return pending_;
}

// Calls one to four raise an asynchronous load to 0.9 and the fifth activates it, if activation is
// allowed; until then it stays pending at 0.9.
void SceneManager::Advance() {
  if (!pending_) return;
  auto op = pending_;
  if (op->progress < 0.9f) {
    // The load spreads over a few frames, reporting 0.225, 0.45, 0.675, 0.9.
    ++framesLoading_;
    op->progress = std::min(0.9f, 0.225f * static_cast<float>(framesLoading_));
    return;
  }
  if (!op->allowSceneActivation) return;
  // Cleared before activation, so a load requested by the new scene's layout or callbacks is kept
  // for the next frame.
  pending_.reset();
  Activate(op->sceneIndex);
  op->progress = 1.f;
  op->isDone = true;
}

void SceneManager::Activate(int index) {
  auto it = layouts_.find(index);
  if (it == layouts_.end()) {
    LogError("No scene with index " + std::to_string(index));
    return;
  }
  Engine* engine = Engine::Current();
  if (active_) {
    for (auto& obj : active_->objects_)
      if (!obj->transform().parent()) engine->QueueDestroy(obj.get());
  }
  // The queue is emptied while the old scene still exists, since replacing active_ frees that
  // scene.
  engine->DestroyQueuedNow();
  active_ = std::make_unique<Scene>(index, it->second.name);
  LogInfo("Scene " + std::to_string(index) + " (" + it->second.name + ") active");
  Scene* scene = active_.get();
  Layout& layout = it->second.layout;
  // active_ already points to the new scene, so look-ups and free creation calls made by the
  // layout land in it.
  scene->Build([&] { layout(*scene); });
}

// ------------------------------------------------------------ free functions

void Destroy(GameObject* obj) {
  if (obj && Engine::Current()) Engine::Current()->QueueDestroy(obj);
}

void Destroy(Component* c) {
  if (c && Engine::Current()) Engine::Current()->QueueDestroy(c);
}

// Works on the whole tree: it climbs from `obj` to the root, moves the root's ownership, then does
// the same for each descendant. A root that is already persistent ends the call at once.
void MarkPersistent(GameObject* obj) {
  if (!obj) return;
  Engine* e = Engine::Current();
  GameObject* root = obj;
  while (root->transform().parent()) root = root->transform().parent()->gameObject();
  if (root->persistent_) return;
  Scene& persistent = e->scenes().persistent();
  if (root->scene_ != &persistent) {
    auto owned = root->scene_->Release(root);
    if (!owned) return;
    persistent.Adopt(std::move(owned));
  }
  // Children move with their root.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->persistent_ = true;
    // Scenes list children and roots alike in one flat vector, so each child's entry has to move
    // as well. This must happen before scene_ changes, as scene_ names the list to take it from.
    if (g != root && g->scene_ != &persistent) {
      if (auto owned = g->scene_->Release(g)) persistent.Adopt(std::move(owned));
    }
    g->scene_ = &persistent;
    for (Transform* ch : g->transform().children()) stack.push_back(ch->gameObject());
  }
}

GameObject* CreateObject(const std::string& name, Transform* parent) {
  Engine* e = Engine::Current();
  // A child joins its parent's scene; without a parent the active scene is used, or the persistent
  // one before any scene is loaded.
  Scene* s = parent ? parent->gameObject()->scene() : e->scenes().active();
  if (!s) s = &e->scenes().persistent();
  return s->CreateObject(name, parent);
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Transform* parent) {
  Engine* e = Engine::Current();
  Scene* s = parent ? parent->gameObject()->scene() : e->scenes().active();
  if (!s) s = &e->scenes().persistent();
  return s->Instantiate(prefab, position, parent);
}

namespace detail {
// Visits the active scene first, then the persistent objects; a false from `visit` ends both
// walks.
void ForEachObject(const std::function<bool(GameObject&)>& visit) {
  Engine* e = Engine::Current();
  if (!e) return;
  // Entries are empty only while a tree of objects is being taken down.
  if (Scene* s = e->scenes().active())
    for (auto& o : s->objects())
      if (o && !visit(*o)) return;
  for (auto& o : e->scenes().persistent().objects())
    if (o && !visit(*o)) return;
}
}  // namespace detail

// The first match in that order wins, so an object in the active scene hides a persistent one of
// the same name.
GameObject* FindObject(const std::string& name) {
  GameObject* found = nullptr;
  detail::ForEachObject([&](GameObject& go) {
    if (!go.destroyPending() && go.activeInHierarchy() && go.name == name) {
      found = &go;
      return false;
    }
    return true;
  });
  return found;
}

GameObject* FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  detail::ForEachObject([&](GameObject& go) {
    if (!go.destroyPending() && go.activeInHierarchy() && go.tag == tag) {
      found = &go;
      return false;
    }
    return true;
  });
  return found;
}

std::vector<GameObject*> FindObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  detail::ForEachObject([&](GameObject& go) {
    if (!go.destroyPending() && go.activeInHierarchy() && go.tag == tag) out.push_back(&go);
    return true;
  });
  return out;
}

}  // namespace engine
