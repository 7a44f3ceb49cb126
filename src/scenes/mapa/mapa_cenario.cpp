/*
 * Works out and draws the world map's background from a seed, a biome and the node positions.
 * rebuild loads the floors and then places things in a fixed order: trail points, dirt cells, and
 * decor, which needs the trail in order to keep off it. on_draw lays down floor, dirt, decor and
 * dark edges, working out only the floor noise anew. The owner sets the public fields and the size
 * first and then calls rebuild, since changing a field alone updates nothing.
 */
#include "scenes/mapa/mapa_cenario.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/seeded_random.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "scenes/mapa/mapa_trilha.hpp"
#include "ui/ruido_celula.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

namespace {

constexpr int PONTOS_TERRA = 40;
// Dirt covers a cell whose centre is this close to a trail point.
constexpr float RAIO_TERRA = 0.72f * MapaCenario::TILE;
// Least distances in pixels from the point of a new tree or rock to a trail point, a node and
// another item; MARGEM_LIVRE is the border added around each rectangle of keep_clear.
constexpr float LONGE_TRILHA = 56.0f;
constexpr float LONGE_NO = 126.0f;
constexpr float LONGE_ITEM = 64.0f;
constexpr float MARGEM_LIVRE = 30.0f;
constexpr float P_ROCHA = 0.3f;
constexpr float ESCALA_ROCHA = 2.0f;
constexpr float ESCALA_ARVORE = 1.5f;
constexpr int FAIXAS = 9;
constexpr float FAIXA_PX = 14.0f;
const Color BORDA{0.07f, 0.06f, 0.05f, 1.0f};

std::shared_ptr<engine::Texture> textura(const std::string& nome) {
    return engine::TextureCache::instance().get(MapaCenario::PASTA + nome + ".png");
}

// Plain division rounds toward zero and would put cells -3 to 3 all in block 0. Rounding down puts
// cell -1 in block -1, which keeps the offsets in ruido_suave from 0 to 3.
int64_t div_floor(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Textures of `prefixo` and the numbers 1 to 39 that exist.
std::vector<std::string> existentes(const char* prefixo) {
    std::vector<std::string> out;
    for (int i = 1; i <= MapaCenario::VARIANTES; ++i) {
        std::string nome = fmt::format("{}_{:02d}", prefixo, i);
        if (textura(nome)) out.push_back(std::move(nome));
    }
    return out;
}

Rect2 crescido(Rect2 r, float m) {
    return Rect2{r.position - Vector2(m, m), r.size + Vector2(2 * m, 2 * m)};
}

}  // namespace

MapaCenario::MapaCenario(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::NEAREST);
    set_draw_as_picture(true);
}

// The order counts: floor_index gives the first name to the lowest noise, and liso looks at the
// first texture alone.
std::array<std::string, 3> MapaCenario::floors_of(const std::string& b) {
    if (b == "grass") return {"piso_grass", "piso_grass2", "piso_swamp2"};
    if (b == "snow") return {"piso_grass", "piso_grass2", "piso_swamp2"};
    if (b == "sand") return {"piso_swamp2", "piso_mud", "piso_grass2"};
    return {"piso_swamp", "piso_swamp2", "piso_grass2"};
}

double MapaCenario::ruido(int64_t x, int64_t y, int64_t seed) {
    // Uses the low 16 bits of the hash, so both 0 and 1 can occur.
    return static_cast<double>(ui::ruido_celula(x, y, seed) & 65535) / 65535.0;
}

// Blends the noise of the four corners of a block, first along x and then along y. Cell x = 6 lies
// in block 1 with fx = 0.5, halfway between corners 1 and 2. Neighbouring blocks share their
// corners, so no seam shows between them.
double MapaCenario::ruido_suave(int64_t x, int64_t y, int64_t seed) {
    const int64_t bx = div_floor(x, BLOCO), by = div_floor(y, BLOCO);
    const double fx = static_cast<double>(x - bx * BLOCO) / BLOCO;
    const double fy = static_cast<double>(y - by * BLOCO) / BLOCO;
    const double a = ruido(bx, by, seed), b = ruido(bx + 1, by, seed);
    const double c = ruido(bx, by + 1, seed), d = ruido(bx + 1, by + 1, seed);
    const double cima = a + (b - a) * fx, baixo = c + (d - c) * fx;
    return cima + (baixo - cima) * fy;
}

int MapaCenario::floor_index(int64_t x, int64_t y, int64_t seed) {
    // The smooth part forms patches and the cell's own noise roughens their edges. A smooth value
    // of 0.6 gives floor 0 with a cell noise of 0 (0.48), but floor 1 with 0.2 (0.52).
    const double n = 0.8 * ruido_suave(x, y, seed) + 0.2 * ruido(x, y, seed);
    return n < 0.5 ? 0 : n < 0.78 ? 1 : 2;
}

void MapaCenario::rebuild() {
    const std::array<std::string, 3> nomes = floors_of(bioma);
    for (size_t i = 0; i < nomes.size(); ++i) pisos_[i] = textura(nomes[i]);
    pontos_da_trilha();
    terra_.clear();
    decor_.clear();
    if (!liso()) {
        marcar_terra();
        espalhar_decor();
    }
    // The drawing is kept as a picture, so the new data shows only after this.
    queue_redraw();
}

// Nodes are joined in list order, with the curve's sign taken from the segment's number. Fewer
// than two nodes leave no trail and so no dirt.
void MapaCenario::pontos_da_trilha() {
    trilha_.clear();
    for (size_t k = 1; k < node_points.size(); ++k) {
        std::vector<Vector2> c =
            MapaTrilha::curve(node_points[k - 1], node_points[k],
                              MapaTrilha::sign_of(static_cast<int>(k) - 1), PONTOS_TERRA);
        trilha_.insert(trilha_.end(), c.begin(), c.end());
    }
}

void MapaCenario::marcar_terra() {
    std::set<std::pair<int, int>> vistas;
    for (const Vector2& p : trilha_) {
        const int cx = static_cast<int>(std::floor(p.x / TILE));
        const int cy = static_cast<int>(std::floor(p.y / TILE));
        // The radius is 46.08, so the 3 by 3 cells around the point are enough: any centre further
        // out is at least 96 away. Point (70, 10) marks cell (1, 0), at distance 34, and cell (0,
        // 0), at 44, but not (1, -1), at 49.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = cx + dx, y = cy + dy;
                const Vector2 centro((static_cast<float>(x) + 0.5f) * TILE,
                                     (static_cast<float>(y) + 0.5f) * TILE);
                if (centro.distance_to(p) > RAIO_TERRA) continue;
                // Neighbouring points reach the same cells; the set lets each into terra_ once.
                if (vistas.insert({x, y}).second) terra_.push_back({x, y});
            }
        }
    }
}

void MapaCenario::espalhar_decor() {
    const std::vector<std::string> arvores = existentes("tree");
    const std::vector<std::string> rochas = existentes("rock");
    // The layout follows from the seed and the order of the draws, so one more or one fewer call
    // to rng shifts everything placed after it.
    engine::SeededRandom rng(static_cast<uint64_t>(seed_value));
    const float w = std::max(size().x, 1280.0f), h = std::max(size().y, 720.0f);
    auto escolher = [&rng](const std::vector<std::string>& v) {
        const size_t i = static_cast<size_t>(rng.randf() * static_cast<double>(v.size()));
        // The cap covers a draw that lands on v.size(). The list must not be empty, as size() - 1
        // would wrap round; the callers test that first.
        return v[std::min(i, v.size() - 1)];
    };
    auto livre = [&](Vector2 p) {
        for (const Vector2& t : trilha_)
            if (t.distance_to(p) < LONGE_TRILHA) return false;
        for (const Vector2& n : node_points)
            if (n.distance_to(p) < LONGE_NO) return false;
        for (const Rect2& r : keep_clear)
            if (crescido(r, MARGEM_LIVRE).has_point(p)) return false;
        for (const Item& it : decor_)
            if (it.p.distance_to(p) < LONGE_ITEM) return false;
        return true;
    };
    // The limit on tries ends the loop on a crowded map, where fewer than DECOR_MAX items may fit.
    for (int tentativa = 0; tentativa < TENTATIVAS && decor_.size() < DECOR_MAX; ++tentativa) {
        const Vector2 p(static_cast<float>(rng.randf_range(10.0, w - 10.0)),
                        static_cast<float>(rng.randf_range(40.0, h - 10.0)));
        if (!livre(p)) continue;
        if (rng.randf() < P_ROCHA && !rochas.empty()) {
            decor_.push_back({p, escolher(rochas), ESCALA_ROCHA});
        } else if (!arvores.empty()) {
            decor_.push_back({p, escolher(arvores), ESCALA_ARVORE});
        }
    }
    // Items lower on the screen are drawn later and so cover those behind them. The stable sort
    // keeps equal heights in the order of placing.
    std::stable_sort(decor_.begin(), decor_.end(),
                     [](const Item& a, const Item& b) { return a.p.y < b.p.y; });
}

void MapaCenario::on_draw(engine::DrawList& list) {
    const Vector2 tam = size();
    list.draw_rect(Rect2{{}, tam}, ui::UIKit::cor("pedra_escura"));
    if (liso()) return;
    // Rounded up so that a partly visible cell is drawn too: a height of 720 gives 11.25, so 12
    // rows.
    const int colunas = static_cast<int>(std::ceil(tam.x / TILE));
    const int linhas = static_cast<int>(std::ceil(tam.y / TILE));
    const Vector2 celula(TILE, TILE);
    for (int y = 0; y < linhas; ++y) {
        for (int x = 0; x < colunas; ++x) {
            const auto& t = pisos_[static_cast<size_t>(floor_index(x, y, seed_value))];
            if (t) list.draw_texture_rect(t, Rect2{Vector2(x, y) * TILE, celula});
        }
    }
    if (auto terra = textura("piso_dirt")) {
        for (const engine::Vector2i& c : terra_)
            list.draw_texture_rect(terra, Rect2{Vector2(c.x, c.y) * TILE, celula});
    }
    for (const Item& it : decor_) {
        auto t = textura(it.textura);
        if (!t) continue;
        const Vector2 tam_item = Vector2(t->width(), t->height()) * it.escala;
        list.draw_texture_rect(
            t, Rect2{it.p - Vector2(tam_item.x * 0.5f, tam_item.y * 0.85f), tam_item});
    }
    for (int i = 0; i < FAIXAS; ++i) {
        Color c = BORDA;
        const float k = 1.0f - static_cast<float>(i) / FAIXAS;
        // The darkness fades with the square of k: alpha 0.5 at the edge, about 0.22 in the fourth
        // band and 0.006 in the last, which ends 126 pixels in.
        c.a = 0.5f * k * k;
        const float d = static_cast<float>(i) * FAIXA_PX;
        list.draw_rect(Rect2{{0, d}, {tam.x, FAIXA_PX}}, c);
        list.draw_rect(Rect2{{0, tam.y - d - FAIXA_PX}, {tam.x, FAIXA_PX}}, c);
        list.draw_rect(Rect2{{d, 0}, {FAIXA_PX, tam.y}}, c);
        list.draw_rect(Rect2{{tam.x - d - FAIXA_PX, 0}, {FAIXA_PX, tam.y}}, c);
    }
}

}  // namespace scenes
