/*
 * Gives the inventory window tests a small item catalogue, a ready character, helpers that read
 * texts out of a control tree, and a fixture with a fixed viewport and recorded sound. The fixture
 * holds the catalogue as a member, so the test items are in force before SetUp runs and throughout
 * the test body. The catalogue and the texture cache are shared by the whole process, which is why
 * both are reset when a test ends.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/sim_interface.hpp"
#include "support/fake_audio.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace inv_test {

// A catalogue with one item of every kind the cards tell apart. Icons are the
// shipped item pictures.
inline const char* CATALOGO = R"({
  "espada_curta": {"nome": "Espada Curta", "slot": "arma", "classe": "espada", "ataque": 20,
                   "dano_min": 8, "dano_max": 14, "compra": 60, "venda": 15,
                   "imagem": "itens/sword.png"},
  "espada_boa": {"nome": "Espada Boa", "slot": "arma", "classe": "espada", "ataque": 25,
                 "imagem": "itens/fire_sword.png"},
  "arco_longo": {"nome": "Arco Longo", "slot": "arma", "classe": "distancia", "maos": 2,
                 "dano_min": 6, "dano_max": 18, "alcance": 4, "defesa": 2,
                 "imagem": "itens/bow.png"},
  "clava_rara": {"nome": "Clava", "slot": "arma", "classe": "porrete", "alcance": 1,
                 "imagem": "itens/mace.png"},
  "escudo_nu": {"nome": "Escudo Simples", "slot": "escudo", "imagem": "itens/wooden_shield.png"},
  "capacete": {"nome": "Capacete", "slot": "capacete", "defesa": 3,
               "imagem": "itens/brass_helmet.png"},
  "capacete_alto": {"nome": "Capacete Real", "slot": "capacete", "defesa": 6, "nivel": 30,
                    "imagem": "itens/crown_helmet.png"},
  "tunica": {"nome": "Tunica", "slot": "armadura", "defesa": 0, "imagem": "itens/mage_robe.png"},
  "manto": {"nome": "Manto Cerimonial do Guardiao das Torres", "slot": "armadura", "defesa": 4,
            "imagem": "itens/mage_robe.png"},
  "armadura": {"nome": "Armadura", "slot": "armadura", "defesa": 5,
               "imagem": "itens/leather_armor.png"},
  "calca": {"nome": "Calca", "slot": "calca", "defesa": 1, "imagem": "itens/leather_legs.png"},
  "bota": {"nome": "Botas", "slot": "bota", "defesa": 1, "imagem": "itens/leather_boots.png"},
  "amuleto": {"nome": "Amuleto", "slot": "amuleto", "imagem": "itens/bronze_amulet.png"},
  "anel": {"nome": "Anel Sabio", "slot": "anel", "nivel": 8, "vocacoes": ["sorcerer", "druid"],
           "elementos": {"fogo": 10}, "absorve": {"gelo": 5},
           "habilidades": {"magic_level": 3, "distancia": -2},
           "atributos": "Brilha no escuro", "peso": 1.5, "venda": 40,
           "imagem": "itens/copper_ring.png"},
  "mochila": {"nome": "Mochila", "slot": "mochila", "imagem": "itens/backpack.png"},
  "mochila_pequena": {"nome": "Bolsa", "slot": "mochila", "capacidade": 16,
                      "imagem": "itens/bag.png"},
  "mochila_media": {"nome": "Mochila Media", "slot": "mochila", "capacidade": 20,
                    "imagem": "itens/backpack.png"},
  "aljava": {"nome": "Aljava", "slot": "aljava", "imagem": "itens/spellbook.png"},
  "fora": {"nome": "Fora", "slot": "anel", "imagem": "../game/sim/balance.json"},
  "absoluto": {"nome": "Absoluto", "slot": "anel", "imagem": "/etc/passwd.png"}
})";

// The catalogue above for the test's length; the shipped one again after.
class CatalogoDeTeste {
  public:
    CatalogoDeTeste() {
        // The rules read the shipped tuning table (class weapons, potion tiers).
        engine::GameData& gd = engine::GameData::instance();
        // Searched for only when no root is set yet, so a root found earlier in the run is kept.
        if (gd.root().empty()) gd.find_root(std::filesystem::current_path() / "x");
        // Replaces the catalogue for all code in the process, so two of these objects must not be
        // alive at once: the first to go would take the test items away from the other.
        sim::Equipment::set_catalog(engine::json_parse(CATALOGO).value.as_dict());
    }
    // An empty dictionary is the sign to drop the test items, not a catalogue without items.
    ~CatalogoDeTeste() { sim::Equipment::set_catalog({}); }
    // A copy would reset the catalogue in its own destructor while the first object still counts
    // on it.
    CatalogoDeTeste(const CatalogoDeTeste&) = delete;
    CatalogoDeTeste& operator=(const CatalogoDeTeste&) = delete;
};

// Builds a player outside any world, with a fixed id and none of its three potion kinds. Tests
// fill in the equipment, the bag and the other values they need.
inline sim::EntityPtr personagem(const std::string& cls = "knight", int64_t level = 20) {
    auto e = std::make_shared<sim::Entity>();
    e->id = 7;
    e->kind = "player";
    e->type = cls;
    e->level = level;
    e->potions = {0, 0, 0};
    return e;
}

// The texts of every label and button below `n`, in tree order.
inline void textos(const engine::Node* n, std::vector<std::string>& out) {
    // Visibility is asked of labels only. The text of a hidden button is still collected, and the
    // children of a hidden control are still visited, so finding a button's text does not prove
    // that it can be seen.
    if (const auto* l = dynamic_cast<const engine::Label*>(n)) {
        if (l->is_visible()) out.push_back(l->text());
    } else if (const auto* b = dynamic_cast<const engine::Button*>(n)) {
        out.push_back(b->text());
    }
    // A node's own text is added before those of its children, which gives the tree order that
    // tests may compare against. Results are appended, so the caller's vector is not cleared
    // first.
    for (const engine::Node* f : n->children()) textos(f, out);
}
inline std::vector<std::string> textos(const engine::Node* n) {
    std::vector<std::string> out;
    textos(n, out);
    return out;
}
// Matches a whole text exactly; a label that merely contains the words does not count.
inline bool tem(const std::vector<std::string>& v, const std::string& t) {
    return std::find(v.begin(), v.end(), t) != v.end();
}

// A tree at 1280 x 720 with a sound service that records.
class JanelaTest : public ui_test::UiTest {
  protected:
    // The base goes first because it prepares the tree to which the viewport size and the sound
    // service belong. The tree owns the sound service; `audio` is only a pointer for looking at
    // what was recorded.
    void SetUp() override {
        ui_test::UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
        audio = add<support::FakeAudio>();
    }
    // The cache outlives the test, so without this the next test could find pictures loaded by
    // this one.
    void TearDown() override { engine::TextureCache::instance().clear(); }

    // Centre of a control on the screen.
    static engine::Vector2 centro(const engine::Control* c) {
        // Works in the control's own coordinates and maps the result to the screen, so offsets of
        // its parents are included. For a size of 100 x 40 the local point is (50, 20).
        return c->global_transform().xform(c->size() / 2);
    }

    // Constructed together with the fixture, so windows that a test adds find the test items from
    // the start.
    CatalogoDeTeste catalogo;
    support::FakeAudio* audio = nullptr;
};

}  // namespace inv_test
