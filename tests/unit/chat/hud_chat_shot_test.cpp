/*
 * Draws six chats over a checkered ground, saves the picture as "hud_chat.png" and then measures
 * in it how strongly the panels cover the ground. Four chats show the opacity steps, one the
 * minimised badge and one a line being typed. They all read and write the same "chat.cfg", so the
 * order in which they are made and changed matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chat_fixture.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "game/chat/chat_input.hpp"
#include "support/shots.hpp"
#include "unit/uikit/kit_fixture.hpp"

using chat::HudChat;
using chat_test::ChatTest;
using engine::Vector2;

namespace {

// A checkered grass-like ground, so that what is see-through shows it.
void ground(engine::Node* root, Vector2 size) {
    // The coverage check further down divides by 40 to find the cell under a pixel, so both must
    // change together.
    const float cell = 40;
    for (float y = 0; y < size.y; y += cell)
        for (float x = 0; x < size.x; x += cell) {
            auto* r = root->make_child<engine::ColorRect>();
            // Neighbouring cells differ in parity: (0, 0) gives 0 and the light green, (40, 0)
            // gives 1 and the dark one.
            bool odd = static_cast<int>(x / cell + y / cell) % 2 != 0;
            r->set_color(odd ? engine::Color(0.24f, 0.36f, 0.2f, 1)
                             : engine::Color(0.42f, 0.5f, 0.3f, 1));
            r->set_rect({{x, y}, {cell, cell}});
            r->set_mouse_filter(engine::MouseFilter::Ignore);
        }
}

// Puts one of each kind of line on the global tab: a notice, lines from others, one with colour
// tags in it, and one of the player's own, which is added to the model directly instead of being
// typed.
void fill_history(HudChat& c) {
    c.player_name = "ana";
    c.system("Bem-vindo a Floresta Sombria.", "Global");
    c.receive("Global", "bia", "alguem para a masmorra do norte?", 5);
    c.receive("Global", "caio", "[color=#f00]eu vou[/color] espera ai", 6);
    c.model.add("Global", "ana", "bora, estou na ponte", "eu");
    c.receive("Global", "bia", "perfeito, levo pocoes para todo mundo", 5);
}

}  // namespace

TEST_F(ChatTest, ShotOfTheOpacityStepsAndTheMinimisedBadge) {
    const Vector2 size{1280, 480};
    gui().set_viewport_size(size);
    ground(root(), size);
    HudChat* steps[4];
    for (int i = 0; i < 4; ++i) {
        // Three panels side by side at x = 20, 440 and 860, the fourth below the first.
        Vector2 at = i < 3 ? Vector2(20 + 420.0f * i, 20) : Vector2(20, 250);
        steps[i] = make_chat(at);
        // They share "chat.cfg": each starts from the step the last one saved.
        while (steps[i]->opacity_idx() != i) steps[i]->cycle_opacity();
        fill_history(*steps[i]);
    }
    HudChat* mini = make_chat({440, 250});
    // The false keeps this out of "chat.cfg"; saved, it would make the next chat start minimised.
    mini->set_minimized(true, false);
    // Twelve lines are past nine, so the badge reads "9+".
    for (int i = 0; i < 12; ++i) mini->receive("Grupo", "bia", "oi");
    // Starts from step 3, the last one saved, and gets to step 1 by way of 0.
    HudChat* grupo = make_chat({860, 250});
    while (grupo->opacity_idx() != 1) grupo->cycle_opacity();
    grupo->receive("Grupo", "bia", "to chegando, segura o boss");
    grupo->set_channel("Grupo");
    grupo->begin_typing();
    type("ja vou");
    h.step(0.6, 2);

    engine::Image img = pixels(static_cast<int>(size.x), static_cast<int>(size.y));
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png((dir / "hud_chat.png").string()));

    // A patch of the log right of every line: how much of the panel's fill
    // covers the ground there follows the step (0.88 x the step's alpha).
    auto coverage = [&](const HudChat& c) {
        engine::Rect2 log = c.log().global_rect();
        // The point lies 6 pixels in from the log's right edge and 6 down from its top.
        int x = static_cast<int>(log.end().x - 6), y = static_cast<int>(log.position.y + 6);
        bool odd = (x / 40 + y / 40) % 2 != 0;
        float bare = odd ? 92.0f : 128.0f;  // green of the ground's cell
        float fill = 38.0f;                 // green of the panel's stone
        // Solves the blend for the panel's share. On a dark cell a green of 65 gives (92 - 65) /
        // (92 - 38) = 0.5, meaning that half of the ground is covered.
        return (bare - static_cast<float>(kit_test::median_at(img, x, y).g)) / (bare - fill);
    };
    // The tolerance of 0.06 is about 3 levels of green on a dark cell and 5 on a light one.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(coverage(*steps[i]), 0.88f * HudChat::OPACITIES[static_cast<size_t>(i)], 0.06f)
            << i;
}
