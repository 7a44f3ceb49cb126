#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "game/net/servico_espelho.hpp"
#include "game/net/snapshot.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/collision.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/monster_projectile.hpp"
#include "game/sim/sim_event.hpp"
#include "game/sim/spell_projectile.hpp"
#include "game/sim/world_sim.hpp"
#include "game/sim/world_step.hpp"

namespace net {

// One entity record of an ENTER (complete) or SLOW (partial) message.
using RegistroEntidade = engine::Dictionary;
// The payload of a PRIV message: the local player's private state.
using PrivInfo = engine::Dictionary;

// The keys of a PRIV message and the `Entity` field each one sets.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 28> PRIV_CAMPOS = {{
    {"gold", "gold"},
    {"ouro", "gold"},
    {"level", "level"},
    {"nivel", "level"},
    {"xp", "xp"},
    {"hp_max", "hp_max"},
    {"mana_max", "mana_max"},
    {"hp", "hp"},
    {"mana", "mana"},
    {"potions", "potions"},
    {"pocoes", "potions"},
    {"pocoes_t", "pocoes_t"},
    {"items", "items"},
    {"equip", "equip"},
    {"inventory", "inventory"},
    {"inventario", "inventory"},
    {"arvore_nos", "arvore_nos"},
    {"loadout", "loadout"},
    {"charges", "charges"},
    {"auras", "auras"},
    {"dead_tk", "dead_tk"},
    {"potion_cd_tk", "potion_cd_tk"},
    {"skill_cd_tk", "skill_cd_tk"},
    {"type", "type"},
    {"classe", "type"},
    {"atk", "atk"},
    {"def", "def"},
    {"speed", "speed"},
}};

// The world of a match as the game server shows it. It offers the calls and
// fields of the local world (`step`, `entities`, `by_id`, `get_entity`,
// `players`, `add_player`, `removidos`, `em_pz`, `astar_path`, `col`, `tick`,
// `player_start`, `projectiles`, `pprojs`), so the view, HUD and input drive
// either one. Entities come from the service's messages; snapshots are
// buffered against jitter and played back behind an adaptive delay; other
// entities' events wait for the same delay. The local player moves and casts
// at once from its own commands and is reconciled with the server's position.
// An inner world on the match's map (no monsters, no boss, never stepped)
// answers collision, protection zones and paths.
class SimEspelho : public engine::Trackable {
  public:
    static constexpr size_t ALVO_BUFFER = 2;
    static constexpr size_t MAX_BUFFER = 4;
    static constexpr size_t MAX_GUARDADOS = 16;
    static constexpr int64_t ATRASO_EVENTOS = 2;
    static constexpr size_t MAX_EVENTOS = 512;
    static constexpr int64_t ALVO_MIN = 1;
    static constexpr int64_t ALVO_MAX = 4;
    static constexpr int64_t EXTRAPOLAR_MAX = 2;
    static constexpr size_t MAX_HIST = 40;
    static constexpr double SNAP_PRED = 1.5;
    static constexpr int64_t PRED_VALIDADE = 60;
    // Stale snapshots in a row, with rising ticks, that outvote the last tick accepted.
    static constexpr int64_t VELHOS_SEGUIDOS = 3;
    static constexpr const char* META_PENDENTE = "espelho_pendente";
    // The largest speed (tiles per second), radius (tiles) and hp_max taken
    // from the server.
    static constexpr double VELOCIDADE_MAX = 50.0;
    static constexpr double RAIO_MAX = 8.0;
    static constexpr double HP_MAX_MAX = 1e9;

    // A predicted move: the command number and the displacement asked for.
    struct Movimento {
        int64_t seq = 0;
        engine::Vector2 delta;
    };
    // A predicted cast awaiting the server's: slot 0 (basic attack) to 6 and
    // the last tick at which it can be confirmed.
    struct CastPendente {
        int64_t skill = 0;
        int64_t exp = 0;
    };
    // A predicted cooldown: the tick it ends at and the tick from which the
    // server's value stands.
    struct CdPrevisto {
        int64_t fim = 0;
        int64_t exp = 0;
    };

    // A mirror for room `sala` on the map (empty: the synthetic map), fed by
    // `servico` when given.
    SimEspelho(std::shared_ptr<ServicoEspelho> servico = nullptr,
               const engine::Dictionary& mapa = {}, int64_t pid = 0, std::string sala = "");
    ~SimEspelho() override;
    SimEspelho(const SimEspelho&) = delete;
    SimEspelho& operator=(const SimEspelho&) = delete;

    // --- simulation interface ---
    sim::EventList step(const sim::CmdMap& cmds = {});
    sim::Entity* get_entity(int64_t id) const;
    const std::vector<sim::EntityPtr>& players() const { return plist_; }
    sim::Entity* add_player(engine::Vector2 pos = {-1.0f, -1.0f},
                            const std::string& cls = "knight");
    std::vector<int64_t> removidos();
    bool em_pz(engine::Vector2 pos) const;
    std::vector<engine::Vector2> astar_path(engine::Vector2 from, engine::Vector2 to);
    bool equip_item(sim::Entity& p, const std::string& id, sim::EventList& ev);
    bool unequip_item(sim::Entity& p, const std::string& slot, sim::EventList& ev);

    // --- host controls ---
    void sincronizar();
    void fechar_porta() { porta_aberta = false; }
    void abrir_porta(int64_t p = 0);
    void desligar();
    void reset();
    bool ligado() const { return ligado_; }

    // --- parking on the service between screens ---
    static void guardar_pendente(ServicoEspelho* servico, std::shared_ptr<SimEspelho> esp);
    static std::shared_ptr<SimEspelho> adotar(ServicoEspelho* servico, const std::string& sala);
    static void descartar_pendente(ServicoEspelho* servico);

    // --- statistics ---
    size_t buffer_tamanho() const { return buf_.size(); }
    int64_t atraso_atual() const { return alvo_; }
    size_t fila_tamanho() const { return fila_.size(); }
    const std::vector<Movimento>& historico() const { return hist_; }
    const std::vector<CastPendente>& casts_pendentes() const { return pend_cast_; }
    const std::map<int64_t, CdPrevisto>& cooldowns_previstos() const { return pred_cd_; }

    // --- handlers of the service's signals ---
    void ingerir_snapshot(const Snapshot& s);
    void ingerir_enter(const engine::Array& regs);
    void ingerir_leave(const engine::Array& ids);
    void ingerir_slow(const engine::Array& regs);
    void ingerir_priv(const PrivInfo& d);
    void ingerir_evento(const engine::Dictionary& ev);
    void ingerir_eventos_visuais(const engine::Array& lista);
    void _on_sala(const engine::Dictionary& d);

    // --- state ---
    std::shared_ptr<ServicoEspelho> net;
    bool porta_aberta = true;
    bool local_confirmado = false;
    std::string sala_id;
    int64_t pid = 0;
    int64_t tick = 0;
    int64_t tick_servidor = 0;
    int64_t ack_servidor = 0;
    std::vector<sim::EntityPtr> entities;
    std::unordered_map<int64_t, sim::EntityPtr> by_id;
    std::vector<sim::MonsterProjectile> projectiles;  // stays empty: missiles come as events
    std::vector<sim::SpellProjectile> pprojs;         // stays empty
    sim::Collision col;
    engine::Vector2 player_start;
    sim::Entity* local = nullptr;
    int64_t snaps_aplicados = 0;
    int64_t snaps_descartados = 0;
    double jitter_ms = 0.0;

    engine::Signal<> local_confirmou;

  private:
    struct Entrada {
        int64_t due = 0;
        bool leave = false;
        std::vector<int64_t> ids;  // of a leave entry
        sim::SimEvent ev;
    };

    // Playback.
    void ajustar_alvo();
    void avancar_buffer();
    void extrapolar();
    void aplicar_snap(const Snapshot& s, const Snapshot& u);
    void aplicar_ent(sim::Entity& e, const RegistroSnap& r);
    void aplicar_priv_snap(const PrivSnap& pv);

    // Registry.
    void registrar(const sim::EntityPtr& e);
    void tirar(int64_t id);
    void desregistrar(const sim::EntityPtr& e);
    void marcar_morto(const sim::EntityPtr& e);
    void largar_mortos();
    void aplicar_reg(sim::Entity& e, const RegistroEntidade& r, bool completo);
    void recalcular_local(const engine::Dictionary& d);
    void cancelar_leave(int64_t id);

    // Events.
    int64_t atraso_eventos() const;
    void enfileirar(sim::SimEvent ev);
    void empurrar(Entrada entrada);
    sim::EventList eventos_prontos();
    void efeito(const sim::SimEvent& ev);

    // Prediction of the local player.
    bool _pode_prever_mov() const;
    sim::EventList _prever(const sim::Cmd& cmd);
    void _mover_previsto(const sim::Cmd& cmd, int64_t seq);
    void _reconciliar(engine::Vector2 prev_antes, engine::Vector2 pos_antes, int64_t ack);
    void confirmar_cast(sim::SimEvent& ev);
    void segurar_cooldown(int64_t slot, int64_t servidor);

    void ligar();

    std::unique_ptr<sim::WorldSim> interna_;
    engine::Dictionary mapa_pred_;
    std::vector<sim::EntityPtr> plist_;
    std::vector<int64_t> removidos_;
    std::deque<Snapshot> buf_;
    bool pronto_ = false;
    int64_t ult_tick_ = -1;
    int64_t velhos_ = 0;  // stale snapshots in a row, rising
    int64_t tick_velho_ = 0;
    uint64_t t_ult_snap_ = 0;
    double alvo_f_ = 2.0;
    int64_t alvo_ = 2;
    int64_t segurar_ = 0;
    int64_t pular_ = 0;
    int64_t extrap_ = 0;
    std::deque<Entrada> fila_;
    std::vector<sim::EntityPtr> mortos_;
    bool ligado_ = false;
    std::vector<engine::Connection> conexoes_;

    std::unique_ptr<sim::WorldSim> rascunho_;
    std::vector<Movimento> hist_;
    int64_t pseq_ = 0;
    std::vector<CastPendente> pend_cast_;
    std::map<int64_t, CdPrevisto> pred_cd_;
};

}  // namespace net
