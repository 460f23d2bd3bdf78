/*
 * Keeps one help panel for the run: later copies destroy themselves, and the first makes its
 * topmost parent persistent.
 */
#include "match_ui/Learn.h"

#include "engine/scene.h"

namespace td {

void Learn::Awake() {
  if (!Claim(this)) {
    engine::Destroy(gameObject());
    return;
  }
  engine::Transform* t = &transform();
  while (t->parent()) t = t->parent();
  engine::MarkPersistent(t->gameObject());
}

void Learn::OnDestroy() { Release(this); }

}  // namespace td
