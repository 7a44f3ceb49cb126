// The sounds of the game data: every sound the client plays by name is made by the
// sound source, and every sound the build made decodes to the length its recipe
// states. The sound service stays silent for a missing name, so a typo would only
// show up as a quiet game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "autoload/audio.hpp"
#include "engine/audio/ogg_decoder.hpp"
#include "engine/core/file_source.hpp"
#include "engine/core/game_data.hpp"
#include "sounds/sound_recipe.hpp"
#include "sounds/synth.hpp"
#include "support/shipped_data.hpp"
#include "ui/sfx.hpp"

namespace {

using tools::sounds::Recipe;
using tools::sounds::SoundRecipe;
using tools::sounds::Synth;

// What the client plays from assets/sfx/: the interface, the match's event sounds,
// the shop and inventory, travel, and the settings window's samples.
const std::set<std::string> NOMES = {
    "ui_hover",     "ui_click",      "ui_select",
    "ui_back",      "ui_confirm",    "ui_error",
    "ui_open",      "ui_close",      "ui_notify",
    "talent_point", "level_up",      "swing",
    "bow_shot",     "hit_sword",     "hit_soft",
    "arrow_hit",    "fire_impact",   "explosion_small",
    "block",        "dash",          "warcry",
    "stomp",        "player_hurt",   "player_death",
    "monster_hurt", "monster_death", "monster_death_big",
    "boss_roar",    "boss_phase",    "cast_magic",
    "cast_fire",    "cast_ice",      "cast_zap",
    "cast_earth",   "cast_holy",     "cast_dark",
    "heal",         "potion_drink",  "item_pickup",
    "equip",        "coin",          "buy",
    "sell",         "portal",
};
// The prologue's beds and hits, with the reserves that stand in for missing ones.
const std::set<std::string> INTRO = {"sfx_praca", "sfx_whoosh", "sfx_cratera", "sfx_impacto",
                                     "sfx_vento", "sfx_trono",  "sfx_drone",   "sfx_pad"};
// The names from INTRO that must loop, without their folder. A sound outside this set must not
// loop, so a new looping recipe needs its name here too.
const std::set<std::string> LOOPS = {"sfx_praca", "sfx_cratera", "sfx_vento",
                                     "sfx_trono", "sfx_drone",   "sfx_pad"};

// Parses the recipes of the source tree, not the built data. An unreadable file gives an empty
// list with no failure recorded here; a parse error is recorded but does not stop the caller.
std::vector<Recipe> fonte() {
    auto text = engine::read_file(support::source_root() / "tools/sounds/sons.txt");
    if (!text) return {};
    SoundRecipe::Parsed p = SoundRecipe::parse(*text);
    EXPECT_TRUE(p.ok) << p.error;
    return p.recipes;
}

TEST(SoundsLint, EveryNamedSoundIsMadeAndEveryMadeSoundDecodesToItsLength) {
    std::vector<Recipe> receitas = fonte();
    ASSERT_FALSE(receitas.empty());
    std::set<std::string> feitos;
    // Recipe paths carry their folder, as in sfx/swing or intro/sfx_pad, so the bare names are
    // checked with the folder put in front. EXPECT keeps going, so one run lists all the missing
    // names.
    for (const Recipe& r : receitas) feitos.insert(r.path);
    for (const std::string& n : NOMES) EXPECT_TRUE(feitos.count("sfx/" + n)) << n;
    for (const std::string& n : INTRO) EXPECT_TRUE(feitos.count("intro/" + n)) << n;
    for (const auto& [nome, alias] : ui::Sfx::ALIAS)
        EXPECT_TRUE(feitos.count(std::string("sfx/") + alias)) << alias;

    support::use_built_data();
    engine::GameData& dados = engine::GameData::instance();
    for (const Recipe& r : receitas) {
        SCOPED_TRACE(r.path);
        // Drops the folder: intro/sfx_pad becomes sfx_pad. A path with no slash stays whole, since
        // npos + 1 wraps to 0.
        const std::string base = r.path.substr(r.path.find('/') + 1);
        EXPECT_EQ(r.loop, LOOPS.count(base) > 0);
        auto bytes = dados.read("assets/" + r.path + ".ogg");
        ASSERT_TRUE(bytes) << "not in the data folder";
        engine::AudioLoadResult s = engine::OggDecoder::decode(*bytes);
        ASSERT_TRUE(s.ok) << s.error;
        EXPECT_EQ(s.stream->channels(), 1);
        EXPECT_EQ(s.stream->rate(), SoundRecipe::RATE);
        EXPECT_EQ(s.stream->frames(), r.frames(SoundRecipe::RATE));
        int peak = 0;
        for (int16_t v : s.stream->samples()) peak = std::max(peak, std::abs(int(v)));
        // A recipe with peak 0.5 needs a decoded sample above 32767 * 0.5 * 0.7, about 11468, so
        // the built sound may lose almost 30 percent of its peak before this fails.
        EXPECT_GT(peak, 32767 * r.peak * 0.7) << "much quieter than its recipe says";
    }
}

TEST(SoundsLint, TheSoundServiceFindsTheVariants) {
    support::use_built_data();
    autoload::Audio a;
    // The counts are exact, so adding or removing a variant of one of these three sounds means
    // changing the number here.
    EXPECT_EQ(a.variacoes("hit_sword").size(), 3u);
    EXPECT_EQ(a.variacoes("swing").size(), 2u);
    EXPECT_EQ(a.variacoes("ui_click").size(), 1u);
    for (const auto& [nome, alias] : ui::Sfx::ALIAS) EXPECT_TRUE(a.tem(alias)) << alias;
}

TEST(SoundRecipes, ReadBackAndRenderWithoutClicks) {
    for (const Recipe& r : fonte()) {
        SCOPED_TRACE(r.path);
        // A recipe file of the split reads back as the recipe it came from.
        SoundRecipe::Parsed again = SoundRecipe::parse(r.to_text());
        ASSERT_TRUE(again.ok) << again.error;
        ASSERT_EQ(again.recipes.size(), 1u);
        EXPECT_EQ(again.recipes[0].to_text(), r.to_text());
        std::vector<int16_t> a = Synth::render(r);
        ASSERT_EQ(a.size(), r.frames(SoundRecipe::RATE));
        // Equal text is checked for each recipe, equal samples for this one only. The comparison
        // also needs render to give the same samples on two runs.
        if (r.path == "sfx/hit_sword") {
            EXPECT_EQ(a, Synth::render(again.recipes[0]));
        }
        // No click where a sound starts or ends, nor where a loop wraps.
        int passo = 0;
        // passo is the largest jump between neighbouring samples inside the sound. The subtraction
        // is done in int, so a jump from -32768 to 32767 does not overflow.
        for (size_t i = 1; i < a.size(); ++i) passo = std::max(passo, std::abs(a[i] - a[i - 1]));
        if (r.loop) {
            // A loop may jump from its last sample to its first by no more than it does within
            // itself. It need not begin at zero, but must start below 400 of 32767, about 1.2
            // percent of full scale.
            EXPECT_LE(std::abs(a.back() - a.front()), passo);
            EXPECT_LT(std::abs(int(a.front())), 400);
        } else {
            EXPECT_EQ(a.front(), 0);
            EXPECT_EQ(a.back(), 0);
        }
    }
}

TEST(SoundRecipes, VariantsAndErrors) {
    SoundRecipe::Parsed p = SoundRecipe::parse(
        "[sfx/a]\nlength 0.1\ntone sine 440>220 dur 0.05 gain 0.5\nnoise lp 1000 hp 200\n"
        "[sfx/a_2]  # a variant\nlike sfx/a pitch 2 seed 5\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.recipes.size(), 2u);
    const Recipe& v = p.recipes[1];
    EXPECT_EQ(v.path, "sfx/a_2");
    EXPECT_EQ(v.seed, 5u);
    EXPECT_DOUBLE_EQ(v.length, 0.1);
    // pitch 2 doubles both ends of the tone, 440>220 to 880>440, and the noise filter's 1000 to
    // 2000, but leaves the length at 0.1 s.
    EXPECT_DOUBLE_EQ(v.layers[0].freq, 880);
    EXPECT_DOUBLE_EQ(v.layers[0].freq_to, 440);
    EXPECT_DOUBLE_EQ(v.layers[1].lp, 2000);
    EXPECT_NE(Synth::render(v), Synth::render(p.recipes[0]));

    const std::vector<std::pair<std::string, std::string>> erros = {
        {"length 1\n", "line 1: a line before the first sound"},
        {"[../x]\nlength 1\ntone sine 1\n", "line 1: bad sound header [../x]"},
        {"[sfx/A]\n", "line 1: bad sound header [sfx/A]"},
        {"[a]\nlength 1\ntone sine 1\n[a]\n", "line 4: sound defined twice: a"},
        {"[a]\ntone sine 1\n", "line 2: a: length must be in (0, 30] s"},
        {"[a]\nlength 1\n", "line 2: a: no layers"},
        {"[a]\nlength 1\ntone saw 100\n", "line 3: unknown wave saw"},
        {"[a]\nlength 1\ntone sine -5\n", "line 3: bad frequency -5"},
        {"[a]\nlength 1\nnoise lp\n", "line 3: no value for lp"},
        {"[a]\nlength 1\nnoise harm 2\n", "line 3: unknown key harm"},
        {"[a]\nlength 1\nnoise dur nan\n", "line 3: bad value for dur: nan"},
        {"[a]\nlike b\n", "line 2: like: no sound b above"},
        {"[a]\nlength 1\nnoise\n[b]\nlike a pitch 0\n", "line 5: like: bad option pitch"},
        {"[a]\nlength 1\necho 0.1 1\nnoise\n", "line 3: cannot read: echo 0.1 1"},
    };
    for (const auto& [texto, erro] : erros) {
        SoundRecipe::Parsed e = SoundRecipe::parse(texto);
        EXPECT_FALSE(e.ok) << texto;
        EXPECT_EQ(e.error, erro) << texto;
        // One error discards everything: the text that defines [a] twice has a complete first
        // sound and still returns no recipes.
        EXPECT_TRUE(e.recipes.empty());
    }
}

}  // namespace
