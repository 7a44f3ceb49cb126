#pragma once

#include <array>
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
class Label;
class Texture;
class Tween;
}  // namespace engine

namespace intro {

class Atmosfera;
class IntroCanvas;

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
    static constexpr int N_PARTICULAS = 52;
    static constexpr uint64_t SEMENTE = 90210;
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

    // The story as the game data tells it (six shots, in order).
    static const std::vector<Cena>& CENAS();
};

}  // namespace intro
