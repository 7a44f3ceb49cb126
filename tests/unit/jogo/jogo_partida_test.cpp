/*
 * Drives a running Jogo screen frame by frame and checks how the player, the NPCs, the windows and
 * the exits act on each other. Most tests open the hub with entrar_no_hub, write the screen's own
 * fields directly, place the player with por and then read back the state. The router and rede
 * objects record what the screen asks of them, so scene changes and leave requests are checked
 * from their lists. The protection zone and transit tests start the screen another way and set j
 * themselves. A change is often seen one frame later, so the h.step calls between an action and
 * its check matter.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/hud/banner_queue.hpp"
#include "game/hud/pause_menu.hpp"
#include "game/input/input2.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/map_view.hpp"
#include "game/view/portal_view.hpp"
#include "game/world/cidade.hpp"
#include "jogo_fixture.hpp"
#include "support/shots.hpp"

namespace jogo_teste {
namespace {

// The texts of every label under `n`.
void rotulos(const engine::Node& n, std::vector<std::string>& out) {
    // Tests the node itself before going down to its children, and appends without clearing, so
    // the caller passes an empty list to get this tree alone.
    if (const auto* l = dynamic_cast<const engine::Label*>(&n)) out.push_back(l->text());
    for (const auto& c : n.children()) rotulos(*c, out);
}

class JogoPartidaTest : public JogoTest {
  protected:
    // Null until entrar_no_hub or the test body assigns it. It is a plain pointer to the screen,
    // so it must not be used once the screen has been changed.
    Jogo* j = nullptr;

    // Returns void because gtest's ASSERT_ macros leave the function with a plain return.
    void entrar_no_hub() {
        j = abrir_hub();
        ASSERT_NE(j, nullptr);
        ASSERT_TRUE(j->player);
    }
    // Puts the player at `pos` and runs a frame.
    void por(Vector2 pos) {
        // The position is written directly instead of walked, so a test can cross any distance in
        // one frame. The step then lets the screen react to the new place.
        j->player->pos = pos;
        h.step();
    }
    // Builds an NPC record standing on tile (x, y). Positions are in tiles, so the middle of tile
    // (10, 10) is (10.5, 10.5).
    static Dictionary npc(const char* id, const char* nome, int x, int y,
                          const char* bloqueio = "tile") {
        return Dictionary{{"id", id},         {"nome", nome},        {"x", x},
                          {"y", y},           {"dir", "south"},      {"loja", "pocoes"},
                          {"tipo", "pocoes"}, {"bloqueio", bloqueio}};
    }
    // Looks at the message on show and at the waiting ones, since a new banner may still be queued
    // behind another.
    bool banner_com(const std::string& texto) const {
        const hud::BannerQueue& b = j->hud->banner();
        if (b.shown() && b.shown()->text == texto) return true;
        return std::any_of(b.queue().begin(), b.queue().end(),
                           [&](const hud::BannerQueue::Message& m) { return m.text == texto; });
    }
    // Counts the recorded requests whose op is "sala.sair", so a test can tell one leave from none
    // or from a repeat.
    int sala_sair() const {
        int n = 0;
        for (const auto& p : rede->pedidos) n += p->op == "sala.sair" ? 1 : 0;
        return n;
    }
};

// ------------------------------------------------------------ NPC talk

TEST_F(JogoPartidaTest, AtEqualDistanceTheLaterNpcGetsTheTalkButton) {
    entrar_no_hub();
    // The tile centres are x = 10.5 and x = 12.5, so a player at 11.5 is exactly 1 tile from both.
    // The tie goes to the later entry, which makes the order of this array part of the test.
    j->npcs_zona = Array{npc("a", "Ana", 10, 10), npc("b", "Bia", 12, 10)};
    por({11.5f, 10.5f});
    ASSERT_TRUE(j->_falar_btn->is_visible());
    EXPECT_EQ(j->_falar_btn->text(), "Falar com Bia");
    // Centred, its top at 58 % of the height.
    const float meio = j->_falar_btn->position().x + j->_falar_btn->size().x / 2;
    EXPECT_NEAR(meio, LARG / 2.0f, 1.0f);
    EXPECT_NEAR(j->_falar_btn->position().y, ALT * 0.58f, 1.0f);

    por({5.5f, 20.5f});
    EXPECT_FALSE(j->_falar_btn->is_visible()) << "no NPC in range";
}

TEST_F(JogoPartidaTest, TheTalkButtonOpensTheNearestShopAndHidesWhileItIsOpen) {
    entrar_no_hub();
    j->npcs_zona = Array{npc("a", "Ana", 10, 10)};
    por({10.5f, 12.0f});
    ASSERT_TRUE(j->_falar_btn->is_visible());
    j->_falar_btn->pressed.emit();
    // The button and the HUD block are read after a frame has passed with the shop open.
    h.step();
    ASSERT_TRUE(j->shop.alive());
    EXPECT_FALSE(j->_falar_btn->is_visible());
    EXPECT_TRUE(j->hud->bloqueado());
    j->close_shop();
    h.step();
    EXPECT_FALSE(j->shop.alive());
    EXPECT_TRUE(j->_falar_btn->is_visible());
}

TEST_F(JogoPartidaTest, AClickedNpcOutOfRangeIsTalkedToOnArrival) {
    entrar_no_hub();
    j->npcs_zona = Array{npc("a", "Ana", 10, 10), npc("b", "Bia", 20, 10)};
    // The player stands 1.5 tiles from the centre of Ana's tile and about 10 from Bia's, so Ana is
    // in talking range and Bia is not.
    por({10.5f, 12.0f});
    const world::NpcRecord bia = j->npcs_zona[1].as_dict();
    // Out of range, _falar opens nothing: it keeps the id in _npc_pending and gives a MOVE order
    // to the NPC's talking point. The shop opens, and the id is cleared, on a later frame that
    // finds the player near enough.
    j->_falar(bia);
    EXPECT_EQ(j->_npc_pending, "b");
    EXPECT_EQ(j->orders.kind, input::OrderController::Kind::MOVE);
    EXPECT_EQ(j->orders.point, world::Npcs::ponto_de_falar(bia));
    EXPECT_FALSE(j->shop.alive());
    por({20.5f, 12.0f});
    ASSERT_TRUE(j->shop.alive());
    EXPECT_TRUE(j->_npc_pending.empty());
}

TEST_F(JogoPartidaTest, AClickedNpcInRangeIsTalkedToAtOnce) {
    entrar_no_hub();
    j->npcs_zona = Array{npc("a", "Ana", 10, 10)};
    por({10.5f, 12.0f});
    // No frame is run after this call: in range the shop opens inside _falar itself and no id is
    // left pending.
    j->_falar(j->npcs_zona[0].as_dict());
    EXPECT_TRUE(j->shop.alive());
    EXPECT_TRUE(j->_npc_pending.empty());
}

TEST_F(JogoPartidaTest, ANewOrderDropsAPendingTalk) {
    entrar_no_hub();
    j->npcs_zona = Array{npc("b", "Bia", 20, 10)};
    por({10.5f, 12.0f});
    j->_falar(j->npcs_zona[0].as_dict());
    j->nova_ordem();
    // The same spot that opens Bia's shop in the arrival test, so a closed shop here shows that
    // nova_ordem dropped the pending id.
    por({20.5f, 12.0f});
    EXPECT_FALSE(j->shop.alive()) << "passing by later opens nothing";
}

TEST_F(JogoPartidaTest, APendingTalkWaitsWhileAnotherShopIsOpen) {
    entrar_no_hub();
    j->npcs_zona = Array{npc("a", "Ana", 10, 10), npc("b", "Bia", 20, 10)};
    por({10.5f, 12.0f});
    j->_falar(j->npcs_zona[0].as_dict());
    ASSERT_TRUE(j->shop.alive());
    engine::Node* primeira = j->shop.get();
    // Written by hand to get a pending talk and an open shop at the same time. The node pointer
    // taken above tells whether the open shop was replaced.
    j->_npc_pending = "b";
    por({20.5f, 12.0f});
    EXPECT_EQ(j->shop.get(), primeira) << "nothing opens over an open shop";
    j->open_shop(j->npcs_zona[1].as_dict());
    EXPECT_EQ(j->shop.get(), primeira);
    j->close_shop();
    // Two frames give the closed shop time to go and the pending talk time to open its own.
    h.step();
    h.step();
    ASSERT_TRUE(j->shop.alive());
    EXPECT_NE(j->shop.get(), primeira);
}

TEST_F(JogoPartidaTest, ClicksHitNpcsByTheirBodyAndStallsByTheirBooth) {
    entrar_no_hub();
    j->npcs_zona = Array{npc("a", "Ana", 10, 10), npc("s", "Loja", 20, 10, "barraca")};
    struct Caso {
        Vector2 clique;
        std::string id;
    };
    // An empty id stands for a click that hits nobody. Around Ana's centre x = 10.5, a click 0.9
    // to the side hits and one 1.0 away misses; upwards y = 9.0 hits and 8.8 misses. The booth
    // reaches further: around x = 20.5, a click 1.5 away (22.0) still hits and 22.1 misses, while
    // y = 8.2 and 12.1 both hit.
    const Caso casos[] = {
        {{10.5f, 10.5f}, "a"}, {{11.4f, 9.0f}, "a"}, {{11.5f, 10.5f}, ""},
        {{10.5f, 8.8f}, ""},   {{10.5f, 11.5f}, ""}, {{22.0f, 8.2f}, "s"},
        {{19.0f, 12.1f}, "s"}, {{22.1f, 10.5f}, ""}, {{20.5f, 7.9f}, ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(j->_npc_at(c.clique).get_string("id", ""), c.id)
            << c.clique.x << "," << c.clique.y;
    }
}

// ------------------------------------------------------------ windows

TEST_F(JogoPartidaTest, WindowsRefuseEachOtherAsTheRulesSay) {
    // Each step leaves open the window that the next one must deal with, so the order matters. The
    // inventory blocks the pause menu, the shop closes the inventory and then blocks both, and the
    // pause menu blocks the shop. The NPC used is the one the hub itself supplies.
    entrar_no_hub();
    j->toggle_inventory();
    EXPECT_TRUE(j->inventory->is_visible());
    h.step();
    EXPECT_TRUE(j->hud->bloqueado());
    j->toggle_pausa();
    EXPECT_FALSE(j->pausa.alive()) << "no pause menu over the inventory";
    j->open_shop(j->npcs_zona[0].as_dict());
    EXPECT_TRUE(j->shop.alive());
    EXPECT_FALSE(j->inventory->is_visible()) << "the shop closes the inventory";
    j->toggle_inventory();
    EXPECT_FALSE(j->inventory->is_visible()) << "no inventory over a shop";
    j->toggle_pausa();
    EXPECT_FALSE(j->pausa.alive()) << "no pause menu over a shop";
    j->close_shop();
    // A frame passes before the pause menu is asked for, so that the closed shop no longer stands
    // in its way.
    h.step();
    j->toggle_pausa();
    ASSERT_TRUE(j->pausa.alive());
    j->open_shop(j->npcs_zona[0].as_dict());
    EXPECT_FALSE(j->shop.alive()) << "no shop over the pause menu";
    j->toggle_pausa();
    h.step();
    EXPECT_FALSE(j->pausa.alive());
    EXPECT_FALSE(j->hud->bloqueado());
}

TEST_F(JogoPartidaTest, LeavingByThePauseMenuGoesToTheLobbyFromTheHub) {
    entrar_no_hub();
    j->toggle_pausa();
    auto* menu = j->pausa.get_as<hud::PauseMenu>();
    ASSERT_NE(menu, nullptr);
    // Emitting the menu's signal stands in for a click. The scene change, the single leave request
    // and the end of the menu are all checked without running another frame.
    menu->sair.emit();
    EXPECT_EQ(router->idas, (std::vector<std::string>{ServicoRouter::LOBBY_SCENE}));
    EXPECT_EQ(sala_sair(), 1);
    EXPECT_FALSE(j->pausa.alive());
}

TEST_F(JogoPartidaTest, LeavingTheRoomIsNotSentOffline) {
    entrar_no_hub();
    // Going offline stops the leave request but not the scene change, so the player still reaches
    // the map.
    rede->online = false;
    j->_goto_map();
    EXPECT_EQ(sala_sair(), 0);
    EXPECT_EQ(router->idas, (std::vector<std::string>{ServicoRouter::MAP_SCENE}));
}

// ------------------------------------------------------------ the hub's way out

TEST_F(JogoPartidaTest, TheHubExitFiresOnceAndNotWhileAShopIsOpen) {
    entrar_no_hub();
    std::vector<std::string> textos;
    rotulos(*j->gs->world, textos);
    EXPECT_NE(std::find(textos.begin(), textos.end(), "Mapa do Mundo >"), textos.end());
    EXPECT_TRUE(j->_portais.empty()) << "an inactive hub zone draws none of its exits";

    // Opened before the player is put on the exit, because standing there without a window leaves
    // the hub.
    j->open_shop(j->npcs_zona[0].as_dict());
    const engine::Rect2 saida = world::Cidade::saida();
    const Vector2 dentro = saida.position + saida.size / 2;
    por(dentro);
    h.step();
    EXPECT_TRUE(router->idas.empty());
    j->close_shop();
    // The player is still inside the exit for all five frames, yet the router must hold one entry
    // and rede one leave request. _saindo is set by then.
    h.step(1.0 / 60.0, 5);
    EXPECT_EQ(router->idas, (std::vector<std::string>{ServicoRouter::MAP_SCENE}));
    EXPECT_EQ(sala_sair(), 1);
    EXPECT_TRUE(j->_saindo);
}

TEST_F(JogoPartidaTest, AnActiveHubZoneUsesItsOwnExits) {
    // Set before the hub is opened, since the zone's exits are built while the screen opens. The
    // hub's own label is then absent, one portal stands in _portais, and the old exit rectangle no
    // longer leads anywhere.
    world::Zonas::definir_teste("cidade", Dictionary{{"ativa", true}});
    entrar_no_hub();
    std::vector<std::string> textos;
    rotulos(*j->gs->world, textos);
    EXPECT_EQ(std::find(textos.begin(), textos.end(), "Mapa do Mundo >"), textos.end());
    EXPECT_EQ(j->_portais.size(), 1u);
    const engine::Rect2 saida = world::Cidade::saida();
    por(saida.position + saida.size / 2);
    h.step();
    EXPECT_TRUE(router->idas.empty());
}

// ------------------------------------------------------------ stairs

TEST_F(JogoPartidaTest, StandingOnStairsShowsTheShortOverlayOncePerStep) {
    entrar_no_hub();
    // The overlay test fills both the tile set and the list; the mouse hint test further down
    // fills the list alone.
    j->_degraus_tiles.insert({20, 14});
    j->_degraus_lista.push_back(
        Dictionary{{"rotulo", "Descer"},
                   {"modo", "andar"},
                   {"rect", engine::Rect2{Vector2(20, 14), Vector2(1, 1)}}});
    por({20.5f, 14.5f});
    EXPECT_EQ(router->mostrou, 1);
    EXPECT_TRUE(router->curto);
    EXPECT_TRUE(router->texto_carregando.empty());
    // The step takes seconds and a frame count. After 3 × 0.1 s the overlay is still within its
    // 400 ms, and two more frames bring it to at least 0.5 s, past the limit.
    h.step(0.1, 3);
    EXPECT_TRUE(router->visivel);
    h.step(0.1, 2);
    EXPECT_FALSE(router->visivel) << "hidden after 400 ms";
    h.step(0.5, 4);
    EXPECT_EQ(router->mostrou, 1) << "standing still shows it once";
    // The player must spend a frame off the stairs before coming back, which por provides, or the
    // return would not count as a new step.
    por({22.5f, 14.5f});
    por({20.5f, 14.5f});
    EXPECT_EQ(router->mostrou, 2) << "stepping on again shows it again";
}

TEST_F(JogoPartidaTest, TheStairsHintFollowsTheMouse) {
    entrar_no_hub();
    j->_degraus_lista.push_back(
        Dictionary{{"rotulo", "Descer"},
                   {"modo", "andar"},
                   {"rect", engine::Rect2{Vector2(22, 14), Vector2(1, 1)}}});
    h.step();
    // A tile is 64 world pixels wide, so the tile's middle (22.5, 14.5) is world pixel (1440,
    // 928). The scene's global transform then turns that into the screen point where the mouse has
    // to go.
    const Vector2 tela = j->gs->global_transform().xform(Vector2(22.5f, 14.5f) * 64.0f);
    move(tela);
    h.step();
    ASSERT_NE(j->_dica_degrau, nullptr);
    EXPECT_TRUE(j->_dica_degrau->is_visible());
    EXPECT_EQ(j->_dica_degrau->text(), "Descer");
    // Given in world pixels, not screen pixels: 60 left of the tile's middle and 34 above its top
    // edge, so (1380, 862).
    EXPECT_EQ(j->_dica_degrau->position(), Vector2(22.5f * 64 - 60, 14 * 64 - 34));
    // Kept to show that leaving the tile hides the label and coming back shows the same node, with
    // no new one made.
    engine::Label* dica = j->_dica_degrau;
    move(tela + Vector2(200, 0));
    h.step();
    EXPECT_FALSE(dica->is_visible());
    move(tela);
    h.step();
    EXPECT_EQ(j->_dica_degrau, dica) << "one label, reused";
}

// ------------------------------------------------------------ protection zone

TEST_F(JogoPartidaTest, TheProtectionBannerShowsOnlyOnAChangeInAnUnsafeMapWithAMask) {
    // A stage whose mirror knows a protection zone on the left half.
    Dictionary mapa = espelho_teste::mapa_com();
    // One byte per tile, row by row, so tile (x, y) is at y * 32 + x. Point (4.5, 4.5) falls on
    // index 132, which holds 1, and (24.5, 4.5) on index 152, which holds 0.
    std::vector<uint8_t> pz(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) pz[y * 32 + x] = 1;
    mapa.set("pz", engine::PackedByteArray(pz));
    mapa.set("segura", false);
    conta->current_fase = world::Mundo::achar_fase("floresta_1").fase;
    auto srv = rede->servico_espelho();
    // The mirror is stored before abrir() so that the opening screen can take it up. The em_pz
    // checks below confirm that j->sim knows this mask.
    net::SimEspelho::guardar_pendente(
        srv.get(), std::make_shared<net::SimEspelho>(srv, mapa, 7, "floresta_1"));
    abrir();
    j = jogo();
    ASSERT_TRUE(j && j->rodando());
    ASSERT_TRUE(j->sim->em_pz({4.5f, 4.5f}));
    ASSERT_FALSE(j->sim->em_pz({24.5f, 4.5f}));
    // Copies of the player, one inside and one outside the zone. Emitting player_changed with them
    // runs the handler directly, without moving the real player or running a frame.
    sim::Entity dentro = *j->player, fora = *j->player;
    dentro.pos = {4.5f, 4.5f};
    fora.pos = {24.5f, 4.5f};
    j->map.set("pz", engine::PackedByteArray(pz));
    j->map.set("segura", false);
    // Puts the tracker back to "nothing known yet", so that the next signal counts as the first
    // update whatever happened while the screen opened.
    j->_pz_ultimo_nulo = true;
    // The generation is compared instead of the text, since it also reveals a message that repeats
    // an earlier one.
    const uint64_t g0 = j->hud->banner().generation();
    j->gs->player_changed.emit(dentro);
    EXPECT_FALSE(j->_pz_ultimo_nulo);
    EXPECT_TRUE(j->_pz_ultimo);
    EXPECT_EQ(j->hud->banner().generation(), g0) << "never on the first update";

    j->gs->player_changed.emit(fora);
    EXPECT_TRUE(banner_com(Jogo::TXT_PZ_SAIU));
    j->gs->player_changed.emit(dentro);
    EXPECT_TRUE(banner_com(Jogo::TXT_PZ_ENTROU));
    const uint64_t g1 = j->hud->banner().generation();
    j->gs->player_changed.emit(dentro);
    EXPECT_EQ(j->hud->banner().generation(), g1) << "only on a change";

    // On a safe map the side the player is on is still tracked, so _pz_ultimo turns false, but no
    // banner is queued. The same holds below when j->map has no mask, where em_pz still answers
    // from the mirror's own map.
    j->map.set("segura", true);
    j->gs->player_changed.emit(fora);
    EXPECT_FALSE(j->_pz_ultimo);
    j->map.set("segura", false);
    j->map.set("pz", engine::Variant());
    j->gs->player_changed.emit(dentro);
    EXPECT_TRUE(j->_pz_ultimo);
    EXPECT_EQ(j->hud->banner().generation(), g1) << "a safe map or one without a mask: none";
}

// ------------------------------------------------------------ zone: exits and floors

TEST_F(JogoPartidaTest, AZoneGetsItsPortalsStairsAndFloorsSeen) {
    abrir_por_transito(transito_vale());
    // The start has an order: the request is accepted with pid 9, a frame runs, and then a
    // snapshot for that same pid arrives. The screen is awaited until it reports that it runs.
    rede->aceitar(Dictionary{{"pid", 9}});
    h.step();
    snapshot_com(9);
    ASSERT_TRUE(ate([this] { return jogo()->rodando(); }, 10));
    j = jogo();
    ASSERT_EQ(j->_portais.size(), 1u);
    EXPECT_EQ(j->_portais[0].get_as<view::PortalView>()->sd.get_string("destino"), "cidade");
    EXPECT_FALSE(j->_degraus_lista.empty());
    EXPECT_TRUE(j->_degraus_tiles.count({12, 34}));
    EXPECT_TRUE(j->npcs_zona.empty());
    // With no NPC in the zone the talk button is never created, so it is null here and not just
    // hidden.
    EXPECT_EQ(j->_falar_btn, nullptr);
    ASSERT_GE(j->map.get_array("andares").size(), 2u) << "the zone has a floor below";
    // Floors seen are kept per zone id, and after arrival the list holds just the floor the player
    // is on, although the zone has at least two.
    EXPECT_EQ(rede->andares_vistos.get_array("vale_sombrio"), (Array{j->map.get_int("andar", -1)}));
}

TEST_F(JogoPartidaTest, AHubOfOneFloorNeverTouchesTheFloorsSeen) {
    entrar_no_hub();
    EXPECT_TRUE(rede->andares_vistos.empty());
}

// ------------------------------------------------------------ leaving

TEST_F(JogoPartidaTest, LeavingStoresTheChatAndNoHandlerRunsAfterTheScreenGoes) {
    // Added before the hub opens so that the screen finds it and sets defer_skills; leaving must
    // set that flag back.
    auto* in = add<input::Input2>();
    entrar_no_hub();
    EXPECT_TRUE(in->defer_skills);
    j->hud->chat->system("linha guardada");
    // This shared pointer keeps the mirror alive after the screen is gone, so that ligado() can
    // still be asked.
    std::shared_ptr<net::SimEspelho> esp = j->sim;
    // The screen is destroyed by this change and the following frame, so j must not be used from
    // here on. The checks below go through rede, in and esp instead.
    tree().change_screen("outra");
    h.step();
    ASSERT_EQ(jogo(), nullptr);
    ASSERT_TRUE(rede->chat_historico.is_dict());
    chat::ChatModel m;
    // The stored history is loaded into a fresh chat model, which shows that it can be read back
    // and that the system line is found under "Servidor".
    m.history = rede->chat_historico.as_dict();
    bool achou = false;
    for (const engine::Variant& v : m.messages("Servidor"))
        achou = achou || v.as_dict().get_string("text") == "linha guardada";
    EXPECT_TRUE(achou);
    EXPECT_FALSE(in->defer_skills);
    EXPECT_FALSE(in->typing);
    EXPECT_FALSE(esp->ligado()) << "the mirror stops listening";
    // Late messages of the connection reach nothing that is gone.
    snapshot_com(7);
    rede->social.emit(Dictionary{{"grupo", Array{}}});
    rede->chat_recebido.emit("Global", "bia", 3, "oi");
    h.step();
    EXPECT_EQ(sala_sair(), 0) << "a screen change by itself sends no leave";
}

// ------------------------------------------------------------ the picture

TEST_F(JogoPartidaTest, ShotOfTheHub) {
    auto r = engine::Renderer::create_software(LARG, ALT);
    ASSERT_NE(r, nullptr);
    // Set before the hub is opened so that the map view has a renderer from its first frame. The
    // pointer is raw, so it is set back to null before r is destroyed.
    view::MapView::usar_renderer(r.get());
    entrar_no_hub();
    // Next to the alchemist, whose talk button shows.
    snapshot_com(7, {14.5f, 12.5f});
    // The snapshot and the local player are given the same position, so the two agree during the
    // 90 frames, 1.5 seconds, that follow.
    j->player->pos = {14.5f, 12.5f};
    h.step(1.0 / 60.0, 90);
    ASSERT_TRUE(j->_falar_btn->is_visible());
    EXPECT_EQ(j->_falar_btn->text(), "Falar com Alquimista Lira");
    // Cleared to black, whose channels add up to 0, so that the colour sum tested below can tell a
    // drawn pixel from an untouched one.
    r->clear(engine::Color(0, 0, 0, 1));
    tree().draw(*r);
    engine::Image img = r->read_pixels();
    view::MapView::usar_renderer(nullptr);
    ASSERT_FALSE(img.empty());
    // The map fills the middle of the screen: not the clear colour.
    const engine::Color c = img.get_pixel(LARG / 2 + 100, ALT / 2 - 100);
    EXPECT_GT(c.r + c.g + c.b, 0.05f);
    std::filesystem::path dir = support::shots_dir();
    // Does nothing if the folder is already there, so the test can be run again and again.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png((dir / "jogo_hub.png").string()));
}

}  // namespace
}  // namespace jogo_teste
