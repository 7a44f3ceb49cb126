/*
 * Checks how raw map data becomes the normalised dictionary that the simulation starts from. Most
 * tests hand small dictionaries to MapLoader::parse and compare exact results, so they pin the
 * defaults, aliases and clipping that parse applies to incomplete or malformed input. The later
 * tests write map files first and read them back through load_file by slug or by path. The last
 * one carries a loaded map on into WorldSim::create and one simulation step, which ties the
 * absolute coordinates of the authored map to the local ones of the running world.
 */
#include "game/world/map_loader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sim/world_sim.hpp"
#include "game/world/mapa_fonte.hpp"
#include "mapa_dados.hpp"
#include "support/spawns_xml_writer.hpp"

using engine::Array;
using engine::Dictionary;
using engine::PackedByteArray;
using engine::PackedInt32Array;
using engine::Variant;
using engine::Vector2;
using world::MapLoader;
using namespace mapa_teste;
using Membro = world::GrupoSpawn::Membro;

namespace {

// Rebuilds the position from the separate x and y entries that a parsed spawn keeps. The tests
// then compare floats exactly, which works because halves and quarters have exact binary forms.
Vector2 posicao(const Dictionary& d) {
    return Vector2(static_cast<float>(d.get_float("x")), static_cast<float>(d.get_float("y")));
}

PackedByteArray bytes(std::initializer_list<uint8_t> v) {
    return PackedByteArray(v);
}

// A pair of whole coordinates names a cell and moves to its middle, so (3, 4) becomes (3.5, 4.5).
// One fractional coordinate marks the pair as an exact point and neither half moves: (3, 4.5)
// stays as it is. What counts is the value and not the number type, since 3.0 and 4.0 shift too. A
// missing or textual coordinate turns the whole point into (0, 0), not just the bad half.
TEST(MapLoader, PointsOfSpawnsStartAndBoss) {
    struct Caso {
        const char* nome;
        Variant entrada;
        Vector2 esperado;
    };
    const Caso casos[] = {
        {"whole numbers", Dictionary{{"x", 3}, {"y", 4}}, {3.5f, 4.5f}},
        {"a fraction keeps both", Dictionary{{"x", 3}, {"y", 4.5}}, {3.0f, 4.5f}},
        {"whole reals", Dictionary{{"x", 3.0}, {"y", 4.0}}, {3.5f, 4.5f}},
        {"missing coordinate", Dictionary{{"x", 3}}, {0.0f, 0.0f}},
        {"text coordinate", Dictionary{{"x", 3}, {"y", "4"}}, {0.0f, 0.0f}},
    };
    for (const auto& c : casos) {
        Dictionary s = c.entrada.as_dict();
        s.set("type", "orc");
        auto m = MapLoader::parse(Dictionary{{"cols", 10}, {"rows", 10}, {"spawns", Array{s}}});
        EXPECT_EQ(posicao(m.get_array("spawns")[0].as_dict()), c.esperado) << c.nome;
    }
    // The start may be an array or a dictionary and follows the same shifting rule. An empty
    // array, a single number or nil falls back to half the grid size, here 10 / 2 and 4 / 2.
    const std::pair<Variant, Vector2> inicios[] = {
        {Array{2, 3}, {2.5f, 3.5f}},
        {Array{2.25, 3}, {2.25f, 3.0f}},
        {Dictionary{{"x", 1}, {"y", 1}}, {1.5f, 1.5f}},
        {Array(), {5.0f, 2.0f}},  // the grid's centre, not shifted
        {Array{1}, {5.0f, 2.0f}},
        {Variant(), {5.0f, 2.0f}},
    };
    for (const auto& [v, esperado] : inicios) {
        auto m = MapLoader::parse(Dictionary{{"cols", 10}, {"rows", 4}, {"player_start", v}});
        EXPECT_EQ(m.get_vector2("player_start"), esperado) << v.to_string();
    }
    // Each entry of pts is shifted by its own numbers, so [1, 2] moves while [1.5, 2] does not.
    // The text entry becomes a zero vector instead of being dropped, which keeps the list at its
    // original length. The input gives no grid size, and its spawns are still parsed.
    auto pts = MapLoader::parse(Dictionary{
        {"spawns",
         Array{Dictionary{{"x", 1}, {"y", 1}, {"pts", Array{Array{1, 2}, Array{1.5, 2}, "x"}}}}}});
    EXPECT_EQ(pts.get_array("spawns")[0].as_dict().get("pts"),
              Variant(Array{Vector2(1.5f, 2.5f), Vector2(1.5f, 2.0f), Vector2(0.0f, 0.0f)}));
}

// Whatever form the input takes, a 3 by 2 grid must end up with six bytes: short input is filled
// with 0 and long input is cut. In the text "0.1 #", the characters 1 and # give 1, the others
// give 0, and the absent sixth cell is filled. In the array, nil and both zeros give 0, while "a"
// and 2 give 1, and the seventh entry is dropped.
TEST(MapLoader, SolidAlwaysHasOneBytePerCell) {
    struct Caso {
        const char* nome;
        Variant solid;
        PackedByteArray esperado;
    };
    const Caso casos[] = {
        {"text", "0.1 #", bytes({0, 0, 1, 0, 1, 0})},
        {"long text", "11111111", bytes({1, 1, 1, 1, 1, 1})},
        {"array", Array{Variant(), 0, 1, "a", 0.0, 2, 1}, bytes({0, 0, 1, 1, 0, 1})},
        {"short bytes", bytes({1}), bytes({1, 0, 0, 0, 0, 0})},
        {"long bytes", bytes({0, 1, 0, 1, 0, 1, 1, 1}), bytes({0, 1, 0, 1, 0, 1})},
        {"anything else", 7, bytes({0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : casos) {
        auto m = MapLoader::parse(Dictionary{{"cols", 3}, {"rows", 2}, {"solid", c.solid}});
        EXPECT_EQ(m.get("solid"), Variant(c.esperado)) << c.nome;
    }
    // Sizes from a plain file are clamped before anything is allocated.
    const std::pair<Dictionary, std::pair<int64_t, int64_t>> tamanhos[] = {
        {Dictionary{{"cols", -5}, {"rows", 3}}, {0, 3}},
        {Dictionary{{"width", 4}, {"height", 2}}, {4, 2}},
        {Dictionary{{"cols", int64_t(1) << 40}, {"rows", int64_t(1) << 40}}, {65536, 61}},
    };
    // A negative width becomes 0 and leaves an empty mask, and width and height stand in for cols
    // and rows. Two sides of 2^40 are cut to 65536 by 61, or 3,997,696 cells, so the mask size
    // must follow the clamped sides and not the requested ones.
    for (const auto& [d, esperado] : tamanhos) {
        auto m = MapLoader::parse(d);
        EXPECT_EQ(m.get_int("cols"), esperado.first);
        EXPECT_EQ(m.get_int("rows"), esperado.second);
        EXPECT_EQ(m.get("solid").get_if<PackedByteArray>()->size(),
                  static_cast<size_t>(esperado.first * esperado.second));
    }
}

TEST(MapLoader, ProtectionAndMonsterMasks) {
    const Dictionary grade{{"cols", 3}, {"rows", 2}};
    // Starts from the bare 3 by 2 grid on each call, so that no key from one check leaks into the
    // next.
    auto com = [&](std::initializer_list<Dictionary::Item> extra) {
        Dictionary d = grade;
        for (const auto& [k, v] : extra) d.set(k, v);
        return MapLoader::parse(d);
    };
    // A cell is protected when its flags contain 1 or 16. The values 1, 16 and 17 therefore give
    // 1, while 2, 4 and 8 give 0.
    EXPECT_EQ(com({{"zona_flags", bytes({1, 16, 2, 4, 8, 17})}}).get("pz"),
              Variant(bytes({1, 1, 0, 0, 0, 1})));
    // No pz key appears when the flags do not cover the grid (three values for six cells) or when
    // no cell would be protected. Code that reads the result has to expect the key to be absent.
    EXPECT_FALSE(com({{"zona_flags", bytes({1, 1, 1})}}).has("pz"));
    EXPECT_FALSE(com({{"zona_flags", bytes({2, 4, 8, 2, 4, 8})}}).has("pz"));

    // Non-zero entries at indexes 1 and 5 veto those cells. The first portal area starts at (2, 1)
    // and claims 5 by 5 cells, but clipping to the grid leaves just index 1 * 3 + 2 = 5. The area
    // with three numbers and the entry that is no dictionary add nothing.
    PackedInt32Array muda(std::vector<int32_t>{0, 1, 0, 0, 0, 2});
    Array portais{Dictionary{{"area", Array{2, 1, 5, 5}}}, Dictionary{{"area", Array{0, 0, 1}}},
                  "x"};
    EXPECT_EQ(com({{"muda", muda}}).get("mon_veto"), Variant(bytes({0, 1, 0, 0, 0, 1})));
    EXPECT_EQ(com({{"portais", portais}}).get("mon_veto"), Variant(bytes({0, 0, 0, 0, 0, 1})));
    // Both sources are merged. The area starts at x -1 and is two cells wide, so its part inside
    // the grid is cell (0, 1), index 3, which joins indexes 1 and 5.
    EXPECT_EQ(com({{"muda", muda}, {"portais", Array{Dictionary{{"area", Array{-1, 1, 2, 1}}}}}})
                  .get("mon_veto"),
              Variant(bytes({0, 1, 0, 1, 0, 1})));
    // A built mask replaces one the input carried; a carried one is kept at the grid's size.
    EXPECT_EQ(com({{"muda", muda}, {"mon_veto", bytes({1, 1, 1, 1, 1, 1})}}).get("mon_veto"),
              Variant(bytes({0, 1, 0, 0, 0, 1})));
    EXPECT_EQ(com({{"mon_veto", bytes({1})}}).get("mon_veto"), Variant(bytes({1, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(com({{"muda", PackedInt32Array(std::vector<int32_t>{1})}}).has("mon_veto"));
}

TEST(MapLoader, KeysAliasesAndBoss) {
    dados_do_jogo();
    // Several spellings lead to the same fields: monstro and monster become type, qtd and count
    // become qty, and raio becomes radius. The third spawn names no monster and gets the default
    // type and radius, while the bare 5 is discarded, which leaves three spawns.
    Dictionary rec{
        {"cols", 20},
        {"rows", 20},
        {"spawns", Array{Dictionary{{"monstro", "wolf"},
                                    {"x", 1},
                                    {"y", 1},
                                    {"qtd", 3},
                                    {"raio", 4},
                                    {"respawn_s", 30}},
                         Dictionary{{"monster", "troll"}, {"x", 1}, {"y", 1}, {"count", 2}},
                         Dictionary{{"x", 1}, {"y", 1}}, 5}},
        {"hash", "abc"},
        {"tiles", Array{1}},
        {"v", 1},
        {"pontos", Dictionary{}},
        {"nome", "x"},
        {"zona_flags", bytes({})}};
    auto m = MapLoader::parse(rec);
    Array s = m.get_array("spawns");
    ASSERT_EQ(s.size(), 3u);
    // Comparing the whole dictionary also proves that none of the input spellings survive beside
    // the normalised keys.
    EXPECT_EQ(s[0], Variant(Dictionary{{"type", "wolf"},
                                       {"x", 1.5},
                                       {"y", 1.5},
                                       {"qty", 3},
                                       {"radius", 4.0},
                                       {"respawn_s", 30.0}}));
    EXPECT_EQ(s[1].as_dict().get_string("type"), "troll");
    EXPECT_EQ(s[1].as_dict().get_int("qty"), 2);
    EXPECT_EQ(s[2].as_dict().get_string("type"), "orc");
    EXPECT_EQ(s[2].as_dict().get_float("radius"), 2.0);
    EXPECT_EQ(m.get_string("hash"), "abc");
    EXPECT_TRUE(m.has("tiles"));
    for (const char* k : {"v", "pontos", "nome", "zona_flags"}) EXPECT_FALSE(m.has(k)) << k;

    struct Caso {
        Variant boss;
        Variant esperado;
    };
    // A bare pair places the default boss, orc-warlord, in the middle of that cell. A dictionary
    // may choose another type and a respawn time. A position outside the grid or a type missing
    // from the table gives nil, so an unusable boss is dropped without failing the whole map.
    const Caso chefes[] = {
        {Array{10, 12}, Dictionary{{"type", "orc-warlord"}, {"x", 10.5}, {"y", 12.5}}},
        {Dictionary{{"monstro", "troll-king"}, {"x", 2}, {"y", 3}, {"respawn_s", 90}},
         Dictionary{{"type", "troll-king"}, {"x", 2.5}, {"y", 3.5}, {"respawn_s", 90.0}}},
        {Dictionary{{"type", "orc-warlord"}, {"x", -1}, {"y", 3}}, Variant()},
        {Dictionary{{"type", "dragao-inexistente"}, {"x", 2}, {"y", 3}},
         Variant()},  // not in the table
        {Variant(), Variant()},
    };
    for (const auto& c : chefes) {
        auto mb = MapLoader::parse(Dictionary{{"cols", 20}, {"rows", 20}, {"boss", c.boss}});
        EXPECT_EQ(mb.get("boss"), c.esperado) << c.boss.to_string();
    }
}

// A bare name is its own slug, including an @ suffix. Among paths, the accepted shapes are
// maps/<slug>/map.json and an .otbm file of any name directly in maps/<slug>/. An extra folder
// level, another root, a leading slash or an empty folder name gives an empty result.
TEST(MapLoader, SlugOfAPath) {
    const std::pair<const char*, const char*> casos[] = {
        {"cidade", "cidade"},
        {"cidade@6", "cidade@6"},
        {"maps/cidade/map.json", "cidade"},
        {"maps/cidade/outro.otbm", "cidade"},
        {"maps/cidade/x.json", ""},
        {"maps/a/b/map.json", ""},
        {"outros/cidade/map.json", ""},
        {"/maps/cidade/map.json", ""},
        {"maps//map.json", ""},
    };
    for (const auto& [p, s] : casos) EXPECT_EQ(MapLoader::slug_de(p), s) << p;
}

TEST(MapLoader, Synthetic) {
    auto m = MapLoader::synthetic(5, 4);
    EXPECT_EQ(m.get("solid"),
              Variant(bytes({1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1})));
    EXPECT_EQ(m.get_vector2("player_start"), Vector2(2.5f, 2.0f));
    EXPECT_TRUE(m.get_array("spawns").empty());
    EXPECT_TRUE(m.get("boss").is_nil());
    // Extra walls are rectangles clipped to the grid. The first starts at (3, 1) and is nine cells
    // wide, so it adds one inner cell, index 1 * 5 + 3 = 8, and otherwise overlaps the border. The
    // entry with two numbers is ignored.
    auto w = MapLoader::synthetic(5, 4, Array{Array{3, 1, 9, 1}, Array{1, 2}});
    EXPECT_EQ(w.get("solid"),
              Variant(bytes({1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1})));
}

class MapLoaderDados : public DadosTeste {};

TEST_F(MapLoaderDados, LoadFile) {
    Mapa m;
    m.chao(0, 0, 4, 4);
    m.waypoints = {{"inicio", 1, 2, 7}};
    por_mapa("campo", m);
    auto s = MapLoader::load_file("campo");
    EXPECT_EQ(s.get_int("cols"), 4);
    EXPECT_EQ(s.get_vector2("player_start"), Vector2(1.5f, 2.5f));
    EXPECT_EQ(s.get_string("fonte"), "otbm");
    // The slug and the full path must resolve to the same map, and equal hashes show that they do.
    EXPECT_EQ(MapLoader::load_file("maps/campo/campo.otbm").get_string("hash"),
              s.get_string("hash"));
    put("maps/plano/map.json", R"({"cols": 2, "rows": 2, "solid": "0110"})");
    EXPECT_EQ(MapLoader::load_file("maps/plano/map.json").get("solid"),
              Variant(bytes({0, 1, 1, 0})));
    put("outros/m.json", R"({"width": 3, "height": 1})");
    EXPECT_EQ(MapLoader::load_file("outros/m.json").get_int("cols"), 3);
    put("outros/lista.json", "[1, 2]");
    // Failure is reported as an empty dictionary in each of these cases: a missing file, JSON
    // whose root is a list, an unknown slug, a name that climbs out of its folder, and a map
    // folder that does not exist.
    for (const char* p :
         {"outros/nada.json", "outros/lista.json", "nada", "../campo", "maps/nada/map.json"})
        EXPECT_TRUE(MapLoader::load_file(p).empty()) << p;
}

// A world built on an authored map spawns its groups and its boss, and keeps
// monsters out of the protected cells and portal areas.
TEST_F(MapLoaderDados, WorldOnAnAuthoredMap) {
    Mapa m;
    m.chao(100, 100, 20, 20);
    // The edits have to be made before por_mapa stores the map. They wall in the outer ring (100
    // and 119 on either axis) and flag a 3 by 3 block around the start as protected.
    for (auto& t : m.tiles) {
        if (t.x == 100 || t.y == 100 || t.x == 119 || t.y == 119) t.itens.push_back(PAREDE);
        if (t.x >= 101 && t.x <= 103 && t.y >= 101 && t.y <= 103) t.flags = 1;
    }
    m.waypoints = {{"inicio", 102, 102, 7}, {"portal-cidade", 115, 104, 7}};
    por_mapa("arena", m);
    // The warlord is listed as a member of the wolf group, yet it is expected to come out as the
    // map's boss. That is why two groups and a separate boss entity are checked below. Absolute
    // 108 becomes local 8.5: the floor's origin of 100 is subtracted and half a cell added.
    put("maps/arena/arena-monster.xml",
        support::SpawnsXmlWriter::monstros(
            {{108,
              108,
              7,
              2,
              {Membro{"Orc", 108, 108, 7, 60, -1}, Membro{"Orc", 109, 108, 7, 60, -1}}},
             {112,
              112,
              7,
              3,
              {Membro{"Wolf", 112, 112, 7, 60, -1},
               Membro{"Orc Warlord", 114, 114, 7, 120, -1}}}}));
    for (const char* c : {"orc", "wolf", "orc-warlord"}) sprite(c);

    auto mapa = MapLoader::load_file("arena");
    ASSERT_FALSE(mapa.empty());
    auto criado = sim::WorldSim::create(7, mapa);
    ASSERT_TRUE(criado.ok) << criado.error;
    sim::WorldSim& w = *criado.world;
    ASSERT_EQ(w.spawn_groups.size(), 2u);
    EXPECT_EQ(w.spawn_groups[0].type, "orc");
    EXPECT_EQ(w.spawn_groups[0].qty, 2);
    EXPECT_EQ(w.spawn_groups[0].pos, Vector2(8.5f, 8.5f));
    EXPECT_EQ(w.spawn_groups[1].type, "wolf");
    EXPECT_EQ(w.player_start, Vector2(2.5f, 2.5f));

    const sim::Entity* chefe = nullptr;
    // The boss must exist as soon as the world is created, so the search runs before any step.
    for (const auto& e : w.entities)
        if (e->kind == "boss") chefe = e.get();
    ASSERT_NE(chefe, nullptr);
    EXPECT_EQ(chefe->type, "orc-warlord");
    EXPECT_EQ(chefe->pos, Vector2(14.5f, 14.5f));

    EXPECT_TRUE(w.em_pz(Vector2(2.5f, 2.5f)));
    EXPECT_FALSE(w.em_pz(Vector2(5.5f, 5.5f)));
    // The waypoint portal-cidade at (115, 104) is local cell (15, 4), and monsters must be kept
    // out of it.
    EXPECT_TRUE(w.vetoed(Vector2(15.5f, 4.5f)));

    w.add_player(Vector2(9.5f, 10.5f));
    w.step();
    int orcs = 0;
    for (const auto& e : w.entities) {
        if (e->kind != "monster" || e->type != "orc") continue;
        ++orcs;
        EXPECT_FALSE(w.em_pz(e->pos));
    }
    EXPECT_EQ(orcs, 2);
}

}  // namespace
