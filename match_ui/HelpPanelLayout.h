#pragma once
// Lays out the help panel's canvas under its persistent object and binds the
// objects to the panel's fields.
namespace engine {
class GameObject;
}

namespace td {

class Learn;

void BuildLearnPanel(engine::GameObject* root, Learn* learn);

}  // namespace td
