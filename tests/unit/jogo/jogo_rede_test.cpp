/*
 * Checks how the match screen's network features turn server messages into screen state, and
 * player actions into requests. Most tests build the features with `rede()`, push a state through
 * `progresso` or `social`, or click a control, then read the HUD, the list of sent requests or the
 * recorded screen. Requests stay pending until the test calls `net->aceitar()` or
 * `net->recusar()`, so the moments before and after an answer can be checked apart. Pop-ups,
 * windows and rows can be replaced between steps, so they are fetched again after a change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/label.hpp"
#include "game/hud/social_window.hpp"
#include "rede_fixture.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "scenes/jogo/convite_popup.hpp"
#include "scenes/jogo/result_window.hpp"
#include "support/shots.hpp"
#include "ui/servico_router.hpp"
#include "ui/star_row.hpp"
#include "ui/ui_kit.hpp"

using engine::Array;
using engine::Dictionary;
using rede_test::RedeTest;
using scenes::ConvitePopup;
using scenes::JogoRede;
using ui::UIKit;

namespace {

Dictionary convite(const std::string& tipo, const std::string& de) {
    return Dictionary{{"tipo", tipo}, {"de", de}};
}

// Level and avatar are fixed for every member; the avatar is the 2 that turns up in the party
// signature below.
Dictionary membro(int64_t pid, const std::string& nome, const std::string& sala, double hp,
                  double hp_max) {
    return Dictionary{{"pid", pid}, {"nome", nome}, {"hp", hp},    {"hp_max", hp_max},
                      {"nivel", 3}, {"avatar", 2},  {"sala", sala}};
}

Dictionary com_grupo(Array membros) {
    return Dictionary{{"grupo", Dictionary{{"lider", "Ana"}, {"membros", membros}}}};
}

// ---------------------------------------------------------------- stage progress

TEST_F(RedeTest, ProgressKeepsWhatAReportLeavesOutAndFeedsTheCounterAndQuests) {
    // The first call builds the features, so it has to come before the first report is emitted.
    rede();
    progresso(Dictionary{{"kills", 2}});
    EXPECT_EQ(jogo->kills, 2);
    EXPECT_EQ(jogo->meta, 6);
    EXPECT_TRUE(ui_test::has_text(record(), "Derrote os inimigos (2/6)"));

    // No "kills" key here, so the 2 from the report before must stand.
    progresso(Dictionary{{"mortes", 1}});
    EXPECT_EQ(jogo->kills, 2);
    EXPECT_EQ(jogo->deaths, 1);

    // A goal of 0 is raised to 1, and the counter stops at the goal: 3 kills against 1 read as
    // 1/1.
    progresso(Dictionary{{"kills", 3}, {"meta", 0}});
    EXPECT_EQ(jogo->meta, 1);
    EXPECT_TRUE(ui_test::has_text(record(), "Derrote os inimigos (1/1)"));
}

TEST_F(RedeTest, TheHubIgnoresProgressAndAFreeZoneFollowsIt) {
    // Both flags are set, as a hub may also be a free zone; the hub rules must win, so even a
    // completion registers nothing.
    jogo->hub = true;
    jogo->zona_livre = true;
    rede();
    progresso(Dictionary{{"kills", 4}, {"concluida", true}});
    EXPECT_EQ(jogo->kills, 0);
    EXPECT_TRUE(conta->resultados.empty());
    EXPECT_TRUE(ui_test::has_text(record(), "Portao leste: Mapa-Mundi"));

    // The features are dropped so that the next `rede()` builds them, and their quest rows, from
    // the fields set below.
    jogo->rede.reset();
    jogo->hub = false;
    jogo->fase = Dictionary{{"nome", "Bosque Antigo"}, {"mapa", "bosque"}};
    rede();
    // Kills and goal are followed in a free zone too, though its quest row shows the place and no
    // count.
    progresso(Dictionary{{"kills", 4}, {"meta", 9}});
    EXPECT_EQ(jogo->kills, 4);
    EXPECT_EQ(jogo->meta, 9);
    EXPECT_TRUE(ui_test::has_text(record(), "Explore Bosque Antigo"));
}

TEST_F(RedeTest, CompletionShowsTheResultOnceAfterItsPauseAndRegistersOnce) {
    rede();
    // The completion report below has no "mortes", so these 2 deaths must last until the summary.
    jogo->deaths = 2;
    progresso(Dictionary{{"concluida", true}, {"estrelas", 3}, {"tempo", 65.7}, {"ouro", 40}});
    // The account gets the result at once, while the window is still waiting out its pause.
    ASSERT_EQ(conta->resultados.size(), 1u);
    EXPECT_EQ(conta->resultados[0].fase, "f1");
    EXPECT_EQ(conta->resultados[0].estrelas, 3);
    EXPECT_DOUBLE_EQ(conta->resultados[0].segundos, 65.7);
    EXPECT_FALSE(jogo->result->is_visible());
    // `esperar` runs int(0.8 * 60) + 1 = 49 frames, about 0.82 s; the 0.15 below adds 10 more,
    // about 0.98 s in all. The pause has to end between the two.
    esperar(0.8);
    EXPECT_FALSE(jogo->result->is_visible());
    esperar(0.15);
    ASSERT_TRUE(jogo->result->is_visible());
    EXPECT_EQ(jogo->result->estrelas()->count(), 3);
    // The stage's own par stands in for a report without one.
    EXPECT_EQ(jogo->result->resumo()->text(),
              "Tempo 1:05  (3 estrelas ate 1:30)\nMortes: 2\nOuro ganho: 40");

    // Hidden by hand so that a second showing would be noticed; the wait of 1.5 s is well past the
    // pause.
    jogo->result->hide();
    progresso(Dictionary{{"concluida", true}, {"estrelas", 1}});
    esperar(1.5);
    EXPECT_FALSE(jogo->result->is_visible());
    EXPECT_EQ(conta->resultados.size(), 1u);
    EXPECT_TRUE(rede().res_mostrado());
}

TEST_F(RedeTest, NextStageShowsOnlyWhenThereIsOneAndItIsOpen) {
    // `liberada` is what the report says about the next stage; a nil value means the report leaves
    // the key out, which is a different case from false.
    struct Caso {
        const char* fase;
        engine::Variant liberada;
        bool proxima;
    } casos[] = {
        // Registering the first stage opens the second for the account.
        {"f1", engine::Variant(), true},
        {"f1", false, false},
        {"f2", true, true},
        // The city's last stage has no next one, whatever the report says.
        {"f3", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fase);
        // A fresh account in each round, so that a stage opened by an earlier result cannot decide
        // this one.
        conta->conta = world::Conta();
        // Completion is shown once per set of features, so each round needs new ones; the stage is
        // replaced before they are built.
        jogo->rede.reset();
        jogo->fase = world::Mundo::achar_fase(c.fase).fase;
        rede();
        Dictionary msg{{"concluida", true}, {"estrelas", 2}};
        // Without the key the account's own progress decides; with false the button stays hidden
        // although the first stage was just registered.
        if (!c.liberada.is_nil()) msg.set("proxima_liberada", c.liberada);
        progresso(msg);
        esperar(1.0);
        ASSERT_TRUE(jogo->result->is_visible());
        EXPECT_EQ(jogo->result->botao_proxima()->is_visible(), c.proxima);
        jogo->result->hide();
    }
}

TEST_F(RedeTest, ABossKillWithATalentPointSaysSo) {
    rede();
    // The kill and the talent point come in one report, and the banner must carry the boss text in
    // the talent colour.
    progresso(Dictionary{{"chefe", true}, {"ponto_talento", true}});
    EXPECT_TRUE(jogo->boss_dead);
    EXPECT_EQ(banner(), JogoRede::TXT_CHEFE);
    EXPECT_EQ(cor_banner(), UIKit::cor("talento"));
}

TEST_F(RedeTest, RepeatReplaysThePlayedStageAndNextTakesTheFollowingOne) {
    rede();
    // The world map's last choice was another stage (the match came by a
    // zone transfer): "Repetir" still replays the one played here.
    conta->current_fase = world::Mundo::achar_fase("f3").fase;
    clicar(jogo->result->botao_repetir());  // hidden: a click reaches nothing
    EXPECT_TRUE(router->idas.empty());
    // Shown by hand, without a completion report: the buttons work from the stage in `jogo->fase`,
    // not from a reported result.
    jogo->result->show();
    h.step();
    clicar(jogo->result->botao_repetir());
    EXPECT_EQ(conta->current_fase.get_string("id"), "f1");
    EXPECT_EQ(router->idas, (std::vector<std::string>{ui::ServicoRouter::GAME_SCENE}));
    // Going back into the game scene leaves the room first; the click on the hidden button sent
    // nothing, so this is the one request.
    EXPECT_EQ(ops(), (std::vector<std::string>{"sala.sair"}));

    // The following stage is counted from `jogo->fase`, still "f1", which gives "f2".
    clicar(jogo->result->botao_proxima());
    EXPECT_EQ(conta->current_fase.get_string("id"), "f2");
    EXPECT_EQ(router->idas.back(), ui::ServicoRouter::GAME_SCENE);

    // After the city's last stage "Proxima" has nowhere to go but the map.
    jogo->fase = world::Mundo::achar_fase("f3").fase;
    clicar(jogo->result->botao_proxima());
    // With no following stage the account's choice is left alone, so it is still the "f2" set by
    // the click before.
    EXPECT_EQ(conta->current_fase.get_string("id"), "f2");
    EXPECT_EQ(router->idas.back(), ui::ServicoRouter::MAP_SCENE);
    clicar(jogo->result->close_button());
    EXPECT_EQ(router->idas.back(), ui::ServicoRouter::MAP_SCENE);
}

// ---------------------------------------------------------------- invitations

TEST_F(RedeTest, OnePopUpPerKindAndInviterAndWithdrawnOnesCloseUp) {
    rede();
    // Ana's group invitation is listed twice. Kind and inviter together identify a pop-up, so four
    // entries give three.
    social(Dictionary{{"convites", Array{convite("grupo", "Ana"), convite("grupo", "Ana"),
                                         convite("vip", "Bia"), convite("trade", "Caio")}}});
    auto ps = rede().popups();
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[0]->titulo()->text(), "Convite de grupo");
    EXPECT_EQ(ps[1]->texto()->text(), "Bia quer te adicionar na lista de amigos (VIP).");
    EXPECT_EQ(ps[0]->z_index(), ConvitePopup::Z);
    // The sound plays once for each pop-up made, so the repeated entry must not add a fourth.
    int confirmados = 0;
    for (const auto& s : audio->played) confirmados += s.name == "ui_confirm";
    EXPECT_EQ(confirmados, 3);
    // Stacked from 150 down, 10 apart, each centred.
    EXPECT_EQ(ps[0]->position().y, JogoRede::POPUP_TOPO);
    EXPECT_EQ(ps[1]->position().y, ps[0]->position().y + ps[0]->size().y + 10);
    for (auto* p : ps) EXPECT_NEAR(p->position().x + p->size().x / 2, 640, 1);

    // The same list again makes nothing new.
    engine::NodeRef primeiro = ps[0]->ref();
    social(Dictionary{{"convites", Array{convite("grupo", "Ana"), convite("vip", "Bia"),
                                         convite("trade", "Caio")}}});
    ASSERT_EQ(rede().popups().size(), 3u);
    EXPECT_EQ(rede().popups()[0], primeiro.get());

    // Bia withdraws: Caio's pop-up takes her place.
    social(Dictionary{{"convites", Array{convite("grupo", "Ana"), convite("trade", "Caio")}}});
    // Read again because the earlier list still holds the pointer to Bia's closed pop-up.
    ps = rede().popups();
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[1]->de(), "Caio");
    EXPECT_EQ(ps[1]->position().y, ps[0]->position().y + ps[0]->size().y + 10);
}

TEST_F(RedeTest, AnsweringRemovesThePopUpAtOnceAndReportsOnlyAnAcceptance) {
    rede();
    social(Dictionary{{"convites", Array{convite("grupo", "Ana"), convite("vip", "Bia"),
                                         convite("trade", "Caio")}}});
    auto ps = rede().popups();
    ASSERT_EQ(ps.size(), 3u);
    // The height of the first place, which the next pop-up must move up to once Ana's is gone.
    const float topo = ps[0]->position().y;
    clicar(ps[0]->botao_aceitar());
    ASSERT_EQ(net->pedidos.size(), 1u);
    EXPECT_EQ(net->pedidos[0]->op, "grupo.aceitar");
    EXPECT_EQ(net->pedidos[0]->args, (Dictionary{{"de", "Ana"}}));
    // The request is still unanswered here: the pop-up leaves on the click and does not wait for
    // the server.
    ps = rede().popups();
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[0]->position().y, topo);
    net->aceitar();
    // Two frames give the answer time to reach the handler and the banner.
    h.step(1.0 / 60.0, 2);
    EXPECT_EQ(banner(), "Voce entrou no grupo de Ana.");
    EXPECT_EQ(cor_banner(), UIKit::cor("ouro_brilho"));

    // `ps` was read again after Ana's pop-up left, so index 0 is now Bia's.
    clicar(ps[0]->botao_recusar());
    EXPECT_EQ(net->pedidos.back()->op, "vip.recusar");
    net->aceitar();
    h.step(1.0 / 60.0, 2);
    // A refusal that the server accepts is silent, so the banner still shows the text about Ana's
    // group.
    EXPECT_EQ(banner(), "Voce entrou no grupo de Ana.");

    clicar(rede().popups()[0]->botao_aceitar());
    EXPECT_EQ(net->pedidos.back()->op, "trade.aceitar");
    // The server turns the trade down. The reason becomes a red banner, and the pop-up does not
    // come back for another try.
    net->recusar("longe");
    h.step(1.0 / 60.0, 2);
    EXPECT_EQ(banner(), "Chegue mais perto para trocar.");
    EXPECT_EQ(cor_banner(), UIKit::cor("sangue"));
    EXPECT_TRUE(rede().popups().empty());
}

TEST_F(RedeTest, PlayerMenuInvitationsReportTheirOutcome) {
    rede();
    // "timeout" has no text of its own and falls back to the general one; "grupo_cheio" has its
    // own.
    struct Caso {
        bool ok;
        const char* erro;
        const char* texto;
    } casos[] = {{true, "", "Convite enviado."},
                 {false, "grupo_cheio", "O grupo esta cheio (5)."},
                 {false, "timeout", "Nao foi possivel."}};
    for (const auto& c : casos) {
        rede().convidar("grupo.convidar", "Rui");
        EXPECT_EQ(net->pedidos.back()->op, "grupo.convidar");
        EXPECT_EQ(net->pedidos.back()->args, (Dictionary{{"nome", "Rui"}}));
        c.ok ? net->aceitar() : net->recusar(c.erro);
        h.step(1.0 / 60.0, 2);
        EXPECT_EQ(banner(), c.texto);
    }
}

// ---------------------------------------------------------------- party

TEST_F(RedeTest, PartyRowsComeFromTheMirrorInTheRoomAndReachTheHudOnlyOnChange) {
    // Both members are in the mirror, but the social state below puts Bia in "cidade", so her
    // mirror entry must be ignored.
    outro(8, {10.5f, 4.5f}, 30, 90);
    outro(9, {2, 2}, 70, 70);
    rede();
    social(com_grupo(Array{membro(7, "Eu", "f1", 10, 10), membro(8, "Ana", "f1", 80, 90),
                           membro(9, "Bia", "cidade", 5, 50)}));
    // Three members are listed and the local player, id 7, is left out.
    EXPECT_EQ(rede().grupo_n(), 2);
    // A row's signature is name, hp, maximum hp, avatar and whole tile. Ana has the mirror's 30 of
    // 90, not the server's 80, and 10.5, 4.5 becomes 10, 4. Bia has the server's values and -1, -1
    // for no position.
    EXPECT_EQ(rede().grupo_sig(), R"([["Ana",30,90,2,10,4],["Bia",5,50,2,-1,-1]])");
    // Bia counts as a party member but has no position in this room, so she is not among the
    // allies.
    ASSERT_EQ(jogo->hud->allies().size(), 1u);
    EXPECT_EQ(jogo->hud->allies()[0].nome, "Ana");

    // Nothing shown changed: the panel is not rebuilt.
    auto* linha = jogo->hud->find_child("Membro", true);
    ASSERT_NE(linha, nullptr);
    engine::NodeRef antes = linha->ref();
    rede().atualizar_grupo();
    h.step();
    EXPECT_EQ(jogo->hud->find_child("Membro", true), antes.get());

    // Two tiles further on the signature differs, so the HUD gets new rows and the panel a new
    // node.
    jogo->sim->get_entity(8)->pos = {12.5f, 4.5f};
    rede().atualizar_grupo();
    h.step();
    EXPECT_EQ(jogo->hud->allies()[0].pos, (engine::Vector2{12.5f, 4.5f}));
    EXPECT_NE(jogo->hud->find_child("Membro", true), antes.get());
}

// ---------------------------------------------------------------- equipment

TEST_F(RedeTest, EquipChangesTheMirrorOnlyWhenTheServerAccepts) {
    rede();
    sim::Entity& p = *jogo->player;
    p.inventory = {"cota"};
    // The slot is erased, not emptied, so that a count of 0 proves nothing was written to it.
    p.equip.erase("armadura");
    rede().pedir_equipar("cota");
    ASSERT_EQ(ops(), (std::vector<std::string>{"item.equipar"}));
    EXPECT_EQ(net->pedidos[0]->args, (Dictionary{{"id", "cota"}}));
    h.step();
    // `count` is used because the index operator would itself create the missing slot.
    EXPECT_EQ(p.equip.count("armadura"), 0u);

    // Nothing has to be undone on a refusal, because the mirror was not touched when the request
    // went out.
    net->recusar("nivel");
    h.step(1.0 / 60.0, 2);
    EXPECT_EQ(p.equip.count("armadura"), 0u);
    EXPECT_EQ(banner(), "Nivel insuficiente");
    EXPECT_EQ(cor_banner(), UIKit::lightened(UIKit::cor("hp"), 0.3f));
    ASSERT_FALSE(audio->played.empty());
    EXPECT_EQ(audio->played.back().name, "ui_error");

    rede().pedir_equipar("cota");
    net->aceitar();
    h.step(1.0 / 60.0, 2);
    // The slot comes from the catalogue, where "cota" belongs to "armadura"; the item leaves the
    // bag in the same step.
    EXPECT_EQ(p.equip["armadura"], "cota");
    EXPECT_TRUE(p.inventory.empty());
    EXPECT_EQ(banner(), "Equipado: Cota de Malha");

    // Accepted for an item no longer in the bag: the mirror stays, the banner shows.
    rede().pedir_equipar("elmo");
    net->aceitar();
    h.step(1.0 / 60.0, 2);
    EXPECT_EQ(p.equip.count("capacete"), 0u);
    EXPECT_EQ(banner(), "Equipado: Elmo");

    EXPECT_EQ(JogoRede::motivo("duas_maos"), "Arma de duas maos equipada");
    // A reason without a text of its own gives the general one.
    EXPECT_EQ(JogoRede::motivo("offline"), "Nao pode equipar");
}

TEST_F(RedeTest, UnequipChangesTheMirrorOnlyWhenTheServerAccepts) {
    rede();
    sim::Entity& p = *jogo->player;
    p.equip["arma"] = "espada";
    p.inventory.clear();
    rede().pedir_remover("arma");
    EXPECT_EQ(net->pedidos.back()->args, (Dictionary{{"slot", "arma"}}));
    net->recusar("timeout");
    h.step(1.0 / 60.0, 2);
    // No answer in time counts as a refusal: the sword stays in its slot.
    EXPECT_EQ(p.equip["arma"], "espada");
    EXPECT_EQ(banner(), "Nao pode remover");

    rede().pedir_remover("arma");
    net->aceitar();
    h.step(1.0 / 60.0, 2);
    // Holds whether the slot was erased or left with an empty string, as the index operator gives
    // an empty string for a missing key.
    EXPECT_TRUE(p.equip["arma"].empty());
    EXPECT_EQ(p.inventory, (std::vector<std::string>{"espada"}));
}

// ---------------------------------------------------------------- chat

TEST_F(RedeTest, ChatGoesOutAndTheOwnEchoIsNotShownTwice) {
    rede();
    chat::HudChat& c = *jogo->hud->chat;
    // The start writes this line itself, with the name of stage "f1".
    EXPECT_EQ(c.model.messages("Servidor").back().as_dict().get_string("text"), "Online: Orla");
    c.message_sent.emit("Global", "ola");
    EXPECT_EQ(net->enviados_chat,
              (std::vector<std::pair<std::string, std::string>>{{"Global", "ola"}}));

    // Counted after the player's own line went out, so what follows measures the incoming messages
    // alone.
    const size_t antes = c.model.messages("Global").size();
    // The server sends the line back with the local id 7, and it must add nothing; Ana's, with id
    // 8, must add one.
    net->chat_recebido.emit("Global", "Eu", 7, "ola");
    EXPECT_EQ(c.model.messages("Global").size(), antes);
    net->chat_recebido.emit("Global", "Ana", 8, "oi");
    ASSERT_EQ(c.model.messages("Global").size(), antes + 1);
    EXPECT_EQ(c.model.messages("Global").back().as_dict().get_string("text"), "oi");
}

TEST_F(RedeTest, LossAndReturnShowAndHideTheReconnectionNotice) {
    rede();
    net->caiu.emit("timeout");
    h.step();
    EXPECT_TRUE(ui_test::has_text(record(), "Reconectando..."));
    net->voltou.emit();
    h.step();
    EXPECT_FALSE(ui_test::has_text(record(), "Reconectando..."));
}

TEST_F(RedeTest, NoHandlerRunsOnceTheFeaturesAreGone) {
    rede();
    social(Dictionary{{"convites", Array{convite("vip", "Bia")}}});
    // The pointer is kept because the pop-up node belongs to the screen and outlives the features.
    ConvitePopup* p = rede().popups().at(0);
    // Leaves a request pending, so that its answer arrives after the features are gone.
    rede().pedir_equipar("cota");
    jogo->rede.reset();
    // A pop-up still on the screen and an answer still on its way reach nothing.
    clicar(p->botao_aceitar());
    net->aceitar();
    h.step(1.0 / 60.0, 2);
    // Just the request from before the reset: the click on the pop-up sent no "vip.aceitar".
    EXPECT_EQ(ops(), (std::vector<std::string>{"item.equipar"}));
    EXPECT_NE(banner(), "Equipado: Cota de Malha");
    // The connection outlives the features, so their handlers must be disconnected with them; one
    // left behind would run on a destroyed object.
    net->caiu.emit("timeout");
    net->chat_recebido.emit("Global", "Ana", 8, "oi");
    social(Dictionary{{"convites", Array{convite("grupo", "Ana")}}});
    progresso(Dictionary{{"kills", 3}});
    EXPECT_EQ(jogo->kills, 0);
    EXPECT_FALSE(ui_test::has_text(record(), "Reconectando..."));
    EXPECT_FALSE(ui_test::has_text(record(), "Convite de grupo"));
}

// ---------------------------------------------------------------- windows

TEST_F(RedeTest, SocialToggleSwitchesTabsAndClosesOnTheShownOne) {
    rede();
    // Names the tab shown, or "-" when no social window is open, so one comparison covers both.
    auto aba = [this]() -> std::string {
        auto* w = jogo->social_win.get_as<hud::SocialWindow>();
        return w ? w->aba() : "-";
    };
    rede().toggle_social();
    EXPECT_EQ(aba(), "grupo");
    rede().toggle_social();
    EXPECT_EQ(aba(), "-");
    rede().toggle_social("vip");
    EXPECT_EQ(aba(), "vip");
    // Asking for another tab switches the open window; asking for the shown one, as below, closes
    // it.
    rede().toggle_social("troca");
    EXPECT_EQ(aba(), "troca");
    rede().toggle_social("troca");
    EXPECT_EQ(aba(), "-");

    // Opened a frame later in the middle of the screen.
    rede().toggle_social("grupo");
    h.step(1.0 / 60.0, 2);
    auto* w = jogo->social_win.get_as<hud::SocialWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->position().x + w->size().x / 2, 640, 1);
    EXPECT_NEAR(w->position().y + w->size().y / 2, 360, 1);
    rede().toggle_social();

    net->online = false;
    rede().toggle_social("vip");
    EXPECT_EQ(aba(), "-");
    // Back online, so that the open shop is the one thing left to refuse the window.
    net->online = true;
    // A bare node is enough: the check asks whether the shop reference holds something, not what
    // kind of window it is.
    auto* loja = jogo->make_child<engine::Node>("Loja");
    jogo->shop = loja->ref();
    rede().toggle_social("vip");
    EXPECT_EQ(aba(), "-");
}

TEST_F(RedeTest, ATradeUnderWayOpensTheSocialWindowOnItsTab) {
    rede();
    social(Dictionary{{"trade", Dictionary{{"com", "Rui"}}}});
    auto* w = jogo->social_win.get_as<hud::SocialWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->aba(), "troca");

    // Already open on another tab: left as it is.
    w->abrir_aba("grupo");
    // The trade changes while the player reads another tab. Neither the window nor the tab may be
    // replaced under them.
    social(Dictionary{{"trade", Dictionary{{"com", "Rui"}, {"ouro", 5}}}});
    EXPECT_EQ(jogo->social_win.get(), w);
    EXPECT_EQ(w->aba(), "grupo");
}

TEST_F(RedeTest, TreeEditorOpensOnThePlayerAndIsRefusedOverTheInventory) {
    rede();
    jogo->inventory->show();
    rede().toggle_arvore();
    EXPECT_EQ(jogo->arvore.get(), nullptr);
    jogo->inventory->hide();
    rede().toggle_arvore();
    h.step();
    auto* a = jogo->arvore.get_as<scenes::ArvoreScreen>();
    ASSERT_NE(a, nullptr);
    // The editor works on the same entity as the screen, not on a copy.
    EXPECT_EQ(a->ent, jogo->player.get());
    a->aplicado.emit();
    EXPECT_EQ(jogo->hud->chat->model.messages("Servidor").back().as_dict().get_string("text"),
              "Arvore atualizada.");
    // Closing takes effect by the next frame, after which the reference must read as null.
    a->fechar.emit();
    h.step();
    EXPECT_EQ(jogo->arvore.get(), nullptr);
}

TEST_F(RedeTest, ALevelUpOfTheLocalPlayerPointsToTheTree) {
    rede();
    // Entity 99 is not the local player, so its level must not raise the banner.
    rede().on_event(sim::SimEvent{{"t", "levelup"}, {"alvo", 99}});
    EXPECT_NE(banner(), JogoRede::TXT_NIVEL);
    rede().on_event(sim::SimEvent{{"t", "levelup"}, {"alvo", jogo->player->id}});
    EXPECT_EQ(banner(), JogoRede::TXT_NIVEL);
    EXPECT_EQ(cor_banner(), UIKit::cor("talento"));
}

}  // namespace

namespace {

TEST_F(RedeTest, InvitationPopUpsOverTheHudShot) {
    rede();
    // Two kinds with names of different length, so that the frame is checked with a short and a
    // long text.
    social(
        Dictionary{{"convites", Array{convite("grupo", "Ana"), convite("trade", "Bartolomeu")}}});
    h.step();
    engine::Image img = pixels(1280, 720, UIKit::cor("fundo"));
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png((dir / "jogo_convites.png").string()));
    auto ps = rede().popups();
    ASSERT_EQ(ps.size(), 2u);
    for (auto* p : ps) {
        // The text wraps inside its 340 pixels and the buttons stay inside the frame.
        EXPECT_LE(p->texto()->size().x, ConvitePopup::TEXTO_LARGURA + 1);
        engine::Rect2 r = p->global_rect();
        for (auto* b : {p->botao_aceitar(), p->botao_recusar()}) {
            EXPECT_GE(b->global_rect().position.x, r.position.x);
            EXPECT_LE(b->global_rect().end().x, r.end().x);
            EXPECT_LE(b->global_rect().end().y, r.end().y);
        }
    }
    // The accept button is drawn green.
    engine::Rect2 a = ps[0]->botao_aceitar()->global_rect();
    // Samples a point 8 pixels in from the left edge at half height; green has to exceed red by
    // more than 20 there.
    ui_test::Rgb c = ui_test::rgb_at(img, static_cast<int>(a.position.x + 8),
                                     static_cast<int>(a.position.y + a.size.y / 2));
    EXPECT_GT(c.g, c.r + 20);
}

}  // namespace
