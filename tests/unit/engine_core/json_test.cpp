/*
 * Covers reading JSON text into Variant values and writing them back. Parsing reports failure
 * through the ok and error fields of its result, so the tests check ok before they use the value.
 * Several cases pin down what a round trip must keep: whole numbers apart from reals, the order of
 * keys, and the sign of zero. Others fix the limits, such as nesting depth, malformed text and
 * several threads reading at once.
 */
#include "engine/core/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

using namespace engine;

TEST(Json, IntRealAndKeyOrderSurviveRoundTrip) {
    // The text is already in the writer's own compact form, with 1.0 keeping its fraction and
    // 1e+20 its sign, because the last check compares the output with it byte for byte.
    const char* text = R"({"zeta":1,"alfa":1.0,"meio":[1,2.5,-3,1e+20,9007199254740993],"n":null,"t":true,"s":"a\"b\n"})";
    auto r = json_parse(text);
    ASSERT_TRUE(r.ok) << r.error;
    Dictionary d = r.value.as_dict();
    EXPECT_EQ(d.keys()[0], Variant("zeta"));
    EXPECT_EQ(d.keys()[1], Variant("alfa"));
    EXPECT_TRUE(d.get("zeta").is_int());
    EXPECT_TRUE(d.get("alfa").is_float());
    Array m = d.get_array("meio");
    EXPECT_TRUE(m[0].is_int());
    EXPECT_TRUE(m[1].is_float());
    // This is 2^53 + 1, the first whole number a double cannot hold; through one it would come
    // back as 9007199254740992.
    EXPECT_EQ(m[4].as_int(), 9007199254740993LL);  // exact, not through a double
    auto back = json_parse(json_stringify(r.value));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.value, r.value);
    EXPECT_EQ(json_stringify(r.value), text);
}

TEST(Json, IndentedOutput) {
    Variant v = Dictionary{{"a", Array{1, 2}}, {"b", Dictionary()}};
    // An empty dictionary stays on one line as {} even when indenting.
    EXPECT_EQ(json_stringify(v, "\t"), "{\n\t\"a\": [\n\t\t1,\n\t\t2\n\t],\n\t\"b\": {}\n}");
}

TEST(Json, NonTextKeysAndNonFiniteReals) {
    Variant v = Dictionary{{3, std::numeric_limits<double>::infinity()}};
    // JSON keys must be text and it has no infinity, so the key 3 is written as "3" and the value
    // as null.
    EXPECT_EQ(json_stringify(v), R"({"3":null})");
}

TEST(Json, FailuresAreValues) {
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "nul", "[1] x", "\"\xff\""}) {
        SCOPED_TRACE(bad);
        auto r = json_parse(bad);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
    }
    // Unclosed brackets this deep must come back as an error, not exhaust the stack by recursion.
    std::string deep(100000, '[');
    EXPECT_FALSE(json_parse(deep).ok);
}

// Text the fast reader refuses goes through the slower one and reads as it
// always did; the rest must give the same values from either.
TEST(Json, EdgeCasesReadTheSameWhicheverReaderTakesThem) {
    struct Case {
        std::string text;
        Variant want;
    } cases[] = {
        {"\xEF\xBB\xBF[1]", Array{1}},                     // byte order mark
        {"18446744073709551616", 18446744073709551616.0},  // past 64 bits: a real
        {"9223372036854775808", 9223372036854775808.0},    // past the signed range
        {"-9223372036854775809", -9223372036854775809.0},
        {"-9223372036854775808", INT64_MIN},
        {"-0", 0},
        {"-0.0", -0.0},
        {"[\"a\\u0000b\", \"\\ud83d\\ude00\"]", Array{std::string("a\0b", 3), "\xF0\x9F\x98\x80"}},
        {"{\"uma chave bem longa\": \"e um valor bem longo tambem\"}",
         Dictionary{{"uma chave bem longa", "e um valor bem longo tambem"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = json_parse(c.text);
        ASSERT_TRUE(r.ok) << r.error;
        // The type is compared as well as the value: INT64_MIN must stay an integer while one
        // below it becomes a real, and "-0" is an integer while "-0.0" is a real.
        EXPECT_EQ(r.value.type(), c.want.type());
        EXPECT_EQ(r.value, c.want);
    }
    // -0.0 equals 0.0 in a comparison, so only the sign bit shows whether the minus survived.
    EXPECT_TRUE(std::signbit(json_parse("-0.0").value.as_float()));

    // A repeated key keeps its first place and takes the last value.
    auto dup = json_parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(dup.ok);
    Dictionary d = dup.value.as_dict();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d.items()[0].first, Variant("a"));
    EXPECT_EQ(d.get_int("a"), 3);
}

TEST(Json, NestingIsLimitedTo256Levels) {
    // Alternates objects and arrays, then closes them in reverse order: nested(2) is {"k":[1]}.
    // Both kinds therefore count towards the limit, tested on each side at 256 and 257.
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i) s += i % 2 ? "[" : "{\"k\":";
        s += "1";
        for (int i = levels - 1; i >= 0; --i) s += i % 2 ? "]" : "}";
        return s;
    };
    EXPECT_TRUE(json_parse(nested(256)).ok);
    auto deep = json_parse(nested(257));
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.error, "JSON nesting deeper than 256 levels");
}

TEST(Json, ErrorsSayWhereTheTextIsWrong) {
    auto r = json_parse("[1,\n2,]");
    ASSERT_FALSE(r.ok);
    // Bytes are counted from one across lines: the ] that wrongly follows the comma is the
    // seventh, with the newline as the fourth.
    EXPECT_NE(r.error.find("at byte 7"), std::string::npos) << r.error;
}

TEST(Json, InvalidUtf8IsReplacedWhenWritten) {
    struct Case {
        std::string raw;
        std::string written;
    };
    // Some literals are split in two because a hex escape would otherwise take the following "b"
    // as another digit. In the overlong case each of the three bytes gets its own replacement
    // character.
    const Case cases[] = {
        {"ok", "\"ok\""},
        {"a\xC3\xA7" "b", "\"a\xC3\xA7" "b\""},          // well-formed stays as it is
        {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},           // stray byte
        {"\xC3", "\"\xEF\xBF\xBD\""},                     // cut sequence at the end
        {"\xE0\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong
    };
    for (const auto& c : cases) {
        std::string out = engine::json_stringify(engine::Variant(c.raw));
        EXPECT_EQ(out, c.written) << c.raw;
        // The replaced text must be readable again, since the parser refuses invalid UTF-8.
        EXPECT_TRUE(engine::json_parse(out).ok) << out;
    }
}

// The local development server reads requests on several threads at once: each
// reading is its own, whatever runs beside it.
TEST(Json, ThreadsReadingAtOnceEachGetTheirOwnDocument) {
    // The names carry the thread and round number, so a value leaking from the other thread's
    // document would not match. Each thread counts errors in its own variable, read only after
    // both joins, so the counters need no lock.
    auto ler = [](int fio, int* erradas) {
        for (int i = 0; i < 3000; ++i) {
            std::string nome = "p" + std::to_string(fio) + "_" + std::to_string(i);
            std::string texto = "{\"username\":\"" + nome + "\",\"password\":\"s-" + nome +
                                "\",\"n\":[" + std::to_string(i) + ",2,3]}";
            engine::JsonResult r = engine::json_parse(texto);
            if (!r.ok || r.value.as_dict().get_string("username") != nome ||
                r.value.as_dict().get_string("password") != "s-" + nome) {
                ++*erradas;
            }
        }
    };
    int erradas_a = 0, erradas_b = 0;
    std::thread a(ler, 0, &erradas_a), b(ler, 1, &erradas_b);
    a.join();
    b.join();
    EXPECT_EQ(erradas_a, 0);
    EXPECT_EQ(erradas_b, 0);
}
