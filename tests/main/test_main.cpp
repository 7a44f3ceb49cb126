// Shared entry point of every test executable: tests run with no display and no
// audio device, and find the game data and the source tree without any set-up by
// the caller.  Values already in the environment win, so a developer can point a
// run elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("CLIENTE_DATA", CLIENTE_TEST_DATA_DIR, 0);
    setenv("CLIENTE_SOURCE", CLIENTE_TEST_SOURCE_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
