#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/audio/audio_stream.hpp"
#include "engine/scene/node.hpp"

namespace ui {

// Short interface sounds made from sine notes (soft attack, exponential
// decay), for screens that want them without sound files. When the sound
// service has the file of a sound's alias, that file plays instead.
class Sfx {
  public:
    static constexpr int SR = 22050;
    // Each synthesized sound and the service sound that takes its place.
    static constexpr std::array<std::pair<const char*, const char*>, 7> ALIAS = {{
        {"clique", "ui_click"},
        {"alocar", "ui_select"},
        {"magia", "talent_point"},
        {"marco", "level_up"},
        {"runa", "ui_confirm"},
        {"erro", "ui_error"},
        {"nivel", "level_up"},
    }};

    // Nothing when `host` is null or outside the tree. Otherwise the alias
    // through the service at 0 dB when it has that file, else the tones on a
    // one-shot player that `host` owns.
    static void play(engine::Node* host, std::string_view name, float db = -8.0f);
    // 16-bit mono at `SR`, made once per name and kept; null for a name that
    // is not in the table.
    static std::shared_ptr<const engine::AudioStream> stream(std::string_view name);
};

}  // namespace ui
