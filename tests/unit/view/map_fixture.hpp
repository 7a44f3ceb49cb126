#pragma once

// A small map built in the test: an atlas painted in memory and a record
// with every kind of tile the map view treats apart.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "game/view/map_view.hpp"
#include "support/scene_harness.hpp"

namespace view_test {

// Record indices of the fixture's tiles.
enum : int { T_CHAO, T_PAREDE, T_PEDRA, T_ARVORE, T_AGUA, T_ELEV, T_COB, T_REPETIDO, T_TOPO };

inline engine::Color cor_chao() {
    return {0.30f, 0.55f, 0.25f, 1};
}

// 256 x 256 atlas: opaque ground and wall cells, a round rock (about half
// covered), a 2 x 2 round tree, four water frames, the lifting tile and a
// half-covered tile marked "cob" 0.9.
inline engine::Image atlas_teste() {
    engine::Image img(256, 256);
    auto fill = [&](int cx, int cy, int w, int h, engine::Color c) {
        for (int y = 0; y < h * 32; ++y)
            for (int x = 0; x < w * 32; ++x) img.set_pixel(cx * 32 + x, cy * 32 + y, c);
    };
    auto disc = [&](int cx, int cy, int w, int h, engine::Color c) {
        const float r = float(w * 16) * 0.8f;
        for (int y = 0; y < h * 32; ++y)
            for (int x = 0; x < w * 32; ++x) {
                const float dx = float(x) - float(w * 16), dy = float(y) - float(h * 16);
                if (dx * dx + dy * dy < r * r) img.set_pixel(cx * 32 + x, cy * 32 + y, c);
            }
    };
    fill(0, 0, 1, 1, cor_chao());
    fill(2, 0, 1, 1, {0.4f, 0.4f, 0.45f, 1});
    disc(3, 0, 1, 1, {0.5f, 0.5f, 0.5f, 1});
    disc(4, 0, 2, 2, {0.1f, 0.35f, 0.1f, 1});
    for (int f = 0; f < 4; ++f) fill(6 + f, 0, 1, 1, {0.1f, 0.2f + 0.1f * float(f), 0.7f, 1});
    fill(0, 2, 1, 1, {0.6f, 0.5f, 0.3f, 1});
    disc(1, 2, 1, 1, {0.7f, 0.2f, 0.2f, 1});
    return img;
}

inline engine::Array tiles_teste() {
    using engine::Array;
    using engine::Dictionary;
    Array t;
    t.push_back(Dictionary{{"id", 1}, {"a", Array{0, 0}}, {"s", Array{1, 1}}});
    t.push_back(Dictionary{{"id", 2}, {"a", Array{2, 0}}, {"parede", true}});
    t.push_back(Dictionary{{"id", 3}, {"a", Array{3, 0}}});
    t.push_back(Dictionary{{"id", 4}, {"a", Array{4, 0}}, {"s", Array{2, 2}}});
    t.push_back(Dictionary{{"id", 5},
                           {"a", Array{6, 0}},
                           {"an", Dictionary{{"c", 4}, {"d", Array{0.2, 0.2, 0.2, 0.2}}}}});
    t.push_back(Dictionary{{"id", 2471}, {"a", Array{0, 2}}});
    t.push_back(Dictionary{{"id", 6}, {"a", Array{1, 2}}, {"cob", 0.9}});
    t.push_back(Dictionary{{"id", 99}, {"a", Array{0, 0}}, {"parede", true}});
    t.push_back(Dictionary{{"id", 7}, {"a", Array{3, 0}}, {"s", Array{1, 1}}});
    return t;
}

// A `cols` x 10 map: ground everywhere with water at (0, 0) and (1, 0); in the
// low layer a wall run (2..4, 1), a rock on a blocking cell (6, 3) and on a
// free one (8, 3), the 2 x 2 tree held by (5, 7), the "cob" tile on a blocking
// cell (9, 7), the lifting tile on a blocking cell (1, 8); in the high layer a
// rock top on the free cell (10, 5) and an index outside the list at (11, 5).
inline engine::Dictionary mapa_teste(int cols = 12) {
    const int rows = 10;
    engine::PackedInt32Array chao, baixo, alto;
    std::string solid(size_t(cols * rows), '.');
    for (int i = 0; i < cols * rows; ++i) {
        chao.push_back(T_CHAO);
        baixo.push_back(-1);
        alto.push_back(-1);
    }
    auto at = [&](int x, int y) { return size_t(y * cols + x); };
    chao.set(at(0, 0), T_AGUA);
    chao.set(at(1, 0), T_AGUA);
    for (int x = 2; x <= 4; ++x) {
        baixo.set(at(x, 1), T_PAREDE);
        solid[at(x, 1)] = '#';
    }
    baixo.set(at(6, 3), T_PEDRA);
    solid[at(6, 3)] = '#';
    baixo.set(at(8, 3), T_PEDRA);
    baixo.set(at(5, 7), T_ARVORE);
    baixo.set(at(9, 7), T_COB);
    solid[at(9, 7)] = '#';
    baixo.set(at(1, 8), T_ELEV);
    solid[at(1, 8)] = '#';
    alto.set(at(10, 5), T_TOPO);
    alto.set(at(11, 5), 42);
    return engine::Dictionary{{"cols", cols},
                              {"rows", rows},
                              {"tiles", tiles_teste()},
                              {"chao", chao},
                              {"baixo", engine::Array{baixo}},
                              {"alto", engine::Array{alto}},
                              {"solid", solid},
                              {"fonte", "json"}};
}

// Maps and pictures by name for the map view, restored when it goes.
class MapaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        imagens["maps/teste/atlas.png"] = engine::Texture::from_image(atlas_teste());
        mapas["teste"] = mapa_teste();
        view::MapView::usar_fontes({[this](const std::string& n) {
                                        auto it = mapas.find(n);
                                        return it == mapas.end() ? engine::Dictionary()
                                                                 : it->second;
                                    },
                                    [this](const std::string& p) {
                                        auto it = imagens.find(p);
                                        return it == imagens.end() ? nullptr : it->second;
                                    }});
        view::MapView::usar_renderer(nullptr);
    }
    void TearDown() override {
        view::MapView::usar_fontes({});
        view::MapView::usar_renderer(nullptr);
    }

    view::MapView* novo_mapa() {
        world = h.root()->make_child<engine::CanvasItem>("World");
        world->set_y_sort_enabled(true);
        return h.root()->make_child<view::MapView>();
    }

    std::map<std::string, engine::Dictionary> mapas;
    std::map<std::string, std::shared_ptr<engine::Texture>> imagens;
    testing_support::SceneHarness h;
    engine::CanvasItem* world = nullptr;
};

}  // namespace view_test
