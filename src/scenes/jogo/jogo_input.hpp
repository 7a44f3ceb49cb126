#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/input/input_event.hpp"
#include "game/input/order_controller.hpp"
#include "game/sim/collision.hpp"
#include "game/world/look_record.hpp"

namespace sim {
struct Entity;
}

namespace scenes {

class Jogo;

// What the match screen makes of the input no control took: clicks on the
// world become orders, held skill keys an aim cast on release, the HUD's touch
// aim and big-map walk orders too, and the window keys open and close the
// match's windows. Its decisions are made from small records of what holds at
// that moment (the static calls), which the screen fills in.
class JogoInput : public engine::Trackable {
  public:
    // Skill kinds aimed while the key is held and cast on release.
    static constexpr std::array<std::string_view, 9> AIM_KINDS = {
        "single", "pierce", "dash", "wave", "spin", "pull", "burst", "rain", "freeze"};
    // Tiles: a right click this close to the player clears the order.
    static constexpr float ZONA_MORTA_MOUSE = 1.0f;
    static constexpr int64_t MONTAR_CD_MS = 100;
    // The right-button hold re-orders at most this often (seconds), and moves
    // only to a point farther than this (tiles) from the one it walks to.
    static constexpr double FOLLOW_INTERVALO = 0.08;
    static constexpr float FOLLOW_MIN_DESVIO = 0.35f;
    // Order marks: radius in pixels and time on screen in seconds.
    static constexpr float ANEL_RAIO = 26.0f;
    static constexpr float ANEL_DURACAO = 0.3f;
    static constexpr engine::Color ANEL_ATAQUE{1.0f, 0.3f, 0.2f, 1.0f};
    static constexpr engine::Color ANEL_MOVER{0.5f, 1.0f, 0.5f, 1.0f};
    // A big-map walk aims at a point where a body of this radius fits, looking
    // on rings 1 to `TRILHA_ANEIS` tiles out, `TRILHA_DIRECOES` points each.
    static constexpr double TRILHA_RAIO_CORPO = 0.3;
    static constexpr int TRILHA_ANEIS = 5;
    static constexpr int TRILHA_DIRECOES = 16;
    // Touch aim: the reach of a skill without "range" or "radius" (tiles),
    // and the least share of it a short drag still aims at.
    static constexpr float MIRA_ALCANCE_PADRAO = 5.0f;
    static constexpr float MIRA_FORCA_MIN = 0.35f;
    static constexpr const char* SEM_MONTARIA = "Escolha uma montaria em Visual (lobby)";

    // --- Unhandled input ---

    // The actions an event presses (repeats never press).
    struct Acoes {
        bool chat = false;
        bool deslogar = false;
        bool menu = false;
        bool montar = false;
        bool mapa = false;
        bool atacar_mover = false;
        bool parar = false;
        bool party = false;
        bool talentos = false;
        bool inventario = false;
    };
    // The wheel, as a button of its own: it only ends chat typing.
    static constexpr int RODA = -1;
    struct Evento {
        bool f5 = false;  // F5 pressed, not a repeat
        Acoes acao;
        int botao = 0;  // the mouse button pressed (0 none, RODA the wheel)
        bool soltou_direito = false;
    };
    // What holds on the screen when the event comes.
    struct Tela {
        bool recarga_dev = false;  // a non-release build with a development sign-in
        bool typing = false;
        bool in_hub = false;
        bool loja_aberta = false;
        bool pausa_aberta = false;
        bool trilha_ativa = false;  // a big-map walk is under way
        bool bigmap_aberto = false;
        bool inventario_visivel = false;
        bool hud_touch = false;
        bool apos_toque = false;  // within the touch screen's emulated-mouse guard
        bool arvore_aberta = false;
        bool social_aberta = false;
        bool mira_segurada = false;
    };
    enum class Regra {
        NENHUMA,
        RECARREGAR_MAPA,
        CHAT,
        DESLOGAR,
        CANCELAR_TRILHA,
        MONTAR,
        MAPA,
        FECHAR_MAPA,
        CLIQUE,
        ARMAR_AMOVE,
        PARAR,
        PARTY,
        TALENTOS,
        INVENTARIO,
        FECHAR_SOCIAL,
        FECHAR_PAUSA,
        FECHAR_LOJA,
        CANCELAR_MIRA,
        ESCONDER_INVENTARIO,
        ABRIR_PAUSA,
    };
    struct Tratamento {
        Regra regra = Regra::NENHUMA;
        bool solta_direito = false;  // the right-button hold ends
    };
    // The first rule that applies to the event.
    static Tratamento regra(const Evento& ev, const Tela& tela);
    // Esc when nothing before it in the table took it.
    static Regra passo_esc(const Tela& tela);

    // --- Clicks on the world ---

    struct Clique {
        int botao = 1;  // 1 left, 3 right, others (the wheel) only end typing
        bool typing = false;
        bool mira_segurada = false;
        bool npc = false;      // the room has NPCs and the tile hits one
        int64_t jogador = -1;  // another live player under the tile
        bool online = false;   // a live connection
        int64_t inimigo = -1;  // an enemy under the tile
        bool perto = false;    // closer than ZONA_MORTA_MOUSE to the player
        bool amove_armado = false;
    };
    enum class AcaoClique {
        NADA,
        FIM_DIGITACAO,
        CANCELAR_MIRA,
        FALAR_NPC,
        MENU_JOGADOR,
        SEGUIR,
        ATACAR,
        LIMPAR,
        MOVER,
        AMOVER,
    };
    struct DecisaoClique {
        AcaoClique acao = AcaoClique::NADA;
        bool desarma = false;  // attack-move is disarmed
    };
    static DecisaoClique clique(const Clique& c);
    // The mark an order shows; none for a click that gives no order.
    static std::optional<engine::Color> cor_anel(AcaoClique a);

    // --- Right-button hold ---

    struct Segurando {
        bool botao_direito = false;  // still down
        bool hud_touch = false;
        bool inventario_visivel = false;
        bool morto = false;
        bool typing = false;
        bool loja_aberta = false;
    };
    // Whether the hold goes on this frame.
    static bool segue_segurando(const Segurando& s);
    struct Reordem {
        engine::Vector2 tile;
        bool jogador = false;  // another player under the tile
        bool perto = false;
        int64_t inimigo = -1;
        input::OrderController::Kind kind = input::OrderController::Kind::NONE;
        int64_t target_id = -1;
        engine::Vector2 point;
    };
    enum class AcaoReordem { NADA, LIMPAR, ATACAR, MOVER };
    static AcaoReordem reordem(const Reordem& r);

    // --- Skill keys held to aim ---

    struct TeclaMagia {
        int segurada = 0;  // the slot already held
        bool morto = false;
        bool inventario_visivel = false;
        bool tem_alvo = false;  // the order controller has a current target
        std::string_view kind;
        int64_t cd_tk = 0;  // ticks the slot still cools down
    };
    enum class AcaoTecla { IGNORAR, LANCAR, MIRAR };
    static AcaoTecla tecla_magia(const TeclaMagia& t);
    static bool mirada(std::string_view kind);

    // From the player toward the mouse; the facing when the two nearly meet.
    static engine::Vector2 direcao_mouse(engine::Vector2 pos, engine::Vector2 mouse,
                                         engine::Vector2 facing);
    // The touch aim's direction: the drag's, else toward the target when it
    // stands apart, else the facing.
    static engine::Vector2 direcao_toque(engine::Vector2 drag, engine::Vector2 pos,
                                         std::optional<engine::Vector2> alvo,
                                         engine::Vector2 facing);
    // Where a touch aim of that direction and strength lands.
    static engine::Vector2 ponto_mira(engine::Vector2 pos, engine::Vector2 d, float forca,
                                      const engine::Dictionary& def);

    // --- Big-map walk ---

    // The tile itself when a body fits there, else the first point on the
    // rings around it that is free, else the tile all the same.
    static engine::Vector2 ponto_livre(const sim::Collision& col, engine::Vector2 tile);

    // --- Mount key ---

    struct Montar {
        int64_t agora_ms = 0;
        int64_t ultimo_ms = -1000;
        bool morto = false;
        bool pausa_aberta = false;
        world::LookRecord look;  // the class's look as the account keeps it
    };
    enum class AcaoMontar { RECUSADA, SEM_MONTARIA, TROCA };
    struct DecisaoMontar {
        AcaoMontar acao = AcaoMontar::RECUSADA;
        world::LookRecord look;  // the look to store with TROCA
        bool montando = false;
    };
    static DecisaoMontar montar(const Montar& m);

    // --- On the screen ---

    // Connects the HUD's menu buttons, big-map walk and touch aim, and the
    // skill keys of Input2; every connection it makes ends with this object.
    explicit JogoInput(Jogo& jogo);
    ~JogoInput();
    JogoInput(const JogoInput&) = delete;
    JogoInput& operator=(const JogoInput&) = delete;

    // An event of the late pass; true when it was taken.
    bool unhandled_input(const engine::InputEvent& ev);
    // Per-frame work: the right-button hold and the held aim.
    void right_hold_step(double dt);
    void aim_step(double dt);

    // A press of `button` on the world at `tile`.
    void handle_click(int button, engine::Vector2 tile);
    void cancel_hold();
    // The mount key; false when refused.
    bool alternar_montaria();

    // The HUD's and Input2's signals.
    void on_menu_pressed(const std::string& which);
    void on_map_walk(engine::Vector2 tile);
    void on_map_walk_cancel();
    void on_skill_key(int slot, bool down);
    void on_skill_aim_changed(int slot, engine::Vector2 dir, float strength, bool cancel);
    void on_skill_aim_released(int slot, engine::Vector2 dir, float strength, bool cancel);

    int hold_skill = 0;
    bool hold_cancel = false;
    bool amove_armed = false;
    bool right_held = false;
    double _follow_t = 0.0;
    int64_t _montar_ms = -1000;
    bool _trilha_mapa = false;

  private:
    Tela tela() const;
    Evento evento(const engine::InputEvent& ev) const;
    void aplicar(Regra r);
    // Opens the tree editor, or leaves it the way its own "leave" does.
    void alternar_arvore();
    void social();
    // A request of the player menu ("grupo.convidar", ...) for that player.
    void convidar(const char* op, const std::string& nome);
    void armar(bool on);
    // Every order the player gives passes here first.
    void ordem();
    void anel(engine::Vector2 tile, engine::Color cor);
    void abrir_menu_jogador(const std::string& nome);
    void seguir(const std::string& nome);
    sim::Entity* jogador() const;
    bool morto() const;
    bool chat_typing() const;
    bool inventario_visivel() const;
    engine::Vector2 direcao_mouse() const;
    engine::Dictionary skill_def(int slot) const;

    Jogo& jogo_;
};

}  // namespace scenes
