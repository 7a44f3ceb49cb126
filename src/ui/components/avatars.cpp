/*
 * Hands out portrait textures cut on demand from one atlas image. A request returns the kept cut
 * if there is one; otherwise it fetches the decoded atlas, cuts its cell and keeps the texture.
 * Atlas, cuts and the time of the last try sit in one shared state, so `reset` drops all three
 * together.
 */
#include "ui/components/avatars.hpp"

#include <array>
#include <optional>

#include "engine/core/clock.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/log.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "ui/servico_chars.hpp"

namespace ui {

namespace {

struct Estado {
    std::optional<engine::Image> atlas;
    std::optional<uint64_t> tentado_ms;  // when a load last failed
    std::array<std::shared_ptr<engine::Texture>, Avatars::COUNT> cortes;
};

Estado& estado() {
    static Estado e;
    return e;
}

// The atlas, loaded on the first request and, while missing, again once a
// second has passed since the last try.
const engine::Image* atlas() {
    Estado& e = estado();
    if (e.atlas) return &*e.atlas;
    const uint64_t now = engine::Clock::ticks_msec();
    if (e.tentado_ms && now - *e.tentado_ms < Avatars::RETRY_MS) return nullptr;
    // Stamped before the read, so a missing file and an undecodable one both wait out `RETRY_MS`.
    e.tentado_ms = now;
    if (auto bytes = engine::GameData::instance().read(Avatars::ATLAS_PATH)) {
        if (auto img = engine::Image::from_encoded(*bytes)) {
            e.atlas = std::move(*img);
            return &*e.atlas;
        }
        engine::log_warning("Avatars", "atlas ilegivel: {}", Avatars::ATLAS_PATH);
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<engine::Texture> Avatars::texture(int index) {
    if (index < 0 || index >= COUNT) return nullptr;
    auto& corte = estado().cortes[static_cast<size_t>(index)];
    if (corte) return corte;
    const engine::Image* img = atlas();
    if (!img) return nullptr;
    // Index 25 gives column 25 % 11 = 3 and row 25 / 11 = 2, so its cell starts at (336, 224).
    corte = engine::Texture::from_image(
        img->get_region({{(index % COLS) * CELL, (index / COLS) * CELL}, {CELL, CELL}}));
    return corte;
}

int Avatars::current(const engine::Node& from) {
    const ServicoChars* chars = ServicoChars::de(from);
    return chars ? static_cast<int>(chars->avatar_atual()) : -1;
}

void Avatars::reset() {
    // Clearing the time as well lets the next request read the file at once; textures already
    // handed out live on with their holders.
    estado() = Estado();
}

}  // namespace ui
