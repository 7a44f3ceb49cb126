#pragma once

#include <string>

namespace ui {

// What the kit asks of the sound service: a named interface sound on the
// interface bus. The global service named `NOME` offers it; without one the
// kit stays silent.
class SomUi {
  public:
    static constexpr const char* NOME = "Audio";

    virtual ~SomUi() = default;
    virtual bool ui(const std::string& name, double db = 0.0, double pitch = 1.0) = 0;
};

}  // namespace ui
