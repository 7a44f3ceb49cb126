// Zones whose maps have several floors, built from OTBM fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/cidade.hpp"
#include "game/world/mundo.hpp"
#include "game/world/npcs.hpp"
#include "game/world/zonas.hpp"
#include "mapa_dados.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using world::Zonas;
using namespace mapa_teste;

namespace {

// Floor 7 with a hole down at (3, 2); floor 8 with stairs up at (5, 2); floor 9 reached
// by nothing.
Mapa mina() {
    Mapa m;
    // Tiles use world coordinates, while the tests see cells counted from the map's corner at
    // (1000, 1000), so the tile at (1003, 1002) is cell (3, 2).
    m.chao(1000, 1000, 10, 6, 7);
    m.chao(1000, 1000, 10, 6, 8);
    m.chao(1000, 1000, 4, 4, 9);
    // Runs after the floors are laid, since it puts the hole and the stairs on tiles that already
    // exist.
    for (auto& t : m.tiles) {
        if (t.x == 1003 && t.y == 1002 && t.z == 7) t.itens = {BURACO};
        if (t.x == 1005 && t.y == 1002 && t.z == 8) t.itens = {ESC_N};
    }
    // One waypoint per floor, to show that each floor's definition gets only its own points.
    m.waypoints = {{"inicio", 1001, 1001, 7}, {"fundo", 1007, 1004, 8}};
    return m;
}

class ZonasAndaresTest : public DadosTeste {
  protected:
    void SetUp() override {
        DadosTeste::SetUp();
        por_mapa("mina", mina(), R"({"nome": "Mina", "zona": {"chefe": true}})");
        put("maps/zonas.json", R"({"zonas": ["mina"], "defs": {}})");
        // Comes after the data is in place, so that the next lookup reads this map and not
        // something cached by an earlier test.
        esquecer();
    }
    void TearDown() override {
        esquecer();
        DadosTeste::TearDown();
    }
    // This state is static and outlives the fixture object, so it is cleared both before and after
    // each test.
    static void esquecer() {
        world::Mundo::set_data({});
        world::Npcs::set_catalogo({});
        world::Cidade::limpar_cache();
        Zonas::limpar_cache();
        Zonas::limpar_teste();
    }
};

TEST_F(ZonasAndaresTest, FloorIds) {
    EXPECT_EQ(Zonas::ids_andares("mina"), (std::vector<std::string>{"mina", "mina@8", "mina@9"}));
    // Floor 7 is the main one and goes by the bare id; "mina@7" is accepted as another spelling of
    // it.
    EXPECT_EQ(Zonas::normalizar("mina@7"), "mina");
    EXPECT_EQ(Zonas::normalizar("mina@8"), "mina@8");
    EXPECT_EQ(Zonas::andar_de("mina"), 7);
    EXPECT_EQ(Zonas::andar_de("mina@8"), 8);
    EXPECT_TRUE(Zonas::existe("mina@7"));
    EXPECT_TRUE(Zonas::existe("mina@9"));
    EXPECT_FALSE(Zonas::existe("mina@6"));
    EXPECT_TRUE(Zonas::def("mina@6").empty());
    EXPECT_EQ(Zonas::def("mina@7").get_string("id"), "mina");
}

TEST_F(ZonasAndaresTest, FloorDefinitionsAndFloorChangeExits) {
    world::ZonaDef base = Zonas::def("mina");
    world::ZonaDef d = Zonas::def("mina@8");
    // The name counts floors below the main one: 8 - 7 = 1. The boss flag comes from the base
    // zone's settings.
    EXPECT_EQ(d.get_string("nome"), "Mina - Subsolo 1");
    EXPECT_EQ(d.get_string("mapa"), "mina@8");
    EXPECT_EQ(d.get_string("base"), "mina");
    EXPECT_EQ(d.get_int("andar"), 8);
    EXPECT_FALSE(d.get_bool("persistente"));
    EXPECT_FALSE(d.get_bool("nuvens"));
    EXPECT_TRUE(d.get_bool("chefe"));
    EXPECT_TRUE(d.get_dict("pontos").has("fundo"));
    EXPECT_FALSE(base.get_dict("pontos").has("fundo"));

    const Array desce = base.get_array("saidas");
    ASSERT_EQ(desce.size(), 1u);
    Dictionary s = desce[0].as_dict();
    // The exit is named after the cell of the hole, (3, 2), and its area is that single cell.
    EXPECT_EQ(s.get_string("nome"), "andar-3-2");
    EXPECT_EQ(s.get_string("destino"), "mina@8");
    EXPECT_EQ(s.get_string("rotulo"), "Descer");
    EXPECT_EQ(s.get_string("tipo_degrau"), "down");
    EXPECT_EQ(s.get("area"), Variant(Array{3, 2, 1, 1}));

    const Array sobe = d.get_array("saidas");
    ASSERT_EQ(sobe.size(), 1u);
    Dictionary u = sobe[0].as_dict();
    EXPECT_EQ(u.get_string("destino"), "mina");  // the main floor is the base zone
    EXPECT_EQ(u.get_string("rotulo"), "Subir");
    EXPECT_EQ(u.get_string("direcao"), "norte");
    // The stairs at (5, 2) lead north, so arrival is one cell further north, at (5, 1), and not on
    // the step itself.
    EXPECT_EQ(u.get("entrada_pos"), Variant(Array{5, 1}));

    EXPECT_FALSE(Zonas::montar_mapa("mina@8").empty());
}

TEST_F(ZonasAndaresTest, ValidatorFindsUnreachableFloors) {
    Dictionary v = Zonas::validar();
    EXPECT_EQ(v.get("erros"), Variant(Array()));
    // Floor 9 gets both warnings because no step leads from it or to it. Floor 8 gets none, as the
    // hole and the stairs join it to the main floor. Neither finding counts as an error.
    EXPECT_EQ(v.get("avisos"),
              Variant(Array{"zona 'mina@9' ativa sem nenhuma saida",
                            "andar 'mina@9' nao e alcancavel por degraus a partir do principal"}));
}

}  // namespace
