/*
 * Drives the party, VIP and trade tabs of the social window with clicks, typing and pushed states,
 * then checks the texts shown, the fields kept and the requests recorded in net->pedidos. A test
 * usually opens the window with abrir and a state, acts on its controls, and settles waiting
 * requests with net->recusar or net->aceitar followed by h.step(). Later states come through
 * enviar_estado or straight from net->social. The window under test is the shared janela, so loops
 * that open several free the previous one first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "social_fixture.hpp"
#include "ui/button_style.hpp"
#include "ui/ui_kit.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using hud::SocialWindow;
using social_test::com_grupo;
using social_test::membro;

namespace {

using Social = social_test::SocialTest;
using Strings = std::vector<std::string>;

// Self (pid 7) leading a party of three.
Dictionary grupo_de_tres(int64_t hp_bia = 80) {
    // Only Bia's health can be varied, so two results of this function differ in nothing that
    // should cause a rebuild.
    return com_grupo("Ana", Array{membro(7, "Ana", 12, 100, 120), membro(8, "Bia", 9, hp_bia, 90),
                                  membro(9, "Caio", 4, 30, 60)});
}

// --- Rebuild rule ---

TEST_F(Social, AHealthChangeRewritesTheLabelsAndKeepsWhatIsBeingTyped) {
    abrir(grupo_de_tres());
    engine::LineEdit* campo = janela->campo_nome();
    escrever(campo, "Davi");
    ASSERT_TRUE(in->typing);
    EXPECT_EQ(contar(textos(), "80 / 90"), 1);

    enviar_estado(grupo_de_tres(41));
    // Pointer and text together show that the field was left alone; a rebuilt body would start
    // with an empty one.
    EXPECT_EQ(janela->campo_nome(), campo);
    EXPECT_EQ(campo->text(), "Davi");
    EXPECT_TRUE(in->typing);
    EXPECT_EQ(contar(textos(), "41 / 90"), 1);
    // The old value must be gone too, or a second label could have been added beside the first.
    EXPECT_EQ(contar(textos(), "80 / 90"), 0);
}

TEST_F(Social, AStructureChangeRebuildsAndReleasesTheTypingLock) {
    struct Caso {
        const char* nome;
        Dictionary novo;
    };
    Dictionary entrou = grupo_de_tres();
    entrou = com_grupo("Ana", Array{membro(7, "Ana", 12, 100, 120), membro(8, "Bia", 9, 80, 90),
                                    membro(9, "Caio", 4, 30, 60), membro(10, "Davi", 2, 5, 40)});
    Dictionary convite = grupo_de_tres();
    convite.set("convites", Array{Dictionary{{"tipo", "vip"}, {"de", "Eva"}}});
    Dictionary subiu = grupo_de_tres();
    // Only Ana's level differs, 12 to 13. Unlike health, a level counts as structure.
    subiu = com_grupo("Ana", Array{membro(7, "Ana", 13, 100, 120), membro(8, "Bia", 9, 80, 90),
                                   membro(9, "Caio", 4, 30, 60)});
    for (const Caso& c : {Caso{"member joins", entrou}, Caso{"invitation arrives", convite},
                          Caso{"level changes", subiu}}) {
        SCOPED_TRACE(c.nome);
        // Frees the window of the previous pass, so that each case starts with its own body and
        // its own typed text.
        if (janela) janela->queue_free();
        abrir(grupo_de_tres());
        escrever(janela->campo_nome(), "Zeca");
        ASSERT_TRUE(in->typing);
        enviar_estado(c.novo);
        // The rebuilt field is told by its empty text. A pointer comparison would not prove a
        // rebuild, since a new field may get the address of the freed one.
        ASSERT_NE(janela->campo_nome(), nullptr);
        EXPECT_EQ(janela->campo_nome()->text(), "");
        // The focused field went with the old body: game keys work again.
        EXPECT_FALSE(in->typing);
    }
}

TEST_F(Social, SignatureLeavesOutHealthAndKeyOrder) {
    Dictionary a = grupo_de_tres();
    // Health and maximum differ for each member, while ids, names and levels stay the same.
    Dictionary b = com_grupo("Ana", Array{membro(7, "Ana", 12, 1, 2), membro(8, "Bia", 9, 3, 4),
                                          membro(9, "Caio", 4, 5, 6)});
    // The same state with its keys in another order.
    Dictionary c{{"grupo", Dictionary{{"membros", a.get_dict("grupo").get("membros")},
                                      {"bonus", 20},
                                      {"lider", "Ana"}}}};
    EXPECT_EQ(SocialWindow::assinatura("grupo", a), SocialWindow::assinatura("grupo", b));
    EXPECT_EQ(SocialWindow::assinatura("grupo", a), SocialWindow::assinatura("grupo", c));
    // The open tab is part of the signature, so equal states still differ between tabs.
    EXPECT_NE(SocialWindow::assinatura("grupo", a), SocialWindow::assinatura("vip", a));
    // The copy must be independent: if set on d changed a as well, the last comparison would find
    // two equal signatures.
    Dictionary d = a;
    d.set("vip", Array{Dictionary{{"nome", "Eva"}, {"online", true}}});
    // A change in the VIP list counts even with the party tab open, so it rebuilds a body that
    // does not show it.
    EXPECT_NE(SocialWindow::assinatura("grupo", a), SocialWindow::assinatura("grupo", d));
}

TEST_F(Social, OpeningATabAlwaysRebuildsAndRestylesTheTabs) {
    abrir(grupo_de_tres());
    escrever(janela->campo_nome(), "Zeca");
    // This tab is already open. The click still rebuilds it, and the typed name is lost.
    clicar(janela->botao_aba("grupo"));
    EXPECT_EQ(janela->aba(), "grupo");
    EXPECT_EQ(janela->campo_nome()->text(), "");

    clicar(janela->botao_aba("vip"));
    EXPECT_EQ(janela->aba(), "vip");
    EXPECT_EQ(contar(textos(), "Lista VIP vazia."), 1);
    // The face colour is a field of ButtonStyle, so the general style box has to be cast down
    // before it can be read.
    auto face = [](engine::Button* b) {
        return std::dynamic_pointer_cast<ui::ButtonStyle>(b->style_box("normal"))->face;
    };
    EXPECT_TRUE(face(janela->botao_aba("vip")) == ui::UIKit::BTN_COLORS.at("ouro").face);
    EXPECT_TRUE(face(janela->botao_aba("grupo")) == ui::UIKit::BTN_COLORS.at("madeira").face);
    // An unknown tab name is ignored and the open tab stays.
    janela->abrir_aba("nada");
    EXPECT_EQ(janela->aba(), "vip");
}

TEST_F(Social, BeforeItIsBuiltTheWindowOnlyKeepsTheState) {
    auto* w = add<SocialWindow>();
    // Before setup there is no body to fill, so the state is only stored; setup then builds the
    // first body from it.
    w->aplicar(grupo_de_tres());
    EXPECT_EQ(w->estado(), grupo_de_tres());
    EXPECT_EQ(w->corpo(), nullptr);
    w->setup(nullptr, eu);
    // Without a connection it shows what it was given.
    EXPECT_EQ(contar(textos(w->corpo()), "80 / 90"), 1);
}

TEST_F(Social, FollowsTheServerOnlyWhileOnTheScreen) {
    abrir();
    EXPECT_EQ(contar(textos(),
                     "Voce nao esta em um grupo.\nEm grupo a experiencia dos monstros "
                     "vale +20% e e dividida entre todos os membros por perto."),
              1);
    enviar_estado(grupo_de_tres());
    EXPECT_EQ(janela->estado(), grupo_de_tres());
    // Takes the window out of the tree and keeps its ownership here. Without guardada the window
    // would be destroyed at once and janela could not be read below.
    auto guardada = root()->remove_child(janela);
    // Emitted directly on the signal. A window that still listened would replace its state with
    // this empty one.
    net->social.emit(Dictionary{});
    EXPECT_EQ(janela->estado(), grupo_de_tres());
}

// --- Leader and member views ---

TEST_F(Social, LeaderAndMemberSeeTheirOwnControls) {
    // Five members fill the party, which is why the leader's name field is missing in that case.
    Array cinco{membro(7, "Ana", 12, 1, 1), membro(8, "Bia", 9, 1, 1), membro(9, "Caio", 4, 1, 1),
                membro(10, "Davi", 3, 1, 1), membro(11, "Eva", 2, 1, 1)};
    // For a leader, expulsar is the member count less one, as the own row has no such button: 2 of
    // three, 4 of five. Anyone else gets none.
    struct Caso {
        const char* nome;
        int64_t meu_pid;
        Dictionary estado;
        int expulsar;
        bool campo;
    };
    const Caso casos[] = {
        {"leader of three", 7, grupo_de_tres(), 2, true},
        {"leader of a full party", 7, com_grupo("Ana", cinco), 4, false},
        {"member", 8, grupo_de_tres(), 0, false},
        // No member carries the own id: nobody here leads, even a party without a leader.
        {"unknown own id", 99, com_grupo("", cinco), 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (janela) janela->queue_free();
        // Set before the window opens, so that its first build already knows which member is the
        // player.
        net->pid = c.meu_pid;
        abrir(c.estado);
        Strings b = textos_botoes();
        EXPECT_EQ(contar(b, "Expulsar"), c.expulsar);
        EXPECT_EQ(janela->campo_nome() != nullptr, c.campo);
        // Leaving is offered in each case, even when the own id matches no member.
        EXPECT_EQ(contar(b, "Sair do grupo"), 1);
    }
}

TEST_F(Social, PartyRowsShowLeaderLevelsAndHealth) {
    abrir(grupo_de_tres());
    Strings t = textos();
    EXPECT_EQ(contar(t, "Lider: Ana   |   +20% de experiencia, dividida"), 1);
    // The star marks the leader's row; Bia's row below has none.
    EXPECT_EQ(contar(t, "* Ana  Lv 12"), 1);
    EXPECT_EQ(contar(t, "Bia  Lv 9"), 1);
    EXPECT_EQ(contar(t, "100 / 120"), 1);
    // No "Expulsar" on the leader's own row: the first one belongs to Bia.
    engine::Button* primeiro = botao("Expulsar");
    ASSERT_NE(primeiro, nullptr);
    clicar(primeiro);
    ASSERT_EQ(net->pedidos.size(), 1u);
    EXPECT_EQ(net->pedidos[0]->op, "grupo.expulsar");
    EXPECT_EQ(net->pedidos[0]->args, (Dictionary{{"nome", "Bia"}}));
}

TEST_F(Social, MissingPartyFieldsTakeTheirDefaults) {
    // With only an id and a name given, the level falls back to 1, the health to 0 and its maximum
    // to 1.
    abrir(com_grupo("Ana", Array{Dictionary{{"pid", 7}, {"nome", "Ana"}}}));
    Strings t = textos();
    EXPECT_EQ(contar(t, "Lider: Ana   |   +20% de experiencia, dividida"), 1);
    EXPECT_EQ(contar(t, "* Ana  Lv 1"), 1);
    EXPECT_EQ(contar(t, "0 / 1"), 1);
}

TEST_F(Social, ServerTextsAreCleanedAndBounded) {
    std::string longo(60, 'x');
    // The level is far above what the row shows: 999999999999 is capped at 999999999.
    Dictionary e = com_grupo(
        "Ana\n", Array{membro(7, "Ana\n", 1, 1, 1), membro(8, longo, 999999999999LL, 1, 1)});
    // These are control characters, the last being U+0085 in two UTF-8 bytes. They vanish without
    // leaving a blank, unlike the line break in Ana's name.
    e.set("convites", Array{Dictionary{{"tipo", "grupo"}, {"de", "Eva\x01\x7f\xc2\x85"}}});
    abrir(e);
    Strings t = textos();
    // A line break shows as a blank; a long name is cut with a mark.
    EXPECT_EQ(contar(t, "* Ana   Lv 1"), 1);
    // The cut name is 32 characters long with its mark: 29 letters and three dots.
    EXPECT_EQ(contar(t, std::string(29, 'x') + "...  Lv 999999999"), 1);
    EXPECT_EQ(contar(textos(janela->convites()), "Eva convida voce para o grupo"), 1);
    // The request names the member as the server wrote it.
    clicar(botao("Expulsar"));
    // Cleaning is for display only. Sending the shortened name would point to a member the server
    // does not know.
    EXPECT_EQ(net->pedidos.back()->args.get_string("nome"), longo);
}

// --- VIP tab ---

TEST_F(Social, FriendsOnlineGetPartyAndTradeButtons) {
    // Lia has no online entry, which reads as offline.
    Dictionary e{
        {"vip", Array{Dictionary{{"nome", "Eva"}, {"online", true}}, Dictionary{{"nome", "Lia"}}}}};
    abrir(e);
    janela->abrir_aba("vip");
    Strings t = textos();
    EXPECT_EQ(contar(t, "Eva   online"), 1);
    EXPECT_EQ(contar(t, "Lia   offline"), 1);
    // The order is that of the tab: the add button, three for Eva, then only the removal for Lia.
    EXPECT_EQ(textos_botoes(), (Strings{"Adicionar", "Grupo", "Trocar", "Remover", "Remover"}));
}

// --- Trade tab ---

Dictionary troca(Array meus_itens, int64_t gold = 0) {
    // The other side is fixed: 15 gold, two items and a locked offer. Its elmo_x has no display
    // name, so the window prints the id itself, while bow becomes Arco.
    return Dictionary{
        {"trade", Dictionary{{"com", "Bia"},
                             {"meus", Dictionary{{"gold", gold}, {"itens", meus_itens}}},
                             {"dele", Dictionary{{"gold", 15}, {"itens", Array{"bow", "elmo_x"}}}},
                             {"travou_dele", true}}}};
}

TEST_F(Social, TradeShowsBothOffersAndMarksEachOfferedItemOnce) {
    // Two swords are held and one is offered. The offer names items, not slots, so the window has
    // to pick one slot per offered item.
    eu->inventory = {"potion", "sword", "bow", "sword"};
    abrir(troca(Array{"sword"}, 30));
    janela->abrir_aba("troca");
    Strings t = textos();
    EXPECT_EQ(contar(t, "Troca com Bia"), 1);
    EXPECT_EQ(contar(t, "Oferta de Bia: 15 ouro + Arco, elmo_x"), 1);
    EXPECT_EQ(contar(t, "Bia travou a oferta."), 1);
    EXPECT_EQ(janela->campo_ouro()->text(), "30");
    // The first matching slot takes the mark; the sword at index 3 stays free.
    EXPECT_EQ(janela->marcados(), (std::vector<int>{1}));
    EXPECT_EQ(textos_botoes(janela->corpo()->find_child("Bolsa")),
              (Strings{"Pocao", "Espada", "Arco", "Espada"}));
    EXPECT_EQ(botao("Travar")->is_disabled(), false);
}

TEST_F(Social, AtMostEightItemsAreMarked) {
    eu->inventory = std::vector<std::string>(10, "sword");
    abrir(troca(Array{}));
    janela->abrir_aba("troca");
    // Marks slots 0 to 7. The ninth click, on slot 8, finds eight marks already set and changes
    // nothing.
    for (int i = 0; i < 9; ++i) clicar(botao("Espada", nullptr, i));
    EXPECT_EQ(janela->marcados(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Taking the mark off slot 2 makes room for slot 9, and the list stays in ascending order.
    clicar(botao("Espada", nullptr, 2));
    clicar(botao("Espada", nullptr, 9));
    EXPECT_EQ(janela->marcados(), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 9}));
}

TEST_F(Social, TheOfferSendsWholeGoldAndAscendingIndices) {
    struct Caso {
        const char* campo;
        int64_t gold;
    };
    // Blanks around a number are dropped, but the rest must be a whole number: 12abc gives 0, not
    // 12. A negative amount also gives 0.
    const Caso casos[] = {{"12", 12}, {"-5", 0}, {"abc", 0}, {"12abc", 0}, {" 7 ", 7}, {"", 0}};
    eu->inventory = {"potion", "sword", "bow", "sword"};
    abrir(troca(Array{}));
    janela->abrir_aba("troca");
    // The second sword, at index 3, is marked first, then 0 and 2. The request must list 0, 2, 3
    // whatever the order of the clicks.
    clicar(botao("Espada", nullptr, 1));
    clicar(botao("Pocao"));
    clicar(botao("Arco"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        janela->campo_ouro()->set_text(c.campo);
        clicar(botao("Atualizar oferta"));
        const auto& p = net->pedidos.back();
        EXPECT_EQ(p->op, "trade.oferecer");
        // The same three marks are expected in each pass, so sending an offer must not clear them.
        EXPECT_EQ(p->args, (Dictionary{{"gold", c.gold}, {"itens", Array{0, 2, 3}}}));
    }
}

TEST_F(Social, AMarkOnASlotWhoseItemChangedIsNotOffered) {
    eu->inventory = {"potion", "sword", "bow"};
    abrir(troca(Array{}));
    janela->abrir_aba("troca");
    clicar(botao("Espada"));
    clicar(botao("Arco"));
    // Slot 1 now holds the bow instead of the marked sword, and slot 2 is gone. The inventory
    // changes without a new state, so the check has to happen when the offer is sent.
    eu->inventory = {"potion", "bow"};
    clicar(botao("Atualizar oferta"));
    // The bow is not followed to its new slot: a mark belongs to a slot together with the item it
    // held.
    EXPECT_EQ(net->pedidos.back()->args.get("itens"), Variant(Array{}));
}

TEST_F(Social, ALockedOwnOfferReadsTravadaAndCannotBeLockedAgain) {
    Dictionary e = troca(Array{});
    Dictionary t = e.get_dict("trade");
    t.set("travou_meu", true);
    // Turned off so that the line about Bia's lock has to be absent, which shows that the two
    // locks are read separately.
    t.set("travou_dele", false);
    e.set("trade", t);
    abrir(e);
    janela->abrir_aba("troca");
    EXPECT_EQ(botao("Travar"), nullptr);
    ASSERT_NE(botao("Travada"), nullptr);
    EXPECT_TRUE(botao("Travada")->is_disabled());
    EXPECT_EQ(contar(textos(), "Bia travou a oferta."), 0);
    // The click lands on a disabled button and must send nothing.
    clicar(botao("Travada"));
    EXPECT_TRUE(net->pedidos.empty());
}

TEST_F(Social, NoTradeShowsTheHowTo) {
    abrir();
    janela->abrir_aba("troca");
    // Compares the full list, so one extra text on the empty tab would fail too.
    EXPECT_EQ(textos(), (Strings{"Nenhuma troca aberta.\nNa cidade, chegue perto de um jogador, "
                                 "clique nele e escolha Trocar (ou use a lista VIP). Cada um "
                                 "oferece ouro e itens, os dois travam e a troca acontece de uma "
                                 "vez."}));
}

// --- Requests ---

TEST_F(Social, EveryControlSendsItsRequest) {
    // One state fills all three tabs, so a single window serves the whole table.
    Dictionary e = grupo_de_tres();
    e.set("vip", Array{Dictionary{{"nome", "Eva"}, {"online", true}}});
    Dictionary tr = troca(Array{}).get_dict("trade");
    e.set("trade", tr);
    struct Caso {
        const char* aba;
        const char* botao;
        const char* op;
        Dictionary args;
    };
    const Caso casos[] = {
        {"grupo", "Sair do grupo", "grupo.sair", {}},
        {"grupo", "Expulsar", "grupo.expulsar", {{"nome", "Bia"}}},
        {"vip", "Grupo", "grupo.convidar", {{"nome", "Eva"}}},
        {"vip", "Trocar", "trade.convidar", {{"nome", "Eva"}}},
        {"vip", "Remover", "vip.remover", {{"nome", "Eva"}}},
        {"troca", "Travar", "trade.travar", {}},
        {"troca", "Cancelar", "trade.cancelar", {}},
    };
    abrir(e);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        janela->abrir_aba(c.aba);
        h.step();
        // Compared with the count after the click, this shows that one click sends exactly one
        // request.
        size_t antes = net->pedidos.size();
        clicar(botao(c.botao));
        ASSERT_EQ(net->pedidos.size(), antes + 1);
        EXPECT_EQ(net->pedidos.back()->op, c.op);
        EXPECT_EQ(net->pedidos.back()->args, c.args);
    }
}

TEST_F(Social, NameFieldsSendTheTrimmedNameAndNothingWhenBlank) {
    struct Caso {
        const char* aba;
        Dictionary estado;
        const char* botao;
        const char* op;
    };
    // The name field is there both without a party and for the leader of one, so the party tab
    // appears twice.
    const Caso casos[] = {
        {"grupo", {}, "Convidar", "grupo.convidar"},
        {"grupo", grupo_de_tres(), "Convidar", "grupo.convidar"},
        {"vip", {}, "Adicionar", "vip.adicionar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.aba) + " " + c.op);
        if (janela) janela->queue_free();
        // The count below is absolute, so the requests of the previous case must go first.
        net->pedidos.clear();
        abrir(c.estado);
        janela->abrir_aba(c.aba);
        h.step();
        // Blanks alone count as no name, both for the enter key and for the button.
        escrever(janela->campo_nome(), "   ");
        enter();
        clicar(botao(c.botao));
        EXPECT_TRUE(net->pedidos.empty());
        escrever(janela->campo_nome(), "  Davi ");
        enter();
        // Sending empties the field, so the next name is typed into a clean one.
        EXPECT_EQ(janela->campo_nome()->text(), "");
        escrever(janela->campo_nome(), "Eva");
        clicar(botao(c.botao));
        ASSERT_EQ(net->pedidos.size(), 2u);
        EXPECT_EQ(net->pedidos[0]->op, c.op);
        EXPECT_EQ(net->pedidos[0]->args, (Dictionary{{"nome", "Davi"}}));
        EXPECT_EQ(net->pedidos[1]->args, (Dictionary{{"nome", "Eva"}}));
    }
}

TEST_F(Social, NameFieldsTakeAtMost24Characters) {
    abrir();
    // The six letters past the limit are dropped and the first 24 are kept.
    escrever(janela->campo_nome(), std::string(30, 'a'));
    EXPECT_EQ(janela->campo_nome()->text(), std::string(24, 'a'));
}

TEST_F(Social, InvitationLinesAnswerByTheirKind) {
    Dictionary e{{"convites", Array{Dictionary{{"tipo", "grupo"}, {"de", "Eva"}},
                                    Dictionary{{"tipo", "vip"}, {"de", "Lia"}},
                                    Dictionary{{"tipo", "trade"}, {"de", "Rui"}},
                                    Dictionary{{"tipo", "duelo"}, {"de", "Max"}}}}};
    // The kind duelo has no sentence of its own: its line shows just the name and a blank, yet its
    // buttons still work.
    abrir(e);
    engine::Node* linhas = janela->convites();
    EXPECT_EQ(textos(linhas),
              (Strings{"Eva convida voce para o grupo", "Lia quer entrar na sua lista VIP",
                       "Rui quer trocar com voce", "Max "}));
    // Each operation is the invitation's kind followed by aceitar or recusar, which holds for the
    // unknown kind too.
    const char* ops[][2] = {{"grupo.aceitar", "grupo.recusar"},
                            {"vip.aceitar", "vip.recusar"},
                            {"trade.aceitar", "trade.recusar"},
                            {"duelo.aceitar", "duelo.recusar"}};
    const char* de[] = {"Eva", "Lia", "Rui", "Max"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(de[i]);
        // Answering does not take the line away, so button i still belongs to invitation i in
        // later passes.
        clicar(botao("Aceitar", linhas, i));
        clicar(botao("Recusar", linhas, i));
        // The size is unsigned, so taking 2 from a shorter list would wrap round to a huge index.
        ASSERT_GE(net->pedidos.size(), 2u);
        const auto& a = net->pedidos[net->pedidos.size() - 2];
        const auto& r = net->pedidos.back();
        EXPECT_EQ(a->op, ops[i][0]);
        EXPECT_EQ(r->op, ops[i][1]);
        EXPECT_EQ(a->args, (Dictionary{{"de", de[i]}}));
        EXPECT_EQ(r->args, (Dictionary{{"de", de[i]}}));
    }
}

TEST_F(Social, WithoutAConnectionNothingIsSent) {
    // The false leaves the window without its connection, while net is still there to show that
    // nothing reached it.
    abrir({}, false);
    escrever(janela->campo_nome(), "Davi");
    enter();
    escrever(janela->campo_nome(), "Eva");
    clicar(botao("Convidar"));
    EXPECT_TRUE(net->pedidos.empty());
}

// --- Answers ---

TEST_F(Social, RefusalsShowTheirTextAndAnAcceptedAnswerClearsIt) {
    abrir(grupo_de_tres());
    // Starts from the window's own table, so a newly added code is covered at once, then adds
    // codes the table lacks. Those show the raw code in a general sentence, with a line break
    // turned into a blank.
    std::vector<std::pair<std::string, std::string>> casos(SocialWindow::ERROS.begin(),
                                                           SocialWindow::ERROS.end());
    casos.emplace_back("nao_existe", "Nao foi possivel (nao_existe).");
    casos.emplace_back("timeout", "Nao foi possivel (timeout).");
    casos.emplace_back("x\ny", "Nao foi possivel (x y).");
    for (const auto& [codigo, texto] : casos) {
        SCOPED_TRACE(codigo);
        // Each pass needs a request of its own, since a refusal settles one that is waiting.
        clicar(botao("Sair do grupo"));
        net->recusar(codigo);
        h.step();
        EXPECT_EQ(janela->mensagem()->text(), texto);
        EXPECT_EQ(SocialWindow::texto_erro(codigo), texto);
    }
    // The loop compares the table with itself; this one fixed text would notice a change in the
    // wording.
    EXPECT_EQ(SocialWindow::texto_erro("grupo_cheio"), "O grupo esta cheio (5).");
    // The body stays as it was.
    EXPECT_EQ(contar(textos(), "* Ana  Lv 12"), 1);
    clicar(botao("Sair do grupo"));
    // Success has no text of its own: it clears the last refusal from the line.
    net->aceitar();
    h.step();
    EXPECT_EQ(janela->mensagem()->text(), "");
}

TEST_F(Social, SeveralRequestsWaitAtOnceAndEachAnswerSetsTheLine) {
    abrir(grupo_de_tres());
    clicar(botao("Sair do grupo"));
    clicar(botao("Expulsar"));
    // The first request does not block the second, so both wait together.
    EXPECT_EQ(net->esperando(), 2);
    net->recusar("so_o_lider");
    h.step();
    EXPECT_EQ(janela->mensagem()->text(), "So o lider pode fazer isso.");
    net->recusar("rate");
    h.step();
    // The later answer replaces the earlier text; the two are not joined.
    EXPECT_EQ(janela->mensagem()->text(), "Devagar...");
}

TEST_F(Social, AnAnswerAfterTheWindowIsGoneTouchesNothing) {
    abrir(grupo_de_tres());
    clicar(botao("Sair do grupo"));
    clicar(botao("Expulsar"));
    // One window leaves the screen but lives on; the other is freed.
    auto guardada = root()->remove_child(janela);
    net->recusar("rate");
    h.step();
    // Out of the tree the window still exists, so its line can be read and must have stayed empty.
    EXPECT_EQ(janela->mensagem()->text(), "");
    // Destroys the window while the second request is still waiting; the refusal that follows has
    // no window left to write to.
    guardada.reset();
    net->recusar("rate");
    h.step();
    h.step();
    // Both requests are settled, although neither answer was shown.
    EXPECT_EQ(net->esperando(), 0);
}

}  // namespace
