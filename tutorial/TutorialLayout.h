#pragma once
// Builds the tutorial's template: the tutorial component with its story and
// guided screens on their own canvas.
namespace engine {
class GameObject;
}

namespace td {

void BuildTutorial(engine::GameObject& root);

}  // namespace td
