#pragma once

#include <string>
#include <vector>

#include "ui/med_slot.hpp"

namespace scenes {

// An equipment cell of the lobby's character card: the kit's item slot that,
// while it holds nothing, shows the outline of what it takes (a helmet, a
// ring, ...), and can be dimmed as a cell that is only there for the grid's
// shape.
class LobbySlot : public ui::MedSlot {
  public:
    static constexpr float LINHA = 2.5f;
    static constexpr float ALFA = 0.6f;
    static constexpr float ALFA_DIM = 0.28f;
    static constexpr float VEU_DIM = 0.25f;

    explicit LobbySlot(std::string name = "LobbySlot");

    // Whose outline is drawn while empty: "amuleto", "capacete", "mochila",
    // "arma", "armadura", "escudo", "anel", "calca" or "bota".
    std::string slot_kind;
    std::string item_id;
    bool dim = false;

    // The outline of a kind as line strips in the square of half-side 1
    // around the origin; none for "", "mochila" and unknown kinds.
    static std::vector<std::vector<engine::Vector2>> contorno(const std::string& kind);

  protected:
    void on_draw(engine::DrawList& list) override;
};

}  // namespace scenes
