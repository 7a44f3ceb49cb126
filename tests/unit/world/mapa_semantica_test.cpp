/*
 * Loads small synthetic maps through MapaFonte::carregar and checks the dictionary it returns:
 * start, boss, spawns, points, exits, portals, NPCs and floor changes. A test builds a Mapa in
 * memory, writes it as map "s" with optional side-file JSON and XML files, loads it, then compares
 * whole values or looks for text in "avisos" and "erros". Map tiles use absolute coordinates
 * starting at (100, 100), while results are relative to that corner, so absolute (103, 101) is
 * expected as [3, 1]. A request such as "s@6" loads another floor of the map written last. Tables
 * of cases run the fixture's SetUp and TearDown around each case.
 */
#include "game/world/mapa_semantica.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/mapa_fonte.hpp"
#include "mapa_dados.hpp"
#include "support/spawns_xml_writer.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using world::GrupoSpawn;
using world::MapaFonte;
using world::MapaSemantica;
using namespace mapa_teste;
using Membro = GrupoSpawn::Membro;

namespace {

// Floors of 6x6 ground cells at (100, 100); a wall at cell (5, 5) of floor 7.
Mapa base(std::initializer_list<uint32_t> andares = {7}) {
    // The corner at (100, 100) fixes the origin, so local cells run from 0 to 5 on both axes. The
    // wall exists only when floor 7 is in the list, and tests use its local cell (5, 5) as the
    // blocked position.
    Mapa m;
    for (uint32_t z : andares) m.chao(100, 100, 6, 6, z);
    for (auto& t : m.tiles)
        if (t.x == 105 && t.y == 105 && t.z == 7) t.itens.push_back(PAREDE);
    return m;
}

// Finds a tile by absolute position and appends a bare one when none matches, so it can also
// extend the map. The reference points into m.tiles and stays valid only until that vector grows
// or is erased from; callers use it within one statement.
Tile& em(Mapa& m, uint32_t x, uint32_t y, uint32_t z) {
    for (auto& t : m.tiles)
        if (t.x == x && t.y == y && t.z == z) return t;
    m.tiles.push_back(Tile{x, y, z});
    return m.tiles.back();
}

// Matches by substring, so an expected text may be just part of a longer message and other
// messages in the array do not matter.
bool contem(const Array& textos, const std::string& parte) {
    for (const auto& t : textos)
        if (t.as_string().find(parte) != std::string::npos) return true;
    return false;
}

std::string monstros(const std::vector<GrupoSpawn>& g) {
    return support::SpawnsXmlWriter::monstros(g);
}

class Semantica : public DadosTeste {
  protected:
    // Writes and loads in one call, so sprites and XML files under maps/s must be put in place
    // before it. The map is stored as "s" whatever pedido says; pedido only picks what is loaded,
    // and a test can follow up with carregar("s@6") on the same files.
    Dictionary carrega(const Mapa& m, const std::string& lado = "",
                       const std::string& pedido = "s") {
        por_mapa("s", m, lado);
        return MapaFonte::carregar(pedido);
    }
};

TEST_F(Semantica, PlayerStartPrecedence) {
    struct Caso {
        // Expected values are in local cells. An empty erro means that no error at all is
        // expected.
        const char* nome;
        bool inicio, town, tudo_bloqueado;
        const char* lado;
        Array esperado;
        const char* erro;
        bool aviso;
    };
    // The rows go down the precedence: each drops the source that won before it. The town row
    // expects [4, 2] from a town on floor 6, listed ahead of one on floor 7, so list order counts
    // and the floor does not. With no free cell the start is an empty array and the "nao definido"
    // warning is absent. A start on the wall gives an error but keeps its value.
    const Caso casos[] = {
        {"side file", true, true, false, R"({"player_start": [2, 3]})", Array{2, 3}, "", false},
        {"inicio point", true, true, false, "", Array{3, 1}, "", false},
        {"first town, any floor", false, true, false, "", Array{4, 2}, "", false},
        {"first free cell", false, false, false, "", Array{1, 0}, "", true},
        {"no free cell", false, false, true, "", Array(), "", false},
        {"blocked start is kept", true, true, false, R"({"player_start": [5, 5]})", Array{5, 5},
         "player_start em tile solido (5,5)", false},
    };
    for (const auto& c : casos) {
        // GoogleTest has already called SetUp for the test itself and calls TearDown at the end,
        // so these calls in the loop are extra and the fixture has to tolerate the nesting.
        SetUp();
        Mapa m = base();
        // Blocks local (0, 0), so the first free cell is (1, 0) and the fallback row proves that
        // solid cells are skipped.
        em(m, 100, 100, 7).itens.push_back(PAREDE);
        if (c.tudo_bloqueado)
            for (auto& t : m.tiles) t.chao = AGUA;
        if (c.inicio) m.waypoints.push_back({"Inicio", 103, 101, 7});
        m.waypoints.push_back({"inicio", 102, 102, 6});  // another floor's: never the start here
        if (c.town) m.towns = {{"Vila", 104, 102, 6}, {"Outra", 101, 101, 7}};
        Dictionary r = carrega(m, c.lado);
        EXPECT_EQ(r.get("player_start"), Variant(c.esperado)) << c.nome;
        Array erros = r.get_array("erros");
        if (*c.erro)
            EXPECT_EQ(erros, (Array{c.erro})) << c.nome;
        else
            EXPECT_TRUE(erros.empty()) << c.nome;
        EXPECT_EQ(contem(r.get_array("avisos"), "player_start nao definido"), c.aviso) << c.nome;
        TearDown();
    }
}

TEST_F(Semantica, BossPrecedence) {
    // The group numbers are centre x, y, z and radius; a member has its name, its own position,
    // its respawn seconds and a direction. The chief's 90 seconds differ from the rat's 60, so
    // respawn_s 90 in the result can only come from the chief.
    const GrupoSpawn com_chefe{
        102,
        102,
        7,
        2,
        {Membro{"Rat", 102, 102, 7, 60, -1}, Membro{"Orc Warlord", 103, 102, 7, 90, -1}}};
    // The dragon stands at local (1, 2), away from the boss waypoint at (4, 4), which shows that
    // the member supplies the kind while the waypoint supplies the place.
    const GrupoSpawn com_dragao{
        102,
        102,
        7,
        2,
        {Membro{"Rat", 102, 102, 7, 60, -1}, Membro{"Dragon", 101, 102, 7, 60, -1}}};
    const GrupoSpawn sem_chefe{102, 102, 7, 2, {Membro{"Rat", 102, 102, 7, 60, -1}}};
    struct Caso {
        const char* nome;
        const char* lado;
        std::vector<Ponto> pontos;
        GrupoSpawn grupo;
        bool sprite_chefe;
        Variant esperado;
        const char* aviso;
        const char* erro;
    };
    // Order of sources: side file, then the last "boss-<kind>" point of the floor, then a plain
    // "boss" point, then a boss member in the XML. Point names are normalised, so "Boss Troll" at
    // (103, 104) gives kind "troll" at (3, 4), and the plain "boss" between the two named points
    // does not win. Only the XML source adds respawn_s. A missing sprite warns and a solid cell is
    // an error, but neither removes the boss.
    const Caso casos[] = {
        {"side file, default type",
         R"({"boss": {"x": 1, "y": 2}})",
         {{"boss-dragon", 104, 104, 7}},
         com_chefe,
         true,
         Dictionary{{"monstro", "orc-warlord"}, {"x", 1}, {"y", 2}},
         "",
         ""},
        {"side file with type",
         R"({"boss": {"monstro": "dragon", "x": 1, "y": 2}})",
         {},
         com_chefe,
         true,
         Dictionary{{"monstro", "dragon"}, {"x", 1}, {"y", 2}},
         "",
         ""},
        {"last boss- point",
         "",
         {{"Boss Dragon", 104, 104, 7}, {"boss", 1, 1, 7}, {"Boss Troll", 103, 104, 7}},
         com_chefe,
         true,
         Dictionary{{"monstro", "troll"}, {"x", 3}, {"y", 4}},
         "",
         ""},
        {"boss- point of another floor",
         "",
         {{"Boss Dragon", 104, 104, 6}},
         sem_chefe,
         true,
         Variant(),
         "",
         ""},
        {"boss point finds the group's boss",
         "",
         {{"Boss", 104, 104, 7}},
         com_dragao,
         true,
         Dictionary{{"monstro", "dragon"}, {"x", 4}, {"y", 4}},
         "",
         ""},
        {"boss point without a boss member",
         "",
         {{"Boss", 104, 104, 7}},
         sem_chefe,
         true,
         Dictionary{{"monstro", "orc-warlord"}, {"x", 4}, {"y", 4}},
         "waypoint boss sem monstro de chefe no -monster.xml: usando orc-warlord",
         ""},
        {"XML boss",
         "",
         {},
         com_chefe,
         true,
         Dictionary{{"monstro", "orc-warlord"}, {"x", 3}, {"y", 2}, {"respawn_s", 90}},
         "",
         ""},
        {"XML boss without a sprite",
         "",
         {},
         com_chefe,
         false,
         Dictionary{{"monstro", "orc-warlord"}, {"x", 3}, {"y", 2}, {"respawn_s", 90}},
         "chefe orc-warlord sem sprite em assets/creatures",
         ""},
        {"none", "", {}, sem_chefe, true, Variant(), "", ""},
        {"blocked boss is kept",
         R"({"boss": {"x": 5, "y": 5}})",
         {},
         sem_chefe,
         true,
         Dictionary{{"monstro", "orc-warlord"}, {"x", 5}, {"y", 5}},
         "",
         "boss em tile solido (x=5, y=5)"},
    };
    for (const auto& c : casos) {
        SetUp();
        // The rat needs a sprite to stay among the spawns. The chief's sprite is optional per
        // case, so that the missing-sprite warning can be provoked.
        sprite("rat");
        if (c.sprite_chefe) sprite("orc-warlord");
        // Both floors have 36 cells, and floor 7 is the one loaded by default, so a point placed
        // on floor 6 counts as another floor's.
        Mapa m = base({7, 6});
        m.waypoints = c.pontos;
        put("maps/s/s-monster.xml", monstros({c.grupo}));
        Dictionary r = carrega(m, c.lado);
        EXPECT_EQ(r.get("boss"), c.esperado) << c.nome;
        // Warnings are tested only where a case names one, whereas errors are compared as a
        // complete list.
        if (*c.aviso) {
            EXPECT_TRUE(contem(r.get_array("avisos"), c.aviso)) << c.nome;
        }
        EXPECT_EQ(r.get_array("erros"), *c.erro ? Array{c.erro} : Array()) << c.nome;
        // Boss members never appear among the spawns.
        for (const auto& s : r.get_array("spawns"))
            EXPECT_EQ(s.as_dict().get_string("monstro"), "rat") << c.nome;
        TearDown();
    }
}

TEST_F(Semantica, SpawnSources) {
    sprite("rat");
    Mapa m = base({7, 6});
    // The floor 7 group must not show up in the first result, because side-file spawns replace the
    // XML ones there. The floor 6 group mixes an accepted rat, a ghost without a sprite and a
    // boss, to test the filtering.
    put("maps/s/s-monster.xml",
        monstros({{102, 102, 7, 2, {Membro{"Rat", 102, 102, 7, 60, -1}}},
                  {102,
                   102,
                   6,
                   3,
                   {Membro{"Rat", 101, 102, 6, 40, -1}, Membro{"Ghost", 103, 102, 6, 60, -1},
                    Membro{"Orc Warlord", 104, 104, 6, 60, -1}}}}));
    // The second entry has only a position and gets kind "orc", qtd 1 and raio 2, with no
    // respawn_s key. The entry without a position and the bare number 7 are dropped without an
    // error.
    const char* lado =
        R"({"spawns": [{"monstro": "dragon", "x": 1, "y": 2, "qtd": 3, "respawn_s": 30},
                                       {"x": 5, "y": 5}, {"monstro": "sem_posicao"}, 7]})";
    Dictionary r = carrega(m, lado);
    EXPECT_EQ(r.get("spawns"),
              Variant(Array{
                  Dictionary{{"monstro", "dragon"},
                             {"x", 1},
                             {"y", 2},
                             {"qtd", 3},
                             {"raio", 2},
                             {"respawn_s", 30}},
                  Dictionary{{"monstro", "orc"}, {"x", 5}, {"y", 5}, {"qtd", 1}, {"raio", 2}}}));
    // The orc stands on the wall: it is reported here and yet stays in the spawn list above.
    EXPECT_EQ(r.get_array("erros"),
              (Array{"spawn de orc em tile solido ou fora do mapa (x=5, y=5)"}));

    // Another floor takes its XML groups, creature-checked, without the boss member.
    Dictionary f6 = MapaFonte::carregar("s@6");
    Array s6 = f6.get_array("spawns");
    ASSERT_EQ(s6.size(), 1u);
    EXPECT_EQ(s6[0].as_dict().get_string("monstro"), "rat");
    // The x comes from the group's centre, 102 - 100 = 2; the rat itself is at 101 and would have
    // given 1.
    EXPECT_EQ(s6[0].as_dict().get_int("x"), 2);
    EXPECT_TRUE(contem(f6.get_array("avisos"), "Ghost"))
        << Variant(f6.get_array("avisos")).to_string();
    EXPECT_EQ(f6.get("boss").as_dict().get_string("monstro"), "orc-warlord");
}

TEST_F(Semantica, PointsFromThreeSources) {
    Mapa m = base({7, 6});
    // "Fundo" lies on floor 6, so it gets the suffix "@6" when floor 7 is loaded and loses it when
    // floor 6 is.
    m.waypoints = {{"Inicio", 101, 101, 7}, {"Portal Cidade", 102, 102, 7}, {"Fundo", 103, 103, 6}};
    // "INICIO" must match the waypoint "Inicio" despite its case, and 4.7 must be cut to 4.
    // "curto" has one number and "texto" is a string, so neither can become a point.
    const char* lado =
        R"({"pontos": {"INICIO": [4, 4.7], "extra": [5, 5], "curto": [1], "texto": "x"}})";
    Dictionary r = carrega(m, lado);
    Dictionary p = r.get_dict("pontos");
    ASSERT_EQ(p.size(), 4u);
    // Key order is checked too: an overridden waypoint keeps its place, new side-file points
    // follow, and points of other floors come last.
    EXPECT_EQ(p.keys(), (Array{"inicio", "portal-cidade", "extra", "fundo@6"}));
    EXPECT_EQ(p.get("inicio"), Variant(Array{4, 4}));
    EXPECT_EQ(p.get("fundo@6"), Variant(Array{3, 3}));
    // The start follows the merged points, so the side file's [4, 4] replaces the waypoint's [1,
    // 1].
    EXPECT_EQ(r.get("player_start"), Variant(Array{4, 4}));

    // Side-file points count on the main floor only.
    Dictionary f6 = MapaFonte::carregar("s@6");
    // The side file's "extra" is missing here, while the floor 7 waypoints remain with their
    // suffix.
    EXPECT_EQ(f6.get_dict("pontos").keys(), (Array{"fundo", "inicio@7", "portal-cidade@7"}));
}

TEST_F(Semantica, AreasExitsAndPortals) {
    Mapa m = base();
    m.waypoints = {{"Portal Mina", 103, 103, 7}};
    // Zone ids are painted so that areas can be told apart: zone 3 covers (1, 4) and (2, 5), zone
    // 2 only (0, 0), and cell (2, 5) belongs to both 3 and 1. Zones 7 and 8 get no cells.
    em(m, 100, 100, 7).zonas = {2};
    em(m, 101, 104, 7).zonas = {3};
    em(m, 102, 105, 7).zonas = {3, 1};
    em(m, 104, 104, 7).zonas = {6};
    em(m, 105, 100, 7).zonas = {1};
    em(m, 105, 101, 7).zonas = {1};
    put("maps/s/s-zones.xml", support::SpawnsXmlWriter::zonas({{1, "Saida"},
                                                               {2, "Portal Cidade"},
                                                               {3, "Portal Cidade"},
                                                               {6, "Portal Mina"},
                                                               {7, "Portal Lago"},
                                                               {8, "portal"}}));
    // Each exit tests one rule. The three-number area is not accepted, so the waypoint's cell is
    // used instead; 4.0 becomes 4; "Embaixo" is for floor 6 and is left out; zona wins over
    // waypoint; "Nenhum" has no place but is kept; the string is skipped. The number given for
    // "portal-mina" adds nothing to that portal.
    const char* lado = R"({
      "portais": {"Portal Cidade": {"cor": "azul", "entrada": "chegada-s"}, "portal-mina": 3},
      "saidas": [
        {"waypoint": "Portal Mina", "area": [1, 2, 3], "direcao": 2, "rotulo": "Mina"},
        {"nome": "Leste", "area": [1, 2, 3, 4.0], "destino": "pantano", "entrada": "chegada"},
        {"nome": "Embaixo", "andar": 6},
        {"zona": "Saida", "waypoint": "Portal Mina"},
        {"nome": "Nenhum"},
        "texto"
      ]})";
    Dictionary r = carrega(m, lado);
    // An area is [x, y, width, height] around the outermost cells. Columns 2 to 5 give width 4 and
    // rows 0 to 5 give height 6, although only three cells are painted.
    EXPECT_EQ(r.get("saida"), Variant(Array{2, 0, 4, 6}));  // zone 1: (5,0), (5,1), (2,5)

    Array saidas = r.get_array("saidas");
    // Six entries go in and four come out: the floor 6 exit and the string are gone.
    ASSERT_EQ(saidas.size(), 4u);
    // A numeric direcao comes out as the string "2", and absent destino and entrada are filled
    // with empty strings.
    EXPECT_EQ(saidas[0], Variant(Dictionary{{"waypoint", "Portal Mina"},
                                            {"area", Array{3, 3, 1, 1}},
                                            {"direcao", "2"},
                                            {"rotulo", "Mina"},
                                            {"nome", "Portal Mina"},
                                            {"destino", ""},
                                            {"entrada", ""}}));
    EXPECT_EQ(saidas[1].as_dict().get("area"), Variant(Array{1, 2, 3, 4}));
    EXPECT_EQ(saidas[1].as_dict().get_string("destino"), "pantano");
    // With no nome of its own, the exit takes the name of the zone that supplied its area.
    EXPECT_EQ(saidas[2].as_dict().get_string("nome"), "Saida");
    EXPECT_EQ(saidas[2].as_dict().get("area"), Variant(Array{2, 0, 4, 6}));
    EXPECT_EQ(saidas[3].as_dict().get("area"), Variant(Array()));
    EXPECT_TRUE(contem(r.get_array("avisos"), "saida 'Nenhum' sem waypoint/zona/area no mapa"));

    Array portais = r.get_array("portais");
    // The cell-less "Portal Lago" and the bare "portal", which names no destination, give no
    // portal.
    ASSERT_EQ(portais.size(), 2u) << Variant(portais).to_string();
    // A name that is both a point and a zone takes the point's cell.
    EXPECT_EQ(portais[0], Variant(Dictionary{{"nome", "portal-mina"},
                                             {"area", Array{3, 3, 1, 1}},
                                             {"destino", "mina"},
                                             {"entrada", ""}}));
    // Several zones of one name: the last id in the file's order gives the area.
    EXPECT_EQ(portais[1], Variant(Dictionary{{"nome", "portal-cidade"},
                                             {"area", Array{1, 4, 2, 2}},
                                             {"destino", "cidade"},
                                             {"entrada", "chegada-s"},
                                             {"cor", "azul"}}));
    EXPECT_TRUE(contem(r.get_array("avisos"),
                       "portal 'portal-lago' sem area ou sem destino (use portal-<destino>)"));
}

TEST_F(Semantica, NpcPlacements) {
    Mapa m = base({7, 6});
    // One group on floor 7 holds all three NPCs, but Bob's own z is 6, so it is the member's floor
    // that decides. Carl stands on the wall.
    const std::string xml = support::SpawnsXmlWriter::npcs(
        {{102,
          102,
          7,
          4,
          {Membro{"Ana", 102, 103, 7, 60, 2}, Membro{"Bob", 103, 103, 6, 60, -1},
           Membro{"Carl", 105, 105, 7, 60, -1}}}});
    put("maps/s/s-npc.xml", xml);
    Dictionary r = carrega(m);
    // NPCs use their own position, unlike spawns, which use the group's centre; only raio comes
    // from the group. Carl is kept with a warning, and abs retains the map's absolute coordinates.
    EXPECT_EQ(r.get("npcs"), Variant(Array{Dictionary{{"nome", "Ana"},
                                                      {"x", 2},
                                                      {"y", 3},
                                                      {"dir", 2},
                                                      {"raio", 4},
                                                      {"abs", Array{102, 103, 7}}},
                                           Dictionary{{"nome", "Carl"},
                                                      {"x", 5},
                                                      {"y", 5},
                                                      {"dir", -1},
                                                      {"raio", 4},
                                                      {"abs", Array{105, 105, 7}}}}));
    Array avisos = r.get_array("avisos");
    EXPECT_TRUE(contem(avisos, "NPC Bob em z=6 (mapa usa z=7): ignorado"));
    EXPECT_TRUE(contem(avisos, "NPC Carl em tile solido ou fora do mapa ([105, 105, 7])"));

    // The second half starts again from SetUp, so the XML is written again; it must be present for
    // the warning that the side file wins over it.
    SetUp();
    put("maps/s/s-npc.xml", xml);
    r = carrega(
        m,
        R"({"npcs": [{"nome": "Zed", "x": 1, "y": 1, "dir": "north", "raio": 2}, {"nome": "Sem"}, 4]})");
    // Local (1, 1) gives abs (101, 101, 7) by adding the origin, and a textual dir passes through
    // unchanged. The entry without a position and the number 4 are dropped.
    EXPECT_EQ(r.get("npcs"), Variant(Array{Dictionary{{"nome", "Zed"},
                                                      {"x", 1},
                                                      {"y", 1},
                                                      {"dir", "north"},
                                                      {"raio", 2},
                                                      {"abs", Array{101, 101, 7}}}}));
    EXPECT_TRUE(contem(r.get_array("avisos"),
                       "jogo.json > npcs vence o s-npc.xml (o XML tambem tem NPCs)"));
}

// Builds one expected floor change. x, y, dx and dy are local cells, but dz is the real floor
// number.
Dictionary degrau(int64_t x, int64_t y, const char* tipo, int64_t dx, int64_t dy, int64_t dz) {
    return Dictionary{{"x", x}, {"y", y}, {"tipo", tipo}, {"dest", Array{dx, dy, dz}}};
}

TEST_F(Semantica, FloorChangeDestinations) {
    // Items to add at an absolute cell; a cell may get several, in the order given.
    struct Peca {
        uint32_t x, y, z;
        std::vector<Item> itens;
    };
    struct Caso {
        const char* nome;
        std::vector<Peca> pecas;
        std::vector<std::array<uint32_t, 3>> sem_tile;  // cells removed
        uint32_t andar;                                 // floor whose changes are checked
        const char* lado;
        Array esperado;
        const char* nota;  // ignored note, "" for none
    };
    const std::vector<Item> muro = {PAREDE};
    // A ladder with walls on the eight cells around its position one floor up, so no free landing
    // cell is left next to it.
    std::vector<Peca> cercado = {{103, 103, 7, {ESCADA}}};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) cercado.push_back({uint32_t(103 + dx), uint32_t(103 + dy), 6, muro});
    // Going down adds 1 to z and lands beside the stair found below, opposite to its climb: over a
    // north stair, y 3 becomes 4. Going up subtracts 1 from z and steps once in the stair's
    // direction, or twice for the alt kinds. Ladders and ropes try the south cell first; north is
    // next, and south is used even when blocked if no neighbour is free. Overrides can remove,
    // replace or add a change, and a missing tipo acts like "nada".
    const Caso casos[] = {
        {"down over plain",
         {{103, 103, 7, {BURACO}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "down", 3, 3, 8)},
         ""},
        {"down over north",
         {{103, 103, 7, {BURACO}}, {103, 103, 8, {ESC_N}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "down", 3, 4, 8)},
         ""},
        {"down over south",
         {{103, 103, 7, {BURACO}}, {103, 103, 8, {ESC_S}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "down", 3, 2, 8)},
         ""},
        {"down over east",
         {{103, 103, 7, {BURACO}}, {103, 103, 8, {ESC_E}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "down", 2, 3, 8)},
         ""},
        {"down over west",
         {{103, 103, 7, {BURACO}}, {103, 103, 8, {ESC_W}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "down", 4, 3, 8)},
         ""},
        {"down over southalt",
         {{103, 103, 7, {BURACO}}, {103, 103, 8, {ESC_SA}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "down", 3, 1, 8)},
         ""},
        {"down over eastalt",
         {{103, 103, 7, {BURACO}}, {103, 103, 8, {ESC_EA}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "down", 1, 3, 8)},
         ""},
        {"down, southalt one row north",
         {{103, 103, 7, {BURACO}}, {103, 102, 8, {ESC_SA}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "down", 3, 1, 8)},
         ""},
        {"down, eastalt one cell west",
         {{103, 103, 7, {BURACO}}, {102, 103, 8, {ESC_EA}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "down", 1, 3, 8)},
         ""},
        {"down without a cell below",
         {{103, 103, 7, {BURACO}}},
         {{103, 103, 8}},
         7,
         "",
         Array(),
         "degrau (103,103,7) down sem destino"},
        {"down from the deepest floor",
         {{103, 103, 8, {BURACO}}},
         {},
         8,
         "",
         Array(),
         "degrau (103,103,8) down sem destino"},
        {"up north",
         {{103, 103, 7, {ESC_N}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "north", 3, 2, 6)},
         ""},
        {"up south",
         {{103, 103, 7, {ESC_S}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "south", 3, 4, 6)},
         ""},
        {"up east", {{103, 103, 7, {ESC_E}}}, {}, 7, "", Array{degrau(3, 3, "east", 4, 3, 6)}, ""},
        {"up west", {{103, 103, 7, {ESC_W}}}, {}, 7, "", Array{degrau(3, 3, "west", 2, 3, 6)}, ""},
        {"up southalt",
         {{103, 103, 7, {ESC_SA}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "southalt", 3, 5, 6)},
         ""},
        {"up eastalt",
         {{103, 103, 7, {ESC_EA}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "eastalt", 5, 3, 6)},
         ""},
        {"offsets add up",
         {{103, 103, 7, {ESC_E, ESC_N}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "north", 4, 2, 6)},
         ""},
        {"ladder, south free",
         {{103, 103, 7, {ESCADA}}},
         {},
         7,
         "",
         Array{degrau(3, 3, "ladder", 3, 4, 6)},
         ""},
        {"ladder, south blocked",
         {{103, 103, 7, {ESCADA}}, {103, 104, 6, muro}},
         {},
         7,
         "",
         Array{degrau(3, 3, "ladder", 3, 2, 6)},
         ""},
        {"ladder, three blocked",
         {{103, 103, 7, {ESCADA}}, {103, 104, 6, muro}, {103, 102, 6, muro}, {104, 103, 6, muro}},
         {},
         7,
         "",
         Array{degrau(3, 3, "ladder", 2, 3, 6)},
         ""},
        {"ladder, all blocked", cercado, {}, 7, "", Array{degrau(3, 3, "ladder", 3, 4, 6)}, ""},
        {"ladder, all blocked, none south",
         cercado,
         {{103, 104, 6}},
         7,
         "",
         Array(),
         "degrau (103,103,7) ladder sem destino"},
        {"rope", {{103, 103, 7, {CORDA}}}, {}, 7, "", Array{degrau(3, 3, "corda", 3, 4, 6)}, ""},
        {"teleport",
         {{101, 101, 7, {Item(PORTAL, {105, 104, 8})}}},
         {},
         7,
         "",
         Array{degrau(1, 1, "teleporte", 5, 4, 8)},
         ""},
        {"teleport without ground",
         {{101, 101, 7, {Item(PORTAL, {150, 150, 8})}}},
         {},
         7,
         "",
         Array(),
         "teleporte (101,101,7) -> [150, 150, 8] sem chao"},
        {"override nada",
         {{103, 103, 7, {BURACO}}, {101, 101, 7, {Item(PORTAL, {105, 104, 8})}}},
         {},
         7,
         R"({"degraus": [{"x": 3, "y": 3, "tipo": "nada"}, {"x": 1, "y": 1, "z": 7}]})",
         Array(),
         ""},
        {"override teleporte",
         {{103, 103, 7, {ESCADA}}},
         {},
         7,
         R"({"degraus": [{"x": 3, "y": 3, "tipo": "teleporte"}]})",
         Array(),
         "degrau (103,103,7) teleporte sem destino"},
        {"override another kind",
         {},
         {},
         7,
         R"({"degraus": [{"x": 2, "y": 2, "tipo": "down"}, {"x": 4, "y": 4, "z": 8, "tipo": "north"}]})",
         Array{degrau(2, 2, "down", 2, 2, 8)},
         ""},
        {"override of another floor",
         {},
         {},
         8,
         R"({"degraus": [{"x": 4, "y": 4, "z": 8, "tipo": "north"}, {"x": 1, "y": 1, "z": 8, "tipo": "voar"}]})",
         Array{degrau(4, 4, "north", 4, 3, 7)},
         ""},
    };
    for (const auto& c : casos) {
        SetUp();
        Mapa m;
        // The three floors have the same extent, so a local cell means the same place on each and
        // a change can be followed up or down.
        for (uint32_t z : {7u, 6u, 8u}) m.chao(100, 100, 6, 6, z);  // equal counts: 7 comes first
        for (const auto& p : c.pecas)
            for (const auto& it : p.itens) em(m, p.x, p.y, p.z).itens.push_back(it);
        // Cells are removed after the pieces are placed, because em would create them again. The
        // last ladder case depends on it: its south cell first gets a wall and then disappears.
        for (const auto& s : c.sem_tile)
            std::erase_if(m.tiles,
                          [&](const Tile& t) { return t.x == s[0] && t.y == s[1] && t.z == s[2]; });
        por_mapa("s", m, c.lado);
        Dictionary r = MapaFonte::carregar("s@" + std::to_string(c.andar));
        // An empty dictionary means that the load gave nothing, so the test stops here instead of
        // failing on each key.
        ASSERT_FALSE(r.empty()) << c.nome;
        EXPECT_EQ(r.get("degraus"), Variant(c.esperado)) << c.nome;
        Array avisos = r.get_array("avisos");
        // The note must come directly after the colon, so it has to be the first ignored change
        // listed. Without a note, the word "ignorados" may not occur at all, which also shows that
        // removed changes are not counted as ignored.
        if (*c.nota)
            EXPECT_TRUE(contem(avisos, std::string("ignorados (sem chao no destino): ") + c.nota))
                << c.nome << Variant(avisos).to_string();
        else
            EXPECT_FALSE(contem(avisos, "ignorados")) << c.nome << Variant(avisos).to_string();
        TearDown();
    }
}

TEST_F(Semantica, MudaTeleportsAndTheIgnoredSummary) {
    Mapa m;
    for (uint32_t z : {7u, 8u}) m.chao(100, 100, 6, 6, z);
    // Six holes here and one in the next row have no floor 9 to lead to, and the portal to (200,
    // 200, 7) has no ground: eight ignored changes. Only the teleport at (2, 2) and the stair at
    // (3, 3) remain.
    for (uint32_t x = 100; x < 106; ++x) em(m, x, 100, 8).itens.push_back(BURACO);
    em(m, 100, 101, 8).itens.push_back(BURACO);
    em(m, 101, 101, 8).itens.push_back(Item(PORTAL, {200, 200, 7}));
    em(m, 102, 102, 8).itens.push_back(Item(PORTAL, {104, 104, 7}));
    em(m, 103, 103, 8).itens.push_back(ESC_N);
    por_mapa("s", m);
    Dictionary r = MapaFonte::carregar("s@8");
    EXPECT_EQ(r.get("degraus"),
              Variant(Array{degrau(2, 2, "teleporte", 4, 4, 7), degrau(3, 3, "north", 3, 2, 7)}));
    // The teleport appears in both lists, the stair only in degraus.
    EXPECT_EQ(r.get("teleportes"), Variant(Array{degrau(2, 2, "teleporte", 4, 4, 7)}));
    std::vector<int32_t> muda(36, 0);
    // muda has one entry per cell at index y * width + x, so (2, 2) is 14 and (3, 3) is 21. The
    // values 1 and 2 match the entries' one-based positions in degraus, which leaves 0 for cells
    // without a change.
    muda[2 * 6 + 2] = 1;
    muda[3 * 6 + 3] = 2;
    EXPECT_EQ(r.get("muda"), Variant(engine::PackedInt32Array(muda)));
    // The summary counts all eight but spells out just the first three, which keeps the warning
    // short on large maps.
    EXPECT_TRUE(contem(r.get_array("avisos"),
                       "8 degrau(s)/teleporte(s) ignorados (sem chao no destino): degrau "
                       "(100,100,8) down sem destino; "
                       "degrau (101,100,8) down sem destino; degrau (102,100,8) down sem destino"))
        << Variant(r.get_array("avisos")).to_string();

    // One floor, no teleport item, no side-file overrides: nothing at all.
    SetUp();
    Mapa um;
    um.chao(0, 0, 3, 3);
    // A hole would normally count as a change or as an ignored one; here the lists must stay
    // empty, and muda must have no elements rather than nine zeros.
    em(um, 1, 1, 7).itens.push_back(BURACO);
    por_mapa("u", um);
    Dictionary u = MapaFonte::carregar("u");
    EXPECT_TRUE(u.get_array("degraus").empty());
    EXPECT_TRUE(u.get_array("teleportes").empty());
    EXPECT_TRUE(u.get("muda").get_if<engine::PackedInt32Array>()->empty());
}

TEST(MapaSemanticaNomes, KindTable) {
    // Slot 0 is "nada", so zero can stand for no floor change.
    EXPECT_EQ(MapaSemantica::NOMES_DEGRAU[0], std::string("nada"));
    EXPECT_EQ(MapaSemantica::tipo_degrau("eastalt"), MapaSemantica::A_EASTALT);
    EXPECT_EQ(MapaSemantica::tipo_degrau("corda"), MapaSemantica::A_CORDA);
    EXPECT_EQ(MapaSemantica::tipo_degrau("teleporte"), MapaSemantica::A_TELEPORTE);
    // Lookup is case-sensitive, and a name it does not know gives 0, the same value as "nada". An
    // override with an unknown tipo such as "voar" therefore adds nothing.
    EXPECT_EQ(MapaSemantica::tipo_degrau("Down"), 0);
}

}  // namespace
