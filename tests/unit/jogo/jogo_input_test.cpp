// The match screen's input on a screen with its view, HUD and services:
// clicks and their marks, the right-button hold, held skill keys, the mount
// key and the big-map walk.
#include "scenes/jogo/jogo_input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "autoload/chars.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/os/os_services.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/ui/gui.hpp"
#include "fx/fx_layer.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/hud/player_menu.hpp"
#include "game/input/input2.hpp"
#include "game/sim/sim_const.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/aim_view.hpp"
#include "game/view/game_scene.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "scenes/jogo/jogo.hpp"
#include "scenes/jogo/jogo_rede.hpp"
#include "support/fake_audio.hpp"
#include "support/fake_sim.hpp"
#include "support/log_capturado.hpp"
#include "support/rede_falsa.hpp"
#include "support/scene_harness.hpp"
#include "support/sessao_falsa.hpp"
#include "support/shots.hpp"
#include "ui/components/outfit_view.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/hud/hud_fixture.hpp"

using engine::Dictionary;
using engine::Vector2;
using input::OrderController;
using scenes::JogoInput;
using Kind = OrderController::Kind;

namespace {

// Drives JogoInput on a live match screen and reads the effects back from the orders, the aim, the
// pending skill, the sounds and the requests sent. The fixture puts the doubles and the screen in
// a scene tree, gives the screen a view and HUD over a FakeSim, and builds the input on top. Mouse
// buttons pass through the tree first, so that the pointer and held buttons are known, and then go
// to the input; keys go straight to it. Skill keys and HUD actions arrive as signals. Time moves
// only when a test steps frames or advances the clock.
constexpr int ESQ = engine::mouse_buttons::LEFT;
constexpr int DIR = engine::mouse_buttons::RIGHT;

// A match screen whose start found no connection (so it stays put) and whose
// view, HUD and layer the test gives it, over a FakeSim: the player at
// (10, 10), a monster at (13, 10).
class JogoInputTest : public ::testing::Test {
  protected:
    // The order matters: the balance is set before any entity is made, and the connection is off
    // before the screen enters the tree, so the first step runs its start offline.
    void SetUp() override {
        sim::set_balance(hud_test::tuning());
        engine::Gui::of(h.tree()).set_viewport_size({1280, 720});
        audio = h.root()->add(std::make_unique<support::FakeAudio>());
        rede = h.root()->add(std::make_unique<support::RedeFalsa>());
        rede->online = false;
        chars = h.root()->add(std::make_unique<autoload::Chars>());
        autoload::Chars::Conexao c;
        // The lambdas read the double at the time of the call, so a test that switches online
        // later is seen by Chars as well.
        c.online = [r = rede] { return r->online; };
        c.req = [r = rede](std::string op, Dictionary args) {
            return r->req(std::move(op), std::move(args));
        };
        chars->set_conexao(std::move(c));
        in = h.root()->add(std::make_unique<input::Input2>());
        jogo = h.root()->add(std::make_unique<scenes::Jogo>());
        h.step();
        // The start is over; from here on requests can be sent and answered by the test.
        rede->online = true;

        world.player_start = {10.0f, 10.0f};
        monstro = world.add_entity("monster", "orc", {13.0f, 10.0f});
        monstro->radius = 0.4;
        // The test builds what a start with a connection would have left behind: view, layer and
        // HUD, in that order, since the HUD is a child of the layer.
        jogo->gs = jogo->make_child<view::GameScene>();
        jogo->gs->setup(world);
        jogo->_layer = jogo->make_child<engine::CanvasLayer>();
        jogo->hud = jogo->_layer->add(std::make_unique<hud::Hud>());
        h.step();
        // Built last, once the view, the HUD and Input2 are there, because signals of the HUD and
        // of Input2 have to reach it.
        ji = std::make_unique<JogoInput>(*jogo);
    }
    // The input goes first, while the screen it refers to still exists. The balance and the system
    // services are shared by the whole process and are put back for the next test.
    void TearDown() override {
        ji.reset();
        sim::set_balance({});
        engine::OsServices::get().restore_defaults();
    }

    sim::Entity* eu() const { return jogo->gs->player(); }
    // The pointer over a tile of the world.
    void mouse_em(Vector2 tile) {
        engine::MouseMotionEvent m;
        // Tiles become pixels of the view, and the view's transform then turns those into screen
        // positions, so the helper works wherever the camera stands.
        m.position = jogo->gs->global_transform().xform(tile * view::GameScene::TILE_PX);
        h.inject(m);
        h.step();
    }
    // A press (or release) at a tile: the tree records it, then the screen's
    // late pass is given it.
    bool botao(int b, Vector2 tile, bool pressed = true) {
        // Moves the pointer first, so that the recorded pointer and the event's position agree.
        mouse_em(tile);
        engine::MouseButtonEvent e;
        e.button = b;
        e.pressed = pressed;
        e.position = jogo->gs->global_transform().xform(tile * view::GameScene::TILE_PX);
        h.inject(e);
        h.step();
        // The result says whether the input used up the event.
        return ji->unhandled_input(e);
    }
    // Skips the tree and hands the key straight to the input, so no step is needed and no held key
    // is recorded.
    bool tecla(int physical, bool ctrl = false) {
        engine::KeyEvent k;
        k.physical = k.keycode = physical;
        k.pressed = true;
        k.mods.ctrl = ctrl;
        return ji->unhandled_input(k);
    }

    // The start's note that it found no connection.
    support::LogCapturado log;
    autoload_teste::PastaUsuario pasta{"jogo_input"};
    // Declared after the log and the user folder, so on destruction the tree goes before them.
    testing_support::SceneHarness h;
    support::FakeSim world;
    // Plain pointers into nodes that the tree owns and, for monstro, an entity of the world; the
    // fixture never deletes them.
    support::FakeAudio* audio = nullptr;
    support::RedeFalsa* rede = nullptr;
    autoload::Chars* chars = nullptr;
    input::Input2* in = nullptr;
    scenes::Jogo* jogo = nullptr;
    sim::Entity* monstro = nullptr;
    std::unique_ptr<JogoInput> ji;
};

TEST_F(JogoInputTest, RightClicksOrderAndMarkTheWorld) {
    // The count before the click lets the check below ask for exactly one new mark.
    const int antes = jogo->gs->fx->taken();
    EXPECT_TRUE(botao(DIR, {15.0f, 12.0f}));
    EXPECT_EQ(jogo->orders.kind, Kind::MOVE);
    EXPECT_NEAR(jogo->orders.point.x, 15.0f, 1e-3);
    EXPECT_NEAR(jogo->orders.point.y, 12.0f, 1e-3);
    EXPECT_EQ(jogo->gs->fx->taken(), antes + 1) << "a mark at the point";
    EXPECT_TRUE(ji->right_held);
    botao(DIR, {15.0f, 12.0f}, false);
    EXPECT_FALSE(ji->right_held);

    botao(DIR, monstro->pos);
    EXPECT_EQ(jogo->orders.kind, Kind::ATTACK);
    // An attack order keeps the target's id, not the clicked point, so it stays on a monster that
    // moves.
    EXPECT_EQ(jogo->orders.target_id, monstro->id);
    botao(DIR, monstro->pos, false);

    // Within a tile of the player the order is dropped; a talk waiting for
    // its walk goes with any new order.
    jogo->_npc_pending = "ferreiro";
    // The offset is about 0.58 tiles, inside the one-tile zone around the player.
    botao(DIR, eu()->pos + Vector2{0.5f, 0.3f});
    EXPECT_EQ(jogo->orders.kind, Kind::NONE);
    EXPECT_TRUE(jogo->_npc_pending.empty());
}

TEST_F(JogoInputTest, AttackMoveArmsTheCrossAndTheLeftClickUsesIt) {
    engine::Gui& gui = engine::Gui::of(h.tree());
    EXPECT_TRUE(tecla(engine::keys::A));
    EXPECT_TRUE(ji->amove_armed);
    EXPECT_EQ(gui.cursor_shape(), engine::CursorShape::Cross);
    botao(ESQ, {15.0f, 14.0f});
    EXPECT_EQ(jogo->orders.kind, Kind::AMOVE);
    EXPECT_FALSE(ji->amove_armed);
    EXPECT_EQ(gui.cursor_shape(), engine::CursorShape::Arrow);
    // Unarmed, a left click on open ground gives nothing.
    jogo->orders.clear();
    botao(ESQ, {15.0f, 14.0f});
    EXPECT_EQ(jogo->orders.kind, Kind::NONE);
}

TEST_F(JogoInputTest, APressOnTheWorldEndsChatTyping) {
    jogo->hud->chat->begin_typing();
    h.step();
    ASSERT_TRUE(jogo->hud->chat->typing());
    engine::MouseWheelEvent roda;
    roda.delta = {0.0f, 1.0f};
    // The wheel is used up by ending the typing, so the same turn does nothing else.
    EXPECT_TRUE(ji->unhandled_input(roda));
    EXPECT_FALSE(jogo->hud->chat->typing());

    jogo->hud->chat->begin_typing();
    h.step();
    // The same press gives a move order when nobody is typing, as the first test shows.
    botao(DIR, {15.0f, 12.0f});
    EXPECT_FALSE(jogo->hud->chat->typing());
    EXPECT_EQ(jogo->orders.kind, Kind::NONE) << "the press only ends typing";
}

TEST_F(JogoInputTest, ClicksSoonAfterATouchAreTheTouchScreens) {
    // Puts the last touch at the present moment. A touch screen also sends mouse presses, which
    // must not be taken as orders on the world.
    in->last_touch_ms = static_cast<int64_t>(engine::Clock::ticks_msec());
    EXPECT_FALSE(botao(DIR, {15.0f, 12.0f}));
    EXPECT_EQ(jogo->orders.kind, Kind::NONE);
    // Half a second after the touch the very same press counts as a real mouse click.
    h.clock().advance_ms(501);
    EXPECT_TRUE(botao(DIR, {15.0f, 12.0f}));
    EXPECT_EQ(jogo->orders.kind, Kind::MOVE);
}

TEST_F(JogoInputTest, RightHoldReordersAtMostEveryIntervalAndOnlyAfterAMove) {
    // Pressed without a release, so the hold stays on for the whole test.
    botao(DIR, {15.0f, 12.0f});
    ASSERT_TRUE(ji->right_held);
    // The screen clears this on any new order, so the text works as a tracer: while it is there,
    // no order was given.
    jogo->_npc_pending = "marca";  // cleared by the next order given
    // Barely moved: nothing new.
    mouse_em({15.2f, 12.1f});
    // The pointer is about 0.22 tiles from the order's point, too little for a new order whatever
    // the time.
    ji->right_hold_step(0.016);
    EXPECT_EQ(jogo->_npc_pending, "marca");
    EXPECT_NEAR(jogo->orders.point.x, 15.0f, 1e-3);

    // Moved: a new point once the interval has passed, then nothing again
    // until it has passed once more.
    mouse_em({17.0f, 12.0f});
    // 0.05 s is too short and the point stays at 15; the next 0.05 s completes the interval and
    // the point jumps to 17. The same pair is repeated for 19, which shows that the wait starts
    // over after each order.
    ji->right_hold_step(0.05);
    EXPECT_NEAR(jogo->orders.point.x, 15.0f, 1e-3);
    ji->right_hold_step(0.05);
    EXPECT_NEAR(jogo->orders.point.x, 17.0f, 1e-3);
    mouse_em({19.0f, 12.0f});
    ji->right_hold_step(0.05);
    EXPECT_NEAR(jogo->orders.point.x, 17.0f, 1e-3);
    ji->right_hold_step(0.05);
    EXPECT_NEAR(jogo->orders.point.x, 19.0f, 1e-3);

    // Over the monster, one attack order however it moves.
    mouse_em(monstro->pos);
    // A step of 0.1 s covers the interval by itself, so from here on time never explains a missing
    // order.
    ji->right_hold_step(0.1);
    ASSERT_EQ(jogo->orders.kind, Kind::ATTACK);
    jogo->_npc_pending = "marca";
    for (int i = 0; i < 5; ++i) {
        // Five rounds move the monster a whole tile, far more than the distance that would renew a
        // move order.
        monstro->pos.y += 0.2f;
        mouse_em(monstro->pos);
        ji->right_hold_step(0.1);
    }
    EXPECT_EQ(jogo->_npc_pending, "marca") << "no new order for the same target";
    EXPECT_EQ(jogo->orders.target_id, monstro->id);

    // Over the player, only a move order is cleared.
    mouse_em(eu()->pos);
    ji->right_hold_step(0.1);
    // The attack survives although the pointer is within a tile of the player; otherwise a monster
    // fighting at close range would be lost while the button is held.
    EXPECT_EQ(jogo->orders.kind, Kind::ATTACK);

    // Letting go of the button ends the hold.
    engine::MouseButtonEvent solta;
    // pressed is left at its default, which makes this a release. It goes only to the tree, so the
    // hold must notice the button's state by itself on the next step.
    solta.button = DIR;
    h.inject(solta);
    h.step();
    ji->right_hold_step(0.1);
    EXPECT_FALSE(ji->right_held);
}

TEST_F(JogoInputTest, ClicksOnAnotherPlayer) {
    sim::Entity* bia = world.add_entity("player", "sorcerer", {12.0f, 14.0f});
    bia->nome = "Bia";
    // A closed menu stays among the children until it is deleted, so those already queued are left
    // out.
    auto menus = [this] {
        std::vector<hud::PlayerMenu*> out;
        for (engine::Node* n : jogo->_layer->children())
            if (auto* m = dynamic_cast<hud::PlayerMenu*>(n); m && !m->is_queued_for_deletion())
                out.push_back(m);
        return out;
    };
    // Offline no menu opens and a left click there does nothing.
    rede->online = false;
    botao(ESQ, bia->pos);
    EXPECT_TRUE(menus().empty());
    rede->online = true;
    botao(ESQ, bia->pos);
    ASSERT_EQ(menus().size(), 1u);
    EXPECT_EQ(menus()[0]->jogador(), "Bia");
    EXPECT_EQ(jogo->orders.kind, Kind::NONE);
    // Emits the menu's own signal, as a chosen entry would. This does not close the menu, so the
    // same one serves the requests further down.
    menus()[0]->acao.emit("seguir", "Bia");
    EXPECT_EQ(jogo->orders.kind, Kind::FOLLOW);
    EXPECT_EQ(jogo->orders.target_id, bia->id);
    // Its requests go out through the screen's network features.
    jogo->rede = std::make_unique<scenes::JogoRede>(*jogo);
    // Empties the list so that the indexes below count only the menu's requests.
    rede->pedidos.clear();
    for (const char* acao : {"grupo", "trade", "vip"}) menus()[0]->acao.emit(acao, "Bia");
    ASSERT_EQ(rede->pedidos.size(), 3u);
    EXPECT_EQ(rede->pedidos[0]->op, "grupo.convidar");
    EXPECT_EQ(rede->pedidos[1]->op, "trade.convidar");
    EXPECT_EQ(rede->pedidos[2]->op, "vip.adicionar");
    // The other player is named in the request by name, not by entity id.
    EXPECT_EQ(rede->pedidos[2]->args.get_string("nome"), "Bia");

    // The right button follows at once and disarms attack-move.
    jogo->orders.clear();
    // Arms attack-move first, so the check that it is off afterwards means something.
    tecla(engine::keys::A);
    botao(DIR, bia->pos);
    EXPECT_EQ(jogo->orders.kind, Kind::FOLLOW);
    EXPECT_FALSE(ji->amove_armed);
}

TEST_F(JogoInputTest, NpcClickTalksAndStartsNoHold) {
    // The NPC's place is given as a whole tile, and the click goes to that tile's centre, about
    // 10.5 tiles from the player.
    jogo->npcs_zona = engine::Array{Dictionary{
        {"id", "ferreiro"}, {"nome", "Ferreiro"}, {"x", 20}, {"y", 10}, {"loja", "armas"}}};
    botao(DIR, {20.5f, 10.5f});
    // A hold would give new move orders while the button is down, and any new order drops the
    // waiting talk.
    EXPECT_FALSE(ji->right_held);
    EXPECT_EQ(jogo->_npc_pending, "ferreiro") << "out of range: it walks there first";
    EXPECT_EQ(jogo->orders.kind, Kind::MOVE);
}

TEST_F(JogoInputTest, HeldSkillKeyAimsAndCastsOnRelease) {
    // Slot 1 of the knight is a "single" skill, slot 3 a heal.
    in->skill_key.emit(1, true);
    EXPECT_EQ(ji->hold_skill, 1);
    EXPECT_TRUE(jogo->gs->aim->active);
    // Nothing is queued while the key is down: the cast waits for the release.
    EXPECT_EQ(in->pending_skill(), 0);
    // Another key meanwhile does nothing, down or up.
    in->skill_key.emit(3, true);
    in->skill_key.emit(3, false);
    EXPECT_EQ(in->pending_skill(), 0);
    EXPECT_EQ(ji->hold_skill, 1);
    in->skill_key.emit(1, false);
    EXPECT_EQ(ji->hold_skill, 0);
    EXPECT_FALSE(jogo->gs->aim->active);
    EXPECT_EQ(in->pending_skill(), 1);
    // Empties the queue, so that the 3 read below can only come from the next press.
    in->consume_skill();

    // A kind without aim casts at once.
    in->skill_key.emit(3, true);
    EXPECT_EQ(ji->hold_skill, 0);
    EXPECT_EQ(in->pending_skill(), 3);
}

TEST_F(JogoInputTest, ALeftClickOrEscCancelsTheHeldAim) {
    in->skill_key.emit(1, true);
    ASSERT_TRUE(jogo->gs->aim->active);
    botao(ESQ, {15.0f, 12.0f});
    // The cancel is remembered until the key comes up, because the release would otherwise still
    // cast.
    EXPECT_TRUE(ji->hold_cancel);
    EXPECT_FALSE(jogo->gs->aim->active);
    EXPECT_EQ(jogo->orders.kind, Kind::NONE) << "the click only cancels";
    in->skill_key.emit(1, false);
    EXPECT_EQ(in->pending_skill(), 0) << "a cancelled aim casts nothing";

    // A new press starts a clean aim: the earlier cancel does not carry over.
    in->skill_key.emit(1, true);
    ASSERT_TRUE(jogo->gs->aim->active);
    EXPECT_TRUE(tecla(engine::keys::ESCAPE));
    EXPECT_TRUE(ji->hold_cancel);
    EXPECT_FALSE(jogo->pausa.alive()) << "Esc cancelled the aim instead of pausing";
    in->skill_key.emit(1, false);
    EXPECT_EQ(in->pending_skill(), 0);
}

TEST_F(JogoInputTest, TargetOrCooldownCastsWithoutAim) {
    // An attack order supplies the target, so there is nothing left to aim at and the press casts
    // at once.
    jogo->orders.order_attack(monstro->id);
    in->skill_key.emit(1, true);
    EXPECT_EQ(ji->hold_skill, 0);
    EXPECT_FALSE(jogo->gs->aim->active);
    EXPECT_EQ(in->pending_skill(), 1);
    in->consume_skill();

    // Without this the target would still explain the cast, and the cooldown set next would prove
    // nothing.
    jogo->orders.clear();
    eu()->skill_cd_tk[1] = 4;
    in->skill_key.emit(1, true);
    EXPECT_EQ(ji->hold_skill, 0);
    EXPECT_EQ(in->pending_skill(), 1);
}

TEST_F(JogoInputTest, DeathEndsTheHeldAim) {
    in->skill_key.emit(1, true);
    ASSERT_EQ(ji->hold_skill, 1);
    eu()->alive = false;
    // Death sends no key event, so the per-frame step has to find it and end the aim.
    ji->aim_step(0.016);
    EXPECT_EQ(ji->hold_skill, 0);
    EXPECT_FALSE(jogo->gs->aim->active);
    // The key is still physically down when the player dies; its later release must not cast.
    in->skill_key.emit(1, false);
    EXPECT_EQ(in->pending_skill(), 0);
}

TEST_F(JogoInputTest, TouchAimFromTheHudsButtons) {
    // The command builder needs the sim and the player before build can be called.
    jogo->builder.sim = &world;
    jogo->builder.player = world.plist.front();
    hud::Hud& hud = *jogo->hud;
    // The arguments are the slot, the drag's direction, its strength from 0 to 1, and whether the
    // finger is on the cancel spot. The last one hides the aim, and a later call with false brings
    // it back.
    hud.skill_aim_changed.emit(1, Vector2{1.0f, 0.0f}, 0.5f, false);
    EXPECT_TRUE(jogo->gs->aim->active);
    hud.skill_aim_changed.emit(1, Vector2{0.0f, 1.0f}, 0.8f, false);
    EXPECT_TRUE(jogo->gs->aim->active);
    hud.skill_aim_changed.emit(1, Vector2{0.0f, 1.0f}, 0.8f, true);
    EXPECT_FALSE(jogo->gs->aim->active);

    // Released with a drag: aimed at the point the drag reaches (the skill
    // has no reach of its own: 5 tiles, half of it here).
    hud.skill_aim_changed.emit(1, Vector2{1.0f, 0.0f}, 0.5f, false);
    hud.skill_aim_released.emit(1, Vector2{1.0f, 0.0f}, 0.5f, false);
    EXPECT_FALSE(jogo->gs->aim->active);
    sim::Cmd c = jogo->builder.build();
    EXPECT_EQ(c.skill, 1);
    // Half of 5 tiles is 2.5, so the point lies at 10 + 2.5 = 12.5 on x and y stays at 10.
    EXPECT_NEAR(c.point.x, 12.5f, 1e-3);
    EXPECT_NEAR(c.point.y, 10.0f, 1e-3);

    // Cancelled, or by a dead player: nothing is cast.
    hud.skill_aim_released.emit(1, Vector2{1.0f, 0.0f}, 0.5f, true);
    // Also shows that the earlier build took the skill with it: a command carries a cast once.
    EXPECT_EQ(jogo->builder.build().skill, 0);
    eu()->alive = false;
    hud.skill_aim_released.emit(1, Vector2{1.0f, 0.0f}, 0.5f, false);
    EXPECT_EQ(jogo->builder.build().skill, 0);
}

TEST_F(JogoInputTest, KAndTheHudsTreeButtonLeaveTheEditorThroughItsOwnWayOut) {
    // An editor with nothing to confirm leaves at once by its own "leave",
    // which is also where it asks about unconfirmed edits.
    auto editor = std::make_unique<scenes::ArvoreScreen>();
    // The screen only refers to the editor, which stays owned by the test and never enters the
    // tree.
    jogo->arvore = editor->ref();
    testing_support::SignalSpy<> fechar(editor->fechar);
    EXPECT_TRUE(tecla(engine::keys::K));
    // The editor sends its own leave signal instead of being removed from outside, which is what
    // gives it the chance to ask first.
    EXPECT_EQ(fechar.count(), 1u);
    jogo->hud->menu_pressed.emit("talentos");
    EXPECT_EQ(fechar.count(), 2u);
    // Under the editor, I and Esc are left to it.
    EXPECT_FALSE(tecla(engine::keys::I));
    EXPECT_FALSE(tecla(engine::keys::ESCAPE));
    EXPECT_FALSE(jogo->pausa.alive());
}

TEST_F(JogoInputTest, KWithUnconfirmedTreeEditsAsksInsteadOfClosing) {
    jogo->player = world.plist.front();
    jogo->rede = std::make_unique<scenes::JogoRede>(*jogo);
    EXPECT_TRUE(tecla(engine::keys::K));
    auto* editor = jogo->arvore.get_as<scenes::ArvoreScreen>();
    ASSERT_NE(editor, nullptr);
    // The editor needs some frames to load; edicao() is read only after carregado() holds.
    h.step(1.0 / 60, 3);
    ASSERT_TRUE(editor->carregado());
    // Nothing to confirm: K closes it.
    EXPECT_TRUE(tecla(engine::keys::K));
    EXPECT_FALSE(jogo->arvore.alive());
    h.step();

    tecla(engine::keys::K);
    // The first editor is gone, so the pointer has to be fetched again.
    editor = jogo->arvore.get_as<scenes::ArvoreScreen>();
    ASSERT_NE(editor, nullptr);
    h.step(1.0 / 60, 3);
    // Changes the working copy directly, with no clicks in the editor. sujo() is checked first
    // because K would close a clean editor, as above.
    editor->edicao().work.set("nos", engine::Array{"alterado"});
    ASSERT_TRUE(editor->edicao().sujo());
    EXPECT_TRUE(tecla(engine::keys::K));
    EXPECT_TRUE(jogo->arvore.alive()) << "the edits are not lost";
    ASSERT_NE(editor->dialogo(), nullptr);
    EXPECT_EQ(editor->dialogo()->name(), "PromptSaida");
}

TEST_F(JogoInputTest, BigMapWalkFindsAFreePointAndEscStopsIt) {
    std::vector<std::string> rows(32, std::string(32, '.'));
    // Walls off just the chosen tile, so the search ends one tile east, at 21.5.
    rows[20][20] = '#';
    world.set_map(rows, true);
    jogo->hud->map_walk.emit(Vector2{20.5f, 20.5f});
    EXPECT_EQ(jogo->orders.kind, Kind::MOVE);
    EXPECT_NEAR(jogo->orders.point.x, 21.5f, 1e-3) << "east of the wall";
    EXPECT_TRUE(ji->_trilha_mapa);
    // The first Esc only stops the walk and clears its order; opening the pause menu takes another
    // press.
    EXPECT_TRUE(tecla(engine::keys::ESCAPE));
    EXPECT_EQ(jogo->orders.kind, Kind::NONE);
    EXPECT_FALSE(ji->_trilha_mapa);
    EXPECT_FALSE(jogo->pausa.alive());
}

// The screen drawn on the software renderer: a click's mark and a player menu
// opened at the screen's corner.
TEST_F(JogoInputTest, ShotOfAMarkAndAPlayerMenuAtTheCorner) {
    // Draws in memory, so the pixels can be read back without a window.
    std::unique_ptr<engine::Renderer> r = engine::Renderer::create_software(1280, 720);
    ASSERT_NE(r, nullptr);
    // Bia stands where the pointer is near the screen's lower right corner.
    const Vector2 canto = jogo->gs->global_transform().affine_inverse().xform(Vector2{1250, 700}) /
                          view::GameScene::TILE_PX;
    sim::Entity* bia = world.add_entity("player", "sorcerer", canto);
    bia->nome = "Bia";
    eu()->hp = eu()->hp_max = 120;
    eu()->mana = eu()->mana_max = 60;
    jogo->hud->update_player(*eu());
    h.step(1.0 / 60, 3);
    botao(DIR, {12.0f, 12.0f});
    // Ends the hold, or the steps below could renew the order from the pointer's new place.
    botao(DIR, {12.0f, 12.0f}, false);
    botao(ESQ, canto);
    // Gives the menu time to be laid out before its rectangle is measured.
    h.step(1.0 / 60, 2);
    hud::PlayerMenu* menu = nullptr;
    for (engine::Node* n : jogo->_layer->children())
        if (auto* m = dynamic_cast<hud::PlayerMenu*>(n)) menu = m;
    ASSERT_NE(menu, nullptr);
    const engine::Rect2 caixa = menu->global_rect();
    EXPECT_GE(caixa.position.x, 0.0f);
    EXPECT_GE(caixa.position.y, 0.0f);
    // The click at (1250, 700) leaves 30 pixels to the right, and the menu is more than 40 wide,
    // so it must be shifted to fit.
    EXPECT_LE(caixa.end().x, 1280.0f) << "kept inside the screen";
    EXPECT_LE(caixa.end().y, 720.0f);
    EXPECT_GT(caixa.size.x, 40.0f);

    r->clear(engine::Color(0.12f, 0.16f, 0.1f, 1));
    h.tree().draw(*r);
    engine::Image img = r->read_pixels();
    std::filesystem::create_directories(support::shots_dir());
    img.save_png((support::shots_dir() / "jogo_input_menu.png").string());
    // The green mark's rim, 26 pixels from the clicked point.
    const Vector2 ponto = jogo->gs->global_transform().xform(Vector2{12.0f, 12.0f} * 64.0f);
    int verdes = 0;
    // The square reaches 30 pixels each way, enough to hold the whole rim.
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx) {
            // Red is in the highest byte, followed by green and blue; alpha is not read.
            const uint32_t v = img.get_rgba(int(ponto.x) + dx, int(ponto.y) + dy);
            const int rr = int(v >> 24), g = int((v >> 16) & 0xFF), b = int((v >> 8) & 0xFF);
            // Adds 1 for each pixel that is clearly green. The cleared background, about (31, 41,
            // 26), stays far below the limit of 120.
            verdes += g > 120 && g > rr + 40 && g > b + 40;
        }
    EXPECT_GT(verdes, 20);
}

TEST_F(JogoInputTest, F5RebuildsTheMapOnlyForADeveloperOutsideRelease) {
    auto* sessao = h.root()->add(std::make_unique<support::SessaoFalsa>());
    const std::string linha =
        "jogo: F5: mapa recarregado (FALHOU); a colisao so muda ao reentrar na sala";
    // Counts the matching log lines, so one check covers both a line that is missing and one
    // written twice.
    auto vezes = [&] {
        return std::count_if(log.linhas.begin(), log.linhas.end(),
                             [&](const std::string& l) { return l.find(linha) != l.npos; });
    };
    // Without a developer's session the key is not used and nothing is logged.
    EXPECT_FALSE(tecla(engine::keys::F5));
    sessao->dev = true;
    // The view here has no map built from files, so the rebuild fails.
    EXPECT_TRUE(tecla(engine::keys::F5));
    EXPECT_EQ(vezes(), 1);
    // The session is still a developer's, so the flag set here is what shuts the key off. TearDown
    // restores the services.
    engine::OsServices::get().set_flags({true, false, false});
    EXPECT_FALSE(tecla(engine::keys::F5));
    EXPECT_EQ(vezes(), 1);
}

TEST_F(JogoInputTest, NoSignalReachesTheInputOnceItIsGone) {
    // The HUD and Input2 outlive the input here. A connection left behind would call into an
    // object that no longer exists.
    ji.reset();
    jogo->hud->map_walk.emit(Vector2{20.5f, 20.5f});
    jogo->hud->menu_pressed.emit("menu");
    in->skill_key.emit(1, true);
    EXPECT_EQ(jogo->orders.kind, Kind::NONE);
    EXPECT_FALSE(jogo->pausa.alive());
    EXPECT_EQ(in->pending_skill(), 0);
}

// Adds the mount's state to the fixture. montado() reads what the actor shows and chars holds the
// account's look, so tests can compare the two.
class JogoMontarTest : public JogoInputTest {
  protected:
    view::ActorView* ator() const { return jogo->gs->view_of(eu()->id); }
    int64_t montado() const { return ator()->roupa()->look().get_int("r"); }
    void com_montaria() {
        // A look with a mount chosen but not ridden: r is 0.
        chars->conta.set_look("knight", Dictionary{{"o", "knight"}, {"m", "war-horse"}, {"r", 0}});
    }
};

TEST_F(JogoMontarTest, TwoPressesWithinTheCooldownToggleOnce) {
    com_montaria();
    ASSERT_NE(ator(), nullptr);
    EXPECT_TRUE(ji->alternar_montaria());
    EXPECT_EQ(montado(), 1);
    // Actor and account both change at once, before any answer to the request.
    EXPECT_EQ(chars->look_of("knight").get_int("r"), 1);
    h.clock().advance_ms(50);
    EXPECT_FALSE(ji->alternar_montaria());
    EXPECT_EQ(montado(), 1);
    // 50 + 60 = 110 ms since the first change, past the cooldown that refused the press at 50 ms.
    h.clock().advance_ms(60);
    EXPECT_TRUE(ji->alternar_montaria());
    EXPECT_EQ(montado(), 0);
    // Two sounds and two requests for three presses: the refused one leaves no trace. Mounting
    // plays at pitch 1.15 and dismounting at 0.9.
    ASSERT_EQ(audio->played.size(), 2u);
    EXPECT_EQ(audio->played[0].name, "equip");
    EXPECT_FLOAT_EQ(audio->played[0].db, -2.0f);
    EXPECT_FLOAT_EQ(audio->played[0].pitch, 1.15f);
    EXPECT_FLOAT_EQ(audio->played[1].pitch, 0.9f);
    EXPECT_EQ(rede->pedidos.size(), 2u);
}

TEST_F(JogoMontarTest, WithoutAMountTheBannerSaysWhereToChooseOne) {
    EXPECT_FALSE(ji->alternar_montaria());
    EXPECT_EQ(jogo->hud->banner().displayed().text, JogoInput::SEM_MONTARIA);
    // Decided on the spot: nothing is sent and no sound is played, only the banner explains.
    EXPECT_TRUE(rede->pedidos.empty());
    EXPECT_TRUE(audio->played.empty());
}

TEST_F(JogoMontarTest, ARefusedMountPutsTheAccountsLookBackOnTheActor) {
    com_montaria();
    ASSERT_TRUE(ji->alternar_montaria());
    ASSERT_EQ(montado(), 1);
    ASSERT_EQ(rede->pedidos.size(), 1u);
    EXPECT_EQ(rede->pedidos[0]->op, "conta.visual");
    rede->recusar("look");
    // The frames let the refusal arrive. The change was shown ahead of the answer, so it has to be
    // undone in the account's look and on the actor as well.
    h.step(1.0 / 60.0, 2);
    EXPECT_EQ(chars->look_of("knight").get_int("r"), 0);
    EXPECT_EQ(montado(), 0) << "the actor shows the look the account kept";
}

}  // namespace
