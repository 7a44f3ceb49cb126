/*
 * Appends the text of each log line to linhas through a sink that holds this, hence no copies; the
 * destructor installs an empty sink.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace support {

// Captures the log lines while it lives.
class LogCapturado {
  public:
    LogCapturado() {
        engine::set_log_sink(
            [this](engine::LogLevel, const std::string& l) { linhas.push_back(l); });
    }
    ~LogCapturado() { engine::set_log_sink({}); }
    LogCapturado(const LogCapturado&) = delete;
    LogCapturado& operator=(const LogCapturado&) = delete;

    std::vector<std::string> linhas;
};

}  // namespace support
