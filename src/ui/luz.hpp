#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math_types.hpp"
#include "engine/render/transform_2d.hpp"

namespace engine {
class Display;
class ShadowMaterial;
}  // namespace engine

namespace ui {

// The player's graphics settings, kept in "graficos.cfg": quality, frame-rate
// cap, vertical sync and resolution mode; whether the game runs in light mode
// (`leve`), which leaves out costly effects; the one shadow material every
// drawn shadow shares, and the shear that lays a shadow on the ground.
//
// The program has one, made on first use (`get`), which reads the file and
// applies the start rule. The display keeps its own cap, sync and scaling
// until the first `aplicar_motor`.
class Luz {
  public:
    static constexpr double FPS_MIN_AUTO = 45.0;
    static constexpr float FORCA = 0.34f;
    static constexpr engine::Color COR{0.04f, 0.05f, 0.12f, 1.0f};
    static constexpr float KX = 0.5f;
    static constexpr float KY = 0.48f;

    static constexpr const char* ARQUIVO = "graficos.cfg";
    static constexpr const char* SECAO = "graficos";
    // What the settings window offers; anything else read from the file is the default.
    static constexpr std::array<std::string_view, 3> QUALIDADES = {"auto", "alta", "leve"};
    static constexpr std::array<int, 3> LIMITES_FPS = {0, 60, 30};
    static constexpr std::array<std::string_view, 2> RESOLUCOES = {"nitida", "desempenho"};

    // What decides light mode when the quality leaves it open.
    struct Plataforma {
        bool celular = false;  // a phone or tablet
        // A mobile build, a native Android or iOS build, or a web build whose
        // browser runs on one of them.
        static Plataforma desta_maquina();
    };

    std::string qualidade = "auto";
    int limite_fps = 0;
    bool vsync = true;
    std::string resolucao = "nitida";
    bool leve = false;
    // Where `aplicar_motor` applies the settings; none: only remembered.
    engine::Display* display = nullptr;

    // Reads the file and applies the start rule for `plataforma`.
    explicit Luz(Plataforma plataforma);

    // The program's settings, made on first use on this machine.
    static Luz& get();

    void carregar();
    // Failures are logged; the values stay.
    void salvar() const;
    void aplicar_leve(bool on);
    // The choice of the settings window: "leve" turns light mode on, "alta"
    // off, "auto" leaves it as it is; saved at once.
    void escolher_qualidade(std::string_view q);
    void aplicar_motor();
    // Made once, then shared; soft edges only outside light mode.
    const std::shared_ptr<engine::ShadowMaterial>& material();

    // The shadow transform about the foot point `pe` (y grows downward): the
    // foot stays, the height is squashed by `ky` and each pixel of height moves
    // the shadow `kx` pixels to the left.
    static engine::Transform2D cisalhar(engine::Vector2 pe, float kx = KX, float ky = KY);

  private:
    std::shared_ptr<engine::ShadowMaterial> material_;
};

}  // namespace ui
