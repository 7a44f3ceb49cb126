#pragma once

namespace engine {
class SceneTree;
}

namespace autoload {

// The client's screens, made by the router by their paths.
class Telas {
  public:
    static void registrar(engine::SceneTree& tree);
};

}  // namespace autoload
