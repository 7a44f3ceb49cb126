#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/core/math_types.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/scene/canvas_item.hpp"
#include "fx/fx_db.hpp"
#include "support/sdl_environment.hpp"

namespace view_test {

// The shipped game data (fonts and sheets) and a known effect table: the
// shipped sheets of effects 1 and 5 and missile 4, with frame times of the test's own.
class ViewTest : public ::testing::Test {
  protected:
    static constexpr const char* TABELA = R"({
      "e": {"1": {"dur": [100, 100, 100], "w": 32, "h": 32, "fr": 3},
            "5": {"dur": [70, 70], "w": 64, "h": 64, "fr": 2}},
      "m": {"4": {"dur": [100], "w": 32, "h": 32}}
    })";

    static void SetUpTestSuite() {
        engine::GameData& gd = engine::GameData::instance();
        if (gd.root().empty()) gd.find_root(std::filesystem::current_path() / "x");
    }
    void SetUp() override { ASSERT_TRUE(fx::FxDb::carregar(TABELA).empty()); }
    void TearDown() override { fx::FxDb::recarregar(); }
};

// The commands of a kind, in order.
inline std::vector<const engine::DrawCommand*> of_kind(const engine::DrawList& list,
                                                       engine::DrawKind kind) {
    std::vector<const engine::DrawCommand*> out;
    for (const engine::DrawCommand& c : list.commands())
        if (c.kind == kind) out.push_back(&c);
    return out;
}

// The ground under a shot, at the map's level: one colour with a faint tile
// grid, or, with `grass`, tiles of slightly varied green with darker tufts,
// so what lies on it reads as lying on a map.
class Ground : public engine::CanvasItem {
  public:
    Ground(engine::Vector2 size, engine::Color colour, bool grass = false)
        : size_(size), colour_(colour), grass_(grass) {
        set_z_index(-10);
    }

  protected:
    void on_draw(engine::DrawList& l) override {
        using engine::Color;
        using engine::Vector2;
        l.draw_rect(engine::Rect2{Vector2(0, 0), size_}, colour_);
        for (int y = 0; y * 64 < int(size_.y); ++y)
            for (int x = 0; x * 64 < int(size_.x); ++x) {
                const Vector2 at(float(x * 64), float(y * 64));
                if (!grass_) {
                    l.draw_rect(engine::Rect2{at, Vector2(64, 1)}, Color(1, 1, 1, 0.04f));
                    l.draw_rect(engine::Rect2{at, Vector2(1, 64)}, Color(1, 1, 1, 0.04f));
                    continue;
                }
                const uint32_t hsh = uint32_t(x * 73856093) ^ uint32_t(y * 19349663);
                const float v = float(hsh % 9) / 100.0f - 0.04f;
                l.draw_rect(engine::Rect2{at, Vector2(64, 64)},
                            Color(colour_.r + v, colour_.g + v * 1.3f, colour_.b + v * 0.6f, 1));
                for (int t = 0; t < 3; ++t) {
                    const uint32_t k = hsh >> (t * 7);
                    const Vector2 p = at + Vector2(float(k % 56) + 4, float((k >> 3) % 56) + 4);
                    l.draw_rect(engine::Rect2{p, Vector2(2, 4)}, Color(0.1f, 0.22f, 0.08f, 0.55f));
                    l.draw_rect(engine::Rect2{p + Vector2(3, 1), Vector2(2, 3)},
                                Color(0.1f, 0.22f, 0.08f, 0.45f));
                }
            }
    }

  private:
    engine::Vector2 size_;
    engine::Color colour_;
    bool grass_;
};

}  // namespace view_test
