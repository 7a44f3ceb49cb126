#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "game/hud/button_spec.hpp"
#include "game/hud/painel_item.hpp"

namespace sim {
struct Entity;
}

namespace hud {

// The description of one catalogue item: icon, name, slot and weapon class,
// then coloured lines for its stats, requirements, bonuses, weight, prices
// and, for a given character, why it cannot be worn; optionally a row of
// buttons. It only reads the catalogue: a pressed button is reported by
// `acao`, and its owner shows, places and removes it.
class ItemCard : public PainelItem {
  public:
    struct Line {
        std::string t;
        engine::Color c;
    };

    static inline const std::map<std::string, std::string, std::less<>> SLOT_NAMES = {
        {"arma", "Arma"},         {"escudo", "Escudo"},   {"capacete", "Capacete"},
        {"armadura", "Armadura"}, {"calca", "Calca"},     {"bota", "Botas"},
        {"anel", "Anel"},         {"amuleto", "Amuleto"}, {"mochila", "Mochila"},
        {"aljava", "Aljava"},
    };
    static inline const std::map<std::string, std::string, std::less<>> CLASSE_NAMES = {
        {"espada", "Espada"},
        {"machado", "Machado"},
        {"clava", "Clava"},
        {"distancia", "Arco/Besta"},
        {"wand", "Varinha"},
        {"rod", "Cajado"},
        {"spellbook", "Livro de magias"},
    };
    static inline const std::map<std::string, std::string, std::less<>> MOTIVOS = {
        {"nivel", "Nivel insuficiente"},
        {"vocacao", "Sua vocacao nao pode usar"},
        {"arma_classe", "Sua classe nao usa esse tipo de arma"},
        {"duas_maos", "Arma de duas maos equipada"},
    };

    // Line colours.
    static engine::Color cor_normal();
    static engine::Color cor_vermelha();
    static engine::Color cor_info();
    static engine::Color cor_fraca();

    explicit ItemCard(std::string name = "ItemCard");

    // The card's lines for `who` (none: no requirement colours, no refusal);
    // empty for an item the catalogue lacks.
    static std::vector<Line> lines(const std::string& id, const sim::Entity* who);
    // Underscores become blanks, each word lower case with a capital first letter.
    static std::string capitalizar(std::string_view key);
    // The slot's name, or the key itself when the table lacks it.
    static std::string slot_name(std::string_view slot);

    // Builds (or rebuilds) the card.
    ItemCard* setup(const std::string& id, const sim::Entity* who,
                    const std::vector<ButtonSpec>& buttons = {}, float width = 330.0f);
    // Drawn without background or border; set before `setup`.
    bool plano = false;

    void place_near(engine::Vector2 pointer, engine::Vector2 screen);
    // Where a tip of `size` goes beside the pointer: `gap` to its right and
    // 18 below, or `flip` to its left when the right edge would pass the
    // screen's less 6, pushed up from the bottom, never nearer than 6 to the
    // top-left corner.
    static engine::Vector2 perto(engine::Vector2 size, engine::Vector2 pointer,
                                 engine::Vector2 screen, float gap, float flip);
};

}  // namespace hud
