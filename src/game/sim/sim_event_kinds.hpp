#pragma once

#include <array>
#include <string_view>

namespace sim {

// One kind of `SimEvent`: its "t" and the keys every event of the kind
// carries. Keys present only in some events of a kind (the variants of
// "fx", "telegraph", "cast" and "morte", and the optional flags of "dano")
// are left out.
struct SimEventKind {
    std::string_view t;
    std::array<std::string_view, 8> keys;  // unused entries are empty
};

// The 31 kinds the rules raise; the server's events have the same shapes.
inline constexpr std::array<SimEventKind, 31> SIM_EVENT_KINDS = {{
    {"spawn", {"alvo", "tipo", "pos"}},
    {"dano", {"src", "alvo", "valor", "crit", "pos"}},
    {"cura", {"alvo", "valor", "pos"}},
    {"cast", {"src", "skill", "nome", "pos", "dir"}},
    {"cast_fail", {"src", "skill", "motivo"}},
    {"corrente", {"src", "de", "para", "i", "dist0"}},
    {"fx", {"kind", "src", "pos"}},
    {"pocao", {"alvo", "tipo", "tier", "valor", "restam"}},
    {"equip", {"alvo", "slot", "item"}},
    {"unequip", {"alvo", "slot"}},
    {"equip_fail", {"alvo", "item", "motivo"}},
    {"loot", {"alvo", "src", "pos", "ouro", "vida", "mana", "itens", "equip"}},
    {"xp", {"alvo", "valor", "total"}},
    {"levelup", {"alvo", "nivel", "pos"}},
    {"voltar", {"alvo", "pos"}},
    {"fase", {"alvo", "fase", "pos"}},
    {"invocacao", {"src", "ids", "tipo", "posicoes"}},
    {"telegraph", {"kind", "src", "time"}},
    {"projetil", {"id", "src", "pos", "dir", "speed"}},
    {"projetil_fim", {"id", "pos", "acertou"}},
    {"proj_j", {"id", "src", "pos", "dir", "speed", "fx", "range", "magia"}},
    {"proj_j_fim", {"id", "pos", "acertou", "fx"}},
    {"pulso", {"zona", "src", "pos", "radius", "i", "n", "fx"}},
    {"escudo", {"alvo", "valor", "pos"}},
    {"armadilha", {"src", "pos", "radius", "fx"}},
    {"twist", {"nome", "pos", "para", "src", "magia"}},
    {"invoca", {"alvo", "tipo", "pos", "dono", "totem", "fx"}},
    {"invoca_fim", {"alvo", "pos"}},
    {"morte", {"alvo", "jogador", "pos"}},
    {"respawn", {"alvo", "pos"}},
    {"saiu", {"alvo"}},
}};

// The kind named t, or none.
inline const SimEventKind* sim_event_kind(std::string_view t) {
    for (const SimEventKind& k : SIM_EVENT_KINDS) {
        if (k.t == t) return &k;
    }
    return nullptr;
}

}  // namespace sim
