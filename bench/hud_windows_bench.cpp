/*
 * Times software-rendered frames of game windows: settings over the pause menu, and two shops.
 * Both paths add the window to the tree, run one frame, fit it to 1280 x 720, bake the skins and
 * then time the frames, so setup and baking stay out of the figures.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/hud/pause_menu.hpp"
#include "game/hud/settings_window.hpp"
#include "game/hud/shop_window.hpp"
#include "game/sim/entity.hpp"
#include "game/world/npcs.hpp"
#include "uikit_screen.hpp"

namespace {

using bench_support::UikitScreen;

const engine::Color FUNDO(0.16f, 0.2f, 0.14f, 1);

// The pause menu with the settings window opened over it (dimmed backdrop,
// five sliders, four option buttons, the footer).
void BM_SoftwareFrameSettingsOverPause(benchmark::State& state) {
    UikitScreen s;
    if (!s.ok()) return state.SkipWithError("no software renderer");
    auto* menu = s.tree().root()->add(std::make_unique<hud::PauseMenu>(true));
    s.tree().frame(1.0 / 60);
    menu->fit_to({1280, 720});
    // Opens the settings before baking, so that the bake already sees both windows.
    menu->abrir_som();
    s.bake();
    s.time_frames(state, FUNDO);
}

// A shipped NPC's shop: the portrait, the list or the bag grid, the detail.
void shop(benchmark::State& state, const std::string& npc_id) {
    UikitScreen s;
    if (!s.ok()) return state.SkipWithError("no software renderer");
    // The catalogue entry is completed with its own id, the key it was looked up by, and with the
    // type of the shop it names.
    world::NpcRecord npc = world::Npcs::catalogo().get_dict("npcs").get_dict(npc_id);
    npc.set("id", npc_id);
    npc.set("tipo", world::Npcs::loja(npc.get_string("loja")).get_string("tipo"));
    auto ent = std::make_shared<sim::Entity>();
    ent->gold = 1234;
    // Gives the customer gold and five items, so the window has a purse and a bag to show.
    ent->inventory = {"sword", "leather_helmet", "wooden_shield", "leather_boots", "bow"};
    auto* loja = s.tree().root()->add(std::make_unique<hud::ShopWindow>());
    loja->setup(npc, ent);
    s.tree().frame(1.0 / 60);
    loja->fit_to({1280, 720});
    s.bake();
    s.time_frames(state, FUNDO);
}

void BM_SoftwareFramePotionShop(benchmark::State& state) {
    shop(state, "alquimista");
}
void BM_SoftwareFrameMerchantShop(benchmark::State& state) {
    shop(state, "mercador");
}

}  // namespace

BENCHMARK(BM_SoftwareFrameSettingsOverPause)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFramePotionShop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameMerchantShop)->Unit(benchmark::kMillisecond);
