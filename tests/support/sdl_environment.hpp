#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace support {

// SDL keeps per-thread state (its error text) until SDL_Quit, as a program
// does at exit; the tests end the same way so that leak checks stay quiet.
// Including this header once in a test program registers it there.
class SdlEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { SDL_Quit(); }
};

inline const auto* const sdl_environment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

}  // namespace support
