/*
 * Checks how a map folder becomes a game record: which files are read, which floor is built, how
 * cells turn into layers, and what comes back when an input is missing. The fixture writes one
 * fixed map into an in-memory source; the tests ask MapaFonte for it by name, with or without an
 * @floor suffix, and compare the record with values worked out by hand. MapaFonte's cache, extra
 * roots and cell limit are shared by all tests, so a test that changes the roots or the limit
 * resets them at its end. Several table tests rerun SetUp and TearDown around each case to start
 * from fresh files.
 */
#include "game/world/mapa_fonte.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/digest.hpp"
#include "engine/core/log.hpp"
#include "mapa_dados.hpp"
#include "support/spawns_xml_writer.hpp"

using engine::Array;
using engine::Dictionary;
using engine::PackedByteArray;
using engine::PackedInt32Array;
using engine::Variant;
using world::MapaFonte;
using namespace mapa_teste;

namespace {

// Names no "andar", so the main floor follows from the tile counts: floor 7 with nine tiles beats
// floor 6 with two.
const char* LADO_VALE =
    R"({"nome": "Vale", "descricao": "um vale", "nuvens": {"n": 3}, "zona": {"tipo": "aberta"}})";

// Two floors on one grid: floor 7 with every kind of cell, floor 6 with two tiles.
Mapa vale() {
    // Both floors share the box x 1000..1003, y 1000..1002, which gives 4 columns and 3 rows. A
    // cell's index in the expected layers is (y - 1000) * 4 + (x - 1000), so the stair at (1002,
    // 1001) is cell 6. The last three cells of floor 7 have no tile on purpose. Adding a tile
    // outside the box would shift or resize every expected layer.
    Mapa m;
    m.tiles = {
        {1000, 1000, 7, CHAO, {ORD2, ORD0, ORD2B, ORD1, ARVORE}, 1},
        {1001, 1000, 7, CHAO, {PAREDE}, 4},
        {1002, 1000, 7, 0, {ORD2, CHAO_ITEM}},
        {1003, 1000, 7, CHAO, {}, 8 | 16 | 2 | 32, 7},
        {1000, 1001, 7, SEM_SPRITE},
        {1001, 1001, 7, CHAO, {}, 0, 0, {5}},
        {1002, 1001, 7, CHAO, {ESC_N}},
        {1003, 1001, 7, CHAO, {}, 0, 7},
        {1000, 1002, 7, AGUA},
        {1002, 1000, 6, CHAO},
        {1003, 1000, 6, CHAO, {}, 0, 9},
    };
    // One waypoint on each floor, so that both records hold a point of their own and one with an
    // @floor suffix.
    m.waypoints = {{"Inicio", 1001, 1001, 7}, {"Topo", 1002, 1000, 6}};
    // Differs from the default name vale-monster.xml, so the spawn in the record shows that the
    // attribute was followed.
    m.attr_monster = "criaturas.xml";
    return m;
}

// Positions are in world coordinates like the tiles; the record is expected to hold them relative
// to the origin, so 1001 becomes 1.
std::string monstros_vale() {
    return support::SpawnsXmlWriter::monstros(
        {{1001, 1001, 7, 1, {{"Rat", 1001, 1001, 7, 30, -1}}}});
}

class MapaFonteTest : public DadosTeste {
  protected:
    // The base SetUp must run first: it creates src, which every put below writes to. Calling
    // SetUp again replaces src, so files added earlier in a test are gone, and the vale files are
    // written anew.
    void SetUp() override {
        DadosTeste::SetUp();
        por_mapa("vale", vale(), LADO_VALE);
        put("maps/vale/criaturas.xml", monstros_vale());
        put("maps/vale/vale-zones.xml", support::SpawnsXmlWriter::zonas({{5, "Saida"}}));
        // Holds no houses. The expected "casas" come from the house ids on the tiles; this file
        // matters here as an input of the hash.
        put("maps/vale/vale-house.xml", "<houses/>");
        sprite("rat");
    }

    // Rebuilds the expected hash: one SHA1 over the bytes of the six files joined in this order.
    // Reordering the list changes the result, so it must follow the order MapaFonte uses. The
    // flags and sprite tables are left out on purpose, as HashFollowsItsInputs checks. The bytes
    // are taken from src at the time of the call, and at() throws if one of the files was removed.
    std::string hash_vale() {
        engine::Digest d(engine::Digest::Algorithm::SHA1);
        for (const char* f :
             {"maps/vale/vale.otbm", "maps/vale/vale.jogo.json", "maps/_tileset/andar.bin",
              "maps/vale/criaturas.xml", "maps/vale/vale-zones.xml", "maps/vale/vale-house.xml"})
            d.update(src->files.at(f));
        return d.hex();
    }
};

Array ints(std::initializer_list<int64_t> v) {
    Array a;
    for (int64_t x : v) a.push_back(x);
    return a;
}

// A whole layer, row by row. Each value is an index into the record's "tiles" array, and -1 marks
// a cell with nothing in that layer.
PackedInt32Array camada(std::initializer_list<int32_t> v) {
    return PackedInt32Array(std::vector<int32_t>(v));
}

// A layer of n cells that is empty except for cell i. For example, so(12, 0, 5) puts entry 5, the
// tree, at the top left cell. The index i must be below n.
PackedInt32Array so(size_t n, size_t i, int32_t v) {
    std::vector<int32_t> out(n, -1);
    out[i] = v;
    return PackedInt32Array(out);
}

// The expected "tiles" entry of a plain one-cell sprite that is not a wall. Tests change single
// keys for the others, as with the wall, or write the entry out in full.
Dictionary tile(int64_t a0, int64_t a1, int64_t id) {
    return Dictionary{{"a", Array{a0, a1}}, {"s", Array{1, 1}}, {"id", id}, {"p", 0},
                      {"cob", 1.0},         {"parede", false}};
}

TEST_F(MapaFonteTest, ExactRecordOfTheMainFloor) {
    Dictionary r = MapaFonte::carregar("vale");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.get_int("v"), 1);
    EXPECT_EQ(r.get_string("fonte"), "otbm");
    EXPECT_TRUE(r.get_bool("livre"));
    EXPECT_EQ(r.get_int("cols"), 4);
    EXPECT_EQ(r.get_int("rows"), 3);
    EXPECT_EQ(r.get("origem"), Variant(ints({1000, 1000, 7})));
    EXPECT_EQ(r.get_int("andar"), 7);
    EXPECT_EQ(r.get("andares"), Variant(ints({7, 6})));
    EXPECT_EQ(r.get_int("principal"), 7);
    EXPECT_EQ(r.get("tileset"), Variant(Dictionary{{"paginas", 2}}));

    Dictionary parede = tile(3, 0, PAREDE);
    parede.set("parede", true);
    Dictionary arvore{{"a", Array{8, 0}},
                      {"s", Array{2, 2}},
                      {"id", ARVORE},
                      {"p", 1},
                      {"cob", 0.5},
                      {"parede", false},
                      {"an", Dictionary{{"c", 2}, {"d", Array{0.25, 0.25}}}}};
    // The missing sprite takes all of entry 0 but keeps its own id.
    Dictionary falta{{"a", Array{15, 15}}, {"s", Array{1, 1}}, {"id", SEM_SPRITE}, {"p", 0},
                     {"cob", 1.0},         {"parede", true}};
    // The order matters, since every layer refers to these entries by index. Entries appear at
    // first use, and the first cell's items are taken in stack order, so ORD0 gets 1 although ORD2
    // is written first in the map. In the third cell ORD2 is already known and reuses 3, so
    // CHAO_ITEM gets the next free index, 7.
    Array tiles{tile(0, 0, CHAO),
                tile(5, 0, ORD0),
                tile(6, 0, ORD1),
                tile(4, 0, ORD2),
                tile(7, 0, ORD2B),
                arvore,
                parede,
                tile(2, 0, CHAO_ITEM),
                falta,
                tile(10, 0, ESC_N),
                tile(1, 0, AGUA)};
    EXPECT_EQ(r.get("tiles"), Variant(tiles));

    // The item ground is promoted and not drawn again; tile-less cells have no ground.
    EXPECT_EQ(r.get("chao"), Variant(camada({0, 0, 7, 0, 8, 0, 0, 0, 10, -1, -1, -1})));
    // Stack orders 2, 0, 2, 1 (and a high 2) lie low in the order 0, 1, 2, 2.
    Array baixo{camada({1, 6, 3, -1, -1, -1, 9, -1, -1, -1, -1, -1}), so(12, 0, 2), so(12, 0, 3),
                so(12, 0, 4)};
    // The first low layer gathers the lowest item of each cell: ORD0 at cell 0, the wall at 1,
    // ORD2 at 2 and the stair at 6. Only cell 0 has more low items, so the other three layers hold
    // one value each.
    EXPECT_EQ(r.get("baixo"), Variant(baixo));
    EXPECT_EQ(r.get("alto"), Variant(Array{so(12, 0, 5)}));
    // Cell 1 is blocked by the wall and cell 8 by the water; cells 9 to 11 are blocked because
    // they have no tile. Cell 4, with the missing sprite, stays open even though its tile entry
    // says "parede".
    EXPECT_EQ(r.get_string("solid"), "010000001111");

    // These are the record's own bits, not the map's: 4 on the second tile arrives as 2. Cell 7
    // has a house and no flags and gives 16, so the 28 at cell 3 is 16 for the house plus 12 from
    // its flags.
    EXPECT_EQ(r.get("zona_flags"),
              Variant(PackedByteArray({1, 2, 0, 28, 0, 0, 0, 16, 0, 0, 0, 0})));
    // Counts cells, not bits: the house shows 2 because cells 3 and 7 both belong to it.
    EXPECT_EQ(
        r.get("flags_resumo"),
        Variant(Dictionary{{"pz", 1}, {"nopvp", 1}, {"nologout", 1}, {"pvp", 1}, {"casa", 2}}));
    EXPECT_EQ(r.get("casas"), Variant(Array{Dictionary{{"id", 7}, {"tiles", 2}}}));

    Array avisos = r.get_array("avisos");
    ASSERT_EQ(avisos.size(), 2u) << Variant(avisos).to_string();
    EXPECT_EQ(avisos[0].as_string(), "3 tile(s) sem chao viraram solidos");
    std::string s = avisos[1].as_string();
    // Compares just the start and the end of the message, so the wording between them can change
    // without breaking the test.
    EXPECT_EQ(s.rfind("ids sem sprite no tileset (desenhados como '?'", 0), 0u) << s;
    EXPECT_EQ(s.substr(s.size() - 5), "[999]") << s;
    EXPECT_TRUE(r.get_array("erros").empty());

    EXPECT_EQ(r.get("pontos"),
              Variant(Dictionary{{"inicio", Array{1, 1}}, {"topo@6", Array{2, 0}}}));
    EXPECT_EQ(r.get("player_start"), Variant(Array{1, 1}));
    EXPECT_EQ(r.get("saida"), Variant(ints({1, 1, 1, 1})));
    Array spawns = r.get_array("spawns");
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].as_dict().get_string("monstro"), "rat");
    EXPECT_EQ(spawns[0].as_dict().get_int("x"), 1);
    EXPECT_TRUE(r.get("boss").is_nil());
    // The stair at (2, 1) leads one row up and one floor up, to (2, 0) on floor 6, where vale()
    // has a tile.
    EXPECT_EQ(r.get("degraus"),
              Variant(Array{
                  Dictionary{{"x", 2}, {"y", 1}, {"tipo", "north"}, {"dest", ints({2, 0, 6})}}}));
    // Marks the stair's cell: row 1 * 4 columns + column 2 = 6.
    std::vector<int32_t> muda(12, 0);
    muda[6] = 1;
    EXPECT_EQ(r.get("muda"), Variant(PackedInt32Array(muda)));
    EXPECT_EQ(r.get_string("nome"), "Vale");
    EXPECT_EQ(r.get_string("descricao"), "um vale");
    EXPECT_EQ(r.get("nuvens"), Variant(Dictionary{{"n", 3}}));
    EXPECT_EQ(r.get("zona"), Variant(Dictionary{{"tipo", "aberta"}}));
    EXPECT_EQ(r.get_string("hash"), hash_vale());
}

TEST_F(MapaFonteTest, ExactRecordOfAnotherFloor) {
    Dictionary r = MapaFonte::carregar("vale@6");
    ASSERT_FALSE(r.empty());
    // The origin and size are those of the whole map. The tiles of floor 6 start at x 1002, yet
    // its record keeps x 1000, so a position means the same place on both floors.
    EXPECT_EQ(r.get("origem"), Variant(ints({1000, 1000, 6})));
    EXPECT_EQ(r.get_int("cols"), 4);
    EXPECT_EQ(r.get_int("rows"), 3);
    EXPECT_EQ(r.get_int("andar"), 6);
    EXPECT_EQ(r.get_int("principal"), 7);
    EXPECT_EQ(r.get("tiles"), Variant(Array{tile(0, 0, CHAO)}));
    EXPECT_EQ(r.get("chao"), Variant(camada({-1, -1, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1})));
    EXPECT_TRUE(r.get_array("baixo").empty());
    EXPECT_EQ(r.get_string("solid"), "110011111111");
    EXPECT_EQ(r.get("casas"), Variant(Array{Dictionary{{"id", 9}, {"tiles", 1}}}));
    // Twelve cells minus two tiles leaves 10 without ground. The start waypoint is on floor 7, so
    // this floor takes its first free tile, cell 2, which is (2, 0).
    EXPECT_EQ(r.get("avisos"),
              Variant(Array{"10 tile(s) sem chao viraram solidos",
                            "player_start nao definido: usando o primeiro tile livre"}));
    EXPECT_EQ(r.get("player_start"), Variant(Array{2, 0}));
    // Points of the floor asked for keep their plain name; those of another floor get that floor
    // as a suffix.
    EXPECT_EQ(r.get("pontos"),
              Variant(Dictionary{{"topo", Array{2, 0}}, {"inicio@7", Array{1, 1}}}));
    EXPECT_TRUE(r.get_array("spawns").empty());
    EXPECT_FALSE(r.has("saida"));
    EXPECT_TRUE(r.get_array("degraus").empty());
    EXPECT_EQ(r.get_string("nome"), "Vale");  // copied on every floor
    EXPECT_EQ(r.get_string("hash"), hash_vale() + "@6");
}

TEST_F(MapaFonteTest, HashFollowsItsInputs) {
    // Taken before any file changes; each case below is compared with it.
    const std::string base = MapaFonte::hash("vale");
    EXPECT_EQ(base, hash_vale());
    // The main floor asked by number: equal record, own cache entry, no suffix.
    EXPECT_EQ(MapaFonte::carregar("vale@7"), MapaFonte::carregar("vale"));

    struct Caso {
        const char* nome;
        const char* arquivo;
        std::string bytes;
        // Whether the new bytes must give a different hash.
        bool muda;
    };
    // The table has one byte per item id, so the id is the index of the byte to change.
    std::string flags = flags_bin();
    flags[ORD1] = 8;
    const Caso casos[] = {
        {"side file name", "maps/vale/vale.jogo.json", R"({"nome": "Vale 2"})", true},
        {"house file", "maps/vale/vale-house.xml", "<houses></houses>", true},
        {"floor change table", "maps/_tileset/andar.bin", andar_bin() + std::string(1, '\0'), true},
        {"flags table", "maps/_tileset/flags.bin", flags, false},
        {"sprite table", "maps/_tileset/tileset.json", R"({"ids": {}})", false},
    };
    for (const auto& c : casos) {
        std::string antes = src->files[c.arquivo];
        put(c.arquivo, c.bytes);
        // Without this the record cached by an earlier call could answer, and the changed file
        // would not be seen.
        MapaFonte::limpar_cache();
        EXPECT_EQ(MapaFonte::hash("vale") != base, c.muda) << c.nome;
        // Puts the old bytes back so that each case differs from the base in one file.
        put(c.arquivo, antes);
    }
    MapaFonte::limpar_cache();
    EXPECT_EQ(MapaFonte::hash("vale"), base);
}

TEST_F(MapaFonteTest, OneFloorMapAndPlainMapHashes) {
    Mapa m;
    m.chao(0, 0, 3, 3);
    por_mapa("plano", m);
    EXPECT_EQ(MapaFonte::hash("plano"), engine::Digest::sha1_hex(m.otbm()));  // no andar.bin

    // The line ending is there to show that the hash covers the raw bytes of the file, not the
    // parsed content.
    const std::string json = "{\"cols\": 2, \"rows\": 1, \"solid\": \"01\"}\r\n";
    put("maps/simples/map.json", json);
    Dictionary r = MapaFonte::carregar("simples");
    EXPECT_EQ(r.get_string("fonte"), "json");
    EXPECT_EQ(r.get_string("hash"), engine::Digest::sha1_hex(json));
    EXPECT_EQ(r.get_string("solid"), "01");
    EXPECT_TRUE(r.get_array("avisos").empty());
}

TEST_F(MapaFonteTest, FallbackTable) {
    const std::string json = R"({"cols": 1, "rows": 1})";
    Mapa um;
    um.chao(0, 0, 2, 2);
    Mapa outro_andar = um;
    outro_andar.chao(0, 0, 1, 1, 6);
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* pedido;
        const char* fonte;  // "" for {}
    };
    // map.json stands in for the main floor and not for a floor asked by number: the same fault
    // gives "json" for "m" and an empty record for "m@6". When the side file picks floor 8, which
    // has no tiles, loading goes to map.json too, whereas andares() in FloorsAndMainFloor passes
    // over such a choice.
    const Caso casos[] = {
        {"only map.json", [] {}, "m", "json"},
        {"only map.json, a floor", [] {}, "m@6", ""},
        {"flags.bin missing",
         [&] {
             por_mapa("m", um);
             tira("maps/_tileset/flags.bin");
         },
         "m", "json"},
        {"flags.bin empty, a floor",
         [&] {
             por_mapa("m", outro_andar);
             put("maps/_tileset/flags.bin", "");
         },
         "m@6", ""},
        {"reader error", [&] { put("maps/m/m.otbm", "OTBM\xFE"); }, "m", "json"},
        {"no tiles", [&] { por_mapa("m", Mapa{}); }, "m", "json"},
        {"side floor without tiles", [&] { por_mapa("m", outro_andar, R"({"andar": 8})"); }, "m",
         "json"},
        {"unknown floor", [&] { por_mapa("m", um); }, "m@5", ""},
        {"floor text", [&] { por_mapa("m", um); }, "m@x", ""},
        {"otbm main floor", [&] { por_mapa("m", um); }, "m", "otbm"},
        {"otbm other floor", [&] { por_mapa("m", outro_andar); }, "m@6", "otbm"},
    };
    for (const auto& c : casos) {
        // Every case uses the same map name, and some expect "json" where others expect "otbm".
        // The loop makes no limpar_cache call, so it relies on usar_dados, called in SetUp and
        // TearDown, to drop earlier records.
        SetUp();
        put("maps/m/map.json", json);
        // Has to run after SetUp, which replaces src; the lambdas write to whichever source is
        // current when they are called.
        c.prepara();
        Dictionary r = MapaFonte::carregar(c.pedido);
        EXPECT_EQ(r.get_string("fonte"), c.fonte) << c.nome;
        TearDown();
    }
}

TEST_F(MapaFonteTest, FailuresAreNotCached) {
    put("maps/m/map.json", R"({"cols": 1})");
    Mapa m;
    m.chao(0, 0, 2, 2);
    por_mapa("m", m);
    tira("maps/_tileset/flags.bin");
    EXPECT_EQ(MapaFonte::carregar("m").get_string("fonte"), "json");
    // Asking for the floor by number gets no help from map.json, so this fails, and the failure
    // must leave nothing in the cache for the next request.
    EXPECT_TRUE(MapaFonte::carregar("m@7").empty());
    put("maps/_tileset/flags.bin", flags_bin());
    // The map.json record of the main floor stays cached; the floor now loads.
    EXPECT_EQ(MapaFonte::carregar("m@7").get_string("fonte"), "otbm");

    put("maps/n/n.otbm", "OTBM\xFE\x00");
    EXPECT_TRUE(MapaFonte::carregar("n").empty());
    EXPECT_TRUE(MapaFonte::andares("n").empty());
    // The same name loads once the file is good, with no limpar_cache in between, so neither the
    // empty record nor the empty floor list was kept.
    por_mapa("n", m);
    EXPECT_EQ(MapaFonte::carregar("n").get_string("fonte"), "otbm");
    EXPECT_EQ(MapaFonte::andares("n"), std::vector<int64_t>{7});
}

TEST_F(MapaFonteTest, FloorsAndMainFloor) {
    struct Caso {
        const char* nome;
        Mapa mapa;
        const char* lado;
        // The main floor first, then the others in rising order.
        std::vector<int64_t> andares;
    };
    Mapa mais;  // floor 6 has the most tiles
    mais.chao(0, 0, 1, 1, 8);
    mais.chao(0, 0, 2, 2, 6);
    mais.chao(0, 0, 1, 1, 7);
    // Both floors have two tiles. Floor 8 is added first and wins, which gives {8, 5}, so neither
    // the higher nor the lower number decides: the file order does.
    Mapa empate;  // equal counts: the floor whose first tile comes first
    empate.chao(0, 0, 2, 1, 8);
    empate.chao(0, 0, 2, 1, 5);
    const Caso casos[] = {
        {"most tiles", mais, "", {6, 7, 8}},
        {"tie", empate, "", {8, 5}},
        {"side file", mais, R"({"andar": 8})", {8, 6, 7}},
        {"side floor without tiles", mais, R"({"andar": 4})", {6, 7, 8}},
    };
    for (const auto& c : casos) {
        SetUp();
        por_mapa("f", c.mapa, c.lado);
        EXPECT_EQ(MapaFonte::andares("f"), c.andares) << c.nome;
        // The suffix names a floor that no case has; principal() still answers for the whole map.
        EXPECT_EQ(MapaFonte::principal("f@3"), c.andares.front()) << c.nome;
        TearDown();
    }
    EXPECT_TRUE(MapaFonte::andares("sem_mapa").empty());
    EXPECT_EQ(MapaFonte::principal("sem_mapa"), -1);
}

TEST_F(MapaFonteTest, CacheReadsOnceAndKeepsCallerEditsOut) {
    Dictionary a = MapaFonte::carregar("vale");
    ASSERT_FALSE(a.empty());
    // With the read count noted and the files erased, an equal second record can come from the
    // cache alone.
    const int lidos = src->reads;
    src->files.erase("maps/vale/vale.otbm");
    src->files.erase("maps/vale/vale.jogo.json");
    Dictionary b = MapaFonte::carregar("vale");
    EXPECT_EQ(src->reads, lidos);
    EXPECT_EQ(a, b);

    // Edits of the caller's copy, at the top and inside, never reach the cache.
    b.set("cols", 99);
    b["pontos"].get_if_mut<Dictionary>()->set("inicio", Array{0, 0});
    b["tiles"].get_if_mut<Array>()->push_back(1);
    b["chao"].get_if_mut<PackedInt32Array>()->set(0, 42);
    Dictionary c = MapaFonte::carregar("vale");
    EXPECT_EQ(c, a);
    // A literal value, since an edit that had reached both a and c would pass the comparison
    // above.
    EXPECT_EQ(c.get_int("cols"), 4);

    // name@7 is another entry: it needs the (now missing) file.
    EXPECT_TRUE(MapaFonte::carregar("vale@7").empty());
    MapaFonte::limpar_cache();
    EXPECT_TRUE(MapaFonte::carregar("vale").empty());
}

TEST_F(MapaFonteTest, XmlFileNames) {
    Mapa m;
    m.chao(0, 0, 3, 3);
    const std::string grupo =
        support::SpawnsXmlWriter::monstros({{1, 1, 7, 1, {{"Rat", 1, 1, 7, 60, -1}}}});
    const std::string outro =
        support::SpawnsXmlWriter::monstros({{2, 2, 7, 1, {{"Rat", 2, 2, 7, 60, -1}}}});
    struct Caso {
        const char* nome;
        std::string attr;
        bool com_atributo, com_padrao;
        // The two files place their spawn at x 1 and x 2, so this value also tells which one was
        // read.
        int64_t x;  // where the spawn lands, -1 for none
    };
    // An attribute is followed when it is a bare file name that exists beside the map. Otherwise
    // the default x-monster.xml is used: "../x/meus.xml" points at a file that is present, and the
    // spawn must still land at x 2.
    const Caso casos[] = {
        {"attribute wins", "meus.xml", true, true, 1},
        {"attribute names no file", "falta.xml", false, true, 2},
        {"no attribute", "", false, true, 2},
        {"attribute with a folder", "../x/meus.xml", true, true, 2},
        {"none", "", false, false, -1},
    };
    for (const auto& c : casos) {
        SetUp();
        sprite("rat");
        Mapa mm = m;
        mm.attr_monster = c.attr;
        por_mapa("x", mm);
        if (c.com_atributo) put("maps/x/meus.xml", grupo);
        if (c.com_atributo) put("maps/meus.xml", grupo);
        if (c.com_padrao) put("maps/x/x-monster.xml", outro);
        Dictionary r = MapaFonte::carregar("x");
        Array s = r.get_array("spawns");
        if (c.x < 0) {
            EXPECT_TRUE(s.empty()) << c.nome;
        } else {
            ASSERT_EQ(s.size(), 1u) << c.nome;
            EXPECT_EQ(s[0].as_dict().get_int("x"), c.x) << c.nome;
        }
        TearDown();
    }
}

TEST_F(MapaFonteTest, OutsideSlugsBuildNoPath) {
    put("maps/vale/../segredo/segredo.otbm", "x");
    std::vector<std::string> linhas;
    engine::set_log_sink([&](engine::LogLevel, const std::string& l) { linhas.push_back(l); });
    for (const char* s :
         {"../vale", "vale/../vale", "Vale", "vale\\x", "", "@6", "vale@", "vale@-1", "vale@6@7",
          "vale@1234567890", "va le", "vale.otbm", "maps/vale"}) {
        // Emptied for each name, so that every rejected name has to log a line of its own.
        linhas.clear();
        EXPECT_TRUE(MapaFonte::carregar(s).empty()) << s;
        EXPECT_FALSE(linhas.empty()) << s;
        // Names with an @ are let through because a bad floor suffix may still leave a valid map
        // name, and the floor list belongs to the whole map.
        EXPECT_TRUE(MapaFonte::andares(s).empty() || std::string(s).find('@') != std::string::npos)
            << s;
    }
    // The sink holds a reference to linhas, so it must be removed before linhas goes out of scope.
    engine::set_log_sink({});
    EXPECT_TRUE(MapaFonte::slug_valido("teste_floresta@12"));
    EXPECT_FALSE(MapaFonte::carregar("vale").empty());
}

TEST_F(MapaFonteTest, CellCapMakesAStrayTileUnreadable) {
    Mapa m;
    m.chao(0, 0, 2, 2);
    // The limit counts the cells of the box around all tiles, not the tiles. Five tiles reach from
    // 0 to 60000 on both axes, which makes 60001 * 60001, or about 3.6 billion cells.
    m.tiles.push_back(Tile{60000, 60000, 7});
    por_mapa("longe", m);
    put("maps/longe/map.json", R"({"cols": 3})");
    std::vector<std::string> linhas;
    engine::set_log_sink([&](engine::LogLevel, const std::string& l) { linhas.push_back(l); });
    EXPECT_EQ(MapaFonte::carregar("longe").get_string("fonte"), "json");
    engine::set_log_sink({});
    ASSERT_FALSE(linhas.empty());
    EXPECT_NE(linhas[0].find("longe.otbm ilegivel"), std::string::npos) << linhas[0];

    const int64_t antes = MapaFonte::limite_celulas;
    MapaFonte::limite_celulas = 3;  // the 2x2 map alone is over it
    Mapa pequeno;
    pequeno.chao(0, 0, 2, 2);
    por_mapa("pequeno", pequeno);
    EXPECT_TRUE(MapaFonte::carregar("pequeno").empty());
    // The limit is inclusive: 2 * 2 = 4 cells fit in 4 and not in 3. The second load needs no
    // limpar_cache because the failed one was not cached.
    MapaFonte::limite_celulas = 4;
    EXPECT_EQ(MapaFonte::carregar("pequeno").get_int("cols"), 2);
    MapaFonte::limite_celulas = antes;
}

TEST_F(MapaFonteTest, ExtraRoots) {
    Mapa m;
    m.chao(0, 0, 2, 2);
    put("extra/e/e.otbm", m.otbm());
    EXPECT_TRUE(MapaFonte::carregar("e").empty());
    // Each root is a prefix ending in a slash. The first holds nothing, so the search has to go on
    // to the second.
    MapaFonte::raizes_extra = {"outra/", "extra/"};
    EXPECT_EQ(MapaFonte::carregar("e").get_string("fonte"), "otbm");
    EXPECT_EQ(MapaFonte::andares("e"), std::vector<int64_t>{7});
    // The default root still wins for the maps it holds.
    EXPECT_EQ(MapaFonte::carregar("vale").get_int("cols"), 4);
    // The list is shared with the other tests, so it is emptied here.
    MapaFonte::raizes_extra.clear();
}

}  // namespace

namespace {

// A second tile at a cell adds its items to the layers the first one filled;
// its ground replaces the first ground, and a blocked cell stays blocked.
TEST_F(MapaFonteTest, ASecondTileAtACellAddsItsItems) {
    Mapa m;
    // The second tile at (0, 0) comes after the tile at (1, 0), so the merge cannot depend on the
    // two being neighbours in the file.
    m.tiles = {{0, 0, 7, AGUA, {PAREDE, ARVORE}, 1}, {1, 0, 7}, {0, 0, 7, CHAO, {ORD0, ARVORE}}};
    por_mapa("dupla", m);
    Dictionary r = MapaFonte::carregar("dupla");
    // Tiles in order of first use: AGUA, ARVORE, PAREDE, CHAO, ORD0.
    EXPECT_EQ(r.get_array("tiles").size(), 5u);
    EXPECT_EQ(r.get_string("solid"), "10");
    EXPECT_EQ(r.get("chao"), Variant(camada({3, 3})));
    // Items of the second tile go into new layers, not over the first tile's, so the tree that
    // both tiles hold appears twice in the high layers.
    EXPECT_EQ(r.get("baixo"), Variant(Array{camada({2, -1}), camada({4, -1})}));
    EXPECT_EQ(r.get("alto"), Variant(Array{camada({1, -1}), camada({1, -1})}));
    // The second tile has no zone flag: the first one's stays.
    EXPECT_EQ(r.get("zona_flags"), Variant(PackedByteArray({1, 0})));
    EXPECT_EQ(r.get_dict("flags_resumo").get_int("pz"), 1);
}

}  // namespace
