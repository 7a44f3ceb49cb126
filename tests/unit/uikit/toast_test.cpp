/*
 * Runs a toast through simulated time and checks its opacity, size and place, its group membership
 * and that clicks pass through it. Text reaches it by a group call, as game code would send it, or
 * directly when a test needs its own hold time. The fixture's clock then moves to absolute
 * moments, and the panel's modulate alpha shows which phase the toast is in. Layout is read after
 * a further step.
 */
#include "ui/components/toast.hpp"

#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "kit_fixture.hpp"
#include "ui/mostra_mensagem.hpp"

using engine::Vector2;
using ui::Toast;

namespace {

class ToastTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
    }
    Toast* novo() { return root()->add(std::make_unique<Toast>()); }
    // What any code does: send to the group, not knowing who is there.
    void enviar(const std::string& text) {
        tree().call_group<ui::MostraMensagem>(ui::MostraMensagem::GRUPO,
                                              [&](ui::MostraMensagem& m) { m.show_message(text); });
    }
    float alfa(const Toast& t) const { return t.painel().modulate().a; }
    // Advances to `s` seconds after the start of the test.
    void ate(double s) {
        // `s` is an absolute time, so successive calls must not go backwards. A bare `h.step()`
        // moves the scene without moving `agora_`, so later times would lag behind it.
        h.step(s - agora_);
        agora_ = s;
    }
    double agora_ = 0;
};

}  // namespace

TEST_F(ToastTest, FadesInHoldsAndFadesOut) {
    Toast* t = novo();
    EXPECT_EQ(alfa(*t), 0.0f);
    enviar("Ouro insuficiente");
    EXPECT_EQ(t->texto().text(), "Ouro insuficiente");
    // The fade in lasts 0.15 s, so 0.075 is its middle. The 1.8 s hold ends at 1.95 and the 0.3 s
    // fade out at 2.25; at 2.1 half of it has passed, hence 0.5.
    ate(0.075);
    EXPECT_NEAR(alfa(*t), 0.5f, 0.01f);
    ate(0.15);
    EXPECT_NEAR(alfa(*t), 1.0f, 1e-4f);
    ate(1.94);
    EXPECT_NEAR(alfa(*t), 1.0f, 1e-4f);
    ate(2.1);
    EXPECT_NEAR(alfa(*t), 0.5f, 0.01f);
    ate(2.26);
    EXPECT_EQ(alfa(*t), 0.0f);

    // Bottom centre, 220 px above the bottom, as wide as its text.
    h.step();
    engine::Rect2 r = t->painel().global_rect();
    EXPECT_NEAR(r.position.x + r.size.x / 2, 640.0f, 0.5f);
    EXPECT_NEAR(r.end().y, 720.0f - Toast::ALTURA, 0.5f);
    float texto_w = t->texto().combined_minimum_size().x;
    EXPECT_NEAR(r.size.x, texto_w + 72, 1.0f);
    t->show_message("Uma mensagem bem mais comprida que a anterior", 0);
    h.step();
    engine::Rect2 r2 = t->painel().global_rect();
    EXPECT_GT(r2.size.x, r.size.x);
    EXPECT_NEAR(r2.position.x + r2.size.x / 2, 640.0f, 0.5f);
    EXPECT_NEAR(r2.end().y, r.end().y, 0.5f);
}

TEST_F(ToastTest, ASecondMessageReplacesTheFirstAndStaysItsFullTime) {
    Toast* t = novo();
    enviar("primeira");
    ate(0.5);
    enviar("segunda");
    EXPECT_EQ(t->texto().text(), "segunda");
    EXPECT_NEAR(alfa(*t), 1.0f, 1e-4f);
    // The second message does not restart from transparent, yet its time counts afresh from 0.5:
    // the hold ends at 0.5 + 0.15 + 1.8 = 2.45, where the first would already have been gone at
    // 2.25.
    ate(0.5 + 0.15 + 1.8 - 0.01);
    EXPECT_NEAR(alfa(*t), 1.0f, 1e-4f);
    ate(0.5 + 2.2);
    EXPECT_GT(alfa(*t), 0.0f);
    ate(0.5 + 2.26);
    EXPECT_EQ(alfa(*t), 0.0f);
}

TEST_F(ToastTest, ZeroSecondsFadesInAndStraightOut) {
    Toast* t = novo();
    t->show_message("rapido", 0);
    ate(0.15);
    EXPECT_NEAR(alfa(*t), 1.0f, 1e-4f);
    // With no hold the fade out starts at 0.15 and ends at 0.45, so 0.3 is its middle.
    ate(0.3);
    EXPECT_NEAR(alfa(*t), 0.5f, 0.01f);
    ate(0.46);
    EXPECT_EQ(alfa(*t), 0.0f);
}

TEST_F(ToastTest, TheGroupHasOnlyToastsInTheTree) {
    // Nobody to show it: nothing happens.
    enviar("ninguem");
    EXPECT_TRUE(tree().nodes_in_group("toast").empty());
    auto fora = std::make_unique<Toast>();
    EXPECT_TRUE(tree().nodes_in_group("toast").empty());
    Toast* t = root()->add(std::move(fora));
    ASSERT_EQ(tree().nodes_in_group("toast").size(), 1u);
    // The removal is deferred, so a step must run before the group is empty.
    t->queue_free();
    h.step();
    EXPECT_TRUE(tree().nodes_in_group("toast").empty());
    enviar("ninguem de novo");
}

TEST_F(ToastTest, ClicksGoThroughAShownToast) {
    auto* b = add<engine::Button>("Embaixo", "Embaixo");
    int apertos = 0;
    b->pressed.connect([&] { ++apertos; });
    Toast* t = novo();
    enviar("Por cima do botao");
    // At 0.5 s the toast is in its hold, fully opaque, so the click meets a visible panel and not
    // a faded one.
    ate(0.5);
    h.step();
    engine::Rect2 r = t->painel().global_rect();
    b->set_rect(r);
    click(r.position + r.size / 2.0f);
    EXPECT_EQ(apertos, 1);
}
