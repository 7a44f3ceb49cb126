/*
 * Checks the player's account: reading and writing it as a dictionary, the record it keeps for
 * each class, stage progress, and the spell tree. Stored records may be partial or damaged, so
 * info, look_of and tree_of fill in defaults when asked, and the tests compare those views with
 * the raw data. apply_to loads a class record into an entity and store_from writes the entity
 * back, which makes these two the link between account and play. What is unlocked also depends on
 * the campaign held by Mundo, which the fixture replaces.
 */
#include "game/world/conta.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dados_mundo.hpp"
#include "engine/core/json.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/rule_hooks.hpp"
#include "game/world/mundo.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using mundo_teste::json;
using world::Conta;
using world::Mundo;

namespace {

// Two cities: the second waits for the first; the third is announced and closed.
const char* CAMPANHA = R"({"cidades": [
  {"id": "a", "fases": [{"id": "a1"}, {"id": "a2"}]},
  {"id": "b", "fases": [{"id": "b1"}]},
  {"id": "c", "em_breve": true, "fases": [{"id": "c1"}]},
  {"id": "vazia", "fases": []}
]})";

class ContaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mundo_teste::dados_do_jogo();
        Mundo::set_data(json(CAMPANHA));
    }
    // Mundo's data is static and would otherwise carry this campaign over into other tests.
    void TearDown() override { Mundo::set_data({}); }
    Conta conta;
};

TEST_F(ContaTest, DamagedDictionariesReadAsDefaults) {
    struct Caso {
        const char* nome;
        const char* dict;
    };
    // Every row is checked against the same expectations, so whatever the damage, the result must
    // equal an account that was never played. A wrong type is dropped field by field, and an
    // unknown class falls back to "knight".
    const Caso casos[] = {
        {"not a dictionary anywhere", R"({"selected": 3, "chars": [], "mundo": 1, "avatar": "x",
                                          "grimorio": [], "flags": 2, "vip": {}})"},
        {"unknown class", R"({"selected": "bardo"})"},
        {"damaged class record", R"({"chars": {"knight": {"level": "dez", "xp": [], "gold": {},
            "equip": ["sword"], "inventory": "x", "potions": [0], "potions_t": [], "look": 3,
            "arvore": "x"}}})"},
        {"class record that is not a dictionary", R"({"chars": {"knight": [1, 2]}})"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Conta k;
        k.from_dict(json(c.dict));
        EXPECT_EQ(k.selected, "knight");
        EXPECT_EQ(k.avatar, -1);
        EXPECT_TRUE(k.vip.empty());
        EXPECT_EQ(k.grimorio.get_array("magias"), Array());
        Dictionary info = k.info("knight");
        EXPECT_EQ(info.get("level"), Variant(1));
        EXPECT_EQ(info.get("xp"), Variant(0));
        EXPECT_EQ(info.get("gold"), Variant(0));
        // The stored list [0] is too short to hold all three counts, so the whole default is used
        // instead of padding it.
        EXPECT_EQ(info.get("potions"), Variant(Array{0, 5, 5}));
        EXPECT_EQ(info.get_dict("equip").get_string("arma"), "sword");  // the starting kit
        EXPECT_EQ(info.get("inventory"), Variant(Array()));
        // Damaged optional fields are absent from the record rather than replaced in it; tree_of
        // and look_of below supply their own defaults.
        EXPECT_FALSE(info.has("look"));
        EXPECT_FALSE(info.has("arvore"));
        EXPECT_EQ(k.tree_of("knight").get("auras"), Variant(Array{"", ""}));
        EXPECT_EQ(k.look_of("knight").get_string("o"), "warrior");
        sim::Entity e;
        e.kind = "player";
        e.type = "knight";
        k.apply_to(e);  // never crashes on what was read
        EXPECT_EQ(e.level, 1);
        EXPECT_EQ(e.potions[1], 5);
    }
}

TEST_F(ContaTest, RoundTripKeepsForeignGrimoireKeysAndDropsBadVipNames) {
    const char* txt =
        R"({"selected": "druid", "avatar": 12, "chars": {"druid": {"level": 3, "gold": 40}},
        "mundo": {"a1": {"stars": 2, "best": 80.5}},
        "grimorio": {"magias": ["x"], "runas": [], "tutorial_arvore": true, "chefes": {"druid:orc": true}},
        "flags": {"intro_cidade": true}, "vip": ["Ana", 3, "Rui"]})";
    // The number among the vip names is dropped and the names keep their order, while grimoire
    // keys beyond the two lists pass through untouched.
    conta.from_dict(json(txt));
    Dictionary d = conta.to_dict();
    EXPECT_EQ(d.get("selected"), Variant("druid"));
    EXPECT_EQ(d.get("avatar"), Variant(12));
    EXPECT_EQ(d.get("vip"), Variant(Array{"Ana", "Rui"}));
    EXPECT_TRUE(d.get_dict("grimorio").get_bool("tutorial_arvore"));
    EXPECT_TRUE(d.get_dict("grimorio").get_dict("chefes").get_bool("druid:orc"));
    EXPECT_EQ(conta.stars_of("a1"), 2);
    Conta outra;
    // Goes through JSON text rather than copying the dictionary, so a value that changes when
    // written and read back breaks the equality.
    outra.from_dict(json(engine::json_stringify(d)));
    EXPECT_EQ(outra.to_dict(), d);
    EXPECT_TRUE(outra.get_flag("intro_cidade"));
    // Flags are saved with the account, yet a new session clears them.
    outra.nova_sessao();
    EXPECT_FALSE(outra.get_flag("intro_cidade"));
}

TEST_F(ContaTest, InfoFillsDefaultsWithoutChangingTheStoredRecord) {
    // No record exists for this class, so info answers with the full starting kit.
    Dictionary nunca = conta.info("paladin");
    EXPECT_EQ(nunca.get_dict("equip").get_string("arma"), "bow");
    EXPECT_EQ(nunca.get_dict("equip").get_string("mochila"), "backpack");
    EXPECT_EQ(nunca.get("potions"), Variant(Array{0, 5, 5}));

    conta.from_dict(json(R"({"chars": {"knight": {"starter": true, "equip": {},
        "inventory": ["sword", "bag", "backpack", "mace"]}}})"));
    // "starter" marks a kit already handed out, so an empty equip is taken at its word and no
    // weapon comes back. The backpack is still added, as a character is not left without one.
    Dictionary k = conta.info("knight");
    EXPECT_EQ(k.get_dict("equip"), (Dictionary{{"mochila", "backpack"}}));
    // Bags do not stay in the inventory: "bag" and "backpack" are taken out, and the other items
    // keep their order.
    EXPECT_EQ(k.get("inventory"), Variant(Array{"sword", "mace"}));
    // info works on a copy; the stored list still has its four entries.
    EXPECT_EQ(conta.data.get_dict("knight").get_array("inventory").size(), 4u);
}

TEST_F(ContaTest, SelectAvatarAndNames) {
    // Returns true only when the selection changes: "knight" is already selected, and "bardo" is
    // no class.
    EXPECT_FALSE(conta.select("knight"));
    EXPECT_FALSE(conta.select("bardo"));
    EXPECT_TRUE(conta.select("sorcerer"));
    EXPECT_EQ(conta.selected, "sorcerer");
    // The avatar is clamped to the range -1 to 109 rather than refused.
    conta.set_avatar(200);
    EXPECT_EQ(conta.avatar, 109);
    conta.set_avatar(-5);
    EXPECT_EQ(conta.avatar, -1);
    // An unknown id still gets a name to show: the id itself, capitalised.
    EXPECT_EQ(Conta::nome("bardo"), "Bardo");
}

TEST_F(ContaTest, LooksOverlayTheClassDefault) {
    EXPECT_EQ(conta.look_of("sorcerer").get_string("o"), "mage");
    conta.set_look("sorcerer", Dictionary{{"o", "druid"}, {"c", Array{1, 2, 3, 4}}});
    world::LookRecord l = conta.look_of("sorcerer");
    EXPECT_EQ(l.get_string("o"), "druid");
    EXPECT_EQ(l.get("c"), Variant(Array{1, 2, 3, 4}));
    // The stored look holds only "o" and "c"; "a" still comes from the class default.
    EXPECT_EQ(l.get_int("a"), 3);
    EXPECT_EQ(conta.info("sorcerer").get_int("level"),
              1);  // the record was created from the defaults
}

TEST_F(ContaTest, RegisterResultKeepsTheBestOfEach) {
    struct Caso {
        const char* antes;  // "" for never played
        int64_t stars;
        double secs;
        bool better;
        int64_t stars_fim;
        double best_fim;
    };
    // Stars are compared first. Fewer stars never count as better, however fast: 2 stars in 90 s
    // leave 3 stars and 120 s alone. With equal stars a strictly lower time wins, so 100 against
    // 100 is no improvement. With more stars the old time stays if it was lower: 3 stars in 150 s
    // over 2 in 100 s gives 3 and 100, a pair taken from two different runs.
    const Caso casos[] = {
        {"", 1, 200.0, true, 1, 200.0},
        {R"({"stars": 3, "best": 120.0})", 2, 90.0, false, 3, 120.0},
        {R"({"stars": 2, "best": 100.0})", 2, 90.0, true, 2, 90.0},
        {R"({"stars": 2, "best": 100.0})", 3, 150.0, true, 3, 100.0},
        {R"({"stars": 2, "best": 100.0})", 2, 100.0, false, 2, 100.0},
    };
    for (const auto& c : casos) {
        Conta k;
        // With an empty text no progress entry is made at all, which is the case of a first
        // result.
        if (*c.antes) k.progress.set("a1", json(c.antes));
        EXPECT_EQ(k.register_result("a1", c.stars, c.secs), c.better) << c.antes << " " << c.stars;
        EXPECT_EQ(k.stars_of("a1"), c.stars_fim);
        EXPECT_DOUBLE_EQ(k.progress.get_dict("a1").get_float("best"), c.best_fim);
    }
}

TEST_F(ContaTest, StagesAndCitiesOpenInOrder) {
    EXPECT_TRUE(conta.cidade_unlocked("a"));
    EXPECT_TRUE(conta.fase_unlocked("a1"));
    // Within a city a stage waits for a result on the one before it; across cities the first stage
    // waits for the whole previous city.
    EXPECT_FALSE(conta.fase_unlocked("a2"));
    EXPECT_FALSE(conta.cidade_unlocked("b"));
    EXPECT_FALSE(conta.fase_unlocked("b1"));
    EXPECT_FALSE(conta.fase_unlocked("nenhuma"));
    conta.register_result("a1", 1, 50.0);
    EXPECT_TRUE(conta.fase_unlocked("a2"));
    EXPECT_FALSE(conta.cidade_done("a"));
    conta.register_result("a2", 1, 50.0);
    EXPECT_TRUE(conta.cidade_done("a"));
    EXPECT_TRUE(conta.fase_unlocked("b1"));
    // This completes "b", so em_breve is the only thing left that keeps "c" closed.
    conta.register_result("b1", 3, 50.0);
    EXPECT_FALSE(conta.cidade_unlocked("c"));  // announced only, whatever came before
    // A city without stages must not count as done just because no stage is pending.
    EXPECT_FALSE(conta.cidade_done("vazia"));
    EXPECT_FALSE(conta.cidade_unlocked("nenhuma"));
}

TEST_F(ContaTest, TreeGrimoireAndBossPoints) {
    world::ArvoreRecord t{
        {"nos", Array{"magia_lamina_sombria", "runa_no_runa_furia", "magia_lamina_sombria"}}};
    // Set twice, with a repeated node in the list, to show that learning is not counted again. The
    // grimoire keeps ids without their node prefix: "magia_lamina_sombria" is stored as
    // "lamina_sombria" and "runa_no_runa_furia" as "runa_furia".
    conta.set_tree("knight", t);
    conta.set_tree("knight", t);
    EXPECT_EQ(conta.grimorio.get("magias"), Variant(Array{"lamina_sombria"}));
    EXPECT_EQ(conta.grimorio.get("runas"), Variant(Array{"runa_furia"}));
    // Taken after the tree is set, so the later comparison isolates the one point from the boss.
    const int64_t livres = conta.pontos_livres("knight");
    EXPECT_TRUE(conta.grant_boss_point("knight", "orc-warlord"));
    // Each boss pays a class only once; the repeat returns false and adds nothing.
    EXPECT_FALSE(conta.grant_boss_point("knight", "orc-warlord"));
    EXPECT_EQ(conta.tree_of("knight").get_int("pontos_extra"), 1);
    EXPECT_EQ(conta.pontos_livres("knight"), livres + 1);
}

TEST_F(ContaTest, SlotKeysOutsideOneToSixNameNoSlot) {
    // Text must be exactly one digit from 1 to 6, so "12" is not read as slot 1. Numbers are
    // accepted when whole, as 2.0 is, but 2.5 and a boolean are not. 0 is the answer for no slot.
    const std::vector<std::pair<Variant, int64_t>> casos = {{"1", 1}, {"6", 6}, {"0", 0},  {"7", 0},
                                                            {"x", 0}, {"", 0},  {"12", 0}, {3, 3},
                                                            {2.0, 2}, {2.5, 0}, {true, 0}};
    for (const auto& [k, slot] : casos) EXPECT_EQ(Conta::slot_de(k), slot) << k.to_string();
}

TEST_F(ContaTest, ApplyToLoadsTheClassIntoAPlayer) {
    int chamadas = 0;
    // The default hooks are shared by the whole process, so a copy is kept to put back. The
    // replacement only counts its calls and checks that no world is passed; it resolves no spells,
    // which the next test covers with the real hook.
    sim::RuleHooks salvo = sim::RuleHooks::defaults();
    sim::RuleHooks::defaults().apply_loadout = [&](sim::WorldSim* w, sim::Entity&) {
        EXPECT_EQ(w, nullptr);
        ++chamadas;
    };
    conta.from_dict(
        json(R"({"chars": {"knight": {"starter": true, "level": 5, "xp": 900, "gold": 77,
        "equip": {"arma": "sword"}, "inventory": ["mace"], "potions": [0, 3, 4], "potions_t": {"vida_forte": 2},
        "arvore": {"nos": ["magia_lamina_sombria", "runa_no_runa_furia"],
                   "slots": {"1": "lamina_sombria", "2": "furacao_laminas", "0": "lamina_sombria",
                             "x": "lamina_sombria", "7": "lamina_sombria", "3": ""},
                   "auras": ["lamina_sombria", "furacao_laminas"],
                   "runas": {"lamina_sombria": ["runa_furia"]}}}}})"));
    sim::Entity e;
    e.kind = "player";
    e.type = "knight";
    // Starts almost dead, so the full heal at the end can be seen.
    e.hp = 1.0;
    conta.apply_to(e);
    // Restored before the checks: the lambda refers to the local counter, and must not stay
    // installed once this test returns.
    sim::RuleHooks::defaults() = salvo;

    EXPECT_EQ(e.level, 5);
    EXPECT_EQ(e.xp, 900);
    EXPECT_EQ(e.gold, 77);
    EXPECT_EQ(e.equip.at("arma"), "sword");
    // The stored equip has no backpack, so the default one is added next to the stored weapon.
    EXPECT_EQ(e.equip.at("mochila"), "backpack");
    EXPECT_EQ(e.inventory, std::vector<std::string>{"mace"});
    EXPECT_EQ(e.potions[1], 3);
    EXPECT_EQ(e.potions[2], 4);
    EXPECT_EQ(e.pocoes_t.at("vida_forte"), 2);
    EXPECT_EQ(e.arvore_nos.size(), 2u);
    // Only slot 1 survives: slot 2's spell is locked, "0", "x" and "7" name no slot.
    EXPECT_EQ(
        e.loadout,
        (Dictionary{{1, Dictionary{{"id", "lamina_sombria"}, {"runas", Array{"runa_furia"}}}}}));
    // The second aura is dropped for the same reason as slot 2: its spell has no node in this
    // tree.
    EXPECT_EQ(e.auras, std::vector<std::string>{"lamina_sombria"});
    EXPECT_GT(e.hp_max, 1.0);
    EXPECT_EQ(e.hp, e.hp_max);  // full heal
    EXPECT_EQ(chamadas, 2);     // after the tree, and again after the stats
}

TEST_F(ContaTest, ApplyToResolvesTheLoadoutWithTheSpellRules) {
    conta.from_dict(json(R"({"chars": {"knight": {"arvore": {"nos": ["magia_lamina_sombria"],
        "slots": {"5": "lamina_sombria"}, "auras": ["lamina_sombria", ""]}}}})"));
    sim::Entity e;
    e.kind = "player";
    e.type = "knight";
    conta.apply_to(e);
    // An assert, because the next line looks up slot 5 and dereferences what it finds.
    ASSERT_TRUE(e.resolved.count(5));
    EXPECT_EQ(e.resolved.at(5)->get_string("id"), "lamina_sombria");
    // Auras share this map with the slots but use keys well above 6, so the same spell can be
    // present as both.
    EXPECT_TRUE(e.resolved.count(100));  // the aura
}

TEST_F(ContaTest, StoreFromKeepsLookAndTreeOnly) {
    conta.from_dict(json(
        R"({"chars": {"druid": {"look": {"o": "druid"}, "arvore": {"nos": []}, "extra": 1}}})"));
    sim::Entity e;
    e.kind = "player";
    e.type = "druid";
    e.level = 4;
    e.gold = 9;
    e.potions = {0, 1, 2};
    e.pocoes_t["vida_forte"] = 3;
    // The class record is rebuilt from the entity; only the look and the tree, which are not taken
    // from it, are carried over from the old record, so "extra" disappears.
    conta.store_from(e);
    Dictionary r = conta.data.get_dict("druid");
    // Written even though the old record lacked it; without this mark info would read the empty
    // equip as a kit never given.
    EXPECT_TRUE(r.get_bool("starter"));
    EXPECT_EQ(r.get("potions"), Variant(Array{0, 1, 2}));
    EXPECT_EQ(r.get("potions_t"), Variant(Dictionary{{"vida_forte", 3}}));
    EXPECT_TRUE(r.has("look"));
    EXPECT_TRUE(r.has("arvore"));
    EXPECT_FALSE(r.has("extra"));
    // An emptied equipment stays empty instead of becoming the starting kit again.
    EXPECT_EQ(conta.info("druid").get_dict("equip"), (Dictionary{{"mochila", "backpack"}}));
}

}  // namespace
