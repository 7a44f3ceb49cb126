#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/node.hpp"
#include "ui/servico_som.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace kit_test {

// The sound service as the kit sees it: records what it is asked to play.
class SomGravado : public engine::Node, public ui::ServicoSom {
  public:
    SomGravado() : engine::Node(ui::ServicoSom::NOME) {}
    bool play(std::string_view, float, float, float, std::string_view) override { return false; }
    bool ui(std::string_view name, float /*db*/, float /*pitch*/) override {
        tocados.emplace_back(name);
        return true;
    }
    bool play_em(std::string_view, float, float, float, float) override { return false; }
    bool tem(std::string_view) override { return false; }
    std::vector<std::string> tocados;
};

inline ui_test::Rgb rgb_of(engine::Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

inline bool near(ui_test::Rgb a, ui_test::Rgb b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The median of each channel over a 5 x 5 patch, so that a speck or a brushed
// line of a surface does not decide.
inline ui_test::Rgb median_at(const engine::Image& img, int cx, int cy) {
    std::vector<int> r, g, b;
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            ui_test::Rgb p = ui_test::rgb_at(img, x, y);
            r.push_back(p.r);
            g.push_back(p.g);
            b.push_back(p.b);
        }
    auto mid = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + 12, v.end());
        return v[12];
    };
    return {mid(r), mid(g), mid(b)};
}

}  // namespace kit_test
