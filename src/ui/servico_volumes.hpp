#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "ui/servico_som.hpp"

namespace ui {

// The user's volumes of the global sound service, as the settings window edits
// them: one linear volume per bus and the mute flag, each change applied and
// saved by the service at once. Found under the sound service's name.
class ServicoVolumes {
  public:
    virtual ~ServicoVolumes() = default;

    // 0..1; nothing for a bus the service does not keep.
    virtual std::optional<double> vol(std::string_view bus) const = 0;
    virtual bool mudo() const = 0;
    virtual void set_volume(std::string_view bus, double linear) = 0;
    virtual void set_mudo(bool mudo) = 0;
    // Every bus back to its default volume, and the sound on.
    virtual void restaurar_padrao() = 0;

    static ServicoVolumes* de(const engine::Node& quem) {
        if (!quem.tree() || !quem.tree()->root()) return nullptr;
        return dynamic_cast<ServicoVolumes*>(quem.tree()->root()->find_child(ServicoSom::NOME));
    }
};

}  // namespace ui
