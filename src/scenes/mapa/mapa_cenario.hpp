#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Texture;
}

namespace scenes {

// The world map's backdrop: floor tiles chosen by value noise from the
// biome's three floors, dirt along the trail, seeded trees and rocks kept off
// the trail, the nodes and the screen's panels, and darkened edges. It
// changes only at `rebuild`, so it is drawn once into a picture and copied
// every frame. Lets the pointer through.
class MapaCenario : public engine::Control {
  public:
    static constexpr int TILE = 64;
    static constexpr const char* PASTA = "assets/mapa/";
    static constexpr int DECOR_MAX = 46;
    static constexpr int TENTATIVAS = 600;
    // Numbers tried for "tree_%02d" and "rock_%02d".
    static constexpr int VARIANTES = 39;
    // Cells of one block of the smooth noise.
    static constexpr int BLOCO = 4;

    // A tree or rock: where it stands (its point is at the middle of its
    // width and 85 % of its height) and how large it is drawn.
    struct Item {
        engine::Vector2 p;
        std::string textura;
        float escala = 1.0f;
    };

    explicit MapaCenario(std::string name = "Cenario");

    std::string bioma = "swamp";
    std::vector<engine::Vector2> node_points;
    int64_t seed_value = 11;
    std::vector<engine::Rect2> keep_clear;

    // The floor set, the trail points and the decor again from the fields
    // above and the current size (the owner sizes it first); redraws.
    void rebuild();

    // The three floor texture names of a biome (unknown ones use "swamp").
    static std::array<std::string, 3> floors_of(const std::string& bioma);
    // The noise of a cell, 0..1, and its smoothed form over blocks of 4 cells.
    static double ruido(int64_t x, int64_t y, int64_t seed);
    static double ruido_suave(int64_t x, int64_t y, int64_t seed);
    // Which of the three floors cell (x, y) shows.
    static int floor_index(int64_t x, int64_t y, int64_t seed);

    const std::vector<engine::Vector2>& trail_points() const { return trilha_; }
    const std::vector<engine::Vector2i>& dirt_cells() const { return terra_; }
    const std::vector<Item>& decor() const { return decor_; }
    // Whether the plain fill stands in for a missing first floor.
    bool liso() const { return !pisos_[0]; }

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    void pontos_da_trilha();
    void marcar_terra();
    void espalhar_decor();

    std::array<std::shared_ptr<engine::Texture>, 3> pisos_;
    std::vector<engine::Vector2> trilha_;
    std::vector<engine::Vector2i> terra_;
    std::vector<Item> decor_;
};

}  // namespace scenes
