#pragma once

#include <functional>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/node_ref.hpp"

namespace engine {
class Sprite;
}

namespace view {

// The moving shadows of actors and NPCs, cast every frame: each visible
// sprite of a caster is drawn as its sheared silhouette about the caster's
// foot, faded as the caster fades. Casters off screen (by more than a margin)
// or hidden cast nothing.
class SombraLayer : public engine::CanvasItem {
  public:
    static constexpr const char* GRUPO = "sombras";
    static constexpr float MARGEM = 160.0f;

    using Fontes = std::function<std::vector<engine::Sprite*>()>;
    using Pe = std::function<engine::Vector2()>;

    SombraLayer();

    // Registers a caster once: `fontes` gives the sprites that cast, `pe` the
    // foot point in global coordinates.
    void rastrear(engine::CanvasItem* actor, Fontes fontes, Pe pe);
    // Any node with `sombra_fontes` and `sombra_pe`.
    template <class A>
    void rastrear(A* actor) {
        rastrear(
            actor, [actor] { return actor->sombra_fontes(); },
            [actor] { return actor->sombra_pe(); });
    }
    // The shadow layer of the match view `node` is in (the nearest one beside
    // `node` or an ancestor), or null.
    static SombraLayer* de(const engine::Node& node);

    // The part of the world on screen (global coordinates); everything until set.
    void set_visivel(engine::Rect2 r) { visivel_ = r; }
    int rastreados() const { return static_cast<int>(atores_.size()); }

    // What was cast at the last frame, for tests.
    struct Sombra {
        engine::Rect2 rect;  // the source's picture, in this layer's coordinates
        float pe_y = 0.0f;
        float alfa = 1.0f;
    };
    const std::vector<Sombra>& sombras() const { return sombras_; }

  protected:
    void on_process(double dt) override;
    void on_draw(engine::DrawList& list) override;

  private:
    struct Ator {
        engine::NodeRef node;
        Fontes fontes;
        Pe pe;
    };
    std::vector<Ator> atores_;
    std::vector<Sombra> sombras_;
    std::vector<engine::NodeRef> fontes_;  // sprite of each shadow
    engine::Rect2 visivel_;
};

}  // namespace view
