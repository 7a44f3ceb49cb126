#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class AudioPlayer;
class AudioStream;
class Button;
class ColorRect;
class GameData;
class Label;
class Texture;
class TextureRect;
class Tween;
}  // namespace engine

namespace intro {

class Atmosfera;
class MarcasProgresso;
class Particulas;
class RetratoRei;
class SetaPulsante;

// The prologue: six illustrated shots, each with a chapter title and one line
// of the narrating king typed out in a dialogue panel in step with his voice,
// over ambient sound, drifting particles and mist, with fades between shots.
// The last shot ends on a button that accepts the mission. It fills its
// parent, takes every click over it, and emits `terminou` once when it ends.
class IntroCena : public engine::Control {
  public:
    static constexpr const char* ART_DIR = "assets/intro/";
    static constexpr const char* STORY = "game/intro/cenas.json";
    static constexpr int N_CENAS = 6;
    static constexpr float VOL_VOZ_DB = 0.0f;
    static constexpr float VOL_AMB_DB = -17.0f;
    static constexpr float VOL_FX_DB = -6.0f;
    static constexpr double VEL_TEXTO = 42.0;   // characters per second without voice
    static constexpr double ATRASO_VOZ = 0.25;  // from the shot's start to voice and typing
    static constexpr engine::Vector2 DESIGN{1280.0f, 720.0f};
    static constexpr const char* ACEITAR = "Aceitar a missao";
    static constexpr const char* VOLTAR = "Voltar ao lobby";
    static constexpr const char* CAPITULO = "PROLOGO   -   %d DE 6";
    static constexpr const char* DICA_CONTINUAR = "Clique para continuar";
    static constexpr const char* DICA_PULAR_FALA = "Clique para pular a fala";

    struct Cena {
        std::string id;
        std::string titulo;
        std::string fala;
    };
    // The sounds of a shot: ambient loop and one-shot effect ("" for none).
    struct Sons {
        const char* id;
        const char* ambiente;
        const char* efeito;
        float efeito_db;
    };
    static constexpr std::array<Sons, N_CENAS> SONS = {{
        {"cidade", "sfx_praca", "", -6.0f},
        {"ceu", "", "sfx_whoosh", -6.0f},
        {"impacto", "sfx_cratera", "sfx_impacto", -1.0f},
        {"cratera", "sfx_cratera", "", -6.0f},
        {"herois", "sfx_vento", "", -6.0f},
        {"rei", "sfx_trono", "", -6.0f},
    }};
    // A sound's stand-in when its own file is missing.
    static constexpr std::array<std::pair<const char*, const char*>, 3> RESERVA = {{
        {"sfx_praca", "sfx_vento"},
        {"sfx_cratera", "sfx_drone"},
        {"sfx_trono", "sfx_pad"},
    }};

    // The story as the game data tells it; a missing or broken file leaves
    // the shots without texts.
    struct Historia {
        std::string narrador;  // the speaker plate: name and title, in capitals
        std::vector<Cena> cenas;
    };
    static Historia ler_historia(const engine::GameData& dados);

    // Reads the story and the six pictures.
    IntroCena();
    ~IntroCena() override;

    // Review mode, set before the cut-scene enters the tree: the final button
    // goes back to the lobby instead of accepting the mission.
    bool revisao = false;

    // True when the player skipped ("Pular" or Escape), false when the final
    // button ended it.
    engine::Signal<bool> terminou;

    // Shows shot `i` (clamped to the six); `cancelar` stops a running transition.
    void mostrar(int i, bool cancelar = true);

    // The game data path of a sound: the name, then its stand-in, each as
    // ".ogg", ".mp3" and ".wav"; "" when no file exists.
    static std::string achar_sfx(std::string_view nome);
    static std::string achar_sfx(std::string_view nome, const engine::GameData& dados);

    // What the player sees and hears.
    const Historia& historia() const { return historia_; }
    int cena() const { return cena_; }
    double tempo() const { return t_; }
    double digitado() const { return digitado_; }
    double duracao_voz() const { return duracao_voz_; }
    bool saindo() const { return saindo_; }
    bool encerrada() const { return encerrada_; }
    // The whole line of the shot is shown.
    bool fala_completa() const;
    engine::Control& lienzo() const { return *lienzo_; }
    engine::Label& capitulo() const { return *capitulo_; }
    engine::Label& titulo() const { return *titulo_; }
    engine::Label& fala() const { return *fala_; }
    engine::Label& dica() const { return *dica_; }
    SetaPulsante& seta() const { return *seta_; }
    engine::Button& botao_final() const { return *final_; }
    engine::Button& botao_som() const { return *som_; }
    engine::Button& botao_pular() const { return *pular_; }
    engine::ColorRect& fade() const { return *fade_; }
    Atmosfera& atmosfera() const { return *atmosfera_; }
    // The sound players (null until the cut-scene first enters a tree).
    engine::AudioPlayer* voz() const { return voz_.get(); }
    engine::AudioPlayer* ambiente() const { return ambiente_.get(); }
    engine::AudioPlayer* efeito() const { return efeito_.get(); }

  protected:
    void on_enter_tree() override;
    void on_exit_tree() override;
    void on_process(double dt) override;
    void on_resized() override;
    void on_draw(engine::DrawList& list) override;
    bool on_gui_input(const engine::InputEvent& ev) override;
    bool on_unhandled_input(const engine::InputEvent& ev) override;

  private:
    void montar();
    void montar_dialogo(engine::Control& pai);
    void ajustar();
    void preparar_som();
    std::shared_ptr<const engine::AudioStream> carregar(const std::string& rel);
    void atualizar();
    void avancar();
    void trocar(int i);
    void encerrar(bool pulou);
    void set_fade(engine::Color c);
    void parar_sons();

    Historia historia_;
    std::array<std::shared_ptr<engine::Texture>, N_CENAS> artes_{};
    int cena_ = -1;
    double t_ = 0.0;
    double digitado_ = 0.0;
    double duracao_voz_ = 0.0;
    bool tem_voz_ = false;
    bool voz_iniciada_ = false;
    bool saindo_ = false;
    bool encerrada_ = false;
    std::shared_ptr<engine::Tween> transicao_;
    std::shared_ptr<engine::AudioPlayer> voz_;
    std::shared_ptr<engine::AudioPlayer> ambiente_;
    std::shared_ptr<engine::AudioPlayer> efeito_;
    std::map<std::string, std::shared_ptr<const engine::AudioStream>> sons_;

    engine::TextureRect* arte_ = nullptr;
    Atmosfera* atmosfera_ = nullptr;
    Particulas* particulas_ = nullptr;
    engine::Control* lienzo_ = nullptr;
    engine::Label* capitulo_ = nullptr;
    engine::Label* titulo_ = nullptr;
    MarcasProgresso* marcas_ = nullptr;
    RetratoRei* retrato_ = nullptr;
    engine::Label* fala_ = nullptr;
    engine::Label* dica_ = nullptr;
    SetaPulsante* seta_ = nullptr;
    engine::Control* linha_final_ = nullptr;
    engine::Button* final_ = nullptr;
    engine::Button* som_ = nullptr;
    engine::Button* pular_ = nullptr;
    engine::ColorRect* fade_ = nullptr;
};

}  // namespace intro
