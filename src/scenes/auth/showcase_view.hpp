#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/ui/control.hpp"
#include "game/sim/cmd.hpp"

namespace engine {
class ColorRect;
class EmbeddedView;
class Label;
}  // namespace engine
namespace sim {
struct Entity;
class WorldSim;
}  // namespace sim
namespace view {
class GameScene;
}

namespace scenes {

class ShowcaseSoundButton;

// The battle behind the sign-in form, which needs no server: each class in
// turn fights waves of orcs in a local world on the showcase map, played by
// an auto-pilot and drawn by its own match view inside the embedded view
// "Palco". Every `DURACAO` seconds the picture fades to the next class. The
// class's name is written at the bottom; a speaker in the corner mutes the
// battle (muted at first). It starts by itself on entering the tree; while it
// is hidden its own per-frame steps and its battle's ticks pause.
class ShowcaseView : public engine::Control {
  public:
    static constexpr std::array<const char*, 4> CLASSES = {"knight", "paladin", "sorcerer",
                                                           "druid"};
    static constexpr double DURACAO = 9.0;
    static constexpr float ZOOM = 0.85f;
    static constexpr const char* MAPA = "apresentacao";
    static constexpr double FADE_SAIDA = 0.35;
    static constexpr double FADE_ENTRADA = 0.45;
    static constexpr double ONDA_ESPERA = 1.0;  // seconds between waves, at least
    static constexpr int ONDA_INICIAL = 5;
    static constexpr int ONDA = 4;
    static constexpr int MAX_VIVOS_PARA_ONDA = 2;
    static constexpr int TENTATIVAS = 12;
    static constexpr double ONDA_MIN = 4.5, ONDA_MAX = 6.5;  // tiles from the hero
    static constexpr double ONDA_RAIO = 0.5;
    static constexpr double FATOR_ATAQUE = 3.0;
    static constexpr double LEASH = 7.0;
    static constexpr double PERTO = 6.0;   // tiles: enemies counted for the big skill
    static constexpr double LADO_S = 1.6;  // seconds on each strafing side
    static constexpr const char* DICA_MUDO = "Som desligado (clique para ligar)";
    static constexpr const char* DICA_SOM = "Som ligado (clique para desligar)";

    ShowcaseView();
    ~ShowcaseView() override;

    // The auto-pilot's command for `hero` in `world` (what the match view's
    // input provider returns each tick): `t` is the seconds shown of the
    // class, `inicio` the hero's start point.
    static sim::Cmd piloto(const sim::WorldSim& world, const sim::Entity& hero,
                           engine::Vector2 inicio, double t);
    // The nearest living enemy of the hero (the first found wins a tie).
    static const sim::Entity* alvo(const sim::WorldSim& world, const sim::Entity& hero);
    // Living enemies of the hero, within `raio` tiles of it when given.
    static int inimigos(const sim::WorldSim& world, const sim::Entity& hero,
                        std::optional<double> raio = std::nullopt);
    // Where the hero starts: the map's player start, or the middle of the
    // plain grid the world stands on when the map did not load.
    static engine::Vector2 inicio_de(bool mapa_carregado, const sim::WorldSim& world);
    // The name a class goes by: its "nome" in the tuning table, else its id.
    static std::string nome_da_classe(const std::string& cls);

    // Adds up to `n` orcs around the hero, chasing it; the number added.
    int onda(int n);
    // Mutes or unmutes the battle, this one and the ones after.
    void set_mudo(bool on);
    bool mudo() const { return mudo_; }

    // --- state, read by tests ---
    int indice() const { return indice_; }
    double t() const { return t_; }
    double relogio_onda() const { return onda_t_; }
    bool trocando() const { return trocando_; }
    engine::Vector2 inicio() const { return inicio_; }
    sim::WorldSim* world() const { return world_.get(); }
    sim::Entity* hero() const;
    view::GameScene* game_scene() const { return gs_; }
    engine::EmbeddedView* palco() const { return palco_; }
    engine::ColorRect* cortina() const { return cortina_; }
    engine::Label* titulo() const { return titulo_; }
    ShowcaseSoundButton* botao_som() const { return som_; }

  protected:
    void on_ready() override;
    void on_process(double dt) override;

  private:
    void iniciar_classe(int i);
    void trocar();
    void aplicar_som();
    std::optional<sim::Cmd> comando();

    std::unique_ptr<sim::WorldSim> world_;
    // The world of the class before, kept until its view has been freed.
    std::unique_ptr<sim::WorldSim> world_antigo_;
    int64_t hero_id_ = -1;
    double atk_dado_ = 0.0;  // the attack last given to the hero
    view::GameScene* gs_ = nullptr;
    int indice_ = 0;
    double t_ = 0.0;
    double onda_t_ = 0.0;
    engine::Vector2 inicio_;
    bool trocando_ = false;
    bool mudo_ = true;

    engine::EmbeddedView* palco_ = nullptr;
    engine::ColorRect* cortina_ = nullptr;
    engine::Label* titulo_ = nullptr;
    ShowcaseSoundButton* som_ = nullptr;
};

}  // namespace scenes
