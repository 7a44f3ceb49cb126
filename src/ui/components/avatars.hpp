#pragma once

#include <cstdint>
#include <memory>

namespace engine {
class Node;
class Texture;
}  // namespace engine

namespace ui {

// The 110 player portraits, cut from one atlas of 11 by 10 cells of 112
// pixels (portrait i at column i mod 11, row i div 11), and the account's own.
class Avatars {
  public:
    static constexpr int COLS = 11, ROWS = 10, CELL = 112, COUNT = 110;
    static constexpr const char* ATLAS_PATH = "assets/avatares/atlas.png";
    // A missing atlas is looked for again at most this often: a picker asks
    // for every cell in every frame.
    static constexpr uint64_t RETRY_MS = 1000;

    // The portrait, cut once and kept; none outside 0..109 or without the atlas.
    static std::shared_ptr<engine::Texture> texture(int index);
    // The account's portrait index, or -1 without the account service.
    static int current(const engine::Node& from);
    // Forgets the atlas and the portraits (the game data changed).
    static void reset();
};

}  // namespace ui
