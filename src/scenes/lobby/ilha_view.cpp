/*
 * Paints a tiled island view from images loaded once in the constructor. A resize sets the origin
 * of the middle tile, on_process advances the water frame, and on_draw combines the two to paint
 * the tiles in view. Which image a tile gets depends on its coordinates and a salt alone, so
 * redrawing or resizing does not reshuffle the picture.
 */
#include "scenes/lobby/ilha_view.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "ui/ruido_celula.hpp"

namespace scenes {

namespace {

// Fills the whole view when the first water image could not be loaded.
constexpr engine::Color AGUA_LISA{0.12f, 0.25f, 0.5f, 1.0f};

}  // namespace

IlhaView::IlhaView(std::string name) : engine::Control(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::NEAREST);
    // Index i of an image array belongs to index i of its id table, and weighted() returns that
    // same index, so images, ids and weights must keep one order.
    for (size_t i = 0; i < AGUA_IDS.size(); ++i) agua_[i] = carregar("agua", AGUA_IDS[i]);
    for (size_t i = 0; i < GRAMA_IDS.size(); ++i) grama_[i] = carregar("grama", GRAMA_IDS[i]);
    for (size_t i = 0; i < BORDA.size(); ++i) borda_[i] = carregar("borda", BORDA[i].id);
    set_process(true);
}

IlhaView::~IlhaView() = default;

std::shared_ptr<engine::Texture> IlhaView::carregar(std::string_view prefixo, int id) const {
    return engine::TextureCache::instance().get(fmt::format("{}{}_{}.png", DIR, prefixo, id));
}

bool IlhaView::e_grama(int64_t tx, int64_t ty) {
    constexpr int64_t meio = ILHA / 2;
    // With ILHA = 3, meio is 1 and both coordinates run from -1 to 1. An even ILHA would come out
    // one tile larger: 4 gives -2 to 2, five tiles.
    return tx >= -meio && tx <= meio && ty >= -meio && ty <= meio;
}

std::vector<std::string> IlhaView::bordas_de(int64_t tx, int64_t ty) {
    std::vector<std::string> out;
    if (e_grama(tx, ty)) return out;
    bool n = e_grama(tx, ty - 1);
    bool e = e_grama(tx + 1, ty);
    bool s = e_grama(tx, ty + 1);
    bool w = e_grama(tx - 1, ty);
    const bool algum = n || e || s || w;
    // An inner corner uses up both sides it names.
    struct Canto {
        bool& a;
        bool& b;
        const char* nome;
    };
    // Canto holds references, so clearing a and b clears the side flags themselves, even though
    // the loop copies the struct. Grass to the north and west gives "dnw" and then neither "n" nor
    // "w".
    for (Canto c :
         {Canto{n, w, "dnw"}, Canto{n, e, "dne"}, Canto{s, w, "dsw"}, Canto{s, e, "dse"}}) {
        if (c.a && c.b) {
            out.emplace_back(c.nome);
            c.a = false;
            c.b = false;
        }
    }
    if (n) out.emplace_back("n");
    if (e) out.emplace_back("e");
    if (s) out.emplace_back("s");
    if (w) out.emplace_back("w");
    // Diagonals count when no side touches grass. Tile (2, 2) touches just (1, 1) and gives "cnw",
    // while (2, 0) has grass to its west and gives "w".
    if (!algum && out.empty()) {
        if (e_grama(tx - 1, ty - 1)) out.emplace_back("cnw");
        if (e_grama(tx + 1, ty - 1)) out.emplace_back("cne");
        if (e_grama(tx - 1, ty + 1)) out.emplace_back("csw");
        if (e_grama(tx + 1, ty + 1)) out.emplace_back("cse");
    }
    return out;
}

int64_t IlhaView::noise(int64_t tx, int64_t ty, int64_t salt) {
    const int64_t h = ui::ruido_celula(tx, ty, SEED_VALUE + salt);
    // Folds higher bits into the low ones and masks off the sign, so the remainder taken in
    // weighted() cannot be negative.
    return (h ^ (h >> 16)) & 2147483647;
}

size_t IlhaView::weighted(const int64_t* pesos, size_t n, int64_t tx, int64_t ty, int64_t salt) {
    int64_t total = 0;
    for (size_t i = 0; i < n; ++i) total += pesos[i];
    // Draws r from 0 to total - 1 and takes the weights off in turn until it falls below zero. The
    // water weights add up to 14: r = 2 falls at index 0, r = 3 reaches 0 there and falls at index
    // 1. The max avoids dividing by zero when the weights add up to nothing.
    int64_t r = noise(tx, ty, salt) % std::max<int64_t>(total, 1);
    for (size_t i = 0; i < n; ++i) {
        r -= pesos[i];
        if (r < 0) return i;
    }
    return 0;
}

IlhaView::Faixa IlhaView::faixa(float origem, float tamanho) {
    const auto t = static_cast<float>(TILE);
    // Rounds outwards so that partly visible tiles are included. A width of 800 has its origin at
    // 368 and gives -6 to 6: the first tile starts at -16 and the last ends at 816.
    return {-static_cast<int64_t>(std::ceil(origem / t)),
            static_cast<int64_t>(std::ceil((tamanho - origem) / t)) - 1};
}

engine::Vector2 IlhaView::origem_de(engine::Vector2 tamanho) {
    const engine::Vector2 o = (tamanho - engine::Vector2{TILE, TILE}) / 2;
    // Rounded so that tiles start on whole pixels: a width of 801 gives 368.5, which becomes 369.
    return {std::round(o.x), std::round(o.y)};
}

void IlhaView::on_resized() {
    origem_ = origem_de(size());
    queue_redraw();
}

void IlhaView::on_process(double dt) {
    // The clock stands still while the view is hidden, and the animation goes on from where it
    // stopped.
    if (!is_visible_in_tree()) return;
    ms_ += dt * 1000.0;
    // At 2900 ms the 200 ms steps give floor(14.5) = 14, which wraps to frame 0.
    const int f = static_cast<int>(std::fmod(std::floor(ms_ / FRAME_MS), FRAMES));
    if (f != frame_) {
        frame_ = f;
        queue_redraw();
    }
}

void IlhaView::on_draw(engine::DrawList& list) {
    if (!agua_[0]) {
        list.draw_rect({{0, 0}, size()}, AGUA_LISA);
        return;
    }
    const Faixa xs = faixa(origem_.x, size().x);
    const Faixa ys = faixa(origem_.y, size().y);
    const engine::Vector2 lado{TILE, TILE};
    for (int64_t ty = ys.primeiro; ty <= ys.ultimo; ++ty) {
        for (int64_t tx = xs.primeiro; tx <= xs.ultimo; ++tx) {
            const engine::Rect2 r{origem_ + engine::Vector2{float(tx * TILE), float(ty * TILE)},
                                  lado};
            if (e_grama(tx, ty)) {
                if (const auto& t = grama_[weighted(GRAMA_PESOS, tx, ty, SALT_GRAMA)]) {
                    list.draw_texture_rect(t, r);
                }
                continue;
            }
            if (const auto& t = agua_[weighted(AGUA_PESOS, tx, ty, SALT_AGUA)]) {
                // The frames lie side by side in the image, 32 px each, and are drawn at twice
                // that size: frame 3 starts at x = 96.
                list.draw_texture_rect_region(t, r, {{float(frame_ * 32), 0}, {32, 32}});
            }
            for (const std::string& nome : bordas_de(tx, ty)) {
                for (size_t i = 0; i < BORDA.size(); ++i) {
                    if (BORDA[i].nome == nome && borda_[i]) list.draw_texture_rect(borda_[i], r);
                }
            }
        }
    }
}

}  // namespace scenes
