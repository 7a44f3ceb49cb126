// avatar_atlas <trait tables> <game data folder>
// Paints assets/avatares/atlas.png.
#include <string>
#include <utility>
#include <vector>

#include "avatars/avatar_atlas.hpp"
#include "io/tool_main.hpp"
#include "tileset/png_file.hpp"

namespace {

// Carries ok, error and files under the names that CreatureSheet::Output also hands to run_tool,
// because AvatarAtlas::Output holds a picture rather than encoded files.
struct Files {
    bool ok = false;
    std::string error;
    std::vector<std::pair<std::string, std::string>> files;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace tools;
    return io::run_tool(argc, argv, "avatar_atlas", [](std::string_view text) {
        avatars::AvatarAtlas::Output atlas = avatars::AvatarAtlas::build(text);
        Files out{atlas.ok, atlas.error, {}};
        if (!out.ok) return out;
        std::string png = tileset::PngFile::encode(atlas.atlas);
        // The lambda's return type is deduced, so each return has to be a Files, this failing one
        // included. An empty string from encode means failure.
        if (png.empty()) return Files{false, "the atlas could not be encoded", {}};
        out.files.emplace_back("assets/avatares/atlas.png", std::move(png));
        return out;
    });
}
