/*
 * Builds one line from component and message and hands it, with its level, to the installed sink,
 * or to stderr with a level tag when the sink is empty.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace engine {

namespace {

LogSink& sink() {
    // Built on first use, so logging also works during static initialisation.
    static LogSink s;
    return s;
}

const char* level_tag(LogLevel l) {
    switch (l) {
        case LogLevel::INFO: return "";
        case LogLevel::WARNING: return "WARNING: ";
        case LogLevel::ERROR: return "ERROR: ";
    }
    return "";
}

}  // namespace

void log_write(LogLevel level, std::string_view component, std::string_view message) {
    std::string line;
    if (!component.empty()) {
        line.append(component);
        line += ": ";
    }
    line.append(message);
    if (sink()) {
        sink()(level, line);
        return;
    }
    std::fprintf(stderr, "%s%s\n", level_tag(level), line.c_str());
}

void set_log_sink(LogSink s) { sink() = std::move(s); }

}  // namespace engine
