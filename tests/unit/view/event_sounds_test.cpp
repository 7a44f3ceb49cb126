/*
 * Checks which sounds simulation events cause for the local player, and with what volume, pitch,
 * distance and bus. The fixture gives EventSounds callbacks that read the fixture's own fields
 * when called, so a test changes a field or an entity and the next event sees it. An event
 * dictionary goes in through play and the fake audio service records what comes out. The two
 * hearing helpers clear that record first, so their result belongs to one event. A distance of -1
 * marks a sound not placed in the world; other sounds carry their distance in tiles from the
 * player.
 */
#include "game/view/event_sounds.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/sim/entity.hpp"
#include "support/fake_audio.hpp"

using engine::Dictionary;
using engine::Vector2;
using support::FakeAudio;
using view::EventSounds;

namespace {

// The local player (id 1, at (10, 10)) and whoever a test adds, the fake sound
// service, creature sounds and a spell catalogue of the test's own, and the
// draws the hurt chance reads.
class Sounds : public ::testing::Test {
  protected:
    // The lambdas capture this, not copies of the fields, which is why flags, entities and tables
    // set later in a test body still count. Player 1 is added before anything else because the
    // tests change its class through the pointer kept here.
    Sounds() {
        me = add(1, "player", "knight", {10, 10});
        EventSounds::Contexto c;
        // Returning null stands for a game that has no sound service; a test gets there by
        // clearing audio_on.
        c.audio = [this]() -> ui::ServicoSom* { return audio_on ? &audio : nullptr; };
        c.sem_som = [this] { return sem_som; };
        c.local_player = [this]() -> const sim::Entity* { return has_player ? me : nullptr; };
        // An id that is not in the map gives null, which is how the tests express a source or
        // target that has already gone.
        c.entity = [this](int64_t id) -> const sim::Entity* {
            auto it = entities.find(id);
            return it == entities.end() ? nullptr : it->second.get();
        };
        c.cast_context = [this](int64_t id) {
            auto it = contexts.find(id);
            return it == contexts.end() ? Dictionary() : it->second;
        };
        // Keys join type and moment with a slash, so "orc" and "hurt" look up "orc/hurt". An
        // absent key gives an empty string, meaning the creature has no sound of its own for that
        // moment.
        c.creature_sound = [this](std::string_view type, std::string_view moment) {
            auto it = creature.find(std::string(type) + "/" + std::string(moment));
            return it == creature.end() ? std::string() : it->second;
        };
        c.spell = [this](std::string_view id) { return spells.get_dict(std::string(id)); };
        // The draw is a plain field instead of a random number, so a test picks exactly which side
        // of the chance it lands on.
        c.draw = [this] { return next_draw; };
        sounds = std::make_unique<EventSounds>(std::move(c));
    }

    // The map owns the entity and the returned pointer is borrowed. Adding the same id twice
    // replaces the map's entry and frees the first entity, so an older pointer to it, me included,
    // would dangle.
    sim::Entity* add(int64_t id, const char* kind, const char* type, Vector2 pos) {
        auto e = std::make_shared<sim::Entity>();
        e->id = id;
        e->kind = kind;
        e->type = type;
        e->pos = pos;
        entities[id] = e;
        return e.get();
    }

    // What one event played.
    std::vector<FakeAudio::Played> hear(const Dictionary& ev) {
        // Without this clear, sounds from an earlier event would be counted as part of this one.
        // Tests that need several events in one record call play themselves.
        audio.played.clear();
        sounds->play(ev);
        return audio.played;
    }
    // Gives just the names, in the order played, for tests where volume and distance do not
    // matter.
    std::vector<std::string> names(const Dictionary& ev) {
        hear(ev);
        return audio.names();
    }

    FakeAudio audio;
    std::map<int64_t, std::shared_ptr<sim::Entity>> entities;
    std::map<int64_t, Dictionary> contexts;
    std::map<std::string, std::string> creature;
    Dictionary spells;
    // Borrowed from entities, which keeps it alive as long as id 1 stays in the map.
    sim::Entity* me = nullptr;
    // High enough to fail the hurt chance, so a creature's hurt sound stays out of a test until
    // the test lowers the draw.
    float next_draw = 0.9f;
    bool sem_som = false;
    bool audio_on = true;
    bool has_player = true;
    // Declared last so that it is destroyed first: its callbacks read the fields above and must
    // not outlive them.
    std::unique_ptr<EventSounds> sounds;
};

// A typed empty list, since EXPECT_EQ cannot deduce a type from bare braces.
const std::vector<std::string> NONE;

}  // namespace

// Crosses each skill kind with five classes. Just the first three kinds vary by class; from "spin"
// down the class makes no difference. The made-up class "monk" shows the fallback, for instance
// "cast_magic" for a single and "swing" for a basic attack.
TEST_F(Sounds, OwnSkillsFollowTheKindAndTheClass) {
    struct Row {
        const char* kind;
        std::array<const char*, 5> by_class;  // knight, paladin, sorcerer, druid, "monk"
    };
    const Row rows[] = {
        {"basic", {"swing", "bow_shot", "cast_zap", "cast_magic", "swing"}},
        {"single", {"swing", "cast_holy", "cast_zap", "cast_earth", "cast_magic"}},
        {"wave", {"swing", "swing", "cast_fire", "cast_ice", "swing"}},
        {"spin", {"swing", "swing", "swing", "swing", "swing"}},
        {"dash", {"dash", "dash", "dash", "dash", "dash"}},
        {"pierce", {"bow_shot", "bow_shot", "bow_shot", "bow_shot", "bow_shot"}},
        {"rain", {"bow_shot", "bow_shot", "bow_shot", "bow_shot", "bow_shot"}},
        {"pull", {"warcry", "warcry", "warcry", "warcry", "warcry"}},
        {"warcry", {"warcry", "warcry", "warcry", "warcry", "warcry"}},
        {"burst", {"cast_fire", "cast_fire", "cast_fire", "cast_fire", "cast_fire"}},
        {"freeze", {"cast_ice", "cast_ice", "cast_ice", "cast_ice", "cast_ice"}},
        {"heal", {"heal", "heal", "heal", "heal", "heal"}},
        {"blink", {"cast_magic", "cast_magic", "cast_magic", "cast_magic", "cast_magic"}},
    };
    // The order must match the columns of by_class, because the same index c reads both arrays.
    const char* classes[] = {"knight", "paladin", "sorcerer", "druid", "monk"};
    for (const Row& r : rows) {
        for (size_t c = 0; c < 5; ++c) {
            SCOPED_TRACE(std::string(r.kind) + " " + classes[c]);
            // The class is changed on the live entity; the next event picks it up through the
            // local_player callback.
            me->type = classes[c];
            // Far from the listener: own sounds are never attenuated.
            auto p = hear({{"t", "cast"}, {"src", 1}, {"kind", r.kind}, {"pos", Vector2(40, 40)}});
            // A fatal check, because p[0] below would read past the end of an empty vector.
            ASSERT_EQ(p.size(), 1u);
            EXPECT_EQ(p[0].name, r.by_class[c]);
            // Basic attacks are 3 dB quieter than the other kinds: -4 against -1.
            EXPECT_EQ(p[0].db, std::string(r.kind) == "basic" ? -4.0f : -1.0f);
            EXPECT_EQ(p[0].pitch, 1.0f);
            EXPECT_EQ(p[0].variacao, 0.06f);
            // The event lies at (40, 40) and the player at (10, 10), yet no distance is passed on.
            EXPECT_EQ(p[0].distancia, -1.0f);
            EXPECT_EQ(p[0].bus, "SFX");
        }
    }
    // A cast without a kind is a basic attack.
    me->type = "paladin";
    auto p = hear({{"t", "cast"}, {"src", 1}});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].name, "bow_shot");
    EXPECT_EQ(p[0].db, -4.0f);
}

// For a spell the form can override the element. A "move" of ice gives "dash", and summon, curse
// and trap give "cast_dark" whatever the element. A buff gives "heal" when physical but
// "cast_magic" when of fire. The remaining forms follow the element, with one refinement: a
// physical projectile sounds like a bow, while a nova with no element is a swing.
TEST_F(Sounds, OwnSpellsFollowTheElementThenTheForm) {
    struct Case {
        const char* spell;  // id in the catalogue
        const char* elem;   // "" leaves the catalogue entry without one
        const char* forma;
        const char* sound;
    };
    const Case cases[] = {
        {"bola", "fogo", "proj", "cast_fire"},
        {"flecha", "fisico", "proj", "bow_shot"},
        {"escudo", "fogo", "buff", "cast_magic"},
        {"raiz", "terra", "aura", "heal"},
        {"halo", "sagrado", "orbit", "heal"},
        {"forca", "fisico", "buff", "heal"},
        {"salto", "gelo", "move", "dash"},
        {"servo", "morte", "summon", "cast_dark"},
        {"praga", "fogo", "curse", "cast_dark"},
        {"mina", "energia", "trap", "cast_dark"},
        {"nevasca", "gelo", "nova", "cast_ice"},
        {"raio", "energia", "beam", "cast_zap"},
        {"lama", "veneno", "cone", "cast_dark"},
        {"onda", "agua", "cone", "cast_ice"},
        {"golpe", "", "nova", "swing"},
        {"luz", "luz", "nova", "cast_magic"},
        {"sombra", "morte", "chain", "cast_dark"},
        {"pedra", "terra", "single", "cast_earth"},
    };
    // The whole catalogue is filled before the first cast, so the entries sit side by side and
    // each cast must find its own by id.
    for (const Case& c : cases) {
        Dictionary def{{"forma", c.forma}};
        // Leaving the key out differs from storing an empty string; the "golpe" row needs an entry
        // that has no element at all.
        if (*c.elem) def.set("elem", c.elem);
        spells.set(c.spell, def);
    }
    // A sorcerer's plain single is "cast_zap", so the "swing" expected for "golpe" and for the
    // unknown spell proves that a spell does not fall back to the class sound.
    me->type = "sorcerer";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spell);
        // A spell cast carries its form as its kind.
        auto p = hear(
            {{"t", "cast"}, {"src", 1}, {"kind", c.forma}, {"magia", c.spell}, {"forma", c.forma}});
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].name, c.sound);
        EXPECT_EQ(p[0].db, -1.0f);
        EXPECT_EQ(p[0].distancia, -1.0f);
    }
    // The catalogue's form stands in for a missing one; a spell the catalogue
    // lacks is physical.
    EXPECT_EQ(names({{"t", "cast"}, {"src", 1}, {"kind", "heal"}, {"magia", "raiz"}}),
              std::vector<std::string>{"heal"});
    // The kind is "single" and the class sorcerer, but naming a spell, even one not in the
    // catalogue, is enough to leave the class table.
    EXPECT_EQ(names({{"t", "cast"}, {"src", 1}, {"kind", "single"}, {"magia", "nenhuma"}}),
              std::vector<std::string>{"swing"});
}

// Other actors are placed at known offsets from the player at (10, 10). Their basic attacks keep a
// distance, unlike the player's own.
TEST_F(Sounds, OthersAreHeardOnlyForBasicAttacksAtTheirDistance) {
    add(7, "monster", "orc", {20, 10});
    add(8, "player", "paladin", {13, 14});
    creature["orc/atk"] = "orc_grunt";
    auto orc = hear({{"t", "cast"}, {"src", 7}, {"kind", "basic"}, {"pos", Vector2(20, 10)}});
    ASSERT_EQ(orc.size(), 1u);
    EXPECT_EQ(orc[0].name, "orc_grunt");
    EXPECT_EQ(orc[0].db, -4.0f);
    // From (10, 10) to (20, 10) is 10 tiles.
    EXPECT_EQ(orc[0].distancia, 10.0f);
    EXPECT_EQ(orc[0].pitch, 1.0f);

    // The service lacks the creature's sound, another player has none, the
    // source is gone: a low swing.
    audio.missing = {"orc_grunt"};
    // Three ways to end without a creature sound: 7 has one the service lacks, 8 is a player, and
    // 99 does not exist. None of the three events names a kind, so they count as basic attacks.
    for (int64_t src : {7, 8, 99}) {
        SCOPED_TRACE(src);
        auto p = hear({{"t", "cast"}, {"src", src}, {"pos", Vector2(13, 14)}});
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].name, "swing");
        // The fallback is 5 dB below the creature's own sound and lower in pitch.
        EXPECT_EQ(p[0].db, -9.0f);
        EXPECT_NEAR(p[0].pitch, 0.72f, 1e-6f);
        // The offset (3, 4) gives 5. Entity 7 stands at (20, 10), 10 tiles away, so the 5 shows
        // that the distance comes from the event's position and not from the entity's.
        EXPECT_EQ(p[0].distancia, 5.0f);
    }
    // Skills of others are silent, spells included.
    EXPECT_EQ(names({{"t", "cast"}, {"src", 8}, {"kind", "single"}}), NONE);
    // The attacker is a monster and the spell is not in the catalogue here; neither matters,
    // because the kind is not basic.
    EXPECT_EQ(names({{"t", "cast"}, {"src", 7}, {"kind", "nova"}, {"magia", "bola"}}), NONE);
}

// Being hit plays one sound that is not placed in the world, even though the event has a position.
TEST_F(Sounds, DamageOnTheLocalPlayerIsOnlyItsHurt) {
    add(7, "monster", "orc", {12, 10});
    // The lowest possible draw would let a chance-based sound through, so the single result below
    // is not down to luck.
    next_draw = 0.0f;
    auto p =
        hear({{"t", "dano"}, {"src", 7}, {"alvo", 1}, {"valor", 12}, {"pos", Vector2(10, 10)}});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].name, "player_hurt");
    EXPECT_EQ(p[0].db, -3.0f);
    EXPECT_EQ(p[0].distancia, -1.0f);
    // Inside a protection zone nothing sounds.
    EXPECT_EQ(names({{"t", "dano"}, {"src", 7}, {"alvo", 1}, {"pz", true}}), NONE);
}

// The impact sound depends on the attacker's class and on the attacker's last cast, which arrives
// through cast_context.
TEST_F(Sounds, OwnHitsSoundByClassAndCritical) {
    add(7, "ally", "lobo", {13, 14});  // no hurt sound for a non-monster
    struct Case {
        const char* cls;
        Dictionary context;
        const char* sound;
    };
    // "fire_impact" needs three things at once: a sorcerer, a non-zero "area" in the cast's
    // effects, and no "magia". The two dictionaries that follow each break one of these conditions
    // and expect "hit_soft".
    const Dictionary area_fx{{"fx", Dictionary{{"area", 3}}}};
    const Dictionary spell_area{{"magia", "bola"}, {"fx", Dictionary{{"area", 3}}}};
    const Dictionary no_area{{"fx", Dictionary{{"area", 0}}}};
    const Case cases[] = {
        {"knight", {}, "hit_sword"},          {"monk", {}, "hit_sword"},
        {"paladin", area_fx, "arrow_hit"},    {"druid", area_fx, "hit_soft"},
        {"sorcerer", area_fx, "fire_impact"}, {"sorcerer", spell_area, "hit_soft"},
        {"sorcerer", no_area, "hit_soft"},    {"sorcerer", {}, "hit_soft"},
    };
    for (const Case& c : cases) {
        for (bool crit : {false, true}) {
            SCOPED_TRACE(std::string(c.cls) + (crit ? " crit" : ""));
            me->type = c.cls;
            // Keyed by 1, the source of the damage. An empty dictionary gives the same lookup
            // result as having no entry.
            contexts[1] = c.context;
            auto p = hear(
                {{"t", "dano"}, {"src", 1}, {"alvo", 7}, {"crit", crit}, {"pos", Vector2(13, 14)}});
            ASSERT_EQ(p.size(), 1u);
            EXPECT_EQ(p[0].name, c.sound);
            EXPECT_EQ(p[0].distancia, 5.0f);
            // A critical hit keeps the same sound, 2.5 dB louder and pitched up by 12 percent.
            EXPECT_EQ(p[0].db, crit ? 2.5f : 0.0f);
            EXPECT_NEAR(p[0].pitch, crit ? 1.12f : 1.0f, 1e-6f);
        }
    }
}

// A hit can play two sounds: the player's own impact, then the monster's hurt. The hurt plays when
// the draw is below 0.4, so 0.39 plays it and exactly 0.4 does not. It does not depend on who
// struck.
TEST_F(Sounds, HitsOnMonstersAlsoPlayTheirHurtFourTimesInTen) {
    add(7, "monster", "orc", {13, 14});
    add(8, "boss", "rei", {13, 14});
    add(9, "monster", "slime", {13, 14});
    creature["orc/hurt"] = "orc_ai";
    struct Case {
        int64_t src, alvo;
        float draw;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {1, 7, 0.39f, {"hit_sword", "orc_ai"}},
        {1, 7, 0.4f, {"hit_sword"}},
        {2, 7, 0.1f, {"orc_ai"}},        // someone else's hit
        {2, 9, 0.1f, {"monster_hurt"}},  // a monster without a hurt sound
        {2, 8, 0.0f, {}},                // bosses have none
        {2, 99, 0.0f, {}},               // the target is gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alvo) + " at " + std::to_string(c.draw));
        next_draw = c.draw;
        auto p = hear({{"t", "dano"}, {"src", c.src}, {"alvo", c.alvo}, {"pos", Vector2(13, 14)}});
        // Compares the order as well as the names: the impact comes before the hurt.
        EXPECT_EQ(audio.names(), c.sounds);
        // The volume and distance below belong to the hurt sound, which is last when it plays; a
        // row without one has nothing more to check.
        if (p.empty() || p.back().name == "hit_sword") continue;
        EXPECT_EQ(p.back().db, -3.0f);
        EXPECT_EQ(p.back().distancia, 5.0f);
    }
    // The creature table still names "orc_ai", but the service does not have it, so the generic
    // hurt must replace it instead of silence.
    audio.missing = {"orc_ai"};
    next_draw = 0.0f;
    EXPECT_EQ(names({{"t", "dano"}, {"src", 2}, {"alvo", 7}}),
              std::vector<std::string>{"monster_hurt"});
}

// One row per event and outcome, with empty lists for events that must stay silent. Potions,
// heals, loot, level-ups and failed casts sound just for player 1, while a player's death, a
// boss's death and a boss phase are heard without a distance whoever they concern.
TEST_F(Sounds, EventKindsTable) {
    creature["orc/death"] = "orc_morre";
    struct Case {
        Dictionary ev;
        std::vector<std::string> sounds;
        // Parallel to sounds: a boss's death gives two sounds at 0 and -3 dB.
        std::vector<float> db;
        const char* bus;  // of the first sound
        float distancia;  // of the first sound; -1 for one not in the world
    };
    const Vector2 at{13, 14};  // 5 tiles away
    const Case cases[] = {
        {{{"t", "morte"}, {"alvo", 8}, {"jogador", true}, {"pos", at}},
         {"player_death"},
         {0},
         "SFX",
         -1},
        {{{"t", "morte"}, {"alvo", 8}, {"kind", "boss"}, {"pos", at}},
         {"monster_death_big", "explosion_small"},
         {0, -3},
         "SFX",
         -1},
        {{{"t", "morte"}, {"alvo", 8}, {"tipo", "orc"}, {"pos", at}}, {"orc_morre"}, {0}, "SFX", 5},
        {{{"t", "morte"}, {"alvo", 8}, {"tipo", "lobo"}, {"pos", at}},
         {"monster_death"},
         {0},
         "SFX",
         5},
        {{{"t", "pocao"}, {"alvo", 1}}, {"potion_drink"}, {-2}, "SFX", -1},
        {{{"t", "pocao"}, {"alvo", 8}}, {}, {}, "", 0},
        {{{"t", "cura"}, {"alvo", 1}, {"valor", 30}}, {"heal"}, {-6}, "SFX", -1},
        {{{"t", "cura"}, {"alvo", 1}, {"valor", 0}}, {}, {}, "", 0},
        {{{"t", "cura"}, {"alvo", 8}, {"valor", 30}}, {}, {}, "", 0},
        {{{"t", "loot"},
          {"alvo", 1},
          {"itens", engine::Array{"espada"}},
          {"equip", engine::Array{}}},
         {"item_pickup"},
         {-3},
         "SFX",
         -1},
        {{{"t", "loot"}, {"alvo", 1}, {"itens", engine::Array{}}, {"equip", engine::Array{"elmo"}}},
         {"item_pickup"},
         {-3},
         "SFX",
         -1},
        {{{"t", "loot"}, {"alvo", 1}, {"ouro", 10}, {"itens", engine::Array{}}}, {}, {}, "", 0},
        {{{"t", "levelup"}, {"alvo", 1}}, {"level_up"}, {-2}, "UI", -1},
        {{{"t", "levelup"}, {"alvo", 8}}, {}, {}, "", 0},
        {{{"t", "fase"}, {"alvo", 8}, {"fase", 2}}, {"boss_phase"}, {0}, "SFX", -1},
        {{{"t", "invocacao"}, {"src", 8}, {"pos", at}}, {"cast_dark"}, {-3}, "SFX", 5},
        {{{"t", "escudo"}, {"alvo", 8}, {"pos", at}}, {"block"}, {-2}, "SFX", 5},
        {{{"t", "escudo"}, {"alvo", 8}}, {"block"}, {-2}, "SFX", 0},  // no position: here
        {{{"t", "cast_fail"}, {"src", 1}, {"motivo", "mana"}}, {"ui_error"}, {-6}, "UI", -1},
        {{{"t", "cast_fail"}, {"src", 1}, {"motivo", "cheio"}}, {}, {}, "", 0},
        {{{"t", "cast_fail"}, {"src", 8}, {"motivo", "mana"}}, {}, {}, "", 0},
        {{{"t", "fx"}, {"kind", "grito"}, {"pos", at}}, {"boss_roar"}, {-2}, "SFX", -1},
        {{{"t", "fx"}, {"kind", "pisao"}, {"pos", at}}, {"stomp"}, {0}, "SFX", 5},
        {{{"t", "fx"}, {"kind", "investida"}, {"pos", at}}, {"dash"}, {-2}, "SFX", 5},
        {{{"t", "fx"}, {"kind", "brilho"}, {"pos", at}}, {}, {}, "", 0},
        {{{"t", "xp"}, {"alvo", 1}, {"valor", 10}}, {}, {}, "", 0},
        {{{"t", "portal_novo"}, {"pos", at}}, {}, {}, "", 0},
        {{{"pos", at}}, {}, {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ev.get_string("t") + " " + c.ev.get_string("kind") +
                     c.ev.get_string("motivo"));
        auto p = hear(c.ev);
        EXPECT_EQ(audio.names(), c.sounds);
        // Bounded by both sizes, so a row with the wrong number of sounds fails on its names
        // instead of reading out of range.
        for (size_t i = 0; i < p.size() && i < c.db.size(); ++i) EXPECT_EQ(p[i].db, c.db[i]) << i;
        // Silent rows carry a placeholder bus and distance that must not be compared.
        if (p.empty()) continue;
        EXPECT_EQ(p[0].bus, c.bus);
        EXPECT_EQ(p[0].distancia, c.distancia);
    }
    // The charge of a boss plays low.
    auto p = hear({{"t", "fx"}, {"kind", "investida"}});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0].pitch, 0.7f, 1e-6f);
}

// Two identical events in a row must both be heard; nothing may merge or throttle them.
TEST_F(Sounds, RepeatedFailuresPlayEachTime) {
    Dictionary fail{{"t", "cast_fail"}, {"src", 1}, {"motivo", "cooldown"}};
    // Calls play directly because hear would clear the first sound before the second arrived.
    sounds->play(fail);
    sounds->play(fail);
    EXPECT_EQ(audio.names(), (std::vector<std::string>{"ui_error", "ui_error"}));
}

TEST_F(Sounds, SilentWithoutServicePlayerOrSoundAndForConfirmedCasts) {
    const Dictionary cast{{"t", "cast"}, {"src", 1}, {"kind", "basic"}};
    const Dictionary hurt{{"t", "dano"}, {"src", 7}, {"alvo", 1}};
    // Establishes that this cast is audible, so each silence that follows is due to the one switch
    // just changed.
    EXPECT_EQ(names(cast).size(), 1u);
    sem_som = true;
    EXPECT_EQ(names(cast), NONE);
    EXPECT_EQ(names(hurt), NONE);
    sem_som = false;
    // With no local player there is nobody to be near or to own the cast, so the event is dropped.
    has_player = false;
    EXPECT_EQ(names(cast), NONE);
    has_player = true;
    audio_on = false;
    EXPECT_EQ(names(cast), NONE);
    audio_on = true;
    // The prediction sounded when it came: the server's confirmation does not.
    Dictionary pred = cast;
    // "pred" marks the local prediction, which sounds, and "conf" the confirmation, which does
    // not; one cast that produces both is heard once.
    pred.set("pred", true);
    EXPECT_EQ(names(pred).size(), 1u);
    Dictionary conf = cast;
    conf.set("conf", true);
    EXPECT_EQ(names(conf), NONE);
    // Fields of the wrong type are read as absent, never trusted.
    EXPECT_EQ(names({{"t", "cast"}, {"src", "1"}, {"kind", 3}, {"pos", "longe"}}),
              std::vector<std::string>{"swing"});
}

// Builds a second EventSounds with most callbacks left empty, to show that each has a usable
// default.
TEST_F(Sounds, DefaultsReadTheCreatureTableAndTheCatalogue) {
    // With no functions but the service and the player: no crash, and the
    // shipped tables (whatever they hold) answer.
    EventSounds::Contexto c;
    c.audio = [this]() -> ui::ServicoSom* { return &audio; };
    c.local_player = [this]() -> const sim::Entity* { return me; };
    // The context is moved in, so c must not be used after this point.
    EventSounds plain(std::move(c));
    audio.played.clear();
    // No entity callback is set, so source 5 cannot be resolved and the attack falls back to a
    // swing.
    plain.play({{"t", "cast"}, {"src", 5}, {"kind", "basic"}, {"pos", Vector2(12, 10)}});
    plain.play({{"t", "dano"}, {"src", 1}, {"alvo", 5}});
    plain.play({{"t", "cast"}, {"src", 1}, {"kind", "single"}, {"magia", "nao_existe"}});
    // One sound from each of the three events, in order: an unknown attacker's swing, the knight's
    // impact, and the swing of a spell with no catalogue entry.
    EXPECT_EQ(audio.names(), (std::vector<std::string>{"swing", "hit_sword", "swing"}));
}
