#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/world/look_record.hpp"

namespace ui {

// What the sprites ask of the global account service, which is made above them
// (autoload) and found by its name. Every caller tolerates its absence.
class ServicoChars {
  public:
    static constexpr const char* NOME = "Chars";

    virtual ~ServicoChars() = default;

    // The class's look as the account keeps it.
    virtual world::LookRecord look_of(const std::string& cls) const = 0;
    // The account's portrait index (-1 for none).
    virtual int64_t avatar_atual() const = 0;

    // The service of the tree `quem` is in; null outside a tree or without one.
    static const ServicoChars* de(const engine::Node& quem) {
        if (!quem.tree() || !quem.tree()->root()) return nullptr;
        return dynamic_cast<const ServicoChars*>(quem.tree()->root()->find_child(NOME));
    }
};

}  // namespace ui
