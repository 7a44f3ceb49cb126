#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"
#include "game/input/input_cmd_builder.hpp"
#include "game/input/order_controller.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"
#include "game/view/game_scene_opts.hpp"
#include "game/world/npc_record.hpp"
#include "game/world/saida_record.hpp"
#include "game/world/sim_map.hpp"
#include "game/world/zona_def.hpp"

namespace engine {
class Button;
class CanvasLayer;
class Label;
}  // namespace engine
namespace net {
class SimEspelho;
}
namespace view {
class GameScene;
struct PortalCtx;
}  // namespace view
namespace hud {
class Hud;
class InventoryWindow;
class ShopWindow;
}  // namespace hud
namespace input {
class Input2;
}
namespace ui {
class ServicoConta;
class ServicoRede;
class ServicoRouter;
}  // namespace ui

namespace scenes {

class JogoInput;
class JogoRede;
class ResultWindow;

// The match screen: it puts the local player into a room of the game server
// (a free zone, the hub city or a campaign stage), mirrors the room, draws it
// with the match view and the HUD on drawing layer 10, and runs the room's
// NPCs, exits, portals, stairs and windows until it leaves. Without a live
// connection it goes back to sign-in.
//
// Two collaborators are made in the start, each with the screen:
// - `input` (JogoInput) once the HUD, the view and the builder exist. Its
//   constructor connects the HUD's `menu_pressed`, `map_walk`,
//   `map_walk_cancel`, `skill_aim_changed`, `skill_aim_released` and the
//   `skill_key` of Input2; its destructor disconnects them. The screen calls
//   `bool unhandled_input(const engine::InputEvent&)` for every event of the
//   late pass (true: taken), `void right_hold_step(double dt)` and
//   `void aim_step(double dt)` in the per-frame work. It calls `nova_ordem()`
//   before every order it gives.
// - `rede` (JogoRede) after the chat's first lines. Its constructor connects
//   the connection service's signals and writes the "Online" line; its
//   destructor disconnects them. The screen calls `void criar_resultado()`
//   (makes `result`, hidden, in `_layer`, and connects its buttons),
//   `void iniciar_quests()`, `void on_event(const sim::SimEvent&)` for the
//   view's events, `void atualizar_grupo()` every 0.4 s, and
//   `void pedir_equipar(const std::string& item)` /
//   `void pedir_remover(const std::string& slot)` for the inventory. It owns
//   `toggle_arvore()` and `toggle_social(const std::string& tab = "")`, which
//   set `arvore` and `social_win` while those are open.
class Jogo : public engine::Node {
  public:
    static constexpr int CAMADA = 10;
    static constexpr uint64_t ESPERA_RECONEXAO_MS = 25000;
    static constexpr uint64_t ESPERA_CONFIRMACAO_MS = 10000;
    static constexpr int64_t DEGRAU_MS = 400;
    static constexpr double PORTAIS_S = 0.5;
    static constexpr double GRUPO_S = 0.4;
    static constexpr double PING_S = 0.5;
    static constexpr float TILE_PX = 64.0f;
    // The talk button's top, as a fraction of the screen height.
    static constexpr float FALAR_Y = 0.58f;

    static constexpr const char* SALA_CIDADE = "cidade";
    // Log lines, under the component "jogo".
    static constexpr const char* LOG = "jogo";
    static constexpr const char* TXT_SEM_CONEXAO = "sem conexao com o servidor; voltando ao login";
    static constexpr const char* TXT_RECUSADO = "sala.entrar recusado (%s)";
    static constexpr const char* TXT_SEM_MAPA = "o mapa da fase %s nao carregou";
    static constexpr const char* TXT_MAPA = "Nao foi possivel carregar o mapa %s.";
    static constexpr const char* TXT_ENTRAR = "Nao foi possivel entrar em %s.";
    static constexpr const char* TXT_SEM_RESPOSTA = "O servidor nao respondeu ao entrar em %s.";
    static constexpr const char* TXT_TENTAR = "Tentar de novo";
    static constexpr const char* TXT_VOLTAR = "Voltar a cidade";
    static constexpr const char* TXT_BEM_VINDO = "Bem-vindo a %s.";
    static constexpr const char* TXT_CIDADE =
        "Cidade segura: ninguem ataca ninguem. Fale com os NPCs e saia pelo portao leste para "
        "o Mapa-Mundi.";
    static constexpr const char* TXT_TECLAS =
        "Enter: falar no chat  |  V (segurar): voz (em breve, no multiplayer)";
    static constexpr const char* TXT_FPS_BAIXO =
        "FPS baixo: modo leve ativado (sem nuvens e sombras do mapa). Mude em Configuracoes > "
        "Graficos.";
    static constexpr const char* TXT_PZ_ENTROU = "Zona protegida";
    static constexpr const char* TXT_PZ_SAIU = "Saiu da zona protegida";

    // The room a start enters, chosen from the hand-over values.
    struct Sala {
        std::string id;
        engine::Dictionary fase;
        world::ZonaDef zona_def;
        world::SimMap map;
        bool hub = false;
        bool zona_livre = false;
    };
    // By transfer when `transito` is not empty, else the hub when `hub`,
    // else the stage `fase_escolhida` (or the first stage of the campaign).
    static Sala escolher_sala(const engine::Dictionary& transito, bool hub,
                              const engine::Dictionary& fase_escolhida);
    // Whether a map slug from the server may name a map file: the slug rule,
    // or a map of the zone directory.
    static bool slug_aceito(const std::string& slug);

    Jogo();
    ~Jogo() override;

    // --- State ---
    std::shared_ptr<net::SimEspelho> sim;
    sim::EntityPtr player;
    world::SimMap map;
    view::GameScene* gs = nullptr;
    hud::Hud* hud = nullptr;
    input::InputCmdBuilder builder;
    input::OrderController orders;
    engine::CanvasLayer* _layer = nullptr;
    hud::InventoryWindow* inventory = nullptr;
    ResultWindow* result = nullptr;
    // Each holds its window only while it is open.
    engine::NodeRef shop;
    engine::NodeRef pausa;
    engine::NodeRef arvore;
    engine::NodeRef social_win;
    engine::Dictionary fase;
    int64_t kills = 0;
    int64_t meta = 1;
    int64_t deaths = 0;
    bool has_boss = false;
    bool boss_dead = false;
    bool hub = false;
    bool zona_livre = false;
    bool via_zona = false;
    engine::Dictionary _zona_dados;
    world::ZonaDef zona_def;
    engine::Array npcs_zona;
    std::string _npc_pending;
    engine::Button* _falar_btn = nullptr;
    std::vector<engine::NodeRef> _portais;
    double _portais_t = 0.0;
    std::vector<world::SaidaRecord> _degraus_lista;
    std::set<std::pair<int64_t, int64_t>> _degraus_tiles;
    engine::Vector2i _ante_tile{-1, -1};
    int64_t _ante_ms = 0;
    engine::Label* _dica_degrau = nullptr;
    bool _saindo = false;
    ui::ServicoRede* net = nullptr;
    bool _pz_ultimo = false;
    bool _pz_ultimo_nulo = true;
    double _ping_t = 0.0;
    double _grupo_t = 0.0;
    std::string sala_id;

    std::unique_ptr<JogoInput> input;
    std::unique_ptr<JogoRede> rede;

    // --- Operations ---
    void open_shop(const world::NpcRecord& npc);
    void close_shop();
    void toggle_inventory();
    void toggle_pausa();
    // The mouse in the view's world, in tiles.
    engine::Vector2 mouse_tile() const;
    // Tells the server the player leaves the room (not awaited; only online).
    void _sair_sala();
    void _goto_map();
    void _goto_lobby();
    // The NPC a click at `tile` hits, or {} when none.
    world::NpcRecord _npc_at(engine::Vector2 tile) const;
    // Talks to `npc` now when in range, else walks to it and talks on arrival.
    void _falar(const world::NpcRecord& npc);
    // A new order of the player: a talk still waiting for its walk is dropped.
    void nova_ordem();
    // The nearest NPC within talking range of the player, or {}.
    world::NpcRecord npc_perto() const;
    // A shop, pause menu, tree editor or social window is open, the inventory
    // or the result window is shown, or the big map is open.
    bool janela_aberta() const;
    // The portal context of the player and account for an exit record.
    view::PortalCtx portal_ctx(const world::SaidaRecord& saida) const;

    // From the end of the start on: per-frame work and input are on.
    bool rodando() const { return rodando_; }
    bool falhou() const { return falhou_; }

    // The services (null when missing).
    ui::ServicoRouter* router() const;
    ui::ServicoConta* chars() const;
    input::Input2* input2() const;

  protected:
    void on_enter_tree() override;
    void on_exit_tree() override;
    void on_process(double dt) override;
    bool on_unhandled_input(const engine::InputEvent& ev) override;

  private:
    // The calls into `input` and `rede` (and the result window they make).
    void criar_input();
    void criar_rede();
    void criar_resultado();
    void iniciar_quests();
    void mostrar_talentos();
    void ligar_inventario();
    void repassar_evento(const sim::SimEvent& ev);
    bool repassar_input(const engine::InputEvent& ev);
    void passo_mao_direita(double dt);
    void passo_mira(double dt);
    void atualizar_grupo();
    bool result_visivel() const;
    void soltar_colaboradores();

    engine::Task<void> iniciar();
    engine::Task<bool> entrar_zona();
    engine::Task<void> voltar_a_cidade();
    void falhar_zona(const std::string& formato, const std::string& nome);
    void tentar_de_novo();
    void adicionar_jogador();
    view::GameSceneOpts opcoes_vista(bool mapa_pronto) const;
    void montar_partida();
    void escrever_sistema(const std::string& texto);
    void _setup_cidade();
    void setup_npcs();
    void setup_saidas();
    void registrar_andar();
    void on_player_changed(const sim::Entity& e);
    void passo_portais(double dt);
    void passo_degraus();
    void passo_cidade();
    void passo_npcs();
    void ajustar_janelas();
    void sair_para(const char* caminho);

    bool iniciou_ = false;
    bool rodando_ = false;
    bool falhou_ = false;
    engine::Vector2 tela_;
    std::vector<engine::ScopedConnection> conexoes_;
};

}  // namespace scenes
