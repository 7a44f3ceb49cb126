// sound_maker split <sound source> <recipe folder>
//     Writes each sound's recipe to <recipe folder>/<path>.txt, leaving files whose
//     recipe did not change untouched, so the build remakes only changed sounds.
// sound_maker render <recipe file> <out.wav>
//     Renders one recipe to a WAV file (the build then encodes it).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sounds/sound_recipe.hpp"
#include "sounds/synth.hpp"

namespace {

using namespace tools;
namespace fs = std::filesystem;

int fail(const std::string& why) {
    std::fprintf(stderr, "sound_maker: %s\n", why.c_str());
    return 1;
}

bool read_file(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool write_file(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !ec && out.good();
}

sounds::SoundRecipe::Parsed read(const char* path, std::string& error) {
    std::string text;
    if (!read_file(path, text)) {
        error = std::string("cannot read ") + path;
        return {};
    }
    sounds::SoundRecipe::Parsed p = sounds::SoundRecipe::parse(text);
    if (!p.ok) error = std::string(path) + ": " + p.error;
    return p;
}

int split(const char* source, const char* folder) {
    std::string error;
    sounds::SoundRecipe::Parsed p = read(source, error);
    if (!p.ok) return fail(error);
    for (const sounds::Recipe& r : p.recipes) {
        // The parser only takes paths of plain base names: this stays in the folder.
        fs::path file = fs::path(folder) / (r.path + ".txt");
        std::string text = r.to_text(), old;
        if (read_file(file, old) && old == text) continue;
        if (!write_file(file, text)) return fail("cannot write " + file.string());
    }
    return 0;
}

int render(const char* recipe, const char* out) {
    std::string error;
    sounds::SoundRecipe::Parsed p = read(recipe, error);
    if (!p.ok) return fail(error);
    if (p.recipes.size() != 1) return fail(std::string(recipe) + ": not one sound");
    std::string wav = sounds::Synth::wav(sounds::Synth::render(p.recipes[0]));
    return write_file(out, wav) ? 0 : fail(std::string("cannot write ") + out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "split") return split(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "render") return render(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: sound_maker split <sound source> <recipe folder>\n"
                 "       sound_maker render <recipe file> <out.wav>\n");
    return 2;
}
