#include <gtest/gtest.h>

#include "engine/core/json.hpp"

using namespace engine;

TEST(Json, IntRealAndKeyOrderSurviveRoundTrip) {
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
    EXPECT_EQ(m[4].as_int(), 9007199254740993LL);  // exact, not through a double
    auto back = json_parse(json_stringify(r.value));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.value, r.value);
    EXPECT_EQ(json_stringify(r.value), text);
}

TEST(Json, IndentedOutput) {
    Variant v = Dictionary{{"a", Array{1, 2}}, {"b", Dictionary()}};
    EXPECT_EQ(json_stringify(v, "\t"), "{\n\t\"a\": [\n\t\t1,\n\t\t2\n\t],\n\t\"b\": {}\n}");
}

TEST(Json, NonTextKeysAndNonFiniteReals) {
    Variant v = Dictionary{{3, std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(json_stringify(v), R"({"3":null})");
}

TEST(Json, FailuresAreValues) {
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "nul", "[1] x", "\"\xff\""}) {
        SCOPED_TRACE(bad);
        auto r = json_parse(bad);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
    }
    std::string deep(100000, '[');
    EXPECT_FALSE(json_parse(deep).ok);
}

TEST(Json, InvalidUtf8IsReplacedWhenWritten) {
    struct Case {
        std::string raw;
        std::string written;
    };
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
        EXPECT_TRUE(engine::json_parse(out).ok) << out;
    }
}
