// Checks the shipped game data against the rules that read it: the rules take
// most of these files without complaint and silently do nothing with a bad
// entry, so a typo would otherwise only show up as a skill or a shop that
// quietly fails in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/otbm_reader.hpp"
#include "game/world/slug_monstro.hpp"
#include "game/world/spawns_xml.hpp"
#include "game/world/zonas.hpp"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using Names = std::set<std::string>;

// These names serve two ways: as a membership check for spells, and as an exact set that the
// talent tree's start nodes and the suggested builds must match. A name added here therefore also
// needs tuning data, a starter kit, a start node and a build.
const Names CLASSES = {"knight", "paladin", "sorcerer", "druid"};
// The allowed values of a spell's "elem" key. A spell that leaves the key out is read as "fisico",
// so it passes.
const Names ELEMENTS = {"fisico", "fogo", "gelo", "energia", "terra", "sagrado", "morte"};
// The allowed values of "kind" for the numbered skills of the tuning table, both the shared six
// and the six of each class. Spells are held to FORMS instead.
const Names SKILL_KINDS = {"spin", "dash", "single", "pierce", "wave", "warcry",
                           "pull", "rain", "freeze", "burst",  "heal"};
const Names FORMS = {"proj", "cone", "nova", "linha",  "beam",  "ground", "single", "chain",
                     "hook", "move", "buff", "summon", "orbit", "trap",   "curse",  "aura"};
// Effects the status rules apply, plus those the hit and cast rules handle themselves.
const Names EFFECTS = {"dot",          "slow",   "stun",       "root",           "freeze",
                       "knock",        "pull",   "fear",       "sleep",          "mark",
                       "curse",        "leech",  "crit_bonus", "execute",        "on_kill",
                       "heal_aliados", "invuln", "buff",       "bonus_por_morte"};
// The allowed "t" of a spell's "twist" entry. The list is kept apart from CAST_TWISTS because the
// two keys are looked up separately: "reduz_cd" is valid under both, while "onda" passes only as a
// "cast_twist" and "frag" only as a "twist".
const Names HIT_TWISTS = {
    "crescente", "distancia", "cheio",     "debil",    "crit_primeiro", "frag",
    "ricochete", "contagio",  "estilhaco", "sifao",    "escudo_acerto", "explode_morte",
    "fraqueza",  "empurra",   "puxa",      "reduz_cd", "sangra",        "queima_vizinhos"};
const Names CAST_TWISTS = {"onda", "limpa",      "escudo",  "reduz_cd",  "marca_area",
                           "cura", "velocidade", "provoca", "invulnera", "nevoa"};
const Names SLOTS = {"arma", "escudo", "capacete", "armadura", "calca",
                     "bota", "anel",   "amuleto",  "mochila"};
// Keys that the built-in evolutions change by an operation, so the spell must write them out.
const std::vector<std::pair<std::string, std::vector<std::string>>> EVOLUTION_OPS = {
    {"floresta_viva", {"duration"}},
    {"lobos_espirituais", {"count", "atk_mult", "hp_pct"}},
};
// An evolution node in the talent tree must name one of these spells. The check runs one way: a
// spell listed here without an evolution node raises no failure.
const Names EVOLVING = {"chuva_meteoros",  "colera_deuses",     "floresta_viva",
                        "furacao_laminas", "ira_zhorvalis",     "lobos_espirituais",
                        "nevasca_eterna",  "tempestade_flechas"};

// A plain map record and whether a cell of it is free ground.
struct PlainMap {
    Dictionary rec;
    int64_t cols = 0, rows = 0;
    // One character per cell, row after row, so the cell (x, y) sits at index y * cols + x.
    std::string solid;

    // Cells outside the grid count as blocked, which is also how a missing coordinate read as -1
    // gets refused.
    bool free(int64_t x, int64_t y) const {
        if (x < 0 || y < 0 || x >= cols || y >= rows) return false;
        size_t i = static_cast<size_t>(y * cols + x);
        // With cols = 10, the cell (3, 2) is index 23. '.', '0' and a space mean free ground and
        // other characters block. A cell past the end of the string counts as free, which is why
        // load_map checks the length of the string on its own.
        return i >= solid.size() || solid[i] == '.' || solid[i] == '0' || solid[i] == ' ';
    }
    // Takes a position either as an object with "x" and "y" or as an array [x, y], since the data
    // files use both. An array with fewer than two entries, or an object without one of the keys,
    // is reported as not free.
    bool free_at(const Variant& p) const {
        Array a = p.as_array();
        if (p.is_dict()) return free(p.as_dict().get_int("x", -1), p.as_dict().get_int("y", -1));
        return a.size() >= 2 && free(a[0].as_int(-1), a[1].as_int(-1));
    }
};

// Shared loaders for the tests below. They read through the one GameData instance, so the tests
// look at the same folder as the rules do, and they report a bad file as a failure of the running
// test.
class DataLint : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::GameData& gd = engine::GameData::instance();
        // Runs once before the first test of the suite. A data root that is already set is kept,
        // and the search is made only when there is none.
        if (gd.root().empty()) gd.find_root(std::filesystem::current_path() / "x");
    }

    // The file as a dictionary; a missing or broken file fails the test.
    static Dictionary load(const std::string& rel) {
        auto text = engine::GameData::instance().read(rel);
        // EXPECT and not ASSERT, because the fatal form can only be used in functions that return
        // void. The early return below hands back an empty dictionary, so the caller carries on
        // and may report follow-up failures for the same file.
        EXPECT_TRUE(text.has_value()) << rel << " is missing";
        if (!text) return {};
        engine::JsonResult r = engine::json_parse(*text);
        EXPECT_TRUE(r.ok) << rel << ": " << r.error;
        EXPECT_TRUE(r.value.is_dict()) << rel << " is not an object";
        return r.value.as_dict();
    }

    // The counterpart of load for files whose top level is a list, such as the suggested builds. A
    // missing file gives an empty list after the failure is recorded.
    static Array load_array(const std::string& rel) {
        auto text = engine::GameData::instance().read(rel);
        EXPECT_TRUE(text.has_value()) << rel << " is missing";
        if (!text) return {};
        engine::JsonResult r = engine::json_parse(*text);
        EXPECT_TRUE(r.ok && r.value.is_array()) << rel << " is not an array";
        return r.value.as_array();
    }

    // Reads the plain map.json of a map folder and unpacks the grid, so that free and free_at can
    // answer without going back to the record.
    static PlainMap load_map(const std::string& slug) {
        PlainMap m;
        m.rec = load("maps/" + slug + "/map.json");
        m.cols = m.rec.get_int("cols");
        m.rows = m.rec.get_int("rows");
        m.solid = m.rec.get_string("solid");
        // A 10 x 8 map needs exactly 80 characters. Without this check a string that is too short
        // would go unnoticed, because free treats the absent cells as open ground.
        EXPECT_EQ(static_cast<int64_t>(m.solid.size()), m.cols * m.rows)
            << slug << ": solid does not fill the grid";
        return m;
    }
};

// Tells an operation on an existing value from a plain replacement. {"add": 2} and {"add": 1,
// "mult": 2} are operations. An empty object, a bare number, or an object with one other key
// beside "add" is not, and so needs no starting value.
bool is_operation(const Variant& v) {
    if (!v.is_dict() || v.as_dict().empty()) return false;
    for (const auto& [k, _] : v.as_dict()) {
        if (k.as_string() != "add" && k.as_string() != "mult") return false;
    }
    return true;
}

// Paths of a modification map whose operation would start from a missing value.
std::vector<std::string> unwritten_op_keys(const Dictionary& record, const Dictionary& mods) {
    std::vector<std::string> out;
    for (const auto& [key, value] : mods) {
        std::string path = key.as_string();
        // "efeitos_add" and "mods_mult" are left out by name, and plain replacements are skipped
        // because they do not depend on what the record held before.
        if (path == "efeitos_add" || path == "mods_mult" || !is_operation(value)) continue;
        Dictionary cur = record;
        size_t start = 0;
        // Walks a dotted path one part at a time. For "a.b" the first round moves cur to the inner
        // dictionary "a" and sets start to 2, and the lookup after the loop then searches it for
        // "b". The copy in cur leaves the caller's record unchanged.
        for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1) {
            cur = cur.get_dict(path.substr(start, dot - start));
        }
        const Variant* v = cur.find(path.substr(start));
        // The last part must already hold a number, as an "add" or "mult" has nothing to work on
        // otherwise. The full path is returned so that the failure message shows where to write
        // the value.
        if (!v || !v->is_number()) out.push_back(path);
    }
    return out;
}

// Used for skills, spells and runes alike, with where naming the owner in the message. An effect
// without a "t" reads as an empty name and fails like a misspelt one.
void check_effects(const Array& efeitos, const std::string& where) {
    for (const Variant& e : efeitos) {
        std::string t = e.as_dict().get_string("t");
        EXPECT_TRUE(EFFECTS.count(t)) << where << ": unknown effect \"" << t << "\"";
    }
}

TEST_F(DataLint, EveryShippedJsonFileParses) {
    const std::filesystem::path root = engine::GameData::instance().root();
    ASSERT_FALSE(root.empty()) << "no game data folder (set CLIENTE_DATA)";
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".json") continue;
        ++files;
        // The data source reads by a path relative to the root with forward slashes, so the
        // directory walker's native path is converted first.
        std::string rel = std::filesystem::relative(e.path(), root).generic_string();
        auto text = engine::GameData::instance().read(rel);
        ASSERT_TRUE(text.has_value()) << rel;
        engine::JsonResult r = engine::json_parse(*text);
        EXPECT_TRUE(r.ok) << rel << ": " << r.error;
    }
    // Without this an empty folder would pass, since the loop would have nothing to check.
    EXPECT_GT(files, 0);
}

TEST_F(DataLint, TuningTableHasEverythingTheRulesRead) {
    Dictionary b = load(sim::BALANCE_PATH);
    // validate_balance answers with a description of the problem, or an empty string when it finds
    // none, so comparing with "" prints the reason on failure.
    EXPECT_EQ(sim::validate_balance(b), "");

    // Applied to the shared skills and to the class skills, so both tables are held to the same
    // rules. A skill that is missing altogether arrives as an empty dictionary and fails on its
    // kind and its cooldown.
    auto check_skill = [](const Dictionary& s, const std::string& where) {
        EXPECT_TRUE(SKILL_KINDS.count(s.get_string("kind")))
            << where << ": kind " << s.get_string("kind");
        EXPECT_TRUE(s.get("cooldown").is_number()) << where << ": cooldown";
        check_effects(s.get_array("efeitos"), where);
    };
    auto check_attack = [](const Dictionary& a, const std::string& where) {
        for (const char* k : {"range", "cone_deg", "cooldown", "mult"}) {
            EXPECT_TRUE(a.get(k).is_number()) << where << "." << k;
        }
    };
    check_attack(b.get_dict("attack"), "attack");
    // Skills are keyed by the strings "1" to "6" and not by numbers, hence the to_string.
    for (int n = 1; n <= 6; ++n) {
        check_skill(b.get_dict("skills").get_dict(std::to_string(n)),
                    "skills." + std::to_string(n));
    }
    Dictionary classes = b.get_dict("classes");
    for (const std::string& cls : CLASSES) {
        Dictionary c = classes.get_dict(cls);
        // Fatal, so that one absent class gives a single clear message instead of a failure for
        // each of its keys.
        ASSERT_FALSE(c.empty()) << "classes." << cls;
        EXPECT_FALSE(c.get_string("nome").empty()) << cls;
        EXPECT_FALSE(c.get_string("papel").empty()) << cls;
        for (const char* sec : {"base", "per_level"}) {
            for (const char* k : {"hp", "mana", "atk", "def"}) {
                EXPECT_TRUE(c.get_dict(sec).get(k).is_number()) << cls << "." << sec << "." << k;
            }
        }
        check_attack(c.get_dict("attack"), cls + ".attack");
        for (int n = 1; n <= 6; ++n) {
            std::string slot = std::to_string(n);
            check_skill(c.get_dict("skills").get_dict(slot), cls + ".skills." + slot);
        }
    }

    Array curve = b.get_array("xp_curve");
    // The curve needs at least one entry for each level up to the maximum, which is taken as 30
    // when the table does not give it. It must start at 0 and rise strictly: 0, 100, 100 would
    // fail at index 2.
    ASSERT_GE(static_cast<int64_t>(curve.size()), b.get_dict("player").get_int("max_level", 30));
    EXPECT_EQ(curve[0].as_int(-1), 0);
    for (size_t i = 1; i < curve.size(); ++i) {
        EXPECT_GT(curve[i].as_int(), curve[i - 1].as_int()) << i;
    }

    Array tiers = b.get_dict("potions").get_array("tiers");
    ASSERT_FALSE(tiers.empty());
    // The order of the tiers matters here: the first one has to be "vida". Each tier must also
    // give a number for what it heals and for its level.
    EXPECT_EQ(tiers[0].as_dict().get_string("id"), "vida");
    for (const Variant& t : tiers) {
        EXPECT_TRUE(t.as_dict().get("heal").is_number() && t.as_dict().get("nivel").is_number());
    }

    Dictionary monsters = b.get_dict("monsters");
    for (const auto& [slug, boss] : b.get_dict("boss")) {
        Dictionary d = boss.as_dict();
        std::string name = slug.as_string();
        EXPECT_LE(d.get_float("radius"), 1.0)
            << name << " is wider than the separation grid allows";
        // The creature a boss summons is looked up among the tuning table's own monsters, so a
        // type known only to monstros.json is not enough here.
        EXPECT_TRUE(monsters.has(d.get_dict("summon").get_string("type")))
            << name << ".summon.type";
        // The charge needs a target farther away than min_dist, while the stomp triggers within
        // trigger_dist, so the first must be strictly larger. A min_dist of 4 with a trigger_dist
        // of 3 passes, and two equal distances fail.
        EXPECT_GT(d.get_dict("charge").get_float("min_dist"),
                  d.get_dict("stomp").get_float("trigger_dist"))
            << name << ": the charge could never start";
    }
}

// Builds the expected starting equipment of each class by hand and checks it against the item file
// and the class's weapon list. A change to the starter items has to be made in the lists here too.
TEST_F(DataLint, StarterKitExistsAndCanBeWorn) {
    Dictionary itens = load("data/itens.json").get_dict("itens");
    Dictionary classes = load(sim::BALANCE_PATH).get_dict("classes");
    for (const auto& [id, item] : itens) {
        Dictionary d = item.as_dict();
        EXPECT_TRUE(SLOTS.count(d.get_string("slot"))) << id.as_string() << ": slot";
        // A weapon must name its kind in "classe", because that is the value compared with the
        // class's "armas" list further down.
        if (d.get_string("slot") == "arma") {
            EXPECT_FALSE(d.get_string("classe").empty()) << id.as_string();
        }
    }
    const std::vector<std::pair<std::string, std::string>> common = {{"capacete", "leather_helmet"},
                                                                     {"armadura", "leather_armor"},
                                                                     {"calca", "leather_legs"},
                                                                     {"bota", "leather_boots"},
                                                                     {"mochila", "backpack"}};
    // Class, weapon and shield. The empty shield of the paladin means that none is expected, and
    // it also switches off the one-hand check for the bow.
    const std::vector<std::tuple<std::string, std::string, std::string>> own = {
        {"knight", "sword", "wooden_shield"},
        {"paladin", "bow", ""},
        {"sorcerer", "wand_of_vortex", "wooden_shield"},
        {"druid", "snakebite_rod", "wooden_shield"}};
    for (const auto& [cls, arma, escudo] : own) {
        // A fresh copy for each class, so that the weapon and shield of one class do not stay in
        // the kit of the next.
        auto kit = common;
        kit.push_back({"arma", arma});
        if (!escudo.empty()) kit.push_back({"escudo", escudo});
        Array armas = classes.get_dict(cls).get_array("armas");
        for (const auto& [slot, id] : kit) {
            Dictionary d = itens.get_dict(id);
            ASSERT_FALSE(d.empty()) << cls << ": starter item " << id << " missing";
            EXPECT_EQ(d.get_string("slot"), slot) << id;
            EXPECT_LE(d.get_int("nivel"), 1) << id;
            Array voc = d.get_array("vocacoes");
            // An empty "vocacoes" list means the item is open to all classes. The "armas" list of
            // a class works the same way: empty puts no limit on the kind of weapon.
            EXPECT_TRUE(voc.empty() || voc.has(cls)) << cls << " may not wear " << id;
            if (slot == "arma") {
                EXPECT_TRUE(armas.empty() || armas.has(d.get_string("classe")))
                    << cls << " may not wield " << id;
                if (!escudo.empty()) {
                    // An item without "maos" counts as one-handed. The check is made only when the
                    // kit also holds a shield, since a two-handed weapon is fine without one.
                    EXPECT_NE(d.get_int("maos", 1), 2) << id << " leaves no hand for the shield";
                }
            }
        }
    }
}

// Spells are checked first for known names, then each rune is tried against the spells it can go
// into, because whether a rune's change works depends on the keys that the spell itself writes
// out.
TEST_F(DataLint, SpellsAndRunesUseKnownFormsEffectsAndKeys) {
    Dictionary magias = load("data/arvore/magias.json");
    Dictionary runas = load("data/arvore/runas.json");
    for (const auto& [key, spell] : magias) {
        std::string id = key.as_string();
        Dictionary s = spell.as_dict();
        EXPECT_TRUE(FORMS.count(s.get_string("forma"))) << id << ": form " << s.get_string("forma");
        EXPECT_TRUE(ELEMENTS.count(s.get_string("elem", "fisico"))) << id << ": elem";
        for (const Variant& c : s.get_array("classes")) {
            EXPECT_TRUE(CLASSES.count(c.as_string())) << id;
        }
        check_effects(s.get_array("efeitos"), id);
        if (s.has("twist")) {
            EXPECT_TRUE(HIT_TWISTS.count(s.get_dict("twist").get_string("t"))) << id << ": twist";
        }
        if (s.has("cast_twist")) {
            EXPECT_TRUE(CAST_TWISTS.count(s.get_dict("cast_twist").get_string("t")))
                << id << ": cast_twist";
        }
    }
    // These changes are not in the data files, so the table at the top stands in for them. Each
    // listed key must be a number in the spell for the operation to have a starting value.
    for (const auto& [spell, keys] : EVOLUTION_OPS) {
        for (const std::string& k : keys) {
            EXPECT_TRUE(magias.get_dict(spell).get(k).is_number())
                << spell << " does not write out " << k;
        }
    }
    for (const auto& [key, rune] : runas) {
        std::string id = key.as_string();
        Dictionary r = rune.as_dict();
        check_effects(r.get_array("efeitos_add"), id);
        Array accepts = r.has("tags_aceitas") ? r.get_array("tags_aceitas") : Array{};
        // A rune without accepted tags, or with "*" among them, fits all spells. Otherwise one
        // shared tag is enough: a rune accepting A and B fits a spell tagged B and C.
        bool any = accepts.empty() || accepts.has("*");
        // A rune's operations must find their key in every spell that accepts it.
        for (const auto& [skey, spell] : magias) {
            Dictionary s = spell.as_dict();
            bool fits = any;
            for (const Variant& t : s.get_array("tags")) fits = fits || accepts.has(t);
            if (!fits) continue;
            for (const std::string& k : unwritten_op_keys(s, r.get_dict("forma_mods"))) {
                ADD_FAILURE() << "rune " << id << " changes " << k << ", which " << skey.as_string()
                              << " does not write out";
            }
        }
    }
}

// Follows each node of the tree to what it refers to, then treats the edges as an undirected graph
// to prove that no node is out of reach.
TEST_F(DataLint, TalentTreeIsConsistent) {
    Dictionary tree = load("data/arvore/arvore.json");
    Dictionary magias = load("data/arvore/magias.json");
    Dictionary runas = load("data/arvore/runas.json");
    Dictionary stat_defs = load("data/arvore/stats.json");
    Dictionary skills_of = load(sim::BALANCE_PATH).get_dict("classes");
    Dictionary nos = tree.get_dict("nos");

    std::vector<std::pair<std::string, std::string>> edges;
    for (const Variant& e : tree.get_array("arestas")) {
        Array a = e.as_array();
        // Fatal because both ends are read by index right after it.
        ASSERT_EQ(a.size(), 2u);
        std::string x = a[0].as_string(), y = a[1].as_string();
        EXPECT_TRUE(nos.has(x) && nos.has(y))
            << "edge " << x << " - " << y << " names an unknown node";
        edges.push_back({x, y});
    }
    Names starts_of;
    for (const auto& [key, node] : nos) {
        std::string id = key.as_string();
        Dictionary n = node.as_dict();
        std::string tipo = n.get_string("tipo");
        if (tipo == "inicio") {
            // The insert reports false when the class is already in the set, which catches two
            // start nodes for one class. The comparison with CLASSES after the loop catches a
            // class that has none, or one that is unknown.
            EXPECT_TRUE(starts_of.insert(n.get_string("classe")).second)
                << "second start for " << id;
        } else if (tipo == "magia") {
            EXPECT_TRUE(magias.has(n.get_string("magia"))) << id;
        } else if (tipo == "runa") {
            EXPECT_TRUE(runas.has(n.get_string("runa"))) << id;
        } else if (tipo == "mod_magia") {
            std::string m = n.get_string("magia");
            Dictionary target = magias.get_dict(m);
            size_t us = m.rfind('_');
            // The name is tried as a spell first, since spell ids contain underscores too. Only
            // when that finds nothing is it split at the last underscore: "knight_3" becomes the
            // class "knight" and the slot "3", read from classes.knight.skills.3 in the tuning
            // table.
            if (target.empty() && us != std::string::npos) {  // a class skill: "<class>_<slot>"
                target = skills_of.get_dict(m.substr(0, us))
                             .get_dict("skills")
                             .get_dict(m.substr(us + 1));
            }
            ASSERT_FALSE(target.empty()) << id << " modifies unknown " << m;
            // The same rule as for runes: an "add" or "mult" must find a number already written in
            // the spell or class skill that it changes.
            for (const std::string& k : unwritten_op_keys(target, n.get_dict("mods"))) {
                ADD_FAILURE() << id << " changes " << k << ", which " << m << " does not write out";
            }
        } else if (tipo == "evolucao") {
            Dictionary req = n.get_dict("req");
            std::string m = n.get_string("magia"), r = n.get_string("runa");
            // An evolution node names its spell and rune twice, at its top level and again under
            // "req". The two must agree, or the node would ask for one pair and belong to another.
            EXPECT_EQ(req.get_string("magia"), m) << id;
            EXPECT_EQ(req.get_string("runa"), r) << id;
            EXPECT_TRUE(EVOLVING.count(m)) << id << ": " << m << " has no evolution";
            Array accepts = runas.get_dict(r).get_array("tags_aceitas");
            bool fits = accepts.empty() || accepts.has("*");
            for (const Variant& t : magias.get_dict(m).get_array("tags"))
                fits = fits || accepts.has(t);
            EXPECT_TRUE(fits) << id << ": rune " << r << " never sockets into " << m;
        }
        for (const auto& [stat, _] : n.get_dict("stats")) {
            std::string s = stat.as_string();
            // Stats whose name begins with "flag_" need no text. The others must have a non-empty
            // "txt" in stats.json.
            if (s.rfind("flag_", 0) == 0) continue;
            EXPECT_FALSE(stat_defs.get_dict(s).get_string("txt").empty())
                << id << ": no text for " << s;
        }
    }
    EXPECT_EQ(starts_of, CLASSES);

    // Every node can be reached from some start.
    Names seen;
    // A stack of nodes still to visit, filled with all the start nodes at once, so a node counts
    // as reachable whichever class gets there.
    std::vector<std::string> todo;
    for (const auto& [key, node] : nos) {
        if (node.as_dict().get_string("tipo") == "inicio") todo.push_back(key.as_string());
    }
    while (!todo.empty()) {
        std::string x = todo.back();
        todo.pop_back();
        // Nodes already visited are skipped. The tree has edges that can be walked both ways, so
        // without this the loop would go back and forth between two neighbours for ever.
        if (!seen.insert(x).second) continue;
        for (const auto& [a, b] : edges) {
            if (a == x) todo.push_back(b);
            if (b == x) todo.push_back(a);
        }
    }
    for (const auto& [key, _] : nos) {
        EXPECT_TRUE(seen.count(key.as_string())) << key.as_string() << " is cut off";
    }
}

// Replays each suggested build one node at a time, the way a player would spend points. The order
// in the "nos" list is therefore part of what is tested: the same nodes in another order can fail.
TEST_F(DataLint, SuggestedBuildsCanBeTakenInOrder) {
    Dictionary tree = load("data/arvore/arvore.json");
    Dictionary magias = load("data/arvore/magias.json");
    Dictionary runas = load("data/arvore/runas.json");
    Dictionary nos = tree.get_dict("nos");
    Array builds = load_array("data/arvore/builds.json");
    Names classes_seen;
    for (const Variant& bv : builds) {
        Dictionary b = bv.as_dict();
        std::string nome = b.get_string("nome"), cls = b.get_string("classe");
        classes_seen.insert(cls);
        for (const char* k : {"nome", "classe", "nos", "slots", "auras", "runas"}) {
            EXPECT_TRUE(b.has(k)) << nome << ": " << k;
        }
        Names active;
        std::string start;
        // The start node is found by class. It is active from the beginning but is not itself
        // listed or paid for in the build.
        for (const auto& [key, node] : nos) {
            if (node.as_dict().get_string("tipo") == "inicio" &&
                node.as_dict().get_string("classe") == cls) {
                start = key.as_string();
            }
        }
        ASSERT_FALSE(start.empty()) << nome;
        active.insert(start);
        Names spells, runes;
        // Counts the nodes taken so far in one region, leaving out the start. It captures active
        // by reference, so each call sees the nodes added up to that moment.
        auto region_points = [&](const std::string& reg) {
            int n = 0;
            for (const std::string& a : active)
                n += a != start && nos.get_dict(a).get_string("regiao") == reg;
            return n;
        };
        for (const Variant& v : b.get_array("nos")) {
            std::string id = v.as_string();
            Dictionary n = nos.get_dict(id);
            ASSERT_FALSE(n.empty()) << nome << ": unknown node " << id;
            // A node must share an edge with one that is already active. Edges carry no direction,
            // so both ends are tried.
            bool joined = false;
            for (const Variant& e : tree.get_array("arestas")) {
                Array a = e.as_array();
                joined = joined || (a[0].as_string() == id && active.count(a[1].as_string())) ||
                         (a[1].as_string() == id && active.count(a[0].as_string()));
            }
            EXPECT_TRUE(joined) << nome << ": " << id << " is not next to the nodes before it";
            // The count is made before the node itself is added. A "coroa" of 5 therefore needs
            // five other nodes of the same region earlier in the list. A node without the key
            // needs none.
            EXPECT_GE(region_points(n.get_string("regiao")), n.get_int("coroa"))
                << nome << ": crown of " << id;
            if (n.get_string("tipo") == "evolucao") {
                EXPECT_TRUE(spells.count(n.get_dict("req").get_string("magia")) &&
                            runes.count(n.get_dict("req").get_string("runa")))
                    << nome << ": " << id << " taken before its spell and rune";
            }
            // What the node unlocks is recorded after the checks, so a node cannot satisfy its own
            // requirement. The two sets also serve the slot, aura and rune checks after the loop.
            if (n.get_string("tipo") == "magia") spells.insert(n.get_string("magia"));
            if (n.get_string("tipo") == "runa") runes.insert(n.get_string("runa"));
            active.insert(id);
        }
        // One point per listed node: a build of 40 nodes must state 40 points, with the start not
        // counted.
        EXPECT_EQ(b.get_int("pontos"), static_cast<int64_t>(b.get_array("nos").size())) << nome;
        // An empty slot is allowed. A filled one must hold a spell that this build has unlocked on
        // its way through the tree.
        for (const auto& [slot, sid] : b.get_dict("slots")) {
            std::string s = sid.as_string();
            EXPECT_TRUE(s.empty() || spells.count(s))
                << nome << ": slot " << slot.as_string() << " holds locked " << s;
        }
        for (const Variant& a : b.get_array("auras")) {
            std::string s = a.as_string();
            if (s.empty()) continue;
            EXPECT_TRUE(spells.count(s)) << nome << ": locked aura " << s;
            // Being unlocked is not enough for an aura: the spell must also be marked for the
            // "aura" slot.
            EXPECT_EQ(magias.get_dict(s).get_string("slot"), "aura") << nome << ": " << s;
        }
        // Maps a spell id to the runes placed in it. Each rune must have been unlocked by the
        // build and must accept one of the spell's tags, or accept them all with "*".
        for (const auto& [sid, list] : b.get_dict("runas")) {
            Array tags = magias.get_dict(sid.as_string()).get_array("tags");
            for (const Variant& r : list.as_array()) {
                EXPECT_TRUE(runes.count(r.as_string()))
                    << nome << ": locked rune " << r.as_string();
                Array accepts = runas.get_dict(r.as_string()).get_array("tags_aceitas");
                bool fits = accepts.has("*");
                for (const Variant& t : tags) fits = fits || accepts.has(t);
                EXPECT_TRUE(fits) << nome << ": " << r.as_string() << " does not fit "
                                  << sid.as_string();
            }
        }
    }
    EXPECT_EQ(classes_seen, CLASSES);
}

// Checks the references between the campaign, city, NPC, shop and zone files, where one file names
// an id that another must define.
TEST_F(DataLint, CampaignCityShopsAndZonesResolve) {
    Dictionary b = load(sim::BALANCE_PATH);
    Dictionary monstros = load("data/monstros.json").get_dict("monstros");
    Dictionary mundo = load("data/mundo.json");
    // Stages have no spawn points of their own here: the groups share this one list, so its size
    // is the most groups a stage can have. With 6 points, a stage with 7 groups fails.
    size_t pontos = mundo.get_array("pontos_spawn").size();
    EXPECT_EQ(mundo.get_array("boss_pos").size(), 2u);
    Names fases;
    for (const Variant& cv : mundo.get_array("cidades")) {
        for (const Variant& fv : cv.as_dict().get_array("fases")) {
            Dictionary f = fv.as_dict();
            std::string id = f.get_string("id");
            // One set for all cities, so a stage id has to be unique across the whole campaign and
            // not just within its city.
            EXPECT_TRUE(fases.insert(id).second) << "stage id " << id << " repeats";
            Array grupos = f.get_array("grupos");
            EXPECT_FALSE(grupos.empty()) << id;
            EXPECT_LE(grupos.size(), pontos) << id << ": more groups than spawn points";
            for (const Variant& g : grupos) {
                std::string t = g.as_dict().get_string("type");
                // The name is looked up as written in the tuning table, but in its slug form in
                // monstros.json. Being found in either is enough.
                EXPECT_TRUE(b.get_dict("monsters").has(t) || monstros.has(world::slug_monstro(t)))
                    << id << ": unknown monster " << t;
            }
            const Variant& boss = f.get("boss");
            // A stage without a boss is allowed. Only a non-empty name has to be found in the boss
            // table.
            if (boss.is_string() && !boss.as_string().empty()) {
                EXPECT_TRUE(b.get_dict("boss").has(boss.as_string()))
                    << id << ": unknown boss " << boss.as_string();
            }
        }
    }

    Dictionary cidade = load("data/cidade.json");
    for (const char* k : {"x", "y", "w", "h"}) {
        EXPECT_TRUE(cidade.get_dict("saida").get(k).is_number()) << k;
    }

    Dictionary npcs = load("data/npcs.json");
    Dictionary lojas = npcs.get_dict("lojas");
    // "vida" and "mana" are accepted even when no tier carries that id, and the tier ids are added
    // to them.
    Names potion_ids = {"vida", "mana"};
    for (const Variant& t : b.get_dict("potions").get_array("tiers"))
        potion_ids.insert(t.as_dict().get_string("id"));
    for (const auto& [key, entry] : npcs.get_dict("npcs")) {
        std::string loja = entry.as_dict().get_string("loja");
        EXPECT_TRUE(loja.empty() || lojas.has(loja))
            << key.as_string() << ": unknown shop " << loja;
    }
    for (const auto& [key, loja] : lojas) {
        // Only potion shops are checked item by item; shops of another type are passed over. A
        // potion must have a purchase price above zero.
        if (loja.as_dict().get_string("tipo") != "pocoes") continue;
        for (const Variant& iv : loja.as_dict().get_array("itens")) {
            Dictionary i = iv.as_dict();
            EXPECT_TRUE(potion_ids.count(i.get_string("id")))
                << key.as_string() << ": " << i.get_string("id");
            EXPECT_GT(i.get_int("compra"), 0) << key.as_string() << ": " << i.get_string("id");
        }
    }

    Dictionary zonas = load("maps/zonas.json");
    Array lista = zonas.get_array("zonas");
    EXPECT_TRUE(lista.has(zonas.get_string("inicial", "cidade")));
    // Each definition must belong to a listed zone. The reverse is not asked, so a listed zone may
    // do without a definition.
    for (const auto& [key, _] : zonas.get_dict("defs")) {
        EXPECT_TRUE(lista.has(key)) << key.as_string();
    }

    EXPECT_TRUE(load("data/base.json").has("contrato"));
    EXPECT_TRUE(load("data/versao.json").get("build").is_int());
}

TEST_F(DataLint, MapsKeepTheirNamedPlacesFree) {
    Dictionary mundo = load("data/mundo.json");
    // Starts with the map used by stages that name none, so that it is checked even if all the
    // stages name their own.
    Names mapas = {"teste_floresta"};
    for (const Variant& cv : mundo.get_array("cidades")) {
        for (const Variant& fv : cv.as_dict().get_array("fases")) {
            mapas.insert(fv.as_dict().get_string("mapa", "teste_floresta"));
        }
    }
    // Every stage puts its groups on the shared spawn points and its boss on the boss point.
    for (const std::string& slug : mapas) {
        PlainMap m = load_map(slug);
        for (const Variant& p : mundo.get_array("pontos_spawn")) {
            EXPECT_TRUE(m.free_at(p)) << slug << ": spawn point " << p.to_string() << " is blocked";
        }
        EXPECT_TRUE(m.free_at(mundo.get("boss_pos"))) << slug << ": the boss point is blocked";
    }
    // The skill preview stands its caster at (5.5, 15).
    EXPECT_TRUE(load_map("teste_floresta").free(5, 15));

    Dictionary cidade = load("data/cidade.json");
    Names zonas;
    for (const Variant& z : load("maps/zonas.json").get_array("zonas")) zonas.insert(z.as_string());
    // Begins a second round with the zone maps, plus the city and the presentation map. The set
    // zonas itself is left as it is, because the portals below are checked against real zones
    // only.
    mapas = zonas;
    mapas.insert(cidade.get_string("mapa", "cidade"));
    mapas.insert("apresentacao");
    for (const std::string& slug : mapas) {
        PlainMap m = load_map(slug);
        EXPECT_TRUE(m.free_at(m.rec.get("player_start"))) << slug << ": the start is blocked";
        for (const auto& [nome, p] : m.rec.get_dict("pontos")) {
            EXPECT_TRUE(m.free_at(p)) << slug << ": point " << nome.as_string() << " is blocked";
        }
        for (const Variant& s : m.rec.get_array("spawns")) {
            EXPECT_TRUE(m.free_at(s)) << slug << ": spawn blocked";
        }
        // A map may have no boss, so the point is checked only when the record holds one.
        if (m.rec.get("boss").is_dict()) {
            EXPECT_TRUE(m.free_at(m.rec.get("boss"))) << slug << ": boss blocked";
        }
        for (const Variant& n : m.rec.get_array("npcs")) {
            EXPECT_TRUE(m.free_at(n)) << slug << ": NPC on a wall";
        }
        for (const Variant& pv : m.rec.get_array("portais")) {
            std::string destino = pv.as_dict().get_string("destino");
            EXPECT_TRUE(zonas.count(destino)) << slug << ": portal to unknown zone " << destino;
        }
    }
    PlainMap hub = load_map(cidade.get_string("mapa", "cidade"));
    Dictionary saida = cidade.get_dict("saida");
    // The exit is a rectangle and all of its cells must be free, not just a corner. With x = 4 and
    // w = 3 the columns are 4, 5 and 6.
    for (int64_t y = saida.get_int("y"); y < saida.get_int("y") + saida.get_int("h"); ++y) {
        for (int64_t x = saida.get_int("x"); x < saida.get_int("x") + saida.get_int("w"); ++x) {
            EXPECT_TRUE(hub.free(x, y)) << "the city exit is blocked at " << x << "," << y;
        }
    }
    EXPECT_TRUE(hub.free_at(cidade.get("inicio")));
}

// A generated map as the world reads it: the OTBM reading and, per floor, which
// cells are free with the shared tileset's flags.
struct OtbmMap {
    static constexpr int F_UNPASS = 1, F_BANK = 2;
    world::LeituraRecord r;
    // The smallest tile coordinates and the size of the grid. OTBM positions are absolute, so ox
    // and oy are subtracted to get cells counted from 0.
    int64_t ox = 0, oy = 0, cols = 0, rows = 0;
    std::map<int, std::vector<int8_t>> cells;  // floor -> per cell: -1 no ground, 0 free, 1 blocked
    std::map<int, std::vector<int>>
        kinds;  // floor -> per cell: the floor change kinds, or-ed as bits

    // The tables hold one byte per item id. The cast to uint8_t matters where char is signed: a
    // byte of 200 would otherwise come out negative. An id outside the table gives 0, meaning no
    // flags or no floor change.
    static int flag(const std::string& table, int id) {
        return id >= 0 && size_t(id) < table.size() ? uint8_t(table[size_t(id)]) : 0;
    }

    // Needs r to be filled in first. It turns the tile list into one grid per floor, with a tile's
    // ground and the items on it merged into a single state.
    void build(const std::string& flags, const std::string& andar) {
        if (r.ntiles == 0) return;
        // The bounds are taken over all floors together, so each floor has the same size and
        // origin. That lets the stair checks use one index for the same spot on the floor above or
        // below.
        ox = *std::min_element(r.tx.begin(), r.tx.end());
        oy = *std::min_element(r.ty.begin(), r.ty.end());
        cols = *std::max_element(r.tx.begin(), r.tx.end()) - ox + 1;
        rows = *std::max_element(r.ty.begin(), r.ty.end()) - oy + 1;
        for (int32_t t = 0; t < r.ntiles; ++t) {
            auto& c = cells[r.tz[size_t(t)]];
            auto& k = kinds[r.tz[size_t(t)]];
            // Takes effect on the first tile of a floor only. Cells that never receive a tile keep
            // -1, no ground.
            c.resize(size_t(cols * rows), -1);
            k.resize(size_t(cols * rows), 0);
            size_t i = size_t((r.ty[size_t(t)] - oy) * cols + (r.tx[size_t(t)] - ox));
            bool ground = flag(flags, r.tground[size_t(t)]) & F_BANK;
            bool blocked = flag(flags, r.tground[size_t(t)]) & F_UNPASS;
            // A kind of 1 sets the bit worth 2, a kind of 8 the bit worth 256. Or-ing the items in
            // afterwards keeps several kinds on one cell.
            k[i] = 1 << flag(andar, r.tground[size_t(t)]);
            // The items of all tiles lie in one list, and each tile owns the run of it_n entries
            // that starts at it_ini.
            for (int32_t j = r.it_ini[size_t(t)]; j < r.it_ini[size_t(t)] + r.it_n[size_t(t)];
                 ++j) {
                int id = r.it_id[size_t(j)];
                ground = ground || (flag(flags, id) & F_BANK);
                blocked = blocked || (flag(flags, id) & F_UNPASS);
                k[i] |= 1 << flag(andar, id);
            }
            // Kind 0 means no floor change, so its bit is cleared and a cell without stairs or
            // ladders ends up as exactly 0.
            k[i] &= ~1;
            // Missing ground wins over blocking: a wall item on a cell with no ground is stored as
            // -1, not as 1. Neither counts as free.
            c[i] = ground ? int8_t(blocked) : int8_t(-1);
        }
    }
    // A floor that does not exist and a cell outside the grid both answer -1, so callers can ask
    // about neighbouring cells and floors without checking bounds first.
    int8_t at(int64_t x, int64_t y, int z) const {
        auto it = cells.find(z);
        if (it == cells.end() || x < 0 || y < 0 || x >= cols || y >= rows) return -1;
        return it->second[size_t(y * cols + x)];
    }
    bool free(int64_t x, int64_t y, int z) const { return at(x, y, z) == 0; }
};

// Reads each generated map and compares it with what surrounds it: the tileset tables, its plain
// map.json, its companion files and the monster and NPC catalogues.
TEST_F(DataLint, GeneratedMapsReadCleanlyAndKeepTheirPlacesFree) {
    engine::GameData& gd = engine::GameData::instance();
    auto flags = gd.read("maps/_tileset/flags.bin");
    auto andar = gd.read("maps/_tileset/andar.bin");
    ASSERT_TRUE(flags && !flags->empty()) << "the tileset tables were not generated";
    // Both tables are indexed by the same item id, so they must have the same length.
    ASSERT_TRUE(andar && andar->size() == flags->size());
    Dictionary tileset = load("maps/_tileset/tileset.json");
    Dictionary ids = tileset.get_dict("ids");
    EXPECT_TRUE(ids.has("0")) << "no fallback sprite";
    for (int64_t p = 0; p < tileset.get_int("paginas", 1); ++p) {
        EXPECT_TRUE(gd.exists("maps/_tileset/atlas_" + std::to_string(p) + ".png")) << p;
    }
    Dictionary npc_catalogue = load("data/npcs.json").get_dict("npcs");
    Dictionary balance = load(sim::BALANCE_PATH);
    Dictionary monstros = load("data/monstros.json").get_dict("monstros");
    Names boss_types;
    for (const auto& [k, _] : balance.get_dict("boss")) boss_types.insert(k.as_string());

    Names generated;
    for (const std::string& slug : gd.list("maps")) {
        if (!gd.exists("maps/" + slug + "/map.json")) continue;
        const std::string dir = "maps/" + slug + "/";
        auto bytes = gd.read(dir + slug + ".otbm");
        ASSERT_TRUE(bytes.has_value()) << slug << ": no generated OTBM beside its map.json";
        generated.insert(slug);

        OtbmMap m;
        m.r = world::OtbmReader::ler(*bytes);
        // The message is built only when the check fails, so front is never called on an empty
        // error list.
        EXPECT_TRUE(m.r.erros.empty()) << slug << ": " << m.r.erros.front();
        ASSERT_GT(m.r.ntiles, 0) << slug;
        m.build(*flags, *andar);
        // The grid spans all floors, so a floor smaller than the others also fails here: each
        // floor has to fill the whole rectangle with ground.
        for (const auto& [z, c] : m.cells) {
            EXPECT_EQ(std::count(c.begin(), c.end(), -1), 0)
                << slug << "@" << z << ": cells without ground";
        }
        for (int32_t t = 0; t < m.r.ntiles; ++t) {
            for (int32_t id : {m.r.tground[size_t(t)]}) {
                // A ground id of 0 stands for a tile without a ground item and needs no sprite.
                // The items checked below have no such exception.
                EXPECT_TRUE(id == 0 || ids.has(std::to_string(id)))
                    << slug << ": no sprite for " << id;
            }
        }
        for (int32_t id : m.r.it_id)
            EXPECT_TRUE(ids.has(std::to_string(id))) << slug << ": no sprite for " << id;

        Dictionary jogo;
        if (gd.exists(dir + slug + ".jogo.json")) jogo = load(dir + slug + ".jogo.json");
        // The companion file is optional, and without it the main floor is 7. Spawns, boss, NPCs
        // and the comparison with map.json all refer to this floor.
        const int main_z = int(jogo.get_int("andar", 7));
        ASSERT_TRUE(m.cells.count(main_z)) << slug << ": no main floor " << main_z;

        // The plain record of the same map stays its twin: same grid, same walls, same start.
        PlainMap plain = load_map(slug);
        // Fatal, because comparing cell by cell makes sense only for two grids of equal size.
        ASSERT_EQ(plain.cols, m.cols) << slug;
        ASSERT_EQ(plain.rows, m.rows) << slug;
        for (int64_t y = 0; y < m.rows; ++y) {
            for (int64_t x = 0; x < m.cols; ++x) {
                EXPECT_EQ(plain.free(x, y), m.free(x, y, main_z))
                    << slug << ": the OTBM map and map.json disagree at " << x << "," << y;
            }
        }
        std::map<std::string, std::tuple<int64_t, int64_t, int>> points;
        for (const auto& wp : m.r.waypoints) {
            std::string name = world::slug_monstro(wp.nome);
            // A point on another floor gets the floor as a suffix: "inicio" on floor 6 is stored
            // as "inicio@6". It therefore cannot pass for the start, which must be on the main
            // floor.
            if (wp.z != main_z) name += "@" + std::to_string(wp.z);
            points[name] = {wp.x - m.ox, wp.y - m.oy, wp.z};
            EXPECT_TRUE(m.free(wp.x - m.ox, wp.y - m.oy, wp.z))
                << slug << ": point " << name << " is blocked";
        }
        ASSERT_TRUE(points.count("inicio")) << slug << ": no start";
        auto [sx, sy, sz] = points["inicio"];
        // The start is compared in grid cells: a waypoint at x = 1010 on a map whose ox is 1000
        // must match a player_start x of 10.
        EXPECT_TRUE(plain.rec.get("player_start") == Variant(Array{sx, sy}))
            << slug << ": the start moved";

        for (const Variant& s : jogo.get_array("spawns")) {
            Dictionary d = s.as_dict();
            // The companion file already counts cells from 0, so ox and oy are not subtracted
            // here, unlike for the creatures read from XML.
            EXPECT_TRUE(m.free(d.get_int("x", -1), d.get_int("y", -1), main_z))
                << slug << ": spawn blocked";
        }
        if (jogo.get("boss").is_dict()) {
            Dictionary b = jogo.get_dict("boss");
            EXPECT_TRUE(boss_types.count(b.get_string("monstro")))
                << slug << ": boss " << b.get_string("monstro");
            EXPECT_TRUE(m.free(b.get_int("x", -1), b.get_int("y", -1), main_z))
                << slug << ": boss blocked";
        }
        // The map's own attribute names the file, and when it is empty the name is built from the
        // slug, as in "cidade-npc.xml". A file that cannot be read becomes an empty string, so a
        // map may come without it.
        auto xml = [&](const std::string& kind, const std::string& attr_name) {
            std::string name = attr_name.empty() ? slug + "-" + kind + ".xml" : attr_name;
            return gd.read(dir + name).value_or("");
        };
        for (const world::GrupoSpawn& g :
             world::SpawnsXml::ler_monstros(xml("monster", m.r.md_attrs.monster))) {
            for (const auto& mem : g.membros) {
                EXPECT_TRUE(m.free(mem.x - m.ox, mem.y - m.oy, int(mem.z)))
                    << slug << ": " << mem.nome << " stands on a wall";
                std::string type = world::slug_monstro(mem.nome);
                // Bosses are accepted as well, since a boss creature can be placed through the
                // same monster file.
                EXPECT_TRUE(balance.get_dict("monsters").has(type) || monstros.has(type) ||
                            boss_types.count(type))
                    << slug << ": unknown monster " << mem.nome;
            }
        }
        for (const world::GrupoSpawn& g :
             world::SpawnsXml::ler_npcs(xml("npc", m.r.md_attrs.npc))) {
            for (const auto& mem : g.membros) {
                // Monsters may stand on other floors, but NPCs must be on the main one.
                EXPECT_EQ(mem.z, main_z) << slug << ": NPC " << mem.nome << " off the main floor";
                EXPECT_TRUE(m.free(mem.x - m.ox, mem.y - m.oy, int(mem.z)))
                    << slug << ": NPC " << mem.nome << " stands on a wall";
                EXPECT_TRUE(npc_catalogue.has(world::slug_monstro(mem.nome)))
                    << slug << ": NPC " << mem.nome << " is not in the catalogue";
            }
        }
        // Zones (exits and portals) lie on free cells only.
        Dictionary zone_names = world::SpawnsXml::ler_zonas(xml("zones", m.r.md_attrs.zones));
        // Keyed by the tile's index in the reading, with the zone ids on that tile as the value.
        // An id without a name in the zones file is a failure.
        for (const auto& [tile, zs] : m.r.zonas) {
            for (int32_t id : zs) {
                EXPECT_TRUE(zone_names.has(int64_t(id)))
                    << slug << ": tile zone " << id << " has no name";
            }
            EXPECT_TRUE(m.free(m.r.tx[size_t(tile)] - m.ox, m.r.ty[size_t(tile)] - m.oy,
                               m.r.tz[size_t(tile)]))
                << slug << ": zone on a wall at tile " << tile;
        }
        // Teleports land on free ground; stairs and ladders lead to free ground.
        for (const auto& [item, dest] : m.r.it_tp) {
            EXPECT_TRUE(m.free(dest.x - m.ox, dest.y - m.oy, dest.z))
                << slug << ": teleport into a wall";
        }
        // The same bits that build sets: 1 shifted by the kinds 1, 2 and 8.
        enum { DOWN = 1 << 1, NORTH = 1 << 2, LADDER = 1 << 8 };
        for (const auto& [z, k] : m.kinds) {
            for (int64_t i = 0; i < m.cols * m.rows; ++i) {
                int64_t x = i % m.cols, y = i / m.cols;
                // Cells with no floor change are skipped. The rest must be free themselves, or
                // nobody could step on them.
                if (k[size_t(i)] == 0) continue;
                EXPECT_TRUE(m.free(x, y, z))
                    << slug << ": floor change on a wall at " << x << "," << y;
                if (k[size_t(i)] & DOWN) {
                    // Going down usually lands on the same cell one floor below (z + 1). If stairs
                    // north lie there, the landing moves one cell south so as not to stand on
                    // them: down from (10, 5, 7) onto such stairs is checked at (10, 6, 8).
                    int below = m.kinds.count(z + 1) ? m.kinds.at(z + 1)[size_t(i)] : 0;
                    int64_t dy = (below & NORTH) ? 1 : 0;
                    EXPECT_TRUE(m.free(x, y + dy, z + 1))
                        << slug << ": stairs down into nothing at " << x << "," << y;
                }
                if (k[size_t(i)] & NORTH) {
                    // Stairs north lead one floor up and one cell north, so from (10, 5, 8) the
                    // landing is (10, 4, 7).
                    EXPECT_TRUE(m.free(x, y - 1, z - 1))
                        << slug << ": stairs up into nothing at " << x << "," << y;
                }
                if (k[size_t(i)] & LADDER) {
                    // A ladder lands on the south side of its cell, one floor up: from (10, 5, 8)
                    // to (10, 6, 7).
                    EXPECT_TRUE(m.free(x, y + 1, z - 1))
                        << slug << ": ladder up into nothing at " << x << "," << y;
                }
            }
        }
    }
    // The loop above only sees the folders that exist, so the maps that must be there are named
    // here.
    for (const char* slug : {"cidade", "teste_floresta", "apresentacao", "vale_sombrio"}) {
        EXPECT_TRUE(generated.count(slug)) << slug << " was not generated";
    }
}

// Pins the content of one open zone, so that stairs, a ladder, a teleport, houses and protected
// tiles all stay covered by a shipped map.
TEST_F(DataLint, OpenZoneHasTwoFloorsJoinedBothWays) {
    engine::GameData& gd = engine::GameData::instance();
    auto bytes = gd.read("maps/vale_sombrio/vale_sombrio.otbm");
    auto flags = gd.read("maps/_tileset/flags.bin");
    auto andar = gd.read("maps/_tileset/andar.bin");
    ASSERT_TRUE(bytes && flags && andar);
    OtbmMap m;
    m.r = world::OtbmReader::ler(*bytes);
    m.build(*flags, *andar);
    // Must come before the counts, since kinds.at throws for a floor that is not there.
    ASSERT_EQ(m.cells.size(), 2u);
    auto count = [&](int z, int bit) {
        const auto& k = m.kinds.at(z);
        // The number passed in is a floor change kind, shifted here to match the stored bits.
        return std::count_if(k.begin(), k.end(), [&](int v) { return v & (1 << bit); });
    };
    EXPECT_GE(count(7, 1), 2) << "stairs and a trapdoor down";
    EXPECT_GE(count(8, 2), 1) << "stairs up";
    EXPECT_GE(count(8, 8), 1) << "a ladder up";
    EXPECT_FALSE(m.r.it_tp.empty()) << "a teleport";
    int house_tiles =
        int(std::count_if(m.r.thouse.begin(), m.r.thouse.end(), [](int h) { return h != 0; }));
    // Tests the lowest bit only, so tiles that carry further flags are counted too.
    int pz_tiles =
        int(std::count_if(m.r.tflags.begin(), m.r.tflags.end(), [](int f) { return f & 1; }));
    EXPECT_GT(house_tiles, 0);
    EXPECT_GT(pz_tiles, 0);
}

// Every floor of every shipped map as the program receives it: the assembled
// record, with no placement error and no warning (each one names a content
// fault: a dropped creature, a missing start, a portal without tiles...), and
// the simulation's map built from it.
TEST_F(DataLint, EveryShippedMapLoadsOnEveryFloorAndRunsInTheSimulation) {
    engine::GameData& gd = engine::GameData::instance();
    // Other tests can point the map source at a data folder of their own. Taking that away and
    // emptying the cache makes the records below come from the shipped files.
    world::MapaFonte::usar_dados(nullptr);
    world::MapaFonte::limpar_cache();
    ASSERT_EQ(sim::balance_problem(), "");
    Dictionary balance = load(sim::BALANCE_PATH);
    Dictionary monstros = load("data/monstros.json").get_dict("monstros");
    int floors = 0;
    for (const std::string& slug : gd.list("maps")) {
        const std::string dir = "maps/" + slug + "/";
        const bool otbm = gd.exists(dir + slug + ".otbm");
        if (!otbm && !gd.exists(dir + "map.json")) continue;
        std::vector<std::string> ids = {slug};
        std::vector<int64_t> andares = world::MapaFonte::andares(slug);
        // Floors are listed for OTBM maps only, so an empty list for a map that has the file means
        // it could not be read.
        EXPECT_EQ(andares.empty(), !otbm) << slug << ": the OTBM map is unreadable";
        // The first floor in the list is loaded under the plain slug, so the suffixed ids begin
        // with the second. Floors 7 and 8 give "slug" and "slug@8".
        for (size_t i = 1; i < andares.size(); ++i) {
            ids.push_back(slug + "@" + std::to_string(andares[i]));
        }
        for (const std::string& id : ids) {
            ++floors;
            world::MapaFonteRecord rec = world::MapaFonte::carregar(id);
            ASSERT_FALSE(rec.empty()) << id << " does not load";
            // When a folder holds both forms, the record must come from the OTBM file and not from
            // map.json.
            EXPECT_EQ(rec.get_string("fonte"), otbm ? "otbm" : "json") << id;
            for (const Variant& e : rec.get_array("erros"))
                ADD_FAILURE() << id << ": " << e.as_string();
            for (const Variant& a : rec.get_array("avisos")) {
                ADD_FAILURE() << id << ": warning: " << a.as_string();
            }
            EXPECT_EQ(rec.get_array("player_start").size(), 2u) << id << ": no start";
            // The hash can be asked for without the record, and both ways must give the same
            // value.
            EXPECT_EQ(world::MapaFonte::hash(id), rec.get_string("hash")) << id;

            world::SimMap map = world::MapLoader::parse(rec);
            EXPECT_EQ(map.get_int("cols"), rec.get_int("cols")) << id;
            for (const Variant& sv : map.get_array("spawns")) {
                std::string type = sv.as_dict().get_string("type");
                EXPECT_TRUE(balance.get_dict("monsters").has(type) || monstros.has(type))
                    << id << ": spawn of unknown monster " << type;
            }
            if (map.get("boss").is_dict()) {
                std::string type = map.get_dict("boss").get_string("type");
                EXPECT_TRUE(balance.get_dict("boss").has(type)) << id << ": unknown boss " << type;
            }
            sim::WorldSim::Created made = sim::WorldSim::create(3, map);
            ASSERT_TRUE(made.ok) << id << ": " << made.error;
            sim::WorldSim& w = *made.world;
            sim::Entity* p = w.add_player();
            EXPECT_TRUE(w.col.is_free(p->pos, p->radius)) << id << ": the start is blocked";
            // One group per spawn entry shows that the simulation dropped none, and the next check
            // does the same for the boss.
            EXPECT_EQ(w.spawn_groups.size(), map.get_array("spawns").size()) << id;
            EXPECT_EQ(w.boss_def_.has_value(), map.get("boss").is_dict()) << id;
            // Lets the world run for a few steps, so that faults which appear only when the
            // creatures and the player are updated show up as well.
            for (int t = 0; t < 20; ++t) w.step();
        }
    }
    // Guards against a run that passes because few or no maps were found.
    EXPECT_GE(floors, 7);
}

// A stage's boss is the one its map is made for, so the map's own boss point and
// the campaign never name two different creatures.
TEST_F(DataLint, StagesAndTheirMapsNameTheSameBoss) {
    world::MapaFonte::usar_dados(nullptr);
    Dictionary mundo = load("data/mundo.json");
    for (const Variant& cv : mundo.get_array("cidades")) {
        for (const Variant& fv : cv.as_dict().get_array("fases")) {
            Dictionary f = fv.as_dict();
            const Variant& boss = f.get("boss");
            // Stages without a boss have nothing to compare.
            if (!boss.is_string() || boss.as_string().empty()) continue;
            std::string mapa = f.get_string("mapa", "teste_floresta");
            world::MapaFonteRecord rec = world::MapaFonte::carregar(mapa);
            ASSERT_FALSE(rec.empty()) << mapa;
            ASSERT_TRUE(rec.get("boss").is_dict())
                << f.get_string("id") << ": " << mapa << " has no boss";
            // The loaded record keeps the boss's name under "monstro", while the plain map.json
            // keeps it under "type". Both must match the name the stage gives.
            EXPECT_EQ(rec.get_dict("boss").get_string("monstro"), boss.as_string())
                << f.get_string("id") << " and its map " << mapa << " name different bosses";
            Dictionary plain = load("maps/" + mapa + "/map.json");
            EXPECT_EQ(plain.get_dict("boss").get_string("type"), boss.as_string())
                << mapa << "/map.json names another boss";
        }
    }
}

TEST_F(DataLint, ZoneGraphHasNoFindings) {
    world::MapaFonte::usar_dados(nullptr);
    // Zonas keeps state between calls, so it is emptied before validating. Otherwise the result
    // could depend on which tests ran earlier.
    world::Zonas::limpar_teste();
    world::Zonas::limpar_cache();
    Dictionary found = world::Zonas::validar();
    for (const Variant& e : found.get_array("erros")) ADD_FAILURE() << "error: " << e.as_string();
    // Warnings fail the test just as errors do, so the shipped zone graph has to be free of both.
    for (const Variant& a : found.get_array("avisos"))
        ADD_FAILURE() << "warning: " << a.as_string();
}

}  // namespace
