#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { INFO, WARNING, ERROR };

// Every line carries the component that wrote it: "Net: conectado".
// Never pass tokens, passwords, tickets or request bodies.
void log_write(LogLevel level, std::string_view component, std::string_view message);

// Replaces where lines go (tests capture them); an empty function restores stderr.
using LogSink = std::function<void(LogLevel, const std::string& line)>;
void set_log_sink(LogSink sink);

template <class... A>
void log_info(std::string_view component, fmt::format_string<A...> f, A&&... args) {
    log_write(LogLevel::INFO, component, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void log_warning(std::string_view component, fmt::format_string<A...> f, A&&... args) {
    log_write(LogLevel::WARNING, component, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void log_error(std::string_view component, fmt::format_string<A...> f, A&&... args) {
    log_write(LogLevel::ERROR, component, fmt::format(f, std::forward<A>(args)...));
}

}  // namespace engine
