#pragma once

#include "engine/scene/node.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/scene_tree.hpp"

namespace autoload {

// The global service a service uses: the one it was given, else the child of
// the tree's root with the service's name (services may be made in any order,
// and any of them may be missing). Null when there is none.
template <class T>
T* busca_servico(const engine::Node& quem, const engine::NodeRef& dado, const char* nome) {
    if (dado) return dado.get_as<T>();
    if (!quem.tree() || !quem.tree()->root()) return nullptr;
    return dynamic_cast<T*>(quem.tree()->root()->find_child(nome));
}

}  // namespace autoload
