/*
 * Checks the zone registry from its JSON inputs to its finished definitions, exits, maps and
 * validation report. The fixture writes a zone list, a stage file and several maps through the put
 * helper, and each test then asks the static functions of Zonas about ids that those files or
 * definir_teste introduce. Because the cache and the test definitions are static, they are cleared
 * before and after each fixture test. Expected values come from small maps with known starts and
 * points, so a change to the fixture text moves numbers in several tests. The last test runs the
 * validator over the game's own data.
 */
#include "game/world/zonas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "dados_mundo.hpp"
#include "engine/core/log.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Rect2;
using engine::Variant;
using engine::Vector2;
using engine::Vector2i;
using world::Zonas;
using namespace mundo_teste;

namespace {

// Four situations are covered by the list: 'cidade' is switched off, 'campo' overrides values its
// map also gives, 'mina-2' has neither a definition nor a map, and 'a1' shares its id with a stage
// in MUNDO.
const char* ZONAS = R"({"inicial": "campo", "zonas": ["cidade", "campo", "mina-2", "a1"],
  "defs": {"cidade": {"ativa": false},
           "campo": {"nome": "Campo Aberto", "chefe": true, "respawn_mult": 2.0, "cap": 10,
                     "pontos": {"extra": [9, 9]}},
           "a1": {"mapa": "vila", "tipo": "cidade"}}})";

// Stage 'a1' names the map 'campo' while the listed 'a1' names 'vila', so a test can tell which
// source answered. 'a2' exists just as a stage, and its \"boss\": null together with the rat group
// drives the stage map checks.
const char* MUNDO = R"({"cidades": [{"id": "c", "fases": [
  {"id": "a1", "mapa": "campo", "grupos": []},
  {"id": "a2", "nome": "Segunda", "mapa": "campo", "grupos": [{"type": "rat", "qty": 2}], "boss": null}]}],
  "pontos_spawn": [[5, 5]]})";

// The text starts with a comma because mapa_json splices it in after the keys it writes itself.
// The exits and points inside \"zona\" are decoys: the definition must take both from the top
// level of the map, so neither 'ignorada' nor 'ignorado' may turn up in a result.
const char* EXTRA_CAMPO = R"(, "nome": "Campo",
  "zona": {"tipo": "aberta", "nome": "Lado", "segura": true, "carregando": {"t": 1},
           "saidas": [{"nome": "ignorada"}], "pontos": {"ignorado": [1, 1]}},
  "pontos": {"chegada-cidade": [4, 4], "saida-norte": [8, 1]},
  "saidas": [{"nome": "saida-norte", "destino": "cidade", "entrada": "inicio", "extra": 7}],
  "portais": [{"nome": "portal-cidade", "area": [15, 5, 1, 1], "destino": "Cidade", "entrada": ""},
              {"nome": "portal-x", "area": [15, 7, 1, 1], "destino": "Floresta_Sombria 2", "rotulo": "Ir",
               "requisito": {"nivel": 5}},
              {"nome": "portal-mina", "area": [15, 9, 1, 1], "destino": "mina-2", "entrada": "fundo"}],
  "degraus": [{"x": 2, "y": 9, "tipo": "teleporte", "dest": [3, 9, 7]}],
  "npcs": [{"nome": "Guarda", "x": 6, "y": 6}])";

// The point 'chegada-campo' matters to the other map: the portal in 'campo' leaves its entrada
// empty, and the expected entry is then \"chegada-\" plus the id of the zone being left.
const char* EXTRA_CIDADE = R"(, "pontos": {"chegada-campo": [5, 7], "inicio": [3, 3]},
  "portais": [{"nome": "portal-campo", "area": [10, 5, 1, 1], "destino": "campo", "entrada": ""}])";

class ZonasTest : public DadosMundo {
  protected:
    void SetUp() override {
        DadosMundo::SetUp();
        put("maps/zonas.json", ZONAS);
        put("data/mundo.json", MUNDO);
        // The two numbers after the size are the start tile. Here (3, 3) reappears as the implicit
        // point 'inicio' and as the player start (3.5, 3.5), the middle of that tile.
        put("maps/campo/map.json", mapa_json(20, 12, 3, 3, EXTRA_CAMPO));
        put("maps/cidade/map.json", mapa_json(20, 12, 2, 2, EXTRA_CIDADE));
        put("maps/vila/map.json", mapa_json(10, 10));
        // Clearing follows the writes, so definitions are built from the files above and not from
        // what an earlier test cached.
        Zonas::limpar_cache();
        Zonas::limpar_teste();
    }
    void TearDown() override {
        // Definitions added with definir_teste live in static state and would otherwise join the
        // zone list of the next test.
        Zonas::limpar_cache();
        Zonas::limpar_teste();
        DadosMundo::TearDown();
    }
};

TEST_F(ZonasTest, IdsOfListedZonesStagesAndUnknowns) {
    struct Caso {
        const char* id;
        bool existe;
        bool tem_def;
        const char* tipo;
        int64_t andar;
    };
    // The columns are id, existence, definition, type and floor. Floor parsing is independent of
    // existence: 'campo@7' is unknown yet yields 7, while '@7' has nothing before the sign and
    // yields -1. For 'a1' the listed type 'cidade' beats the stage, whereas 'a2' comes from the
    // stage and gets 'instancia'.
    const Caso casos[] = {
        {"cidade", true, true, "cidade", -1}, {"campo", true, true, "aberta", -1},
        {"a1", true, true, "cidade", -1},     {"a2", true, true, "instancia", -1},
        {"zz", false, false, "", -1},         {"campo@7", false, false, "", 7},
        {"@7", false, false, "", -1},         {"mina-2", true, true, "aberta", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Zonas::existe(c.id), c.existe);
        world::ZonaDef d = Zonas::def(c.id);
        EXPECT_EQ(!d.empty(), c.tem_def);
        EXPECT_EQ(d.get_string("tipo"), c.tipo);
        EXPECT_EQ(Zonas::andar_de(c.id), c.andar);
        EXPECT_EQ(Zonas::normalizar(c.id), c.id);  // maps without floors keep every id
        // An id without floors answers with itself alone, and this holds for unknown ids such as
        // 'zz' too, so a non-empty result is no proof that a zone exists.
        EXPECT_EQ(Zonas::ids_andares(c.id), std::vector<std::string>{c.id});
    }
    EXPECT_EQ(Zonas::inicial(), "campo");
    EXPECT_EQ(Zonas::por_slug("mina-2"), "mina-2");
    EXPECT_EQ(Zonas::por_slug("nada"), "");
    EXPECT_EQ(Zonas::lista(), (std::vector<std::string>{"cidade", "campo", "mina-2", "a1"}));
    // 'cidade' is defined with ativa false and still accepts entry, so this call must not be read
    // as a test for active zones.
    EXPECT_TRUE(Zonas::aceita_entrada("cidade"));
    EXPECT_TRUE(Zonas::aceita_entrada("campo"));
    EXPECT_FALSE(Zonas::aceita_entrada("zz"));
}

TEST(ZonasNomes, FloorLabelsBaseIdsAndShortNames) {
    // Floor 7 is the ground and smaller numbers lie higher: 9 gives basement 9 - 7 = 2, and 6
    // gives upper floor 7 - 6 = 1.
    EXPECT_EQ(Zonas::rotulo_andar(7), "Terreo");
    EXPECT_EQ(Zonas::rotulo_andar(9), "Subsolo 2");
    EXPECT_EQ(Zonas::rotulo_andar(6), "Andar 1");
    EXPECT_EQ(Zonas::id_base("vale@8"), "vale");
    EXPECT_EQ(Zonas::id_base("vale"), "vale");
    // With nothing before the sign there is no base to return, so the id comes back whole.
    EXPECT_EQ(Zonas::id_base("@8"), "@8");
    // The short name is derived from the id: '_' and '-' turn into spaces, a change between
    // letters and digits splits a word, and each word keeps one capital. 'mina2b' therefore splits
    // into three words, and 'RUINAS' is lowered after its first letter.
    const std::vector<std::pair<std::string, std::string>> nomes = {
        {"floresta_sombria", "Floresta Sombria"},
        {"mina-2", "Mina 2"},
        {"mina2b", "Mina 2 B"},
        {"RUINAS", "Ruinas"}};
    for (const auto& [id, nome] : nomes) EXPECT_EQ(Zonas::nome_curto(id), nome);
}

TEST_F(ZonasTest, ListedZoneOverlaysSideFileThenDefs) {
    world::ZonaDef d = Zonas::def("campo");
    // Three layers name this zone: the map's top level says 'Campo', its \"zona\" block says
    // 'Lado' and the defs say 'Campo Aberto'. The last layer wins, while segura, which the defs
    // leave out, still comes through from the block.
    EXPECT_EQ(d.get_string("nome"), "Campo Aberto");
    EXPECT_EQ(d.get_string("mapa"), "campo");
    EXPECT_TRUE(d.get_bool("segura"));
    EXPECT_EQ(d.get_int("cap"), 10);
    EXPECT_FALSE(d.get_bool("persistente"));
    EXPECT_DOUBLE_EQ(d.get_float("bloqueio_combate_s"), 3.0);
    EXPECT_EQ(d.get("carregando"), Variant(Dictionary{{"t", 1}}));
    EXPECT_TRUE(d.get_bool("chefe"));
    EXPECT_TRUE(d.get_bool("ativa"));
    EXPECT_EQ(d.get_string("renascer"), "inicio");
    EXPECT_EQ(d.get_int("andar"), -1);
    // Points are merged key by key and not replaced as a whole. Two come from the map, 'inicio'
    // from its start tile and 'extra' from the defs.
    EXPECT_EQ(d.get("pontos"), Variant(Dictionary{{"chegada-cidade", Array{4, 4}},
                                                  {"saida-norte", Array{8, 1}},
                                                  {"inicio", Array{3, 3}},
                                                  {"extra", Array{9, 9}}}));
    ASSERT_EQ(d.get_array("npcs").size(), 1u);

    world::ZonaDef cidade = Zonas::def("cidade");
    // The cap of 400 and the persistence are defaults that go with the type 'cidade'; a zone of
    // type 'instancia' gets 24 instead, as the stage below shows. A cap in the defs, such as the
    // 10 of 'campo', replaces the default.
    EXPECT_EQ(cidade.get_int("cap"), 400);
    EXPECT_TRUE(cidade.get_bool("persistente"));
    EXPECT_FALSE(cidade.get_bool("ativa"));
    EXPECT_EQ(cidade.get_string("nome"), "cidade");

    world::ZonaDef fase = Zonas::def("a2");
    EXPECT_EQ(fase.get_string("nome"), "Segunda");
    EXPECT_EQ(fase.get_int("cap"), 24);
    EXPECT_EQ(fase.get_dict("fase").get_string("id"), "a2");

    world::ZonaDef mina = Zonas::def("mina-2");  // no map: built from the overrides alone
    EXPECT_EQ(mina.get_string("nome"), "mina-2");
    EXPECT_TRUE(mina.get_array("saidas").empty());
}

TEST_F(ZonasTest, DeclaredAndAutomaticExits) {
    const Array s = Zonas::def("campo").get_array("saidas");
    // One declared exit, three portals and one stair make five, in that order. The indexes used
    // below, and s[3] in a later test, depend on it.
    ASSERT_EQ(s.size(), 5u);
    Dictionary norte = s[0].as_dict();
    // This exit declares no area, so it borrows the point of the same name: (8, 1) becomes a
    // one-tile area [8, 1, 1, 1]. Keys the registry has no use for, like 'extra', survive.
    EXPECT_EQ(norte.get("area"), Variant(Array{8, 1, 1, 1}));
    EXPECT_EQ(norte.get("rect"), Variant(Rect2{Vector2(8, 1), Vector2(1, 1)}));
    EXPECT_EQ(norte.get_string("modo"), "borda");
    EXPECT_EQ(norte.get_int("extra"), 7);

    Dictionary pc = s[1].as_dict();
    // The portal is written with 'Cidade' and resolves to the listed id. An unresolvable
    // destination, as in the next portal, keeps its raw text so that the validator can quote it.
    EXPECT_EQ(pc.get_string("destino"), "cidade");
    EXPECT_EQ(pc.get_string("entrada"), "chegada-campo");
    EXPECT_EQ(pc.get_string("rotulo"), "Portal: Cidade");
    EXPECT_EQ(pc.get_string("cor"), "azul");
    EXPECT_EQ(pc.get_string("modo"), "pisar");
    EXPECT_FALSE(pc.has("requisito"));

    Dictionary px = s[2].as_dict();
    EXPECT_EQ(px.get_string("destino"), "Floresta_Sombria 2");
    EXPECT_EQ(px.get_string("rotulo"), "Ir");
    EXPECT_EQ(px.get_string("cor"), "dourado");
    EXPECT_EQ(px.get("requisito"), Variant(Dictionary{{"nivel", 5}}));

    Dictionary pm = s[3].as_dict();
    EXPECT_EQ(pm.get_string("rotulo"), "Portal: Mina 2");
    EXPECT_EQ(pm.get_string("entrada"), "fundo");
    EXPECT_EQ(pm.get("requisito"), Variant(Dictionary{{"chefe", true}}));  // a boss zone

    Dictionary tp = s[4].as_dict();
    // A stair has no name of its own, so its tile (2, 9) supplies one. It leads back into the same
    // zone, and the first two numbers of dest become the landing tile; the third does not appear
    // in entrada_pos.
    EXPECT_EQ(tp.get_string("nome"), "andar-2-9");
    EXPECT_EQ(tp.get_string("destino"), "campo");
    EXPECT_EQ(tp.get_string("rotulo"), "Teleporte");
    EXPECT_EQ(tp.get_string("modo"), "andar");
    EXPECT_EQ(tp.get("entrada_pos"), Variant(Array{3, 9}));

    EXPECT_EQ(Zonas::saida_em("campo", Vector2(8.0f, 1.0f)).get_string("nome"), "saida-norte");
    EXPECT_TRUE(Zonas::saida_em("campo", Vector2(9.0f, 1.5f)).empty());  // right edge is out
    EXPECT_EQ(Zonas::saida_por_nome("campo", "portal-x").get_string("cor"), "dourado");
}

TEST(ZonasSaidas, NormalisationDefaults) {
    struct Caso {
        const char* fonte;
        const char* nome;
        Array area;
        const char* entrada;
    };
    // The name falls back from nome to zona to waypoint, and a waypoint also supplies the area
    // from the point list. An area with three numbers counts as no area. A missing entrada becomes
    // 'inicio', but an explicit empty one stays empty here, unlike the portal case where it
    // becomes an arrival point.
    const Caso casos[] = {
        {R"({"zona": "vale", "area": [1, 2, 3, 4]})", "vale", Array{1, 2, 3, 4}, "inicio"},
        {R"({"waypoint": "p", "entrada": ""})", "p", Array{5, 6, 1, 1}, ""},
        {R"({"nome": "x", "area": [1, 2, 3]})", "x", Array(), "inicio"},
        {R"({"nome": 12, "entrada": 3})", "12", Array(), "3"},
    };
    const Dictionary pontos{{"p", Array{5, 6}}};
    for (const auto& c : casos) {
        world::SaidaRecord s = Zonas::normalizar_saida(json(c.fonte), pontos);
        EXPECT_EQ(s.get_string("nome"), c.nome) << c.fonte;
        EXPECT_EQ(s.get("area"), Variant(c.area)) << c.fonte;
        EXPECT_EQ(s.get_string("entrada"), c.entrada) << c.fonte;
        EXPECT_EQ(s.get_string("modo"), "borda");
        EXPECT_EQ(s.get_string("destino"), "");
    }
}

TEST_F(ZonasTest, ZoneMapsApplyTheRules) {
    world::SimMap m = Zonas::montar_mapa("campo");
    EXPECT_EQ(m.get("player_start"), Variant(Vector2(3.5f, 3.5f)));
    EXPECT_FALSE(m.get("boss").is_nil());  // a boss zone keeps its boss
    EXPECT_TRUE(m.get_bool("segura"));
    // The map's respawn time of 30 seconds, seen unscaled in the next test, is multiplied by the
    // respawn_mult of 2.0 from the defs.
    EXPECT_DOUBLE_EQ(m.get_array("spawns")[0].as_dict().get_float("respawn_s"), 60.0);
    // The grid is one flat array stored row by row, so tile (6, 6) on a map 20 wide is at 6 * 20 +
    // 6 = 126. It is solid because an NPC stands there.
    const auto& solid = *m.get("solid").get_if<engine::PackedByteArray>();
    EXPECT_EQ(solid[6 * 20 + 6], 1);  // the guard's tile

    // A caller's change of the top level never reaches the cache.
    m.set("player_start", Vector2(0, 0));
    EXPECT_EQ(Zonas::montar_mapa("campo").get("player_start"), Variant(Vector2(3.5f, 3.5f)));

    // The type 'cidade' strips spawns and boss and marks the map as secure, even though nothing in
    // the definition of 'a1' asks for that.
    world::SimMap vila = Zonas::montar_mapa("a1");  // a listed zone of type cidade
    EXPECT_TRUE(vila.get_array("spawns").empty());
    EXPECT_TRUE(vila.get("boss").is_nil());
    EXPECT_TRUE(vila.get_bool("segura"));

    world::SimMap fase = Zonas::montar_mapa("a2");
    // One group makes one spawn entry, although its quantity is two.
    ASSERT_EQ(fase.get_array("spawns").size(), 1u);
    EXPECT_EQ(fase.get_array("spawns")[0].as_dict().get_string("type"), "rat");
    EXPECT_FALSE(fase.has("segura"));

    world::SimMap cidade = Zonas::montar_mapa("cidade");
    // The start tile of this map is (2, 2), but the city takes (5, 5) from pontos_spawn in MUNDO,
    // moved to the middle of the tile.
    EXPECT_EQ(cidade.get("player_start"), Variant(Vector2(5.5f, 5.5f)));  // the city's own start
    // A known zone without a map and an unknown id give the same empty result, so callers that
    // must tell them apart need existe as well.
    EXPECT_TRUE(Zonas::montar_mapa("mina-2").empty());
    EXPECT_TRUE(Zonas::montar_mapa("zz").empty());
}

TEST_F(ZonasTest, NoBossWithoutChefeAndRespawnKeptAtOne) {
    // A test definition for a listed id overlays it: just these two keys change, and the map, the
    // portals and their order stay as the fixture made them.
    Zonas::definir_teste("campo", Dictionary{{"chefe", false}, {"respawn_mult", 1.0}});
    world::SimMap m = Zonas::montar_mapa("campo");
    EXPECT_TRUE(m.get("boss").is_nil());
    EXPECT_DOUBLE_EQ(m.get_array("spawns")[0].as_dict().get_float("respawn_s"), 30.0);
    EXPECT_FALSE(Zonas::def("campo").get_array("saidas")[3].as_dict().has("requisito"));
}

TEST_F(ZonasTest, TestZonesJoinTheListAndWin) {
    Zonas::definir_teste("teste", Dictionary{{"mapa", "vila"},
                                             {"nome", "Sala"},
                                             {"pontos", Dictionary{{"inicio", Array{4, 4}}}}});
    EXPECT_EQ(Zonas::lista().back(), "teste");
    EXPECT_EQ(Zonas::def("teste").get_string("nome"), "Sala");
    // The id alone would give 'Teste', so a name in the definition takes precedence over the
    // derived one.
    EXPECT_EQ(Zonas::nome_curto("teste"), "Sala");
    EXPECT_EQ(Zonas::montar_mapa("teste").get("player_start"), Variant(Vector2(4.5f, 4.5f)));
    Zonas::limpar_teste();
    // Removing the test definitions takes effect at once, without a call to limpar_cache.
    EXPECT_FALSE(Zonas::existe("teste"));
    EXPECT_TRUE(Zonas::def("teste").empty());
}

TEST_F(ZonasTest, ArrivalSearch) {
    // About a blocked point with free tiles above and below, the one above wins.
    Zonas::definir_teste(
        "sala", Dictionary{{"mapa", "vila"},
                           {"pontos", Dictionary{{"p", Array{0, 4}}, {"q", Array{4, 4}}}}});
    // Point 'p' lies in the wall column x = 0, so the search moves to the nearest free tile, (1,
    // 4), and returns its middle.
    EXPECT_EQ(Zonas::chegada("sala", "p"), Vector2(1.5f, 4.5f));
    EXPECT_EQ(Zonas::chegada("sala", "q"), Vector2(4.5f, 4.5f));
    // The list holds positions already taken. (4.9, 4.1) occupies tile (4, 4), which blocks 'q'
    // and sends the arrival one tile up.
    EXPECT_EQ(Zonas::chegada("sala", "q", {Vector2(4.9f, 4.1f)}), Vector2(4.5f, 3.5f));
    EXPECT_EQ(Zonas::chegada("sala", "nenhum"),
              Vector2(2.5f, 2.5f));  // the map's start: no "inicio" point
    EXPECT_EQ(Zonas::chegada_em("sala", Vector2i(5, 0)), Vector2(5.5f, 1.5f));
    // (-1, -1) is the answer when no map can be searched, whether the zone is unknown or merely
    // has no map; callers must test for it before using the position.
    EXPECT_EQ(Zonas::chegada("zz", "p"), Vector2(-1, -1));
    EXPECT_EQ(Zonas::chegada_em("mina-2", Vector2i(1, 1)), Vector2(-1, -1));
}

// Only a definition made from a stage is a stage instance: a listed zone whose
// type is "instancia" plays on its own map and is checked like any other zone.
TEST_F(ZonasTest, AListedZoneOfTypeInstanciaIsNoStage) {
    put("maps/porta/map.json",
        mapa_json(12, 12, 2, 2,
                  R"(, "saidas": [{"nome": "ida", "area": [6, 6, 1, 1], "destino": "sala",
                                  "entrada": "inicio"}])"));
    Zonas::definir_teste("sala", Dictionary{{"mapa", "vila"}, {"tipo", "instancia"}});
    Zonas::definir_teste("porta", Dictionary());
    world::ZonaDef d = Zonas::def("sala");
    EXPECT_EQ(d.get_string("tipo"), "instancia");
    EXPECT_FALSE(d.has("fase"));
    EXPECT_EQ(d.get_int("cap"), 24);
    world::SimMap m = Zonas::montar_mapa("sala");
    // Ten columns identify 'vila', the map the definition names. The key segura on the next line
    // is a second sign, as a map built from a stage lacks it.
    EXPECT_EQ(m.get_int("cols"), 10);
    EXPECT_TRUE(m.has("segura"));

    // The log sink is global, so it is silenced just around validar and reset straight after;
    // otherwise later tests would lose their output.
    engine::set_log_sink([](engine::LogLevel, const std::string&) {});
    const Array avisos = Zonas::validar().get_array("avisos");
    engine::set_log_sink({});
    for (const char* a : {"zona 'sala' ativa sem nenhuma saida",
                          "saida porta/ida: 'sala' nao tem saida de volta para 'porta'"})
        EXPECT_NE(std::find(avisos.begin(), avisos.end(), Variant(a)), avisos.end()) << a;
}

// One exit or point per rule of the validator, beside the faults the main fixture has.
const char* EXTRA_RUIM = R"(, "pontos": {"chegada-cidade": [3, 3]},
  "saidas": [{"nome": "perto", "area": [4, 3, 1, 1], "destino": "eco", "entrada": "volta"},
             {"nome": "semarea", "destino": "cidade"},
             {"nome": "fora", "area": [18, 5, 5, 1], "destino": ""},
             {"nome": "sobre", "area": [10, 2, 2, 1], "destino": "cidade", "entrada": "inicio"},
             {"nome": "parede", "area": [6, 8, 1, 1], "destino": "vila2", "entrada": "inicio"},
             {"nome": "pingue", "area": [8, 8, 1, 1], "destino": "eco", "entrada": "inicio"},
             {"nome": "oco", "area": [10, 8, 1, 1], "destino": "oco", "entrada": "inicio"}],
  "portais": [{"nome": "portal-solido", "area": [0, 5, 1, 1], "destino": "eco", "entrada": "inicio"}],
  "degraus": [{"x": 10, "y": 2, "tipo": "down", "dest": [17, 9, 7]}])";

// 'inicio' sits inside this map's own exit at (5, 5), so arriving there would send the player out
// again, while 'volta' at (2, 7) is clear. The exit back to 'ruim' keeps 'perto' and 'pingue' free
// of the no-return warning.
const char* EXTRA_ECO = R"(, "pontos": {"inicio": [5, 5], "volta": [2, 7]},
  "saidas": [{"nome": "volta", "area": [5, 5, 1, 1], "destino": "ruim", "entrada": "chegada-cidade"}])";

TEST_F(ZonasTest, ValidatorReportsEveryFault) {
    put("maps/ruim/map.json", mapa_json(20, 12, 2, 2, EXTRA_RUIM));
    put("maps/eco/map.json", mapa_json(12, 12, 2, 2, EXTRA_ECO));
    Zonas::definir_teste("ruim", Dictionary());
    Zonas::definir_teste("eco", Dictionary());
    Zonas::definir_teste(
        "vila2", Dictionary{{"mapa", "vila"}, {"pontos", Dictionary{{"inicio", Array{0, 0}}}}});
    // The point 'inicio' is given here so that the entry itself is found and the check goes on to
    // the map, which cannot be built.
    Zonas::definir_teste(
        "oco", Dictionary{{"mapa", "sumido"}, {"pontos", Dictionary{{"inicio", Array{1, 1}}}}});
    engine::set_log_sink([](engine::LogLevel, const std::string&) {});
    Dictionary v = Zonas::validar();
    engine::set_log_sink({});
    // Whole arrays are compared, so order counts: zones follow the list, with test zones last in
    // the order they were defined. Sample numbers: 'fora' spans 18 + 5 = 23 columns on a map 20
    // wide, and 'chegada-cidade' at (3, 3) is one tile from 'perto' at (4, 3).
    const Array erros{
        "saida campo/portal-x: destino 'Floresta_Sombria 2' nao existe",
        "saida campo/portal-mina: entrada 'fundo' nao existe em 'mina-2'",
        "zona 'mina-2': mapa ausente",
        "ponto 'chegada-cidade' de 'ruim' fica a menos de 2 tiles de 'perto' (minimo 2: o jogador "
        "voltaria sozinho)",
        "saida ruim/semarea: sem area",
        "saida ruim/fora: area fora do mapa [18, 5, 5, 1]",
        "saida ruim/fora: destino '' nao existe",
        "saida ruim/parede: entrada 'inicio' de 'vila2' esta em tile solido",
        "saida ruim/pingue: entrada 'inicio' de 'eco' fica DENTRO de uma saida (pingue-pongue)",
        "saida ruim/oco: mapa de 'oco' nao pode ser montado",
        "portal ruim/portal-solido: fica em tile solido [0, 5, 1, 1]",
        "saida ruim/portal-solido: entrada 'inicio' de 'eco' fica DENTRO de uma saida "
        "(pingue-pongue)",
        "degrau ruim/andar-10-2 fica dentro da saida 'sobre' (separe os dois)",
        "zona 'oco': mapa ausente",
    };
    const Array avisos{
        "zona 'a1' ativa sem nenhuma saida",
        "saida ruim/sobre: 'cidade' nao tem saida de volta para 'ruim'",
        "saida ruim/parede: 'vila2' nao tem saida de volta para 'ruim'",
        "degrau ruim/andar-10-2: so ida (nao ha degrau de volta perto de (17,9) em 'ruim')",
        "zona 'vila2' ativa sem nenhuma saida",
    };
    EXPECT_EQ(v.get("erros"), Variant(erros));
    EXPECT_EQ(v.get("avisos"), Variant(avisos));
}

// The data lint of the shipped zones: every map an exit leads to must be usable.
TEST(ZonasJogo, ShippedZonesValidateWithoutErrors) {
    mundo_teste::dados_do_jogo();
    // World data, NPC catalogue and caches are process-wide, so they are reset before validation
    // to keep values from the fixture tests out of the result.
    world::Mundo::set_data({});
    world::Npcs::set_catalogo({});
    world::Cidade::limpar_cache();
    Zonas::limpar_cache();
    Dictionary v = Zonas::validar();
    EXPECT_EQ(v.get("erros"), Variant(Array()));
    // Warnings are printed for the reader and do not fail the test; errors do.
    for (const auto& a : v.get_array("avisos")) std::cout << "aviso: " << a.as_string() << "\n";
    Zonas::limpar_cache();
}

}  // namespace
