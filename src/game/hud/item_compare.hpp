#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "game/hud/button_spec.hpp"
#include "game/hud/item_card.hpp"

namespace sim {
struct Entity;
}

namespace hud {

// An item's card beside the card of what is worn in its slot, with the
// attack and defence the change would give or take; or the item's card
// alone. Like the card it only reads, and reports a pressed button by `acao`.
class ItemCompare : public PainelItem {
  public:
    explicit ItemCompare(std::string name = "ItemCompare");

    // The differences "Ataque" and "Defesa"/"Armadura" of wearing `id`
    // instead of `equipped` (none worn: ""), those that are not 0.
    static std::vector<ItemCard::Line> diferencas(const std::string& id,
                                                  const std::string& equipped);

    ItemCompare* setup(const std::string& id, const std::string& equipped, const sim::Entity* who,
                       const std::vector<ButtonSpec>& buttons = {}, bool so_um = false,
                       float width = 300.0f);
    // True when `setup` showed both cards.
    bool comparando() const { return comparando_; }

    void place_near(engine::Vector2 pointer, engine::Vector2 screen);

  private:
    bool comparando_ = false;
};

}  // namespace hud
