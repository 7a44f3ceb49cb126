#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/task.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class HBoxContainer;
class Label;
}  // namespace engine

namespace ui {
class BigButton;
class CreatureSprite;
class StarRow;
}  // namespace ui

namespace scenes {

class MapaCenario;
class MapaNo;
class MapaTrilha;

// The world map: the campaign's cities (the world view) or one city's stages
// (the city view) as nodes on a generated landscape, joined by the trail, with
// the player's class walking between them, a summary of the selected node and
// its play button. Entering a stage online builds the stage's mirror, has the
// server put the player into the stage's room and parks the mirror on the
// connection for the match screen; offline it opens the match screen, which
// turns the player away. The view shown follows the account's current city.
class MapaScreen : public engine::Control {
  public:
    static constexpr engine::Vector2 BASE{1280, 720};
    static constexpr float WALK_SPEED = 420.0f;
    static constexpr double FADE_S = 0.25;
    static constexpr double WALK_MIN_S = 0.15;
    static constexpr float MARKER_ZOOM = 1.5f;
    static constexpr int PONTOS_PASSO = 24;

    static constexpr const char* TITULO_MUNDO = "MAPA-MUNDI";
    static constexpr const char* SUBTITULO_MUNDO = "Escolha uma cidade";
    static constexpr const char* SUBTITULO_CIDADE = "%d/%d fases concluidas";
    static constexpr const char* TXT_FASE =
        "Derrote os %d inimigos. 3 estrelas: sem morrer e em ate %s.%s";
    static constexpr const char* TXT_MELHOR = "   Melhor tempo: %s";
    static constexpr const char* TXT_EM_BREVE = "Em breve: novas aventuras nesta cidade.";
    static constexpr const char* TXT_CIDADE = "%d fases. Concluidas: %d.";
    static constexpr const char* TXT_FASE_BLOQUEADA =
        "Bloqueada: conclua a fase anterior para liberar.";
    static constexpr const char* TXT_CIDADE_BLOQUEADA = "Bloqueada: conclua a cidade anterior.";
    static constexpr const char* TXT_RECUSA = "Nao foi possivel entrar: %s";
    static constexpr const char* ERRO_PADRAO = "servidor indisponivel";

    MapaScreen();
    ~MapaScreen() override;

    // Seconds as "%d:%02d", both parts truncated.
    static std::string tempo(double segundos);
    // 3 + (djb2 of the id mod 50): the backdrop seed of a city view.
    static int64_t seed_cidade(const std::string& id);
    // The start node: the first unlocked node without a star, else the last
    // unlocked one, else 0 (-1 without nodes).
    static int start_node(const std::vector<bool>& unlocked, const std::vector<int>& stars);
    // The foot of a node centred at `c`, where the marker stands.
    static engine::Vector2 foot_of(engine::Vector2 c);

    // Builds the view that the current city names.
    void build();
    // What a press on node i does (as `escolhido`).
    void escolher(int i);
    // The play button: enters the selected city or stage.
    void entrar();
    // "Voltar" and the menu action.
    void voltar();

    bool city_mode() const { return city_mode_; }
    const engine::Array& items() const { return items_; }
    const std::vector<MapaNo*>& nodes() const { return nodes_; }
    int selected() const { return selected_; }
    int marker_index() const { return marker_index_; }
    bool busy() const { return busy_; }
    bool walking() const { return !caminho_.empty(); }

    MapaCenario& cenario() const { return *cenario_; }
    MapaTrilha& trilha() const { return *trilha_; }
    ui::CreatureSprite& marcador() const { return *marcador_; }
    // The point of the marker that stands on the map.
    engine::Vector2 marker_foot() const { return pe_; }
    engine::Label& titulo() const { return *titulo_; }
    engine::Label& subtitulo() const { return *subtitulo_; }
    engine::Label& resumo_titulo() const { return *resumo_titulo_; }
    engine::Label& resumo_texto() const { return *resumo_texto_; }
    engine::HBoxContainer& criaturas() const { return *criaturas_; }
    ui::StarRow& resumo_estrelas() const { return *resumo_estrelas_; }
    ui::BigButton& jogar() const { return *jogar_; }
    ui::BigButton& botao_voltar() const { return *voltar_; }
    engine::Control& painel() const { return *painel_; }
    engine::Control& barra_titulo() const { return *barra_; }

  protected:
    void on_enter_tree() override;
    void on_resized() override;
    void on_process(double dt) override;
    bool on_unhandled_input(const engine::InputEvent& ev) override;

  private:
    // One point of a walk: where it is and where it lies on the trail, as
    // the leg's lower node and the position (0 to PONTOS_PASSO) along it.
    struct Passo {
        engine::Vector2 p;
        int perna = 0;
        float u = 0.0f;
    };

    void montar();
    void montar_topo();
    void montar_resumo();
    engine::Vector2 escala() const;
    engine::Vector2 centro_de(int i) const;
    void posicionar();
    void selecionar(int i, bool andar);
    void mostrar_resumo(int i);
    void mostrar_bloqueado(int i);
    void limpar_resumo();
    void colocar_marcador(int i);
    void por_pe(engine::Vector2 pe);
    void andar_ate(int t);
    void seguir_perna(std::vector<Passo>& out, int perna, float de, float para) const;
    engine::Task<void> entrar_na_fase(engine::Dictionary fase);

    bool montada_ = false;
    bool city_mode_ = false;
    engine::Array items_;
    std::vector<MapaNo*> nodes_;
    int selected_ = -1;
    int marker_index_ = 0;
    bool busy_ = false;

    std::vector<Passo> caminho_;
    std::vector<float> distancias_;  // arc length at each point of the walk
    double andado_s_ = 0.0;
    double duracao_s_ = 0.0;
    engine::Vector2 pe_;

    MapaCenario* cenario_ = nullptr;
    MapaTrilha* trilha_ = nullptr;
    engine::Control* camada_nos_ = nullptr;
    ui::CreatureSprite* marcador_ = nullptr;
    engine::Control* barra_ = nullptr;
    engine::Label* titulo_ = nullptr;
    engine::Label* subtitulo_ = nullptr;
    ui::BigButton* voltar_ = nullptr;
    engine::Control* painel_ = nullptr;
    engine::Label* resumo_titulo_ = nullptr;
    engine::Label* resumo_texto_ = nullptr;
    // The row of foes and stars, shown for stages only.
    engine::Control* extras_ = nullptr;
    engine::HBoxContainer* criaturas_ = nullptr;
    ui::StarRow* resumo_estrelas_ = nullptr;
    ui::BigButton* jogar_ = nullptr;
};

}  // namespace scenes
