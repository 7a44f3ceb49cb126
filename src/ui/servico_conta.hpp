#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/sim/entity.hpp"
#include "game/world/arvore_record.hpp"
#include "game/world/classe_record.hpp"
#include "game/world/look_record.hpp"
#include "ui/resultado_req.hpp"

namespace ui {

// The answer of storing a talent tree: `msg` is the player text of `erro`,
// `dados` what the server sent with an acceptance ("gold", "arvore").
struct ResultadoArvore {
    bool ok = false;
    std::string erro;
    std::string msg;
    engine::Dictionary dados;
};

// What the tree editor and the character screens ask of the global account
// service, which is made above them (autoload) and found by its name.
class ServicoConta {
  public:
    static constexpr const char* NOME = "Chars";

    virtual ~ServicoConta() = default;

    // The class the account has selected.
    virtual std::string classe_atual() const = 0;
    virtual world::ClasseRecord info(const std::string& cls) const = 0;
    virtual world::ArvoreRecord tree_of(const std::string& cls) const = 0;
    // Class id -> ClasseRecord, changed in place.
    virtual engine::Dictionary& data() = 0;
    virtual engine::Dictionary& grimorio() = 0;
    virtual bool modo_online() = 0;
    // Stores the tree in the account (and the local file when `save`),
    // adding what it unlocks to the grimoire.
    virtual void set_tree(const std::string& cls, const world::ArvoreRecord& t,
                          bool save = true) = 0;
    virtual void save_all() = 0;
    // Stores the class's look and, while online, sends it; when the server
    // refuses it the former look is put back, then `desfeito` runs (the
    // caller redraws what showed the refused look).
    virtual void set_look(const std::string& cls, const world::LookRecord& l,
                          std::function<void()> desfeito = {}) = 0;
    virtual void apply_tree(sim::Entity& e) const = 0;
    // Stores the tree through the server while online, else locally. The work
    // belongs to the account service, so it ends (and stores an accepted tree)
    // even when the asker is gone; the answer lands in the returned slot.
    virtual std::shared_ptr<const std::optional<ResultadoArvore>> salvar_arvore_solta(
        const std::string& cls, const world::ArvoreRecord& t) = 0;
    // Who is signed in (the web API's player id), "" for the local account.
    virtual std::string usuario() const = 0;
    // The signed-in player's user name, "" for the local account.
    virtual std::string nome_usuario() const = 0;
    // The display name of a class.
    virtual std::string nome(const std::string& cls) const = 0;
    virtual engine::Dictionary& flags() = 0;
    // Level, experience, gold, equipment, bag, potions and tree of the class.
    virtual void apply_to(sim::Entity& e) const = 0;

    // Hand-over values between screens: the zone transit the router stored,
    // the hub asked for, and the campaign stage chosen on the world map.
    virtual engine::Dictionary& zona_alvo_ref() = 0;
    virtual bool& in_hub_ref() = 0;
    virtual engine::Dictionary& current_fase_ref() = 0;

    virtual bool fase_unlocked(const std::string& fase_id) const = 0;
    // Records the stars and the best time of a finished stage in the account.
    virtual bool register_result(const std::string& fase_id, int64_t stars, double seconds) = 0;

    // Sets an account flag at once and, while online, sends it; a refusal
    // puts the former value back.
    virtual void set_flag(const std::string& nome, bool v = true) = 0;

    // The service of the tree `quem` is in; null outside a tree or without one.
    static ServicoConta* de(const engine::Node& quem) {
        if (!quem.tree() || !quem.tree()->root()) return nullptr;
        return dynamic_cast<ServicoConta*>(quem.tree()->root()->find_child(NOME));
    }

    // Stores the entity's level, experience, gold, equipment, bag and potions
    // as its class's record (keeping the class's look and tree); with `save`,
    // also the local file while offline.
    virtual void store_from(const sim::Entity& e, bool save = true) = 0;
    // The portrait index (clamped), saved offline or sent and rolled back
    // on refusal online.
    virtual void set_avatar(int64_t i) = 0;
    // The server replaced the account.
    virtual engine::Signal<>& sinal_atualizada() = 0;
    // A request that the account service owns, so that it ends (undoing
    // through `reverter` and telling the player when refused) even when the
    // asker is gone; the answer lands in the returned slot.
    virtual std::shared_ptr<const std::optional<ResultadoReq>> pedir_solto(
        std::string op, engine::Dictionary args, std::function<void()> reverter = {}) = 0;
    // Stage id -> {"stars", "best"} of the stages played.
    virtual engine::Dictionary& progress() = 0;
    // 0 to 3.
    virtual int64_t stars_of(const std::string& fase_id) const = 0;
    virtual bool cidade_unlocked(const std::string& city_id) const = 0;
};

}  // namespace ui
