/*
 * Tests how character placements are resolved against a catalogue and then used on a map. resolver
 * merges a placement with its catalogue entry into one dictionary of id, position, facing and
 * blocking kind; bloquear, perto and ponto_de_falar take dictionaries of that shape, which the
 * tests build by hand. The catalogue is state shared by Npcs's static functions, so the fixture
 * puts its file in place before each test.
 */
#include "game/world/npcs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dados_mundo.hpp"
#include "game/world/map_loader.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using world::Npcs;
using namespace mundo_teste;

namespace {

// The uneven entries serve the edge cases: shop ruim is a number instead of a dictionary, mercador
// has a stall but no name and a facing of 9, and guarda has a stall yet asks for tile blocking.
const char* CATALOGO = R"({"alcance_falar": 3.0,
  "lojas": {"pocoes": {"tipo": "pocoes", "itens": []}, "ruim": 4},
  "npcs": {"alquimista": {"nome": "Lira", "titulo": "Pocoes", "loja": "pocoes", "look": {"o": "mage"},
                          "fala": "Oi", "dir": "west"},
           "mercador": {"barraca": {"estilo": "armas"}, "dir": 9},
           "guarda": {"bloqueio": "tile", "barraca": {"estilo": "x"}}},
  "generico": {"look": {"o": "warrior"}, "nome": "Ninguem"}})";

class NpcsTest : public DadosMundo {
  protected:
    void SetUp() override {
        DadosMundo::SetUp();
        put("data/npcs.json", CATALOGO);
    }
};

TEST_F(NpcsTest, ResolvesPlacementsAgainstTheCatalogue) {
    std::vector<std::string> avisos;
    Array r = Npcs::resolver(json(R"({"l": [
        {"nome": "Alquimista", "x": 3, "y": 4, "dir": 1},
        {"nome": "alquimista", "x": 5, "y": 4, "dir": "up"},
        {"nome": "Alquimista", "x": 7, "y": 4},
        {"nome": "Mercador", "x": 1, "y": 1, "dir": 7},
        {"nome": "Velho Joao", "dir": 0},
        {"nome": "velho joao"},
        {"nome": "***"},
        {"nome": "Guarda"}]})")
                                 .get_array("l"),
                             avisos);
    // Eight placements give seven results: the name made only of asterisks yields neither an entry
    // nor a warning.
    ASSERT_EQ(r.size(), 7u);
    Dictionary a = r[0].as_dict();
    EXPECT_EQ(a, (Dictionary{{"id", "alquimista"},
                             {"nome", "Lira"},
                             {"x", 3},
                             {"y", 4},
                             {"dir", "east"},
                             {"titulo", "Pocoes"},
                             {"loja", "pocoes"},
                             {"tipo", "pocoes"},
                             {"look", Dictionary{{"o", "mage"}}},
                             {"fala", "Oi"},
                             {"barraca", Variant()},
                             {"bloqueio", "tile"}}));
    // Letter case does not matter for the id, so Alquimista and alquimista share one count and the
    // repeats get #2 and #3.
    EXPECT_EQ(r[1].as_dict().get_string("id"), "alquimista#2");
    EXPECT_EQ(r[1].as_dict().get_string("dir"),
              "west");  // an unknown name takes the entry's facing
    EXPECT_EQ(r[2].as_dict().get_string("id"), "alquimista#3");
    Dictionary m = r[3].as_dict();
    EXPECT_EQ(m.get_string("dir"), "south");
    // A stall implies stall blocking unless the entry sets bloqueio itself, as guarda does in
    // r[6].
    EXPECT_EQ(m.get_string("bloqueio"), "barraca");
    EXPECT_EQ(m.get_string("nome"), "Mercador");
    EXPECT_EQ(m.get_string("tipo"), "");
    Dictionary v = r[4].as_dict();
    EXPECT_EQ(v.get_string("nome"), "Velho Joao");  // not the generic entry's name
    EXPECT_EQ(v.get_string("dir"), "north");
    EXPECT_EQ(v.get("look"), Variant(Dictionary{{"o", "warrior"}}));
    EXPECT_EQ(v.get_string("fala"), "...");
    EXPECT_EQ(r[6].as_dict().get_string("bloqueio"), "tile");
    // Warnings come in placement order, and for one placement the missing entry is told before the
    // repeat.
    const std::vector<std::string> esperados = {
        "NPC 'alquimista' repetido no mapa: instancia alquimista#2",
        "NPC 'Alquimista' repetido no mapa: instancia alquimista#3",
        "NPC 'Velho Joao' sem catalogo: generico sem loja",
        "NPC 'velho joao' sem catalogo: generico sem loja",
        "NPC 'velho joao' repetido no mapa: instancia velho-joao#2",
    };
    EXPECT_EQ(avisos, esperados);
    EXPECT_TRUE(Npcs::loja("ruim").empty());
    EXPECT_TRUE(Npcs::loja("nada").empty());
}

TEST_F(NpcsTest, StallsBlockThreeByFourClippedAtTheEdges) {
    world::SimMap m = world::MapLoader::synthetic(12, 12);
    Npcs::bloquear(m, Array{Dictionary{{"x", 5}, {"y", 5}, {"bloqueio", "barraca"}},
                            Dictionary{{"x", 0}, {"y", 0}, {"bloqueio", "barraca"}},
                            Dictionary{{"x", 9}, {"y", 9}, {"bloqueio", "tile"}}});
    const auto& s = *m.get("solid").get_if<engine::PackedByteArray>();
    ASSERT_EQ(s.size(), 144u);
    // The grid is stored row by row, so tile (5, 3) is byte 3 * 12 + 5 = 41.
    auto solido = [&](int x, int y) { return s[static_cast<size_t>(y * 12 + x)] != 0; };
    for (int y = 3; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) EXPECT_TRUE(solido(x, y)) << x << "," << y;
    // The stall at (5, 5) covers x from 4 to 6 and y from 3 to 6, two rows above it and one below;
    // the tiles just outside stay free.
    EXPECT_FALSE(solido(5, 7));
    EXPECT_FALSE(solido(5, 2));
    EXPECT_FALSE(solido(3, 5));
    EXPECT_TRUE(solido(1, 1));
    EXPECT_TRUE(solido(9, 9));
    EXPECT_FALSE(solido(8, 9));
}

TEST_F(NpcsTest, NearestWithinRangeAndTalkingPoint) {
    Array lista{Dictionary{{"id", "a"}, {"x", 10}, {"y", 10}},
                Dictionary{{"id", "b"}, {"x", 12}, {"y", 10}},
                Dictionary{{"id", "c"}, {"x", 30}, {"y", 30}}};
    // Distance runs to tile centres: 11.5 lies 1.0 from both 10.5 and 12.5.
    EXPECT_EQ(Npcs::perto(lista, Vector2(11.5f, 10.5f)).get_string("id"), "b");  // a tie: the later
    EXPECT_EQ(Npcs::perto(lista, Vector2(10.0f, 10.5f)).get_string("id"), "a");
    EXPECT_TRUE(Npcs::perto(lista, Vector2(20.0f, 20.0f)).empty());
    // Here b is 0.9 away, beyond the 0.5 passed in place of the catalogue's range.
    EXPECT_EQ(Npcs::perto(lista, Vector2(13.4f, 10.5f), 0.5).get_string("id"), "");
    EXPECT_EQ(Npcs::perto(lista, Vector2(14.4f, 10.5f)).get_string("id"),
              "b");  // catalogue range 3.0

    // The talking point lies in front of the character, 2.0 from its tile centre, or 2.5 with a
    // stall: 10.5 + 2.5 = 13.0.
    EXPECT_EQ(Npcs::ponto_de_falar(
                  Dictionary{{"x", 10}, {"y", 10}, {"dir", "south"}, {"bloqueio", "barraca"}}),
              Vector2(10.5f, 13.0f));
    EXPECT_EQ(Npcs::ponto_de_falar(Dictionary{{"x", 10}, {"y", 10}, {"dir", "west"}}),
              Vector2(8.5f, 10.5f));
    // An unknown facing is treated as south.
    EXPECT_EQ(Npcs::ponto_de_falar(Dictionary{{"x", 10}, {"y", 10}, {"dir", "?"}}),
              Vector2(10.5f, 12.5f));
}

TEST_F(NpcsTest, MissingCatalogueCountsAsTheDefaults) {
    src->files.erase("data/npcs.json");
    Npcs::set_catalogo({});
    EXPECT_DOUBLE_EQ(Npcs::catalogo().get_float("alcance_falar"), 2.6);
    std::vector<std::string> avisos;
    Array r = Npcs::resolver(Array{Dictionary{{"nome", "X"}}}, avisos);
    ASSERT_EQ(r.size(), 1u);
    // With no generic entry to fall back on, look is an empty dictionary and not nil.
    EXPECT_EQ(r[0].as_dict().get("look"), Variant(Dictionary()));
}

}  // namespace
