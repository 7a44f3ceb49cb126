#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/ui/control.hpp"

namespace scenes {

// The dotted, arrowed trail that joins the nodes of a world-map view in data
// order. A leg is open (gold, with pulsing arrows) when the node it leads to
// is unlocked, closed (grey) otherwise. Its bends come from `curve` and
// `sign_of`, which the backdrop and the marker's walk share, so all three
// follow the same road. Lets the pointer through.
class MapaTrilha : public engine::Control {
  public:
    static constexpr float SPACING = 26.0f;
    // No mark this close to either node of a leg.
    static constexpr float FOLGA = 52.0f;
    // Marks per leg curve.
    static constexpr int PONTOS_PERNA = 28;

    // One mark of the trail: a dot, or an arrow pointing along `tangente`.
    struct Marca {
        engine::Vector2 p;
        engine::Vector2 tangente;
        bool seta = false;
        bool aberta = false;
    };

    explicit MapaTrilha(std::string name = "Trilha");

    // The n + 1 points of the quadratic curve from `a` to `b` that bends to
    // the side `sgn` (+1 or -1) of the way by 0.16 of its length.
    static std::vector<engine::Vector2> curve(engine::Vector2 a, engine::Vector2 b, float sgn,
                                              int n = PONTOS_PERNA);
    // +1 for even legs, -1 for odd ones: consecutive legs bend to alternate sides.
    static float sign_of(int i);
    // The length of a polyline.
    static float comprimento(const std::vector<engine::Vector2>& pts);

    const std::vector<engine::Vector2>& points() const { return points_; }
    const std::vector<bool>& unlocked() const { return unlocked_; }
    // Node centres in screen pixels and one unlock flag per node.
    void set_points(std::vector<engine::Vector2> points, std::vector<bool> unlocked);
    const std::vector<Marca>& marcas() const { return marcas_; }

  protected:
    void on_process(double dt) override;
    void on_draw(engine::DrawList& list) override;

  private:
    void marcar();

    std::vector<engine::Vector2> points_;
    std::vector<bool> unlocked_;
    std::vector<Marca> marcas_;
    double time_ = 0.0;
};

}  // namespace scenes
