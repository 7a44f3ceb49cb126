/*
 * Sets up a match screen that network tests can drive by hand, with the connection, account,
 * router and audio replaced by recording ones. `SetUp` fills the screen's fields in the order they
 * depend on each other; the features come later, on the first `rede()`, so a test can change those
 * fields first. After that, `social` and `progresso` act as the server, `clicar` as the player,
 * and `banner`, `cor_banner` and `ops` read the outcome.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/ui/button.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/input/input2.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/sim/equipment.hpp"
#include "game/world/mundo.hpp"
#include "scenes/jogo/jogo.hpp"
#include "scenes/jogo/jogo_rede.hpp"
#include "support/conta_falsa.hpp"
#include "support/fake_audio.hpp"
#include "support/rede_falsa.hpp"
#include "support/router_falso.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace rede_test {

using engine::Array;
using engine::Dictionary;

inline Dictionary fase(const std::string& id, const std::string& nome, int64_t meta,
                       const std::string& boss = "") {
    Dictionary f{
        {"id", id}, {"nome", nome}, {"mapa", "teste_floresta"}, {"meta_kills", meta}, {"par", 90}};
    // The key is present in either case: a stage without a boss holds a nil value, not an empty
    // string.
    f.set("boss", boss.empty() ? engine::Variant() : engine::Variant(boss));
    return f;
}

// A campaign of one city with three stages, the last with a boss.
inline Dictionary campanha() {
    return Dictionary{
        {"cidades", Array{Dictionary{{"id", "vila"},
                                     {"nome", "Vila"},
                                     {"fases", Array{fase("f1", "Orla", 6), fase("f2", "Mata", 8),
                                                     fase("f3", "Covil", 10, "troll")}}}}}};
}

// The match screen with the services replaced: it enters the tree without a
// connection service, so its own start stops at once and leaves the screen
// idle; the test then fills the room's fields (HUD in layer 10, inventory,
// mirror with the local player 7 in room "f1") and makes the network
// features as the start would.
class RedeTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The centre checks in the tests, 640 across and 360 down, follow from this size.
        gui().set_viewport_size({1280, 720});
        // Campaign and catalogue are static, shared by all tests of the process, so `TearDown` has
        // to clear them again.
        world::Mundo::set_data(campanha());
        sim::Equipment::set_catalog(Dictionary{
            {"cota", Dictionary{{"nome", "Cota de Malha"}, {"slot", "armadura"}}},
            {"elmo", Dictionary{{"nome", "Elmo"}, {"slot", "capacete"}}},
        });
        in = add<input::Input2>();
        audio = add<support::FakeAudio>();
        jogo = add<scenes::Jogo>();
        // This frame has to run before `net` is added, or the screen's start would find a
        // connection.
        h.step();
        net = add<support::RedeFalsa>();
        net->pid = 7;
        conta = add<support::ContaFalsa>();
        router = add<support::RouterFalso>();

        jogo->net = net;
        jogo->_layer = jogo->make_child<engine::CanvasLayer>(10);
        jogo->hud = jogo->_layer->make_child<hud::Hud>();
        jogo->sim = std::make_shared<net::SimEspelho>(nullptr, Dictionary{}, 7, "f1");
        sim::Entity* p = jogo->sim->add_player({5, 5}, "knight");
        // Takes the shared pointer held by the mirror, so the screen and the mirror change one and
        // the same entity.
        jogo->player = jogo->sim->by_id.at(p->id);
        jogo->sala_id = "f1";
        jogo->fase = world::Mundo::achar_fase("f1").fase;
        jogo->meta = 6;
        auto inv = std::make_unique<hud::InventoryWindow>();
        jogo->inventory = jogo->_layer->add(std::move(inv));
        jogo->inventory->hide();
        // Needs the player set above, whose bag and equipment the window is to show.
        jogo->inventory->setup(jogo->player);
        h.step();
    }
    void TearDown() override {
        // The features hold a reference to the screen, so they go first, while it still exists.
        // The check covers a `SetUp` that stopped before making it.
        if (jogo) jogo->rede.reset();
        world::Mundo::set_data({});
        sim::Equipment::set_catalog({});
    }

    // Builds the features at most once until a test resets them; the next call then builds new
    // ones from the screen's current fields.
    scenes::JogoRede& rede() {
        if (!jogo->rede) {
            jogo->rede = std::make_unique<scenes::JogoRede>(*jogo);
            jogo->rede->criar_resultado();
            jogo->rede->iniciar_quests();
        }
        return *jogo->rede;
    }

    // Another player in the mirror.
    sim::Entity& outro(int64_t pid, engine::Vector2 pos, double hp, double hp_max) {
        auto e = std::make_shared<sim::Entity>();
        e->id = pid;
        e->kind = "player";
        e->pos = pos;
        e->hp = hp;
        e->hp_max = hp_max;
        // Entered in both the id map and the list, so that a lookup by id and a walk over the
        // entities both find it.
        jogo->sim->by_id[pid] = e;
        jogo->sim->entities.push_back(e);
        return *e;
    }

    void social(const Dictionary& estado) {
        // Stored before it is emitted, so a handler that reads the stored state sees the same one
        // as the signal carries.
        net->social_estado = estado;
        net->social.emit(estado);
        h.step();
    }
    void progresso(const Dictionary& msg) {
        net->fase_prog.emit(msg);
        h.step();
    }
    // Frames of 1/60 s for `s` seconds.
    void esperar(double s) { h.step(1.0 / 60.0, static_cast<int>(s * 60) + 1); }

    std::string banner() const { return jogo->hud->banner().displayed().text; }
    engine::Color cor_banner() const { return jogo->hud->banner().displayed().color; }
    // Names of the requests in the order sent; answered ones stay in the list.
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& p : net->pedidos) out.push_back(p->op);
        return out;
    }
    // Clicks the middle of the control through real input, so a hidden one gets nothing. On null
    // the assertion leaves just this helper and the test goes on.
    void clicar(engine::Control* c) {
        ASSERT_NE(c, nullptr);
        engine::Rect2 r = c->global_rect();
        click(r.position + r.size / 2.0f);
        h.step();
    }

    // As a member it is constructed before `SetUp` runs and destroyed after `TearDown`.
    autoload_teste::PastaUsuario pasta{"jogo_rede"};
    input::Input2* in = nullptr;
    support::FakeAudio* audio = nullptr;
    scenes::Jogo* jogo = nullptr;
    support::RedeFalsa* net = nullptr;
    support::ContaFalsa* conta = nullptr;
    support::RouterFalso* router = nullptr;
};

}  // namespace rede_test
