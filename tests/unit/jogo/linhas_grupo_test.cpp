/*
 * Checks, without a screen or a connection, the functions that turn server state into what the HUD
 * shows: party rows and their signature, quest rows and invitation texts. The party tests pass a
 * social state to `montar`, which looks members up in `ents`, a small map in the role of the
 * room's mirror, and then compare the rows or the signature. The quest and invitation tests fill
 * their inputs by hand and compare plain values.
 */
#include "scenes/jogo/linhas_grupo.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/sim/entity.hpp"
#include "scenes/jogo/convite_popup.hpp"
#include "scenes/jogo/missoes.hpp"

using engine::Array;
using engine::Dictionary;
using scenes::LinhasGrupo;
using scenes::Missoes;

namespace {

// Level and avatar are derived from the id, so a row shows whose data it took: id 8 gives level 9
// and avatar 8.
Dictionary membro(int64_t pid, const std::string& nome, const std::string& sala, double hp,
                  double hp_max) {
    return Dictionary{{"pid", pid},       {"nome", nome},  {"hp", hp},    {"hp_max", hp_max},
                      {"nivel", pid + 1}, {"avatar", pid}, {"sala", sala}};
}

class LinhasGrupoTest : public ::testing::Test {
  protected:
    // Null means that the mirror does not know the player, and the row then falls back to the
    // server's values.
    const sim::Entity* achar(int64_t pid) const {
        auto it = ents.find(pid);
        return it == ents.end() ? nullptr : it->second.get();
    }
    Array montar(const Dictionary& social, int64_t meu = 7, const std::string& sala = "f1") {
        // The lookup runs on each call, so a change made to an entity between two calls shows in
        // the next rows.
        return LinhasGrupo::montar(social, meu, sala, [this](int64_t p) { return achar(p); });
    }
    // The reference lets a test alter the entity later. It stays valid while `ents` holds the
    // entity; a second call with the same id replaces it.
    sim::Entity& ent(int64_t pid, engine::Vector2 pos, double hp, double hp_max) {
        auto e = std::make_shared<sim::Entity>();
        e->id = pid;
        e->pos = pos;
        e->hp = hp;
        e->hp_max = hp_max;
        ents[pid] = e;
        return *e;
    }
    std::map<int64_t, std::shared_ptr<sim::Entity>> ents;
};

TEST_F(LinhasGrupoTest, SkipsTheLocalPlayerAndTakesTheMirrorOnlyForALiveMemberInTheRoom) {
    ent(7, {1, 1}, 10, 10);
    ent(8, {4.6f, 9.2f}, 33, 90);          // same room, alive: from the mirror
    ent(9, {2, 2}, 50, 50).alive = false;  // same room, dead: the server's values
    ent(10, {3, 3}, 70, 70);               // another room
    // Server and mirror values differ on purpose, 80 against 33 for Ana, so the numbers tell which
    // source was used. Id 0 is in no mirror entry and still gets a row.
    Dictionary social{{"grupo", Dictionary{{"membros", Array{membro(7, "Eu", "f1", 1, 1),
                                                             membro(8, "Ana", "f1", 80, 90),
                                                             membro(9, "Bia", "f1", 5, 40),
                                                             membro(10, "Caio", "cidade", 12, 0),
                                                             membro(0, "Dan", "f1", 3, 3)}}}}};
    Array linhas = montar(social);
    ASSERT_EQ(linhas.size(), 4u);
    Dictionary ana = linhas[0].as_dict();
    EXPECT_EQ(ana.get_string("nome"), "Ana");
    EXPECT_EQ(ana.get_vector2("pos"), (engine::Vector2{4.6f, 9.2f}));
    EXPECT_EQ(ana.get_float("hp"), 33);
    EXPECT_EQ(ana.get_float("hp_max"), 90);
    EXPECT_EQ(ana.get_int("level"), 9);
    EXPECT_EQ(ana.get_int("avatar"), 8);
    // A member taken from the server has no "pos" key at all, rather than a zero position.
    for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(linhas[i].as_dict().has("pos")) << i;
    EXPECT_EQ(linhas[1].as_dict().get_float("hp"), 5);
    EXPECT_EQ(linhas[2].as_dict().get_float("hp"), 12);
    EXPECT_EQ(linhas[2].as_dict().get_float("hp_max"), 1);  // at least 1
    EXPECT_EQ(linhas[3].as_dict().get_string("nome"), "Dan");
}

TEST_F(LinhasGrupoTest, MissingKeysTakeTheirDefaultsAndNoPartyGivesNoRows) {
    EXPECT_TRUE(montar(Dictionary{}).empty());
    EXPECT_TRUE(montar(Dictionary{{"grupo", Dictionary{}}}).empty());
    // A party of the wrong type is treated like no party.
    EXPECT_TRUE(montar(Dictionary{{"grupo", "nenhum"}}).empty());
    Array linhas = montar(
        Dictionary{{"grupo", Dictionary{{"membros", Array{Dictionary{{"nome", "Eva"}}, 5, "x"}}}}});
    ASSERT_EQ(linhas.size(), 1u);
    Dictionary eva = linhas[0].as_dict();
    // The fallback of -1 shows that the row really holds a 0 and is not merely lacking the key.
    EXPECT_EQ(eva.get_float("hp", -1), 0);
    EXPECT_EQ(eva.get_float("hp_max"), 1);
    EXPECT_EQ(eva.get_int("level"), 1);
    EXPECT_EQ(eva.get_int("avatar"), -1);
}

TEST_F(LinhasGrupoTest, SignatureChangesWithWhatTheRowsShowOnly) {
    sim::Entity& ana = ent(8, {4.2f, 9.7f}, 33.2, 90);
    Dictionary social{{"grupo", Dictionary{{"membros", Array{membro(8, "Ana", "f1", 80, 90)}}}}};
    const std::string s0 = LinhasGrupo::assinatura(montar(social));
    EXPECT_EQ(s0, R"([["Ana",33,90,8,4,9]])");
    ana.pos = {4.8f, 9.1f};  // the same whole tile
    // Values are cut, not rounded: 33.2 and 33.9 both give 33, and 4.8 still gives tile 4. Small
    // moves therefore rebuild nothing.
    ana.hp = 33.9;
    EXPECT_EQ(LinhasGrupo::assinatura(montar(social)), s0);
    ana.pos = {5.1f, 9.1f};
    EXPECT_NE(LinhasGrupo::assinatura(montar(social)), s0);
    ana.alive = false;
    // Once dead, Ana's row goes back to the server's 80 and loses its position, written as -1, -1.
    EXPECT_EQ(LinhasGrupo::assinatura(montar(social)), R"([["Ana",80,90,8,-1,-1]])");
}

TEST(Missoes, RowsForTheHubAFreeZoneAndAStage) {
    Missoes::Estado hub;
    // With both flags set the hub rows are chosen, so the hub is tested before the free zone.
    hub.hub = true;
    hub.zona_livre = true;
    Array h = Missoes::lista(hub);
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[3].as_string(), "Portao leste: Mapa-Mundi");

    Missoes::Estado zona;
    zona.zona_livre = true;
    zona.fase = Dictionary{{"nome", "Bosque"}, {"mapa", "bosque"}};
    EXPECT_EQ(Missoes::lista(zona), (Array{"Explore Bosque"}));
    zona.fase = Dictionary{};
    EXPECT_EQ(Missoes::lista(zona), (Array{"Explore a zona"}));

    Missoes::Estado fase;
    // More kills than the goal are capped, so 14 of 10 is listed as 10 of 10.
    fase.kills = 14;
    fase.meta = 10;
    Array f = Missoes::lista(fase);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0], (Dictionary{{"nome", "Derrote os inimigos"}, {"atual", 10}, {"total", 10}}));
    fase.has_boss = true;
    fase.boss_dead = true;
    f = Missoes::lista(fase);
    ASSERT_EQ(f.size(), 2u);
    // The boss row follows the kill row and carries a done flag in place of a count.
    EXPECT_EQ(f[1], (Dictionary{{"nome", "Derrote o chefe"}, {"feito", true}}));
}

TEST(ConvitePopupTexts, TitleAndTextPerKind) {
    using scenes::ConvitePopup;
    // "duelo" has no texts of its own and shows the general title and sentence.
    struct Caso {
        const char *tipo, *titulo, *texto;
    } casos[] = {
        {"grupo", "Convite de grupo", "Ana convidou voce para o grupo (+20% de experiencia)."},
        {"vip", "Pedido de amizade", "Ana quer te adicionar na lista de amigos (VIP)."},
        {"trade", "Pedido de troca", "Ana quer trocar itens com voce."},
        {"duelo", "Convite", "Ana enviou um convite."},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ConvitePopup::titulo_de(c.tipo), c.titulo);
        EXPECT_EQ(ConvitePopup::texto_de(c.tipo, "Ana"), c.texto);
    }
    // A name with format marks is shown as it is.
    EXPECT_EQ(ConvitePopup::texto_de("trade", "%s%d"), "%s%d quer trocar itens com voce.");
}

}  // namespace
