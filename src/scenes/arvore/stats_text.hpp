#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/sim/stats.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

// What the player reads and sees of a talent node: stat lines, detail lines,
// display names of types and regions, icon number, theme colour and search
// matching. Pure functions over the tree, stat, spell and rune catalogues.
class StatsText {
  public:
    struct Tema {
        std::string_view sub;   // part of a stat key
        std::string_view nome;  // theme name, shown in the canvas legend
        engine::Color cor;
    };

    struct Elem {
        std::string_view nome;
        engine::Color cor;
        int icone;  // offset added to the element icon ranges
    };

    // Tested in this order; a key belongs to an element when it ends in "_" + name.
    static constexpr std::array<Elem, 7> ELEM = {{
        {"fogo", ui::rgb(0xef6a2a), 0},
        {"gelo", ui::rgb(0x6fd2f0), 1},
        {"energia", ui::rgb(0xf5e040), 2},
        {"terra", ui::rgb(0x7cc75a), 3},
        {"sagrado", ui::rgb(0xffd86a), 4},
        {"morte", ui::rgb(0xa56ad8), 5},
        {"fisico", ui::rgb(0xc9c4bb), 6},
    }};

    // Row order is the order of testing; the first row of each name gives the
    // legend's order.
    static constexpr std::array<Tema, 19> TEMAS = {{
        {"mov", "Movimento", ui::rgb(0x5fcf6a)},
        {"vel_atq", "Recarga / ritmo", ui::rgb(0xf2cf2e)},
        {"cdr", "Recarga / ritmo", ui::rgb(0xf2cf2e)},
        {"hp_", "Vida", ui::rgb(0xe04545)},
        {"regen", "Vida", ui::rgb(0xe04545)},
        {"leech", "Vida", ui::rgb(0xe04545)},
        {"pocao", "Vida", ui::rgb(0xe04545)},
        {"def", "Defesa", ui::rgb(0x7fa6d6)},
        {"res_", "Defesa", ui::rgb(0x7fa6d6)},
        {"dano", "Dano", ui::rgb(0xee8a2e)},
        {"crit", "Dano", ui::rgb(0xee8a2e)},
        {"pen_", "Dano", ui::rgb(0xee8a2e)},
        {"area", "Area / duracao", ui::rgb(0xb576e8)},
        {"dur", "Area / duracao", ui::rgb(0xb576e8)},
        {"proj", "Area / duracao", ui::rgb(0xb576e8)},
        {"pierce", "Area / duracao", ui::rgb(0xb576e8)},
        {"invoc", "Invocacao", ui::rgb(0x45c9b8)},
        {"xp", "Ganhos", ui::rgb(0xd6c46a)},
        {"gold", "Ganhos", ui::rgb(0xd6c46a)},
    }};

    // The theme names in order of first appearance in `TEMAS`.
    static std::vector<const Tema*> temas_legenda();

    static std::string stat_line(std::string_view key, double v);
    static std::vector<std::string> lines_of(const engine::Dictionary& stats);
    static std::string tipo_nome(const sim::NoArvore& node);
    static std::string regiao_nome(std::string_view regiao);
    static int icone_of(const sim::NoArvore& node);
    // Transparent when the node has no theme.
    static engine::Color cor_of(const sim::NoArvore& node);
    static std::vector<std::string> describe(std::string_view id);
    // `q` already trimmed and lowered by the caller; an empty one matches nothing.
    static bool matches(std::string_view id, std::string_view q);

    // The element a stat key belongs to, or null.
    static const Elem* elem_of(std::string_view key);
    // The stat keys of a node, ascending.
    static std::vector<std::string> sorted_keys(const engine::Dictionary& stats);
};

}  // namespace scenes
