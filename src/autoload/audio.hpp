#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/node.hpp"
#include "ui/servico_som.hpp"
#include "ui/servico_volumes.hpp"

namespace engine {
class AudioMixer;
}

namespace autoload {

// The global sound service: named sounds from "assets/sfx/" played on the
// mixer's buses with random variants, a minimum gap per name and distance
// attenuation, the user's volumes kept in "audio.cfg", and the automatic
// hover, click and select sounds of buttons and clickable controls.
//
// It starts when it enters the tree: adds the buses the mixer lacks, makes
// its voices, applies the volumes read at construction and begins to watch
// the tree. It keeps working while the game is paused.
class Audio : public engine::Node, public ui::ServicoSom, public ui::ServicoVolumes {
  public:
    static constexpr const char* PATH = "audio.cfg";
    static constexpr const char* DIR = "assets/sfx/";
    static constexpr int MAX_VARIACOES = 6;
    static constexpr size_t POOL = 24;
    static constexpr int GAP_PADRAO_MS = 45;
    static constexpr std::array<std::pair<const char*, int>, 8> GAP_MS = {{
        {"ui_hover", 30},
        {"coin", 60},
        {"hit_sword", 70},
        {"hit_soft", 70},
        {"arrow_hit", 70},
        {"monster_hurt", 120},
        {"player_hurt", 220},
        {"heal", 250},
    }};
    static constexpr std::array<std::pair<const char*, double>, 5> PADRAO = {{
        {"Master", 1.0},
        {"SFX", 0.9},
        {"UI", 0.7},
        {"Voz", 1.0},
        {"Ambiente", 0.8},
    }};
    // Beyond this distance (tiles) a world sound is not heard.
    static constexpr float ALCANCE_TILES = 15.0f;

    using Volumes = std::vector<std::pair<std::string, double>>;
    using Variacoes = std::vector<std::shared_ptr<const engine::AudioStream>>;

    // Reads "audio.cfg" at once.
    Audio();

    bool play(std::string_view name, float db = 0.0f, float pitch = 1.0f, float variacao = 0.05f,
              std::string_view bus = "SFX") override;
    bool ui(std::string_view name, float db = 0.0f, float pitch = 1.0f) override;
    bool play_em(std::string_view name, float distancia, float db = 0.0f, float pitch = 1.0f,
                 float variacao = 0.06f) override;
    bool tem(std::string_view name) override;
    // The files of a name, found once and kept (also when there are none).
    // Only names of [a-z0-9_-] are looked up.
    const Variacoes& variacoes(std::string_view name);

    // Linear volume per bus, in the order of `PADRAO`.
    const Volumes& vol() const { return vol_; }
    // The volume of `bus`; nothing for a bus the service does not keep.
    std::optional<double> vol(std::string_view bus) const override;
    bool mudo() const override { return mudo_; }

    // Clamped to 0..1, applied and saved; a bus not in `vol` is ignored.
    void set_volume(std::string_view bus, double linear) override;
    void set_mudo(bool mudo) override;
    void restaurar_padrao() override;

    // The voices (empty until the service enters a tree).
    const std::vector<std::shared_ptr<engine::AudioPlayer>>& pool() const { return pool_; }

    // The gain in dB a linear volume is applied with (at least -80 dB).
    static float db_de(double linear);
    static int gap_ms(std::string_view name);
    static bool nome_valido(std::string_view name);

  protected:
    void on_enter_tree() override;

  private:
    struct EstadoNome {
        Variacoes variacoes;
        std::optional<uint64_t> ultimo_ms;
        int ultima = -1;
    };

    void carregar();
    void salvar() const;
    void aplicar() const;
    void ligar_botao(engine::Node* n);
    void clique(const engine::InputEvent& ev);
    EstadoNome& estado(std::string_view name);

    Volumes vol_;
    bool mudo_ = false;
    engine::AudioMixer* mixer_ = nullptr;
    std::vector<std::shared_ptr<engine::AudioPlayer>> pool_;
    std::map<std::string, EstadoNome, std::less<>> nomes_;
};

}  // namespace autoload
