#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// What the client asks of the operating system. Everything with an effect
// outside the process goes through a replaceable function, so tests can watch
// it instead of starting programs or a browser.
class OsServices {
  public:
    struct BuildFlags {
        bool release = false;  // the shipped build: developer switches are off
        bool mobile = false;
        bool web = false;
    };
    struct StartResult {
        bool ok = false;
        int pid = 0;
        std::string error;
    };
    using Starter = std::function<StartResult(const std::string& program,
                                              const std::vector<std::string>& args)>;
    using TextSource = std::function<std::string()>;

    OsServices();

    // The one the client uses.
    static OsServices& get();

    // "linux", "windows", "android", "macos", "ios" or "web".
    const std::string& platform_name() const { return platform_; }
    const BuildFlags& flags() const { return flags_; }
    void set_flags(BuildFlags flags) { flags_ = flags; }

    // From main: the program's own arguments come before a lone "--", the
    // user's after it.
    void set_command_line(int argc, const char* const* argv);
    const std::vector<std::string>& cmdline_args() const { return args_; }
    const std::vector<std::string>& cmdline_user_args() const { return user_args_; }
    // The user's arguments first, then the program's.
    std::vector<std::string> all_args() const;

    // Stable per machine; "" when the system has none.
    std::string unique_id() const { return unique_id_(); }
    std::string executable_path() const { return executable_path_(); }
    void set_unique_id_source(TextSource source) { unique_id_ = std::move(source); }
    void set_executable_path_source(TextSource source) { executable_path_ = std::move(source); }
    // The browser's user agent in the web build; "" elsewhere.
    std::string user_agent() const { return user_agent_ ? user_agent_() : std::string(); }
    void set_user_agent_source(TextSource source) { user_agent_ = std::move(source); }

    // Starts a program with these arguments, without a shell (no argument is
    // ever interpreted), and does not wait for it.
    StartResult start_process(const std::string& program,
                              const std::vector<std::string>& args) const;
    void set_process_starter(Starter starter) { starter_ = std::move(starter); }

    // Opens an http(s) address with the system's handler; anything else is
    // refused.
    StartResult open_address(const std::string& url) const;
    static bool is_openable_address(const std::string& url);

    // Asks the frame loop to end the program after this frame.
    void quit(int exit_code = 0);
    bool quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

    // Back to the system's own behaviour (tests call this when done).
    void restore_defaults();

  private:
    std::string platform_;
    BuildFlags flags_;
    std::vector<std::string> args_;
    std::vector<std::string> user_args_;
    TextSource unique_id_;
    TextSource executable_path_;
    TextSource user_agent_;
    Starter starter_;
    bool quit_requested_ = false;
    int exit_code_ = 0;
};

}  // namespace engine
