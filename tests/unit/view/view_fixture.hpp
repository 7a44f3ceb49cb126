#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/render/draw_list.hpp"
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

}  // namespace view_test
