// The banner's priorities, queue and timing, as scripts of notices.
#include "game/hud/banner_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hud::BannerQueue;

namespace {

// One line of a script. Times must not go down, because run() takes the steps from front to back.
struct Step {
    double at;         // seconds from the start
    const char* text;  // null: only a check at that time
    int prio;
    bool big;
};

// Runs the script in 10 ms frames and returns each text as it goes on the banner.
std::vector<std::string> run(const std::vector<Step>& script, double until, BannerQueue& q) {
    std::vector<std::string> shown;
    uint64_t gen = 0;
    double t = 0;
    size_t next = 0;
    // Adding 0.01 again and again drifts a little, so the comparisons allow 1e-9. Without it a
    // notice at 0.1 could slip to the next frame.
    while (t <= until + 1e-9) {
        while (next < script.size() && script[next].at <= t + 1e-9) {
            if (script[next].text)
                q.show_message(script[next].text, engine::Color(1, 1, 1, 1), script[next].big,
                               script[next].prio);
            ++next;
        }
        // The generation is compared and not the text, so a new notice with the same words counts
        // too. It is read once a frame, after that frame's notices have been posted.
        if (q.generation() != gen) {
            gen = q.generation();
            shown.push_back(q.displayed().text);
        }
        q.advance(0.01);
        t += 0.01;
    }
    return shown;
}

}  // namespace

TEST(BannerQueue, Scripts) {
    struct Case {
        const char* what;
        std::vector<Step> script;
        // The run must end at the right moment: with 0.05, "A" is still up and the queue can be
        // counted.
        double until;
        std::vector<std::string> expected;
        size_t queued_at_end;
    };
    std::vector<Step> xp;
    for (int i = 0; i < 10; ++i) xp.push_back({0.1 * i, i % 2 ? "+5 XP" : "+7 XP", 0, false});
    std::vector<Step> seven{{0, "A", 2, false}};
    // B to H are seven notices behind "A", and the queue keeps five.
    for (const char* t : {"B", "C", "D", "E", "F", "G", "H"}) seven.push_back({0.01, t, 2, false});
    seven.push_back({0.02, "C", 2, false});  // already waiting: dropped
    const std::vector<Case> cases = {
        {"ten experience notices replace one another",
         xp,
         1.0,
         {"+7 XP", "+5 XP", "+7 XP", "+5 XP", "+7 XP", "+5 XP", "+7 XP", "+5 XP", "+7 XP", "+5 XP"},
         0},
        {"a death waits behind a level-up; failures are dropped",
         {{0, "NIVEL 5!", 3, true},
          {0.1, "Voce morreu", 4, true},
          {0.2, "Sem alvo", 1, false},
          {0.3, "Mana insuficiente", 1, false}},
         3.0,
         {"NIVEL 5!", "Voce morreu"},
         0},
        {"five of seven important notices wait, a repeat is dropped", seven, 0.05, {"A"}, 5},
        {"a small notice replaces a small one; a lower one is dropped",
         {{0, "Sem alvo", 1, false}, {0.2, "Ja esta cheio", 1, false}, {0.3, "+3 XP", 0, false}},
         0.5,
         {"Sem alvo", "Ja esta cheio"},
         0},
        {"a notice during the fade shows at once",
         {{0, "Sem pocoes", 1, false}, {1.2, "+1 XP", 0, false}},
         1.3,
         {"Sem pocoes", "+1 XP"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BannerQueue q;
        EXPECT_EQ(run(c.script, c.until, q), c.expected);
        EXPECT_EQ(q.queue().size(), c.queued_at_end);
    }
}

TEST(BannerQueue, QueueRunsByPriorityThenArrival) {
    BannerQueue q;
    const engine::Color w(1, 1, 1, 1);
    // The banner is free, so this one goes straight up and is not part of the queue below.
    q.show_message("shown", w, true, 3);
    q.show_message("b2", w, false, 2);
    q.show_message("c4", w, true, 4);
    q.show_message("d2", w, false, 2);
    q.show_message("e3", w, true, 3);
    std::vector<std::string> order;
    for (const auto& m : q.queue()) order.push_back(m.text);
    EXPECT_EQ(order, (std::vector<std::string>{"c4", "e3", "b2", "d2"}));
    // A negative priority: 2 when big, 1 when small (then dropped here).
    q.show_message("big", w, true, -1);
    q.show_message("small", w, false, -1);
    EXPECT_EQ(q.queue().size(), 5u);
    // The big notice counts as priority 2 and goes behind b2 and d2, which came earlier. The small
    // one would be 1, too low to wait.
    EXPECT_EQ(q.queue().back().text, "big");
}

TEST(BannerQueue, HoldsAndFade) {
    const engine::Color w(1, 1, 1, 1);
    struct Case {
        bool big;
        int prio;
        double hold;
    };
    for (const Case& c : {Case{true, 3, 1.4}, Case{false, 2, 1.1}, Case{false, 1, 0.9}}) {
        SCOPED_TRACE(c.hold);
        BannerQueue q;
        q.show_message("x", w, c.big, c.prio);
        q.advance(c.hold - 0.01);
        EXPECT_TRUE(q.shown().has_value());
        // Now 0.01 s past the hold: shown() is empty, while alpha() is still 1 because the fade
        // only starts here.
        q.advance(0.02);
        EXPECT_FALSE(q.shown().has_value());
        EXPECT_FLOAT_EQ(q.alpha(), 1.0f);
        q.advance(0.4);
        // Half strength comes 0.4 s after the advance that ended the hold.
        EXPECT_NEAR(q.alpha(), 0.5f, 1e-4);
        q.advance(0.5);
        EXPECT_FLOAT_EQ(q.alpha(), 0.0f);
    }
    // Shown while others wait: held at most 0.8 s.
    BannerQueue q;
    q.show_message("first", w, true, 3);
    q.show_message("second", w, true, 3);
    q.show_message("third", w, true, 3);
    // "first" went up with nobody waiting and keeps its full 1.4 s, although two more arrived
    // later. "second" goes up with "third" waiting, so it is replaced after 0.8 s: still there at
    // 0.79, gone at 0.81.
    q.advance(1.41);
    ASSERT_EQ(q.displayed().text, "second");
    q.advance(0.79);
    EXPECT_EQ(q.displayed().text, "second");
    q.advance(0.02);
    EXPECT_EQ(q.displayed().text, "third");
}
