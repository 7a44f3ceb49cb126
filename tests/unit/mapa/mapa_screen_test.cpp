/*
 * Exercises the map screen from its pure rules up to complete journeys: choosing a start node,
 * showing a summary, entering a stage with or without a server, and going back. Most tests prepare
 * stars, city and connection first, open the screen, act through clicks or keys, and then read the
 * labels, the selection and what the doubles recorded. The account decides which nodes are open,
 * so changed stars need build() before they show. Once a departure is under way the screen is busy
 * and ignores further commands, which several tests rely on.
 */
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/key_codes.hpp"
#include "engine/ui/label.hpp"
#include "game/net/sim_espelho.hpp"
#include "mapa_fixture.hpp"
#include "scenes/mapa/mapa_cenario.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/creature_sprite.hpp"
#include "ui/star_row.hpp"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;
using mapa_teste::MapaTest;
using scenes::MapaScreen;
using ui::ServicoRouter;

TEST(MapaRegras, StartNodeIsTheFirstOpenNodeWithoutAStar) {
    struct Caso {
        std::vector<bool> abertos;
        std::vector<int> estrelas;
        int inicio;
    };
    // The table fixes the order of the fallbacks: the first open node without a star, else the
    // last open one, else node 0, and -1 only for an empty list. In the second case nodes 0 to 2
    // are open and starred, so the answer is 2 although node 3 has no star.
    const std::vector<Caso> casos = {
        {{true, true, true, false}, {0, 0, 0, 0}, 0},   // none starred: the first
        {{true, true, true, false}, {3, 1, 2, 0}, 2},   // all open ones starred: the last open
        {{true, true, false, false}, {2, 0, 0, 0}, 1},  // the first open one without a star
        {{false, false, false}, {0, 0, 0}, 0},          // none open: node 0
        {{false, true, true}, {0, 1, 0}, 2},            // a locked first node is passed over
        {{}, {}, -1},                                   // no node at all
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(MapaScreen::start_node(c.abertos, c.estrelas), c.inicio)
            << ::testing::PrintToString(c.abertos) << " " << ::testing::PrintToString(c.estrelas);
    }
}

TEST(MapaRegras, TimesAreWholeMinutesAndTwoDigitSeconds) {
    // Seconds are cut, not rounded, so 59.99 stays "0:59" and never turns into "0:60". Negative
    // times count as zero, and there is no hour field: 3600 gives "60:00".
    const std::vector<std::pair<double, std::string>> casos = {
        {75.9, "1:15"},   {60.0, "1:00"}, {59.99, "0:59"},  {0.0, "0:00"},
        {605.0, "10:05"}, {-3.0, "0:00"}, {3600.0, "60:00"}};
    for (const auto& [s, txt] : casos) EXPECT_EQ(MapaScreen::tempo(s), txt) << s;
}

TEST(MapaRegras, CitySeedsComeFromTheDjb2HashOfTheId) {
    // djb2("a") = 5381 * 33 + 97 = 177670; 177670 mod 50 = 20.
    EXPECT_EQ(MapaScreen::seed_cidade("a"), 23);
    // Without characters the hash keeps its starting value: 5381 mod 50 is 31, which makes the
    // seed 34.
    EXPECT_EQ(MapaScreen::seed_cidade(""), 3 + 5381 % 50);
    // A remainder of 0 to 49 plus 3 gives 3 to 52. The hash is multiplied by 33 for each
    // character, so the 24-character id would outgrow 64 bits if nothing limited it; a negative
    // remainder from a wrapped value would show up here as a seed below 3.
    for (const std::string id :
         {"vila_inicial", "porto_nevoa", "alfa", "uma_cidade_de_nome_longo", "z", "cidade-9"}) {
        const int64_t s = MapaScreen::seed_cidade(id);
        EXPECT_GE(s, 3) << id;
        EXPECT_LE(s, 52) << id;
    }
}

TEST_F(MapaTest, WorldViewShowsTheCitiesWithTheirLocks) {
    abrir();
    EXPECT_FALSE(tela->city_mode());
    EXPECT_EQ(tela->titulo().text(), "MAPA-MUNDI");
    EXPECT_EQ(tela->subtitulo().text(), "Escolha uma cidade");
    ASSERT_EQ(tela->nodes().size(), 4u);
    EXPECT_EQ(no(0)->emblema, "aurora");
    EXPECT_FALSE(no(0)->locked);
    EXPECT_TRUE(no(1)->locked);
    EXPECT_TRUE(no(2)->locked);
    // An announced city carries its own subtitle, and the name label joins the two with a line
    // break.
    EXPECT_EQ(no(2)->subtitulo, "Em breve");
    EXPECT_EQ(no(2)->nome_label()->text(), "Gama\nEm breve");
    EXPECT_EQ(no(0)->nome_label()->text(), "Vila Alfa");
    // Stars and numbers belong to stages. A city node has no star row at all, so the pointer is
    // null and not an empty row.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(no(i)->com_estrelas) << i;
        EXPECT_EQ(no(i)->estrelas(), nullptr) << i;
        EXPECT_EQ(no(i)->numero, 0) << i;
    }
    EXPECT_EQ(tela->cenario().bioma, "grass");
    // The world view uses a fixed seed; a city view takes its seed from the city's id.
    EXPECT_EQ(tela->cenario().seed_value, 11);
    EXPECT_EQ(tela->selected(), 0);
    EXPECT_TRUE(no(0)->selected());
    EXPECT_EQ(tela->resumo_titulo().text(), "Vila Alfa");
    EXPECT_EQ(tela->resumo_texto().text(), "4 fases. Concluidas: 0.");
    EXPECT_EQ(tela->jogar().text(), "Entrar");
    EXPECT_FALSE(tela->jogar().is_disabled());
    EXPECT_FALSE(tela->resumo_estrelas().is_visible());

    // Every stage of the first city starred: the second city opens; cities
    // have no stars, so the first open one still starts the view.
    for (const char* f : {"a1", "a2", "a3", "a4"}) estrelas(f, 1);
    // The screen does not follow the account by itself, so the nodes have to be rebuilt before the
    // new locks can be read.
    tela->build();
    EXPECT_FALSE(no(1)->locked);
    EXPECT_TRUE(no(2)->locked) << "an announced city stays closed";
    EXPECT_EQ(tela->selected(), 0);
    EXPECT_EQ(tela->resumo_texto().text(), "4 fases. Concluidas: 4.");
    // One flag per node, in node order. Finishing "alfa" opens only the next city; "vazia" stays
    // closed behind the announced one.
    EXPECT_EQ(tela->trilha().unlocked(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(MapaTest, NodesStandAtTheirScaledPositionsWithTheMarkerAtTheStartFoot) {
    abrir("alfa");
    EXPECT_EQ(no(2)->centro(), (Vector2{700, 330}));
    EXPECT_EQ(tela->trilha().points().size(), 4u);
    EXPECT_EQ(tela->trilha().points()[1], (Vector2{450, 220}));
    // The foot lies 72 pixels right of and 25.3 below the centre of node 0 at (200, 300).
    EXPECT_EQ(tela->marker_foot(), (Vector2{200 + 72, 300 + 25.3f}));
    // The paladin sheet's anchor, scaled by 1.5, falls 6 pixels below the foot.
    const ui::CreatureDef* def = ui::CreatureDef::find("paladin");
    // The definition is dereferenced just below, so a missing one has to end the test here.
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(tela->marcador().creature_id, "paladin");
    EXPECT_EQ(tela->marcador().position(),
              tela->marker_foot() - Vector2(def->ax, def->ay) * 1.5f + Vector2(0, 6));
    EXPECT_TRUE(tela->marcador().has_sheet());

    // The view becomes 1.5 times as large, so node 2 moves from (700, 330) to (1050, 495). Nodes,
    // trail and scenery are checked separately, since a resize must reach each of them.
    gui().set_viewport_size({1920, 1080});
    h.step();
    EXPECT_EQ(no(2)->centro(), (Vector2{1050, 495}));
    EXPECT_EQ(tela->trilha().points()[2], (Vector2{1050, 495}));
    EXPECT_EQ(tela->cenario().node_points[2], (Vector2{1050, 495}));
    EXPECT_EQ(tela->marker_foot(), MapaScreen::foot_of({300, 450}));
    // The summary panel keeps its 800 x 220 size and is only placed again: (1920 - 800) / 2 = 560
    // across and 1080 - 220 = 860 down. The scenery has to receive the new area, or decor could
    // end up under the panel.
    EXPECT_EQ(tela->cenario().keep_clear[1], (engine::Rect2{{560, 860}, {800, 220}}));
}

TEST_F(MapaTest, CityViewNumbersItsStagesAndStartsAtTheFirstWithoutAStar) {
    // With stars on the first two stages the third is open and unstarred, and the fourth waits for
    // the third. This one setup therefore covers done, open and locked nodes.
    estrelas("a1", 3, 75.9);
    estrelas("a2", 1);
    abrir("alfa");
    ASSERT_TRUE(tela->city_mode());
    EXPECT_EQ(tela->titulo().text(), "VILA ALFA");
    EXPECT_EQ(tela->subtitulo().text(), "2/4 fases concluidas");
    EXPECT_EQ(tela->cenario().bioma, "grass");
    EXPECT_EQ(tela->cenario().seed_value, MapaScreen::seed_cidade("alfa"));
    ASSERT_EQ(tela->nodes().size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(no(i)->numero, i + 1);
    EXPECT_EQ(no(0)->stars, 3);
    EXPECT_EQ(no(1)->stars, 1);
    EXPECT_EQ(no(0)->estrelas()->count(), 3);
    EXPECT_FALSE(no(2)->locked);
    EXPECT_TRUE(no(3)->locked);
    EXPECT_EQ(no(3)->estrelas(), nullptr) << "a locked stage shows no star row";
    EXPECT_EQ(tela->selected(), 2);
    EXPECT_EQ(tela->marker_index(), 2);
    EXPECT_EQ(tela->marker_foot(), pe(2));
    // On opening, the marker is put directly at the start node; it does not walk there from
    // another one.
    EXPECT_FALSE(tela->walking());

    // All open stages starred: the last open one.
    estrelas("a3", 2);
    estrelas("a4", 1);
    // The star on "a3" opens "a4", and "a4" has one as well. No open stage without a star is left,
    // so the last open one, index 3, is chosen.
    tela->build();
    EXPECT_EQ(tela->selected(), 3);
}

TEST_F(MapaTest, StageSummaryTellsGoalParBestTimeAndFoes) {
    estrelas("a1", 2, 75.9);
    abrir("alfa");
    // The star on "a1" makes the screen start at "a2", so this press selects node 0. Had node 0
    // been selected already, the press would have entered the stage.
    clicar_no(0);
    ASSERT_EQ(tela->selected(), 0);
    EXPECT_EQ(tela->resumo_titulo().text(), "1. Orla");
    // The par of 60 s becomes "1:00" and the best time of 75.9 s becomes "1:15"; the best-time
    // part appears only when the account has one.
    EXPECT_EQ(tela->resumo_texto().text(),
              "Derrote os 6 inimigos. 3 estrelas: sem morrer e em ate 1:00.   Melhor tempo: 1:15");
    EXPECT_TRUE(tela->resumo_estrelas().is_visible());
    EXPECT_EQ(tela->resumo_estrelas().count(), 2);
    EXPECT_EQ(tela->resumo_estrelas().star_px(), 42.0f);
    EXPECT_EQ(tela->jogar().text(), "Jogar");
    EXPECT_FALSE(tela->jogar().is_disabled());
    // Each kind of foe once, in order of first appearance, then the boss.
    std::vector<std::string> tipos;
    for (engine::Node* n : tela->criaturas().children()) {
        auto* s = dynamic_cast<ui::CreatureSprite*>(n);
        // Other kinds of children would give a null cast, and the fields below could not be read.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->zoom, 1.0f);
        EXPECT_EQ(s->dir, ui::CreatureSprite::DIR_S);
        EXPECT_FALSE(s->walking);
        tipos.push_back(s->creature_id);
    }
    EXPECT_EQ(tipos, (std::vector<std::string>{"orc", "wolf", "orc-warlord"}));

    // A stage never played: no best time, no boss, the row starts empty again.
    ate([this] { return !tela->walking(); });
    clicar_no(1);
    EXPECT_EQ(tela->resumo_titulo().text(), "2. Campo");
    EXPECT_EQ(tela->resumo_texto().text(),
              "Derrote os 8 inimigos. 3 estrelas: sem morrer e em ate 2:05.");
    EXPECT_EQ(tela->resumo_estrelas().count(), 0);
    // "a2" has neither groups nor a boss, so the foes of the previous stage must be gone and
    // nothing put in their place.
    EXPECT_EQ(tela->criaturas().child_count(), 0);
}

TEST_F(MapaTest, LockedNodeShakesShowsWhyAndKeepsTheSelection) {
    abrir("alfa");
    ASSERT_EQ(tela->selected(), 0);
    // Taken before the press, because clicar_no already runs a frame in which the shake can begin.
    const Vector2 antes = no(1)->position();
    clicar_no(1);
    EXPECT_EQ(tela->selected(), 0);
    EXPECT_TRUE(no(0)->selected());
    EXPECT_FALSE(no(1)->selected());
    EXPECT_FALSE(tela->walking());
    // The panel describes the pressed node while the selection stays on node 0, so the two differ
    // for a while. The play button follows the panel and is disabled.
    EXPECT_EQ(tela->resumo_titulo().text(), "Campo");
    EXPECT_EQ(tela->resumo_texto().text(), "Bloqueada: conclua a fase anterior para liberar.");
    EXPECT_FALSE(tela->resumo_estrelas().is_visible());
    EXPECT_TRUE(tela->jogar().is_disabled());
    // Sideways only, to 8 pixels, and back.
    float maior = 0;
    for (int i = 0; i < 20; ++i) {
        h.step();
        EXPECT_EQ(no(1)->position().y, antes.y);
        maior = std::max(maior, std::abs(no(1)->position().x - antes.x));
    }
    EXPECT_GT(maior, 4.0f);
    EXPECT_LE(maior, 8.0f);
    // An exact comparison: the node must return to its old place without a leftover offset, or
    // repeated presses would make it drift.
    EXPECT_EQ(no(1)->position(), antes);

    // The node still selected is entered by a press on it.
    clicar_no(0);
    // Selection still rests on node 0, so one press is enough to start the match, even though the
    // panel last showed the locked stage.
    EXPECT_EQ(router->idas, (std::vector<std::string>{ServicoRouter::GAME_SCENE}));
}

TEST_F(MapaTest, WorldViewLockedTextsAndEnteringACity) {
    abrir();
    clicar_no(2);
    EXPECT_EQ(tela->resumo_titulo().text(), "Gama");
    EXPECT_EQ(tela->resumo_texto().text(), "Em breve: novas aventuras nesta cidade.");
    EXPECT_TRUE(tela->jogar().is_disabled());
    // Two different reasons for a lock have two different texts: announced cities promise news,
    // the others name the city that must be finished first.
    clicar_no(1);
    EXPECT_EQ(tela->resumo_texto().text(), "Bloqueada: conclua a cidade anterior.");
    EXPECT_EQ(tela->selected(), 0);

    // An open city is entered at once: its view, kept in the account.
    clicar_no(0);
    EXPECT_EQ(chars->current_city, "alfa");
    EXPECT_TRUE(tela->city_mode());
    EXPECT_EQ(tela->titulo().text(), "VILA ALFA");
    EXPECT_EQ(tela->nodes().size(), 4u);
    // Entering a city changes the view inside the same screen, so the router is not used.
    EXPECT_TRUE(router->idas.empty());
}

TEST_F(MapaTest, AnnouncedCitySelectedAtTheStartCannotBeEntered) {
    // Only the announced city: it is locked, so node 0 starts with its texts.
    Dictionary c = mapa_teste::campanha();
    Array cidades = c.get_array("cidades");
    // Index 2 of the campaign is "gama", the city marked em_breve.
    world::Mundo::set_data(Dictionary{{"cidades", Array{cidades[2]}}});
    abrir();
    ASSERT_EQ(tela->selected(), 0);
    EXPECT_EQ(tela->resumo_texto().text(), "Em breve: novas aventuras nesta cidade.");
    EXPECT_TRUE(tela->jogar().is_disabled());
    // Called directly, since the disabled button would already stop a press. This shows that
    // entrar() checks the lock by itself.
    tela->entrar();
    EXPECT_EQ(chars->current_city, "");
    EXPECT_FALSE(tela->city_mode());
}

TEST_F(MapaTest, AllLockedCityStartsAtItsFirstStageAndPlaysNothing) {
    // "beta" is closed while "alfa" is not done (as after a start-up switch).
    abrir("beta");
    ASSERT_TRUE(tela->city_mode());
    ASSERT_EQ(tela->nodes().size(), 1u);
    EXPECT_TRUE(no(0)->locked);
    EXPECT_EQ(tela->selected(), 0);
    EXPECT_EQ(tela->resumo_titulo().text(), "1. Docas");
    EXPECT_EQ(tela->resumo_texto().text(),
              "Derrote os 6 inimigos. 3 estrelas: sem morrer e em ate 1:30.");
    // Tried once offline and once online, because the two paths differ: one would go to the
    // router, the other would send a request. Neither may happen, and the stage in the account
    // must stay empty.
    apertar_jogar();
    rede->online = true;
    apertar_jogar();
    EXPECT_TRUE(router->idas.empty());
    EXPECT_TRUE(rede->pedidos.empty());
    EXPECT_FALSE(tela->busy());
    EXPECT_TRUE(chars->current_fase.empty());
}

TEST_F(MapaTest, ViewsWithoutNodesSelectAndPlaceNothing) {
    // Covers both views: a known city without stages, then a world without cities. An empty id
    // means the world view, so its campaign is replaced before opening.
    for (const std::string cidade : {"vazia", ""}) {
        SCOPED_TRACE(cidade);
        if (cidade.empty()) world::Mundo::set_data(Dictionary{{"cidades", Array{}}});
        abrir(cidade);
        EXPECT_EQ(tela->city_mode(), !cidade.empty());
        EXPECT_TRUE(tela->nodes().empty());
        EXPECT_EQ(tela->selected(), -1);
        EXPECT_FALSE(tela->marcador().is_visible());
        EXPECT_TRUE(tela->trilha().marcas().empty());
        EXPECT_EQ(tela->resumo_titulo().text(), "");
        EXPECT_TRUE(tela->jogar().is_disabled());
        // With nothing selected the index is -1, and escolher(0) names a node that does not exist.
        // These calls must leave the screen as it is, offline and online alike.
        tela->entrar();
        rede->online = true;
        tela->entrar();
        tela->escolher(0);
        h.step(1.0 / 60, 30);
        EXPECT_TRUE(router->idas.empty());
        EXPECT_TRUE(rede->pedidos.empty());
        EXPECT_FALSE(tela->busy());
        rede->online = false;
        // The deletion is deferred, so a frame has to pass before the next round opens its own
        // screen.
        tela->queue_free();
        h.step();
    }
}

TEST_F(MapaTest, UnknownCityFallsBackToTheWorldViewAndIsCleared) {
    abrir("nao_existe");
    EXPECT_FALSE(tela->city_mode());
    // The unknown id is also erased from the account, otherwise it would be looked up again at the
    // next opening.
    EXPECT_EQ(chars->current_city, "");
    EXPECT_EQ(tela->titulo().text(), "MAPA-MUNDI");
    EXPECT_EQ(tela->nodes().size(), 4u);
}

TEST_F(MapaTest, OfflineStageEntryGoesStraightToTheMatch) {
    abrir("alfa");
    apertar_jogar();
    // The screen stays busy after handing over to the router. That is what makes the second press
    // and voltar() below do nothing.
    EXPECT_TRUE(tela->busy());
    EXPECT_EQ(chars->current_fase.get_string("id"), "a1");
    EXPECT_EQ(chars->current_fase.get_int("meta_kills"), 6);
    EXPECT_EQ(router->idas, (std::vector<std::string>{ServicoRouter::GAME_SCENE}));
    EXPECT_TRUE(rede->pedidos.empty());
    EXPECT_EQ(rede->espelho.espelho_pendente, nullptr);
    // Busy: nothing more, neither playing nor going back.
    apertar_jogar();
    tela->voltar();
    EXPECT_EQ(router->idas.size(), 1u);
    EXPECT_TRUE(tela->city_mode());
}

TEST_F(MapaTest, RefusedEntryStopsTheMirrorAndLetsThePlayerTryAgain) {
    rede->online = true;
    abrir("alfa");
    apertar_jogar();
    apertar_jogar();
    // One request for two presses; the ASSERT also guards the index used on the next lines.
    ASSERT_EQ(rede->pedidos.size(), 1u) << "a second press while the room answers sends nothing";
    EXPECT_EQ(rede->pedidos[0]->op, "sala.entrar");
    EXPECT_EQ(engine::Variant(rede->pedidos[0]->args), engine::Variant(Dictionary{{"sala", "a1"}}));
    EXPECT_TRUE(tela->busy());
    // The mirror listens before the answer comes.
    EXPECT_GT(rede->espelho.snapshot.connection_count(), 0u);
    EXPECT_GT(rede->espelho.sala.connection_count(), 0u);

    rede->recusar("cheia");
    // The answer is handled over a frame, so the screen is examined only after a step.
    h.step();
    EXPECT_FALSE(tela->busy());
    // The count must return to zero. If a refused attempt left its listeners connected, each new
    // try would add more.
    EXPECT_EQ(rede->espelho.snapshot.connection_count(), 0u);
    EXPECT_EQ(rede->espelho.espelho_pendente, nullptr);
    EXPECT_EQ(tela->resumo_texto().text(), "Nao foi possivel entrar: cheia");
    ASSERT_FALSE(audio->played.empty());
    EXPECT_EQ(audio->played.back().name, "ui_error");
    EXPECT_TRUE(router->idas.empty());

    // An answer without a text, then a timeout.
    apertar_jogar();
    ASSERT_EQ(rede->pedidos.size(), 2u);
    // An empty reason is replaced by a general text, so the message never ends after the colon.
    rede->recusar("");
    h.step();
    EXPECT_EQ(tela->resumo_texto().text(), "Nao foi possivel entrar: servidor indisponivel");
    apertar_jogar();
    rede->recusar("timeout");
    h.step();
    EXPECT_EQ(tela->resumo_texto().text(), "Nao foi possivel entrar: timeout");
    EXPECT_FALSE(tela->busy());
    // Three presses gave three requests, which shows that each refusal before a press had released
    // the busy state.
    EXPECT_EQ(rede->pedidos.size(), 3u);
}

TEST_F(MapaTest, AcceptedEntryParksTheMirrorWithTheRoomsPid) {
    struct Caso {
        engine::Variant dados;
        int64_t pid;
    };
    // The pid in the answer is used when it is not zero. With a zero pid, or an answer that is not
    // a dictionary, the connection's own pid takes its place, here 7.
    const std::vector<Caso> casos = {
        {Dictionary{{"pid", 42}}, 42}, {Dictionary{{"pid", 0}}, 7}, {engine::Variant("x"), 7}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pid);
        rede->online = true;
        rede->pid = 7;
        // The parked mirror and the recorded routes outlive a round, so both are cleared; a
        // leftover mirror would let the next case pass without a new one.
        rede->espelho.espelho_pendente.reset();
        router->idas.clear();
        abrir("alfa");
        apertar_jogar();
        ASSERT_EQ(rede->op_esperando(), "sala.entrar");
        rede->aceitar(c.dados);
        h.step();
        auto esp = std::dynamic_pointer_cast<net::SimEspelho>(rede->espelho.espelho_pendente);
        ASSERT_NE(esp, nullptr);
        EXPECT_EQ(esp->pid, c.pid);
        EXPECT_EQ(esp->sala_id, "a1");
        EXPECT_TRUE(esp->ligado());
        // The next scene collects the mirror through this call. Asking for the same room must
        // return the very object that was parked, still connected.
        EXPECT_EQ(net::SimEspelho::adotar(rede->servico_espelho().get(), "a1"), esp);
        EXPECT_EQ(router->idas, (std::vector<std::string>{ServicoRouter::GAME_SCENE}));
        EXPECT_TRUE(tela->busy());
        // Disconnects the mirror before the next round, so that only that round's mirror listens
        // to the shared service.
        esp->desligar();
        tela->queue_free();
        h.step();
    }
}

TEST_F(MapaTest, BackGoesToTheWorldViewThenToTheLobby) {
    abrir("alfa");
    // Back works in two stages: from a city to the world view, which clears the city in the
    // account, and from there to the lobby. Only the second uses the router and makes the screen
    // busy.
    tecla_menu();
    EXPECT_FALSE(tela->city_mode());
    EXPECT_EQ(chars->current_city, "");
    EXPECT_TRUE(router->idas.empty());
    apertar(&tela->botao_voltar());
    EXPECT_TRUE(tela->busy());
    EXPECT_EQ(router->idas, (std::vector<std::string>{ServicoRouter::LOBBY_SCENE}));
    tecla_menu();
    EXPECT_EQ(router->idas.size(), 1u) << "leaving already";
}

TEST_F(MapaTest, TheScreenFadesInAtEachView) {
    abrir("alfa");
    // abrir has already run two frames, yet the fade is still below half; a step of 0.3 s is
    // enough to complete it. The same pair of checks is then repeated for the return to the world
    // view.
    EXPECT_LT(tela->modulate().a, 0.5f);
    h.step(0.3);
    EXPECT_EQ(tela->modulate().a, 1.0f);
    tela->voltar();
    h.step();
    EXPECT_LT(tela->modulate().a, 0.5f);
    h.step(0.3);
    clicar_no(0);
    EXPECT_TRUE(tela->city_mode());
    EXPECT_LT(tela->modulate().a, 0.5f);
}

TEST_F(MapaTest, NodesTakePressesWithinTheirRimOnly) {
    abrir("alfa");
    estrelas("a1", 1);
    // The star moves the start to node 1. Node 0 is then open but not selected, so a press that
    // reaches it can be seen as a change of selection.
    tela->build();
    ASSERT_EQ(tela->selected(), 1);
    const Vector2 c = no(0)->centro();
    // The two presses lie on either side of the limit: (37, 37) is 52.3 pixels from the centre and
    // is refused, (36, -36) is 50.9 and is taken. The distance decides, not the offset on each
    // axis.
    click(c + Vector2(37, 37));  // 52.3 pixels away
    h.step();
    EXPECT_EQ(tela->selected(), 1);
    click(c + Vector2(36, -36));  // 50.9 pixels away
    h.step();
    EXPECT_EQ(tela->selected(), 0);
    engine::TouchEvent t;
    t.index = 0;
    t.phase = engine::TouchEvent::Phase::Press;
    t.position = no(1)->centro();
    // A touch selects on the press itself: no release is sent and no frame is run before the
    // check.
    send(t);
    EXPECT_EQ(tela->selected(), 1);
    EXPECT_EQ(no(1)->default_cursor_shape(), engine::CursorShape::PointingHand);
}

TEST_F(MapaTest, OpenNodesLiftUnderThePointerAndLockedOnesLookGrey) {
    abrir();
    move(no(0)->centro());
    h.step();
    EXPECT_TRUE(no(0)->levantado());
    move(no(1)->centro());
    h.step();
    EXPECT_FALSE(no(0)->levantado());
    EXPECT_FALSE(no(1)->levantado()) << "a locked node stays down";
    // A locked city's emblem is tinted and its name dimmed.
    ASSERT_NE(no(1)->emblema_sprite(), nullptr);
    EXPECT_EQ(no(1)->emblema_sprite()->modulate(), (engine::Color{0.35f, 0.35f, 0.4f, 1.0f}));
    EXPECT_EQ(no(0)->emblema_sprite()->modulate(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(no(0)->emblema_sprite()->creature_id, "aurora");
    EXPECT_TRUE(no(0)->emblema_sprite()->has_sheet());
    // The names have different colours, and comparing the red part is enough to see that the
    // locked one is darker.
    EXPECT_LT(no(1)->nome_label()->font_color().r, no(0)->nome_label()->font_color().r);
}

}  // namespace
