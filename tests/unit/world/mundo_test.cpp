/*
 * Checks how campaign JSON turns into lookups and stage maps. The fixture puts a 10 by 10 map and
 * the campaign in place before each test, and the tests then query Mundo's static functions, which
 * share one campaign. A test that wants other data therefore hands it over with set_data before
 * asking. Lookups feed the map step: achar_fase finds a stage, and montar_mapa turns its groups
 * and boss into entries of the map.
 */
#include "game/world/mundo.hpp"

#include <gtest/gtest.h>

#include "dados_mundo.hpp"
#include "engine/core/math_types.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using world::Mundo;
using namespace mundo_teste;

namespace {

// Stage a3 names a map that the SetUp below does not put in place, and city vazia has no stages,
// so a failed load and an empty list are both present.
const char* CAMPANHA = R"({"cidades": [
  {"id": "a", "fases": [
    {"id": "a1", "mapa": "palco", "grupos": [{"type": "orc", "qty": 4}, {"type": "wolf", "qty": 3},
                                              {"type": "rat", "qty": 1}], "boss": "orc-warlord"},
    {"id": "a2", "mapa": "palco", "grupos": [{"type": "orc", "qty": 2}], "boss": null},
    {"id": "a3", "mapa": "sumido", "grupos": []}]},
  {"id": "vazia", "fases": []},
  {"id": "b", "fases": [{"id": "b1", "grupos": []}]}],
  "pontos_spawn": [[1, 1], [2, 2], [3, 3], [4, 4], [5, 5]], "boss_pos": [6, 7]})";

class MundoTest : public DadosMundo {
  protected:
    void SetUp() override {
        DadosMundo::SetUp();
        put("maps/palco/map.json", mapa_json(10, 10));
        put("data/mundo.json", CAMPANHA);
    }
};

TEST(MundoPontos, GroupsSpreadOverThePoints) {
    struct Caso {
        int64_t p, g;
        std::vector<int64_t> pontos;
    };
    // With 4 points and 3 groups the middle group falls at 1.5 and is expected at 2; a lone group
    // takes point 0, and a lone point is shared by all groups.
    const Caso casos[] = {
        {5, 3, {0, 2, 4}}, {4, 3, {0, 2, 3}}, {5, 1, {0}}, {1, 3, {0, 0, 0}}, {6, 2, {0, 5}}};
    for (const auto& c : casos) {
        std::vector<int64_t> got;
        for (int64_t i = 0; i < c.g; ++i) got.push_back(Mundo::ponto_do_grupo(i, c.g, c.p));
        EXPECT_EQ(got, c.pontos) << c.p << " points, " << c.g << " groups";
    }
    EXPECT_EQ(Mundo::ponto_do_grupo(0, 2, 0), -1);
}

TEST_F(MundoTest, LookupsFollowTheCampaignOrder) {
    EXPECT_EQ(Mundo::cidades().size(), 3u);
    EXPECT_EQ(Mundo::cidade("b").get_string("id"), "b");
    EXPECT_TRUE(Mundo::cidade("z").empty());
    world::FaseRef r = Mundo::achar_fase("a2");
    EXPECT_EQ(r.indice, 1);
    EXPECT_EQ(r.cidade.get_string("id"), "a");
    EXPECT_TRUE(Mundo::achar_fase("z").vazio());
    EXPECT_EQ(Mundo::proxima("a1"), "a2");
    EXPECT_EQ(Mundo::proxima("a3"), "");  // never into the next city
    EXPECT_EQ(Mundo::proxima("z"), "");
    EXPECT_EQ(Mundo::primeira_fase().get_string("id"), "a1");
}

TEST_F(MundoTest, MissingFileCountsAsTheDefaults) {
    src->files.erase("data/mundo.json");
    Mundo::set_data({});
    EXPECT_EQ(Mundo::data().get("boss_pos"), Variant(Array{44, 16}));
    EXPECT_TRUE(Mundo::cidades().empty());
    EXPECT_TRUE(Mundo::primeira_fase().empty());
}

TEST_F(MundoTest, StageMapPlacesGroupsAndBoss) {
    world::SimMap m = Mundo::montar_mapa(Mundo::achar_fase("a1").fase);
    Array spawns = m.get_array("spawns");
    ASSERT_EQ(spawns.size(), 3u);
    // Three groups over five points take points 0, 2 and 4. Positions are tile centres, so the
    // point [1, 1] becomes 1.5, 1.5.
    EXPECT_EQ(
        spawns[0],
        Variant(Dictionary{{"type", "orc"}, {"x", 1.5}, {"y", 1.5}, {"qty", 4}, {"radius", 2.5}}));
    EXPECT_EQ(spawns[1].as_dict().get_float("x"), 3.5);
    EXPECT_EQ(spawns[2].as_dict().get_float("x"), 5.5);
    EXPECT_EQ(m.get("boss"), Variant(Dictionary{{"type", "orc-warlord"}, {"x", 6.5}, {"y", 7.5}}));
    EXPECT_EQ(m.get("player_start"), Variant(Vector2(2.5f, 2.5f)));
    EXPECT_FALSE(m.has("segura"));

    world::SimMap sem_chefe = Mundo::montar_mapa(Mundo::achar_fase("a2").fase);
    EXPECT_TRUE(sem_chefe.get("boss").is_nil());
    EXPECT_TRUE(Mundo::montar_mapa(Mundo::achar_fase("a3").fase).empty());
}

TEST_F(MundoTest, WithoutSpawnPointsTheMapKeepsItsOwnSpawns) {
    Dictionary d = json(CAMPANHA);
    d.set("pontos_spawn", Array());
    Mundo::set_data(d);
    world::SimMap m = Mundo::montar_mapa(Mundo::achar_fase("a1").fase);
    // Stage a1 lists three groups, so a single spawn shows that they were not placed.
    ASSERT_EQ(m.get_array("spawns").size(), 1u);
    EXPECT_EQ(m.get_array("spawns")[0].as_dict().get_string("type"), "rat");
}

}  // namespace
