/*
 * Exercises the services that link the engine to its host: splitting the command line, platform
 * flags and identity, starting programs, opening web addresses and asking to quit. Each test works
 * on an OsServices of its own and installs any replacement id source or process starter on that
 * object. One test starts a real child process, while the address test swaps in a recording
 * starter, so no browser opens.
 */
#include "engine/os/os_services.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "engine/core/file_source.hpp"

using namespace engine;

namespace {

TEST(OsServices, CommandLineSplitsProgramAndUserArguments) {
    OsServices os;
    const char* argv[] = {"cliente", "--server=http://a", "--", "--lag=50", "--", "x"};
    // The first bare "--" is the divider and is dropped; the second one comes after it and stays
    // an ordinary user argument. The program name lands in neither list.
    os.set_command_line(6, argv);
    EXPECT_EQ(os.cmdline_args(), (std::vector<std::string>{"--server=http://a"}));
    EXPECT_EQ(os.cmdline_user_args(), (std::vector<std::string>{"--lag=50", "--", "x"}));
    EXPECT_EQ(os.all_args(),
              (std::vector<std::string>{"--lag=50", "--", "x", "--server=http://a"}));
    // A count of 1 leaves just the program name, so the lists from the first call must be
    // replaced, not extended.
    os.set_command_line(1, argv);
    EXPECT_TRUE(os.all_args().empty());
}

TEST(OsServices, PlatformFlagsAndIdentity) {
    OsServices os;
    EXPECT_EQ(os.platform_name(), "linux");
    EXPECT_FALSE(os.flags().mobile);
    EXPECT_FALSE(os.flags().web);
    os.set_flags({true, true, false});
    EXPECT_TRUE(os.flags().release);
    EXPECT_TRUE(os.flags().mobile);

    EXPECT_EQ(std::filesystem::path(os.executable_path()).filename(), "test_unit_engine_render");
    // Skipped where the file can't be read. The id is compared without the line's trailing
    // newline.
    if (auto id = read_file("/etc/machine-id")) {
        std::string expected = id->substr(0, id->find('\n'));
        EXPECT_EQ(os.unique_id(), expected);
    }
    os.set_unique_id_source([] { return std::string("abc"); });
    EXPECT_EQ(os.unique_id(), "abc");
    os.restore_defaults();
    EXPECT_FALSE(os.flags().release && os.flags().mobile);
    EXPECT_NE(os.unique_id(), "abc");
}

TEST(OsServices, StartsProgramsWithoutAShell) {
    OsServices os;
    // The argument would do harm if a shell saw it.
    OsServices::StartResult r = os.start_process("true", {"; touch /tmp/cliente_never"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GT(r.pid, 0);
    int status = 0;
    // Waiting reaps the child and also makes sure it has finished before the file system is
    // checked.
    ASSERT_EQ(waitpid(r.pid, &status, 0), r.pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_FALSE(std::filesystem::exists("/tmp/cliente_never"));

    OsServices::StartResult missing = os.start_process("/nonexistent/program", {});
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_FALSE(os.start_process("", {}).ok);
}

TEST(OsServices, OpensOnlyWebAddressesThroughTheReplaceableStarter) {
    OsServices os;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    os.set_process_starter([&](const std::string& program, const std::vector<std::string>& args) {
        started.emplace_back(program, args);
        return OsServices::StartResult{true, 42, {}};
    });
    EXPECT_TRUE(os.open_address("https://example.org/a?b=c").ok);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "xdg-open");
    EXPECT_EQ(started[0].second, (std::vector<std::string>{"https://example.org/a?b=c"}));

    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-h", "https://",
                            "https:///x", "http://a b", "https://a\nb", ""}) {
        EXPECT_FALSE(os.open_address(bad).ok) << bad;
    }
    // Still one entry from the good address, so every refusal above happened before the starter
    // was called.
    EXPECT_EQ(started.size(), 1u);
    // Direct starts use the replaced starter too: 42 is the pid it returns.
    EXPECT_EQ(os.start_process("updater", {"--x"}).pid, 42);
}

TEST(OsServices, QuitIsARequestToTheFrameLoop) {
    OsServices os;
    EXPECT_FALSE(os.quit_requested());
    os.quit(3);
    EXPECT_TRUE(os.quit_requested());
    EXPECT_EQ(os.exit_code(), 3);
}

}  // namespace
