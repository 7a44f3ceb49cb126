#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"
#include "game/sim/tree_logic.hpp"
#include "game/world/arvore_record.hpp"

namespace scenes {

// The tree editor's working copy of one class's tree record against the saved
// one, with the editing rules: allocation along paths, removal, pruning of the
// loadout, the equip choices, runes and suggested builds. It draws nothing and
// stores nothing; the screen decides what the player is told.
class ArvoreEdicao {
  public:
    using Ids = sim::TreeLogic::Ids;
    using IdSet = sim::TreeLogic::IdSet;

    static constexpr std::array<const char*, 6> SLOT_KEYS = {"Q", "W", "E", "R", "D", "F"};
    static constexpr int RODADAS_BUILD = 2000;

    // The stat flags that open the extra slots, the second aura and a third rune.
    struct Flags {
        bool slot_d = false;
        bool slot_f = false;
        bool aura2 = false;
        bool runa3 = false;
    };

    // How an allocation went: nothing at all, only a refresh, an error text,
    // or the nodes taken in path order.
    enum class Desfecho { NADA, REFRESH, ERRO, ALOCOU };
    struct Alocacao {
        Desfecho desfecho = Desfecho::NADA;
        Ids feitos;
        std::string erro;
    };

    // The result of applying a build: nodes taken, and the points the whole
    // build spends.
    struct Aplicacao {
        Ids feitos;
        int64_t novos = 0;
        int64_t total = 0;
    };

    std::string cls;
    int64_t level = 1;
    int64_t gold = 0;
    world::ArvoreRecord saved;
    world::ArvoreRecord work;
    std::string selected;
    std::string focus_spell;

    // saved = `t` without the node ids the catalogue no longer has (their
    // points come back), work = a copy; no selection, no focus spell.
    void carregar(const world::ArvoreRecord& t);
    // `t` with every node id that is not in the tree catalogue left out.
    static world::ArvoreRecord sem_nos_perdidos(world::ArvoreRecord t);

    Ids nos() const { return sim::TreeLogic::ids_of(work); }
    IdSet ativos() const;
    int64_t livres() const;
    IdSet alcancaveis() const;
    int64_t custo() const;
    bool sujo() const;
    Flags flags() const;
    int64_t max_runas() const { return flags().runa3 ? 3 : 2; }

    // Enter on a node: allocates it, or the shortest path to it.
    Alocacao aceitar(const std::string& id);
    // Allocates the longest allocatable prefix of `path` and prunes.
    Alocacao alocar_caminho(const Ids& path);
    // "" when removed (and pruned), else the error text; a node that is not
    // allocated gives "" and changes nothing (see `removivel`).
    std::string remover(const std::string& id);
    bool alocado(const std::string& id) const;
    void podar();
    void desfazer();

    // --- Loadout ---
    std::string slot(int n) const;  // spell id in slot 1..6, "" when empty
    std::string aura(int i) const;  // 0 or 1
    Ids runas_de(const std::string& spell) const;
    bool slot_aberto(int n) const;
    bool aura_aberta(int i) const;
    // The class skill of slots 1 to 4, "(vazio)" for 5 and 6.
    std::string fallback(int n) const;
    // The name of the slot's spell, else its fallback.
    std::string conteudo(int n) const;
    // Equip buttons: the toast to show ("" for none).
    std::string equipar_slot(const std::string& spell, int n);
    void equipar_aura(const std::string& spell, int i);
    // "Original" / "Limpar": empties the slot; the toast to show.
    std::string limpar_slot(int n);
    // Whether the rune button is enabled for the focus spell.
    bool runa_disponivel(const std::string& runa, const std::string& spell) const;
    void alternar_runa(const std::string& runa, const std::string& spell);

    // A suggested build: rebuilds the working record from its nodes as far as
    // the points go, and takes its choices that are valid here.
    Aplicacao aplicar_build(const engine::Dictionary& build);

    // --- Catalogue reads ---
    static std::string nome_magia(const std::string& spell);
    static std::string nome_classe_skill(const std::string& cls, int n);
    static bool eh_aura(const std::string& spell);
    static bool runa_cabe(const std::string& runa, const std::string& spell);
    // The JSON text of `v` with the keys of every map sorted.
    static std::string canonico(const engine::Variant& v);

  private:
    void set_slot(int n, const std::string& spell);
    void set_aura(int i, const std::string& spell);
    void set_nos(const Ids& ids);
};

}  // namespace scenes
