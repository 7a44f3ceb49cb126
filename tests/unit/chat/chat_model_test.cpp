/*
 * Checks the chat's storage and its send rule without any screen. Lines go in through add, which
 * picks the channel and the kind, cleans and cuts the texts, stores the result and reports it
 * through message_added. The static send and outgoing are the other direction: where a typed line
 * goes and what is left of it.
 */
#include "game/chat/chat_model.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/scene_harness.hpp"

using chat::ChatModel;

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// An unknown channel such as "Guilda" reads as an empty list, so callers need not check the name
// first.
TEST(ChatModel, StartsWithThreeEmptyChannelsInTabOrder) {
    ChatModel m;
    ASSERT_EQ(m.history.size(), 3u);
    std::vector<std::string> keys;
    for (const auto& k : m.history.keys()) keys.push_back(k.as_string());
    EXPECT_EQ(keys, (std::vector<std::string>{"Global", "Grupo", "Servidor"}));
    for (std::string_view ch : ChatModel::CHANNELS) EXPECT_TRUE(m.messages(ch).empty());
    EXPECT_TRUE(m.messages("Guilda").empty());
}

// A kind that is given wins. Without one, an empty sender makes the line "sistema" and a named one
// makes it "jogador". Unknown and empty channel names fall back to "Global".
TEST(ChatModel, StoresUnderTheChannelWithTheKindOfLine) {
    struct Case {
        const char* channel;
        const char* sender;
        const char* tipo;
        const char* stored_in;
        const char* stored_tipo;
    };
    const Case cases[] = {
        {"Grupo", "Ana", "", "Grupo", "jogador"},   {"Servidor", "", "", "Servidor", "sistema"},
        {"Guilda", "Bia", "", "Global", "jogador"}, {"", "Caio", "", "Global", "jogador"},
        {"Global", "Eu", "eu", "Global", "eu"},     {"Grupo", "", "sistema", "Grupo", "sistema"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + "/" + c.sender);
        ChatModel m;
        testing_support::SignalSpy spy(m.message_added);
        engine::Dictionary msg = m.add(c.channel, c.sender, "oi", c.tipo);
        EXPECT_EQ(msg.get_string("tipo"), c.stored_tipo);
        EXPECT_EQ(msg.get_string("sender"), c.sender);
        EXPECT_EQ(msg.get_string("text"), "oi");
        ASSERT_EQ(m.messages(c.stored_in).size(), 1u);
        EXPECT_EQ(m.messages(c.stored_in)[0].as_dict(), msg);
        // The signal names the channel the line was stored in, not the one asked for: "Guilda" is
        // reported as "Global".
        ASSERT_EQ(spy.count(), 1u);
        EXPECT_EQ(std::get<0>(spy.calls[0]), c.stored_in);
        EXPECT_EQ(std::get<1>(spy.calls[0]), msg);
    }
}

TEST(ChatModel, StampsTheArrivalWithTheSystemClock) {
    ChatModel m;
    using namespace std::chrono;
    // The stamp is in seconds since the epoch with a fraction, so it can be held between two
    // readings of the same clock.
    double before = duration<double>(system_clock::now().time_since_epoch()).count();
    double t = m.add("Global", "Ana", "oi").get_float("t");
    double after = duration<double>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
}

TEST(ChatModel, CutsStoredTextsAndSenderNamesAtFourHundredCharacters) {
    ChatModel m;
    // 500 letters go in and 400 stay; add returns the line as stored, already cut.
    engine::Dictionary a = m.add("Global", "Ana", repeat("a", 500));
    EXPECT_EQ(a.get_string("text"), repeat("a", 400));
    // Characters, not bytes: a two-byte letter counts once.
    engine::Dictionary b = m.add("Global", repeat("\xC3\xA7", 450), repeat("\xC3\xA7", 401));
    EXPECT_EQ(b.get_string("text"), repeat("\xC3\xA7", 400));
    EXPECT_EQ(b.get_string("sender"), repeat("\xC3\xA7", 400));
    // Exactly 400 is still whole, which pins the limit from below.
    EXPECT_EQ(m.add("Global", "Ana", repeat("b", 400)).get_string("text"), repeat("b", 400));
}

TEST(ChatModel, ControlCharactersBecomeSpacesSoALineCannotPoseAsSeveral) {
    struct Case {
        std::string raw;
        std::string stored;
    };
    // The literals are split after each hex escape because the escape would take in the next
    // letter: "\x01d" is one character, not two. Each control character gives one space, so the
    // length in characters stays the same.
    const Case cases[] = {
        {"oi\n[Servidor] voce ganhou", "oi [Servidor] voce ganhou"},
        {"a\tb\rc\x01"
         "d\x7f"
         "e",
         "a b c d e"},
        {"next\xC2\x85line", "next line"},  // U+0085, a C1 control
        {"ok\xC2\xA0"
         "nbsp",
         "ok\xC2\xA0nbsp"},  // U+00A0 is not a control
        {"bad\xFF"
         "byte",
         "bad\xEF\xBF\xBD"
         "byte"},  // not UTF-8: the replacement sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        ChatModel m;
        // The same raw text serves as name and as message, since a line break in a name could fake
        // a second line just as well.
        engine::Dictionary msg = m.add("Global", c.raw, c.raw);
        EXPECT_EQ(msg.get_string("text"), c.stored);
        EXPECT_EQ(msg.get_string("sender"), c.stored);
    }
}

TEST(ChatModel, TheTwoHundredAndFirstLineDropsThatChannelsOldest) {
    ChatModel m;
    m.add("Grupo", "Ana", "grupo");
    // Adds the lines "0" to "200", which is 201 of them. The first falls out, leaving "1" at the
    // front and "200" at index 199. The single line in "Grupo" is older than all of these and
    // stays, because the limit is counted per channel.
    for (int i = 0; i < ChatModel::MAX_PER_CHANNEL + 1; ++i)
        m.add("Global", "Ana", std::to_string(i));
    engine::Array g = m.messages("Global");
    ASSERT_EQ(g.size(), 200u);
    EXPECT_EQ(g[0].as_dict().get_string("text"), "1");
    EXPECT_EQ(g[199].as_dict().get_string("text"), "200");
    ASSERT_EQ(m.messages("Grupo").size(), 1u);
}

TEST(ChatModel, AHistoryPutBackWithoutAChannelStillTakesLines) {
    ChatModel m;
    // The history is a public field and can be replaced as a whole. Here "Global" holds a string
    // and "Grupo" is missing; the next add to each has to start a new list.
    m.history = engine::Dictionary{{"Global", "not a list"}};
    EXPECT_TRUE(m.messages("Grupo").empty());
    m.add("Global", "Ana", "oi");
    m.add("Grupo", "Bia", "ola");
    EXPECT_EQ(m.messages("Global").size(), 1u);
    EXPECT_EQ(m.messages("Grupo").size(), 1u);
}

// send returns the channel to post to, or "" when nothing is left to send; outgoing returns the
// text.
TEST(ChatModel, SendRuleTrimsCutsAndPostsServerLinesToGlobal) {
    struct Case {
        const char* channel;
        std::string text;
        const char* to;
        std::string sent;
    };
    // Trimming comes before cutting. In the last row a space precedes 201 letters: cutting to 200
    // first would leave only 199 of them after the trim.
    const Case cases[] = {
        {"Global", "  oi  ", "Global", "oi"},
        {"Grupo", "\t vamos \n", "Grupo", "vamos"},
        {"Servidor", "ajuda", "Global", "ajuda"},
        {"Grupo", "   ", "", ""},
        {"Global", "", "", ""},
        {"Global", repeat("x", 250), "Global", repeat("x", 200)},
        {"Global", " " + repeat("\xC3\xA3", 201), "Global", repeat("\xC3\xA3", 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + ":" + c.text);
        EXPECT_EQ(ChatModel::send(c.channel, c.text), c.to);
        EXPECT_EQ(ChatModel::outgoing(c.text), c.sent);
    }
}
