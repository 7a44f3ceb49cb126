#pragma once

#include "engine/ui/control.hpp"

namespace intro {
class IntroCena;
}

namespace scenes {

// The screen after the connection that follows a sign-in: it plays the
// prologue, then records in the account that it was seen and opens the lobby,
// whether the player watched it to the end or skipped it.
class IntroScreen : public engine::Control {
  public:
    static constexpr const char* FLAG = "intro_cidade";

    IntroScreen();

    intro::IntroCena& cena() const { return *cena_; }

  private:
    void terminar();

    intro::IntroCena* cena_ = nullptr;
};

}  // namespace scenes
