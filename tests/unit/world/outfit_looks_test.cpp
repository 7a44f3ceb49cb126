/*
 * Pins down how a character's look is chosen and repaired: the default per class, the
 * normalisation of a raw look against a catalogue of outfits and mounts, and the limits on colour
 * indices. Raw looks and expected results are JSON text parsed into Variants, so a case compares
 * the whole repaired record and not single keys.
 */
#include "game/world/outfit_looks.hpp"

#include <gtest/gtest.h>

#include "engine/core/json.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using world::OutfitLooks;

namespace {

Variant json(const char* t) {
    return engine::json_parse(t).value;
}

TEST(OutfitLooks, DefaultLooksByClass) {
    EXPECT_EQ(OutfitLooks::default_look("knight"), OutfitLooks::DEFAULT_LOOK);
    EXPECT_EQ(OutfitLooks::default_look("paladin").get_string("o"), "hunter");
    EXPECT_EQ(OutfitLooks::default_look("sorcerer").get("c"), Variant(Array{94, 79, 85, 114}));
    EXPECT_EQ(OutfitLooks::default_look("druid").get("c"), Variant(Array{86, 87, 79, 114}));
    // A class without a look of its own gets the default, the same one the knight has.
    world::LookRecord outro = OutfitLooks::default_look("bardo");
    EXPECT_EQ(outro, OutfitLooks::DEFAULT_LOOK);
}

TEST(OutfitLooks, NormalisationAgainstTheCatalogue) {
    // The warrior has both "m" and "f" but the mage only "m", so "s": 1 is valid for the warrior
    // alone. A mage with "s": 1 falls back to warrior with "s": 0, not to the mage with "s": 0.
    const Dictionary cat = json(R"({"outfits": {"warrior": {"m": {}, "f": {}}, "mage": {"m": {}}},
                                     "mounts": {"war-horse": {}}})")
                               .as_dict();
    struct Caso {
        const char* entrada;
        const char* saida;
    };
    // Colours are judged by count, not by range: five are cut to the first four, two are replaced
    // by the default set, and 200 or -5 pass through unchanged. "r" stays 1 only beside a mount
    // the catalogue knows; 2 becomes 0. Input that isn't an object, or has values of the wrong
    // type, gives the full default look.
    const Caso casos[] = {
        {R"({"o": "mage", "s": 1})",
         R"({"o": "warrior", "s": 0, "c": [78, 88, 95, 114], "a": 3, "m": "", "r": 0})"},
        {R"({"o": "mage", "s": 0, "c": [1, 2, 3, 4, 5], "a": 7})",
         R"({"o": "mage", "s": 0, "c": [1, 2, 3, 4], "a": 3, "m": "", "r": 0})"},
        {R"({"o": "warrior", "s": 1, "c": [1, 2], "a": 2, "r": 1})",
         R"({"o": "warrior", "s": 1, "c": [78, 88, 95, 114], "a": 2, "m": "", "r": 0})"},
        {R"({"o": "ghost", "m": "war-horse", "r": 1, "c": [200, -5, 0, 1]})",
         R"({"o": "warrior", "s": 0, "c": [200, -5, 0, 1], "a": 3, "m": "war-horse", "r": 1})"},
        {R"({"m": "unicorn", "r": 1})",
         R"({"o": "warrior", "s": 0, "c": [78, 88, 95, 114], "a": 3, "m": "", "r": 0})"},
        {R"({"m": "war-horse", "r": 2})",
         R"({"o": "warrior", "s": 0, "c": [78, 88, 95, 114], "a": 3, "m": "war-horse", "r": 0})"},
        {R"([1, 2])",
         R"({"o": "warrior", "s": 0, "c": [78, 88, 95, 114], "a": 3, "m": "", "r": 0})"},
        {R"({"o": 5, "s": "x", "c": "azul", "a": "x", "m": 3, "r": "1"})",
         R"({"o": "warrior", "s": 0, "c": [78, 88, 95, 114], "a": 3, "m": "", "r": 0})"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Variant(OutfitLooks::normalizar(json(c.entrada), cat)), json(c.saida))
            << c.entrada;
    }
}

TEST(OutfitLooks, ColourIndicesAreClampedWhenLookedUp) {
    // Out-of-range colours that normalisation keeps are limited here: 200 gives 132 and -5 gives
    // 0.
    EXPECT_EQ(OutfitLooks::indice_cor(200), 132);
    EXPECT_EQ(OutfitLooks::indice_cor(-5), 0);
    EXPECT_EQ(OutfitLooks::indice_cor(40), 40);
}

}  // namespace
