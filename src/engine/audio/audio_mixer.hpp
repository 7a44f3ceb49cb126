#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_player.hpp"

namespace engine {

class SceneTree;

// Our mixer: named buses that send to "Master", each with a volume in dB and a
// mute, and the voices playing on them, mixed to interleaved stereo floats at
// one output rate. It needs no device (`AudioOutput` feeds one from it), so it
// runs the same in tests.
class AudioMixer {
  public:
    static constexpr float kSilentDb = -80.0f;  // at or below: silence

    explicit AudioMixer(int rate = 48000);

    // The mixer of a tree, made on first use and destroyed with it: every
    // sound of a running program goes through it, and each test tree gets
    // its own.
    static AudioMixer& of(SceneTree& tree);

    int rate() const { return rate_; }

    // False for an empty name or one that exists.
    bool add_bus(std::string_view name);
    bool has_bus(std::string_view name) const;
    std::vector<std::string> bus_names() const;
    // Ignored for a bus that does not exist; a non-finite dB counts as silence.
    void set_bus_volume_db(std::string_view name, float db);
    float bus_volume_db(std::string_view name) const;
    void set_bus_mute(std::string_view name, bool mute);
    bool is_bus_mute(std::string_view name) const;

    std::shared_ptr<AudioPlayer> create_player();
    // Voices alive (held by someone), playing or not.
    size_t player_count() const;

    // Adds nothing: overwrites `out` with `frames` stereo frames. Players that
    // reach their end stop and emit `finished` after the mix.
    void mix(float* out, size_t frames);

    static float db_to_gain(float db);

  private:
    struct Bus {
        std::string name;
        float volume_db = 0.0f;
        bool mute = false;
    };
    Bus* find(std::string_view name);
    const Bus* find(std::string_view name) const;
    // Returns true when the player reached its end during this block.
    bool mix_voice(AudioPlayer& p, float gain, float* out, size_t frames);

    int rate_;
    std::vector<Bus> buses_;
    std::vector<std::weak_ptr<AudioPlayer>> players_;
};

}  // namespace engine
