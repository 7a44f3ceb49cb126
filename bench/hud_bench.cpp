#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/canvas_layer.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/sim/entity.hpp"
#include "uikit_screen.hpp"

namespace {

using engine::Array;
using engine::Dictionary;

// The HUD alone on a 1280 x 720 software screen in a busy match: the bars and
// counts change every tick, cooldowns sweep, experience notices replace one
// another, the chat scrolls with a new line twice a second, the minimap shows
// 100 monsters that move every tick and the performance line is rewritten. One iteration is one
// frame: the HUD's updates, the tree's frame and the drawing over the last picture (the match below
// it is not counted).
void BM_HudFrameBusyMatch(benchmark::State& state) {
    bench_support::UikitScreen screen;
    if (!screen.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    auto* hud = screen.tree().layer(10)->add(std::make_unique<hud::Hud>());
    sim::Entity me;
    me.kind = sim::EntityKind("player");
    me.id = 1;
    me.type = "knight";
    me.hp_max = 500;
    me.mana_max = 300;
    me.resolved[5] = sim::make_spell_rec(Dictionary{{"id", "raio"}, {"mana", 25}});
    sim::Entity orc;
    orc.type = "orc_warrior";
    orc.hp_max = 900;
    hud->set_player_name("Aldo");
    hud->update_quests(Array{Dictionary{{"nome", "Derrote os orcs"}, {"atual", 3}, {"total", 8}},
                             "Fale com o ferreiro"});
    hud->update_party(Array{Dictionary{{"nome", "Lia"}, {"hp", 40}, {"hp_max", 90}},
                            Dictionary{{"nome", "Bruno"}, {"hp", 75}, {"hp_max", 80}}});
    hud->update_progress(3, 40);
    hud->set_talent_points(1);
    std::string solid(120 * 80, '0');
    for (int x = 0; x < 120; ++x) solid[size_t(40 * 120 + x)] = '1';
    hud->set_minimap_map(Dictionary{{"cols", 120}, {"rows", 80}, {"solid", solid}});
    std::vector<engine::Vector2> monsters(100);
    screen.bake();
    int64_t tick = 0;
    auto frame = [&] {
        ++tick;
        if (tick % 3 == 0) {  // a 20 Hz tick at 60 frames a second
            me.hp = 250 + double(tick % 250);
            me.mana = 100 + double(tick % 200);
            me.potions[1] = tick % 7;
            hud->update_player(me);
            orc.hp = 900 - double(tick % 900);
            hud->update_target(&orc);
            hud->on_event(Dictionary{{"t", "xp"}, {"alvo", 1}, {"valor", tick % 40}});
            for (size_t i = 0; i < monsters.size(); ++i)
                monsters[i] = {60 + float((i * 7 + size_t(tick)) % 30) - 15,
                               40 + float((i * 13) % 30) - 15};
            hud->update_minimap({60, 40}, monsters, engine::Vector2(62, 44));
        }
        if (tick % 30 == 0)
            hud->chat->receive("Global", "Lia", "linha " + std::to_string(tick) + " do chat");
        if (tick % 40 == 0)
            hud->on_event(Dictionary{{"t", "cast"}, {"src", 1}, {"skill", 1 + tick % 4}});
        if (tick % 30 == 0) hud->set_ping(int(40 + tick % 20), int(tick % 200));
        if (tick % 120 == 0) hud->update_progress(3 + tick % 37, 40);
        screen.tree().frame(1.0 / 60);
    };
    for (int i = 0; i < 120; ++i) frame();
    screen.time_overlay_frames(state, frame);
}

}  // namespace

BENCHMARK(BM_HudFrameBusyMatch)->Unit(benchmark::kMillisecond);
