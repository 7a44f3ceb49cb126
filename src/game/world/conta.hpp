#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"
#include "game/world/arvore_record.hpp"
#include "game/world/classe_record.hpp"
#include "game/world/conta_dict.hpp"
#include "game/world/look_record.hpp"

namespace world {

// The signed-in account in memory with its rules: the selected class, one record per
// class, stage results, the grimoire, account flags, the VIP list and the avatar.
// Writes no file and sends nothing. The dictionary it reads comes from the server or
// from a local file, so every nested value is read through checked accessors and a
// damaged one takes its default.
class Conta {
  public:
    static constexpr std::array<const char*, 4> ORDER = {"knight", "paladin", "sorcerer", "druid"};
    // A new login clears "intro_cidade", so the city intro plays again.
    static constexpr bool HISTORIA_A_CADA_LOGIN = true;
    static constexpr int64_t AVATAR_MAX = 109;
    static constexpr double SEM_TEMPO = 1000000000.0;

    std::string selected = "knight";
    engine::Dictionary data;      // class id -> ClasseRecord
    engine::Dictionary progress;  // stage id -> {"stars", "best"}
    engine::Dictionary grimorio{{"magias", engine::Array()}, {"runas", engine::Array()}};
    int64_t avatar = -1;
    engine::Dictionary flags;  // name -> bool
    std::vector<std::string> vip;

    ContaDict to_dict() const;
    void from_dict(const ContaDict& d);
    void nova_sessao();
    bool get_flag(const std::string& nome) const;
    void set_flag(const std::string& nome, bool v = true);
    bool select(const std::string& cls);
    void set_avatar(int64_t i);

    LookRecord look_of(const std::string& cls) const;
    void set_look(const std::string& cls, const LookRecord& l);
    static std::string nome(const std::string& cls);
    ClasseRecord info(const std::string& cls) const;
    ArvoreRecord tree_of(const std::string& cls) const;
    void set_tree(const std::string& cls, const ArvoreRecord& t);
    bool grant_boss_point(const std::string& cls, const std::string& boss);
    int64_t pontos_livres(const std::string& cls) const;

    void apply_tree(sim::Entity& e) const;
    void apply_to(sim::Entity& e) const;
    void store_from(const sim::Entity& e);

    int64_t stars_of(const std::string& fase_id) const;
    bool fase_unlocked(const std::string& fase_id) const;
    bool cidade_done(const std::string& city_id) const;
    bool cidade_unlocked(const std::string& city_id) const;
    bool register_result(const std::string& fase_id, int64_t stars, double seconds);

    static bool classe_valida(const std::string& cls);
    // The skill slot a loadout key names, 1 to 6, or 0 when it names none.
    static int64_t slot_de(const engine::Variant& chave);
};

}  // namespace world
