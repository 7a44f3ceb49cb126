/*
 * Provides the common ground for the map tests: a small campaign written as dictionaries, and a
 * fixture that places the screen among recording doubles and an offline account. SetUp installs
 * the campaign and the services, a test then adjusts stars or the connection, and abrir creates
 * the screen from that state. The helpers for nodes, clicks and the marker's foot work on the
 * screen held in tela, so they need abrir to have run first.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "autoload/chars.hpp"
#include "engine/core/variant.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "game/input/input2.hpp"
#include "game/world/mundo.hpp"
#include "scenes/mapa/mapa_no.hpp"
#include "scenes/mapa/mapa_screen.hpp"
#include "scenes/mapa/mapa_trilha.hpp"
#include "support/conexao_roteiro.hpp"
#include "support/fake_audio.hpp"
#include "support/rede_falsa.hpp"
#include "support/router_falso.hpp"
#include "ui/components/big_button.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace mapa_teste {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;

// The defaults describe a plain stage: six kills, no foe groups and an empty boss value, meaning
// none. The par is in seconds, so 90 is shown as "1:30". The position is stored as a two-number
// array, in pixels of the 1280 x 720 layout.
inline Dictionary fase(const std::string& id, const std::string& nome, Vector2 pos,
                       int64_t meta = 6, int64_t par = 90, Array grupos = {},
                       engine::Variant boss = {}) {
    return Dictionary{{"id", id},
                      {"nome", nome},
                      {"pos", Array{pos.x, pos.y}},
                      {"mapa", "teste_floresta"},
                      {"meta_kills", meta},
                      {"par", par},
                      {"grupos", grupos},
                      {"boss", boss}};
}

// A campaign of four cities: "alfa" with four stages, "beta" with one,
// "gama" announced (em_breve) and "vazia" without stages.
inline Dictionary campanha() {
    // The orc appears in two groups on purpose: the summary must list it once. The quantities 3 +
    // 2 + 1 match the goal of 6 given to stage "a1".
    Array grupos{Dictionary{{"type", "orc"}, {"qty", 3}}, Dictionary{{"type", "wolf"}, {"qty", 2}},
                 Dictionary{{"type", "orc"}, {"qty", 1}}};
    Array alfa{fase("a1", "Orla", {200, 300}, 6, 60, grupos, "orc-warlord"),
               fase("a2", "Campo", {450, 220}, 8, 125), fase("a3", "Ruinas", {700, 330}, 10, 150),
               fase("a4", "Covil", {950, 230}, 12, 210)};
    Array cidades{
        Dictionary{{"id", "alfa"},
                   {"nome", "Vila Alfa"},
                   {"pos", Array{300, 320}},
                   {"bioma", "grass"},
                   {"emblema", "aurora"},
                   {"fases", alfa}},
        Dictionary{{"id", "beta"},
                   {"nome", "Porto Beta"},
                   {"pos", Array{620, 240}},
                   {"bioma", "swamp"},
                   {"emblema", "nevoa"},
                   {"fases", Array{fase("b1", "Docas", {640, 290})}}},
        Dictionary{{"id", "gama"},
                   {"nome", "Gama"},
                   {"pos", Array{900, 320}},
                   {"bioma", "sand"},
                   {"em_breve", true},
                   {"fases", Array{fase("g1", "Areia", {640, 290})}}},
        Dictionary{{"id", "vazia"},
                   {"nome", "Vazia"},
                   {"pos", Array{1100, 250}},
                   {"bioma", "snow"},
                   {"fases", Array{}}},
    };
    return Dictionary{{"cidades", cidades}, {"pontos_spawn", Array{Array{14, 8}, Array{22, 22}}}};
}

// The world map at 1280 x 720 over the built game data, with the real
// account service (offline), a connection double, a router that only
// records, a sound service that only records and the input service.
class MapaTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        // The base fixture has to be ready first, since gui(), add() and the stepping helper h
        // come from it.
        UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
        world::Mundo::set_data(campanha());
        audio = add<support::FakeAudio>();
        router = add<support::RouterFalso>();
        rede = add<support::RedeFalsa>();
        // Both ways to a server start closed, this one and roteiro below. Tests that need a room
        // set rede->online themselves.
        rede->online = false;
        in = add<input::Input2>();
        chars = add<autoload::Chars>();
        roteiro.online = false;
        chars->set_conexao(roteiro.conexao());
        chars->conta.selected = "paladin";
        h.step();
    }
    // Removes the test campaign from the shared world data, so that it does not reach the next
    // test.
    void TearDown() override { world::Mundo::set_data({}); }

    // Stars (and a best time) of a stage in the account.
    void estrelas(const std::string& id, int64_t n, double best = 100.0) {
        // Replaces the whole entry of the stage, best time included. A screen that is already open
        // shows the change only after tela->build().
        chars->progress().set(id, Dictionary{{"stars", n}, {"best", best}});
    }

    scenes::MapaScreen* abrir(const std::string& cidade = "") {
        // The city goes in before the screen is created, because the screen chooses its view from
        // it; an empty id gives the world view. tela then points to the newest screen, and a test
        // that opens several frees the old ones itself.
        chars->current_city = cidade;
        tela = add<scenes::MapaScreen>();
        h.step();
        h.step();
        return tela;
    }
    scenes::MapaNo* no(int i) const { return tela->nodes().at(static_cast<size_t>(i)); }
    // A press on the centre of node i.
    void clicar_no(int i) {
        click(no(i)->global_rect().position + Vector2(scenes::MapaNo::R, scenes::MapaNo::R));
        h.step();
    }
    void apertar_jogar() { apertar(&tela->jogar()); }
    void tecla_menu() {
        // Press and release are both sent before the frame runs, so no key stays held for the next
        // action.
        key(engine::keys::ESCAPE, true);
        key(engine::keys::ESCAPE, false);
        h.step();
    }
    // Steps until `pronto` holds, at most `max` frames; whether it did.
    bool ate(const std::function<bool()>& pronto, int max = 600, double dt = 1.0 / 60.0) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last step. The defaults allow 600 frames of 1/60 s, ten simulated
        // seconds.
        for (int i = 0; i < max; ++i) {
            if (pronto()) return true;
            h.step(dt);
        }
        return pronto();
    }
    Vector2 pe(int i) const { return scenes::MapaScreen::foot_of(no(i)->centro()); }

    autoload_teste::PastaUsuario pasta{"mapa"};
    support::ConexaoRoteiro roteiro;
    support::FakeAudio* audio = nullptr;
    support::RouterFalso* router = nullptr;
    support::RedeFalsa* rede = nullptr;
    input::Input2* in = nullptr;
    autoload::Chars* chars = nullptr;
    // Null until abrir runs, unlike the other pointers, which SetUp fills.
    scenes::MapaScreen* tela = nullptr;
};

}  // namespace mapa_teste
