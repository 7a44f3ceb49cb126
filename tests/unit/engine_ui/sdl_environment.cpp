#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// SDL keeps per-thread state (its error text) until SDL_Quit, as a program
// does at exit; the tests end the same way so that leak checks stay quiet.
class SdlEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { SDL_Quit(); }
};

const auto* const sdl_environment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

}  // namespace
