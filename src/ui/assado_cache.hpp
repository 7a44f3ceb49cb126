#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"

namespace engine {
class DrawList;
class Renderer;
class SceneTree;
class Texture;
}  // namespace engine

namespace ui {

// Skins drawn in code from many primitives (raised buttons, frames) are drawn
// once per look, size and screen scale into an off-screen texture and shared
// by every control that asks for the same one; until it is ready the caller
// draws the skin itself, so nothing waits.
//
// A request makes an entry; the entry is drawn at the start of the frame after
// the next one, unless its owner has meanwhile asked for the same look at
// another size (a size that changes from frame to frame is never baked). Then
// the callbacks of the first eight owners run (every item of the tree redraws
// when more asked), and their next request gets the texture. Memory is
// bounded by a count and by bytes; a render-target or device reset empties the
// cache and redraws every item of the tree, whose controls then ask again.
class AssadoCache {
  public:
    static constexpr size_t MAX = 800;
    static constexpr size_t AVISOS_MAX = 8;
    static constexpr size_t BYTES_MAX = size_t{96} << 20;

    // Draws the skin into a surface of `tam`, its origin at the top-left corner.
    using Desenhar = std::function<void(engine::DrawList&, engine::Vector2 tam)>;

    // What the cache bakes with. Without a renderer (a headless display) every
    // request is refused and nothing is made.
    struct Ambiente {
        engine::SceneTree* tree = nullptr;
        engine::Renderer* renderer = nullptr;
        // The pixels per logical unit at which the screen is drawn; null: 1.
        std::function<float()> escala;
        size_t bytes_max = BYTES_MAX;
    };

    // A baked texture and the size, in the caller's units, to draw the whole of
    // it at the top-left corner of the caller's rectangle: one pixel more than
    // the rectangle each way, which holds the antialiased rim, so that at a
    // screen scale of 1 it is copied pixel for pixel.
    struct Assado {
        std::shared_ptr<engine::Texture> textura;
        engine::Vector2 tamanho;
        explicit operator bool() const { return textura != nullptr; }
        void desenhar(engine::DrawList& list, engine::Rect2 rect) const;
    };

    // Starts afresh on that tree and renderer (the cache is emptied).
    static void ligar(Ambiente amb);
    static void desligar();

    // The texture for `chave` at `tam`, or none (yet). `avisar` runs once when
    // the texture is ready, only while `dono` exists.
    static Assado rid(std::string_view chave, engine::Vector2 tam, Desenhar desenhar,
                      const engine::Trackable& dono, std::function<void()> avisar);

    // `rid` for `rect`'s size, and the texture drawn over `rect` when it is
    // ready: false when the caller must draw the skin itself this time.
    static bool desenhar_assado(engine::DrawList& list, engine::Rect2 rect, std::string_view chave,
                                Desenhar desenhar, const engine::Trackable& dono,
                                std::function<void()> avisar);

    // `desenhar_assado` for a skin whose antialiased edge reaches `margem`
    // units past `rect` on every side: the picture holds that margin too.
    static bool desenhar_assado_margem(engine::DrawList& list, engine::Rect2 rect, float margem,
                                       std::string_view chave, Desenhar desenhar,
                                       const engine::Trackable& dono, std::function<void()> avisar);

    // The screen scale used in keys: clamped to 1..3, to the nearest 0.25.
    static float escala_tela();
    static float arredondar_escala(float bruta);
    static std::string chave_completa(std::string_view chave, engine::Vector2 tam, float escala);
    static engine::Vector2i tamanho_alvo(engine::Vector2 tam, float escala);

    static size_t tamanho_cache();
    static size_t prontos();
    static size_t bytes();

  private:
    static void passo();
};

}  // namespace ui
