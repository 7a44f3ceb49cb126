/*
 * Exercises the small services the engine rests on: rounding, UTF-8 counting, file replacement,
 * the user and game data folders, the clock, random numbers and the log. The tests that touch the
 * disk work in a temporary folder of their own and remove it at the end. UserData, Clock, Random
 * and the log are reached through static or free functions whose state outlasts a test, so a test
 * sets the root, seed or sink it needs before relying on it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/atomic_file.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/file_source.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/rounding.hpp"
#include "engine/core/user_data.hpp"
#include "engine/core/utf8.hpp"
#include "support/memory_source.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The name keeps tests apart and the process id keeps parallel runs apart. Whatever an earlier run
// left under the same path is removed first, so the folder starts empty.
fs::path fresh_dir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("cliente_test_" + name + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

}  // namespace

TEST(Rounding, HalvesAwayFromZeroAndTruncation) {
    struct Case {
        double v;
        int64_t rounded, truncated;
    } cases[] = {{2.5, 3, 2},   {-2.5, -3, -2}, {0.49, 0, 0},
                 {-0.5, -1, 0}, {1.5, 2, 1},    {-7.9, -8, -7}};
    // The cases differ where the two functions part: -0.5 rounds away from zero to -1 but
    // truncates to 0.
    for (auto c : cases) {
        EXPECT_EQ(round_half_away(c.v), c.rounded) << c.v;
        EXPECT_EQ(trunc_to_int(c.v), c.truncated) << c.v;
    }
    // Values with no integer equivalent get a defined result, where a plain cast would be
    // undefined behaviour: NaN becomes 0 and 1e300 stops at the largest int64.
    EXPECT_EQ(round_half_away(std::nan("")), 0);
    EXPECT_EQ(trunc_to_int(1e300), INT64_MAX);
}

TEST(Utf8, LengthAndPrefixCountCodePoints) {
    struct Case {
        std::string text;
        int count;
        int length;
        std::string prefix;
    };
    const Case cases[] = {
        {"abc", 2, 3, "ab"},
        {"abc", 5, 3, "abc"},
        {"", 1, 0, ""},
        {"a\xC3\xA7\xC3\xA3o", 2, 4, "a\xC3\xA7"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80x", 1, 3, "\xE2\x82\xAC"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80x", 2, 3, "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"abc", 0, 3, ""},
    };
    // Counts are in code points, not bytes: the fourth text has 6 bytes but length 4, and its
    // prefix of 2 takes 3 bytes. A count beyond the end returns the whole text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::utf8_length(c.text), c.length);
        EXPECT_EQ(engine::utf8_prefix(c.text, c.count), c.prefix);
    }
}

TEST(AtomicFile, InterruptedWriteLeavesOldFileIntact) {
    fs::path dir = fresh_dir("atomic");
    fs::path target = dir / "settings.cfg";
    ASSERT_TRUE(write_file_atomic(target, "old contents").ok);
    {
        AtomicFile f(target);
        ASSERT_TRUE(f.write("new cont"));
        // dropped before commit: as if the program died before the rename
    }
    EXPECT_EQ(read_file(target).value(), "old contents");
    // One entry means that the dropped write also removed its temporary file, not merely that the
    // target survived.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    ASSERT_TRUE(write_file_atomic(target, "new contents").ok);
    EXPECT_EQ(read_file(target).value(), "new contents");
    fs::remove_all(dir);
}

TEST(AtomicFile, FailureIsReported) {
    fs::path dir = fresh_dir("atomic_fail");
    fs::create_directories(dir / "is_a_dir");
    auto r = write_file_atomic(dir / "is_a_dir", "x");  // cannot replace a folder
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    fs::remove_all(dir);
}

TEST(UserData, StaysInsideItsFolder) {
    fs::path dir = fresh_dir("user");
    UserData::set_root(dir);
    // The "update" folder does not exist yet; write() has to create it.
    ASSERT_TRUE(UserData::write("update/pack.json", "{}").ok);
    EXPECT_EQ(UserData::read("update/pack.json").value(), "{}");
    // Parent steps, an absolute path, a backslash, an empty path and an empty segment are refused,
    // by write() as well as by path_of().
    for (const char* bad : {"../x", "/etc/passwd", "a/../../x", "a\\b", "", "a//b"}) {
        EXPECT_FALSE(UserData::path_of(bad).has_value()) << bad;
        EXPECT_FALSE(UserData::write(bad, "x").ok) << bad;
    }
    EXPECT_TRUE(UserData::remove("update/pack.json"));
    EXPECT_FALSE(UserData::exists("update/pack.json"));
    fs::remove_all(dir);
}

TEST(UserData, LeftoverTempsOfDeadWritersGoAtStart) {
    fs::path dir = fresh_dir("leftovers");
    UserData::set_root(dir);
    // A process that has ended: its id names no running writer.
    pid_t morto = ::fork();
    // The child leaves through _exit so that it runs none of the exit handlers and flushes none of
    // the buffers copied from the test process.
    if (morto == 0) ::_exit(0);
    ASSERT_GT(morto, 0);
    ::waitpid(morto, nullptr, 0);
    // The id is free only once waitpid has collected the child; until then a zombie still holds it
    // and would look like a running process.
    std::string m = std::to_string(morto);
    // The parent of the test process serves as a writer that is still alive.
    std::string vivo = std::to_string(::getppid());
    // Names that only look like ours stay.
    const char* arquivos[] = {"settings.cfg", "personagens.json", "notes.tmp",
                              "a.tmp12_x",    "b.tmp_12",         ".tmp12_3"};
    // The near misses: "a.tmp12_x" has a letter after the underscore, "b.tmp_12" has no process
    // id, and ".tmp12_3" has no file name in front.
    for (const char* nome : arquivos) ASSERT_TRUE(UserData::write(nome, "x").ok);
    ASSERT_TRUE(UserData::write("settings.cfg.tmp" + m + "_123", "half").ok);
    ASSERT_TRUE(UserData::write("update/atual.pck.tmp" + m + "_9", "half").ok);
    ASSERT_TRUE(UserData::write("session.cfg.tmp" + std::to_string(::getpid()) + "_4", "half").ok);
    // Another instance still writing keeps its file.
    ASSERT_TRUE(UserData::write("login.cfg.tmp" + vivo + "_7", "busy").ok);

    // Two files of the dead child, one of them in a subfolder, and the one with this process's own
    // id, which counts as a leftover although the process is running.
    EXPECT_EQ(UserData::remove_leftover_temps(), 3);
    for (const char* nome : arquivos) EXPECT_TRUE(UserData::exists(nome)) << nome;
    EXPECT_FALSE(UserData::exists("settings.cfg.tmp" + m + "_123"));
    EXPECT_FALSE(UserData::exists("update/atual.pck.tmp" + m + "_9"));
    EXPECT_TRUE(UserData::exists("update"));
    EXPECT_TRUE(UserData::exists("login.cfg.tmp" + vivo + "_7"));
    EXPECT_EQ(UserData::remove_leftover_temps(), 0);
    fs::remove_all(dir);
}

TEST(GameData, OverlayWinsAndPathsAreChecked) {
    fs::path dir = fresh_dir("gamedata");
    fs::create_directories(dir / "data");
    write_file_atomic(dir / "data" / "a.json", "base a");
    write_file_atomic(dir / "data" / "b.json", "base b");
    GameData g;
    g.set_root(dir);
    auto pack = std::make_shared<support::MemorySource>();
    pack->files["data/a.json"] = "pack a";
    g.mount(pack);
    EXPECT_EQ(g.read("data/a.json").value(), "pack a");
    EXPECT_EQ(g.read("data/b.json").value(), "base b");
    EXPECT_FALSE(g.read("data/c.json").has_value());
    // This path leads back to a file that exists, so the empty result comes from the path check
    // and not from a missing file.
    EXPECT_FALSE(g.read("../" + dir.filename().string() + "/data/b.json").has_value());
    g.unmount_all();
    // With the pack unmounted, the base file it was hiding is visible again.
    EXPECT_EQ(g.read("data/a.json").value(), "base a");
    EXPECT_EQ(g.list("data"), (std::vector<std::string>{"a.json", "b.json"}));
    fs::remove_all(dir);
}

TEST(Clock, ManualSourceDrivesTheClock) {
    {
        // The source counts microseconds: 5,000,000 reads as 5000 ms. It drives the clock until
        // the end of this block.
        ManualClock mc(5'000'000);
        EXPECT_EQ(Clock::ticks_msec(), 5000u);
        mc.advance_ms(250);
        EXPECT_EQ(Clock::ticks_msec(), 5250u);
    }
    uint64_t a = Clock::ticks_usec();
    EXPECT_GE(Clock::ticks_usec(), a);
}

TEST(Random, SeededRunsRepeat) {
    Random::seed(42);
    uint32_t a = Random::randi();
    float f = Random::randf();
    // The draws must follow in the same order as before, since both functions advance the same
    // sequence.
    Random::seed(42);
    EXPECT_EQ(Random::randi(), a);
    EXPECT_EQ(Random::randf(), f);
    for (int i = 0; i < 100; ++i) {
        int64_t r = Random::randi_range(3, 5);
        EXPECT_TRUE(r >= 3 && r <= 5);
    }
}

TEST(Log, LinesCarryTheComponent) {
    std::vector<std::string> lines;
    set_log_sink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    log_warning("Net", "perdeu {} pacotes", 3);
    // The sink holds a reference to the local vector, so it is cleared before the checks: a failed
    // ASSERT returns at once and would leave the sink pointing at a dead vector.
    set_log_sink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Net: perdeu 3 pacotes");
}
