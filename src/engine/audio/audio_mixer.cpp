/*
 * Mixes the living voices into interleaved stereo floats, one block per call. mix() works out a
 * gain for each playing voice from its own volume, its bus and Master, then mix_voice() adds the
 * resampled frames to the buffer and moves the player's read position on. The mixer holds players
 * weakly, so whoever asked for a player decides how long it lives.
 */
#include "engine/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_tree.hpp"

namespace engine {

namespace {
// Gives the tree attachment a constructor that takes the tree, which AudioMixer lacks; the mixer
// inside runs at its default rate of 48000.
struct TreeMixer {
    explicit TreeMixer(SceneTree&) {}
    AudioMixer mixer;
};
}  // namespace

AudioMixer& AudioMixer::of(SceneTree& tree) {
    return tree.attachment<TreeMixer>().mixer;
}

AudioMixer::AudioMixer(int rate) : rate_(std::max(rate, 1)) {
    // Master must stay at index 0, since mix() reads it with buses_.front(). Buses are only ever
    // appended, so that holds.
    buses_.push_back({"Master"});
}

float AudioMixer::db_to_gain(float db) {
    if (!std::isfinite(db) || db <= kSilentDb) return 0.0f;
    // Amplitude decibels: -20 dB gives a gain of 0.1, and the cap at 24 dB limits it to about
    // 15.8.
    return std::pow(10.0f, std::min(db, 24.0f) / 20.0f);
}

AudioMixer::Bus* AudioMixer::find(std::string_view name) {
    for (auto& b : buses_) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

const AudioMixer::Bus* AudioMixer::find(std::string_view name) const {
    for (const auto& b : buses_) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

bool AudioMixer::add_bus(std::string_view name) {
    if (name.empty() || find(name)) return false;
    buses_.push_back({std::string(name)});
    return true;
}

bool AudioMixer::has_bus(std::string_view name) const {
    return find(name) != nullptr;
}

std::vector<std::string> AudioMixer::bus_names() const {
    std::vector<std::string> out;
    for (const auto& b : buses_) out.push_back(b.name);
    return out;
}

void AudioMixer::set_bus_volume_db(std::string_view name, float db) {
    if (Bus* b = find(name)) b->volume_db = std::isfinite(db) ? db : kSilentDb;
}

float AudioMixer::bus_volume_db(std::string_view name) const {
    const Bus* b = find(name);
    return b ? b->volume_db : kSilentDb;
}

void AudioMixer::set_bus_mute(std::string_view name, bool mute) {
    if (Bus* b = find(name)) b->mute = mute;
}

bool AudioMixer::is_bus_mute(std::string_view name) const {
    const Bus* b = find(name);
    return b && b->mute;
}

std::shared_ptr<AudioPlayer> AudioMixer::create_player() {
    auto p = std::make_shared<AudioPlayer>();
    // Swept here as well as in mix(), so the list does not grow when players come and go while
    // nothing is mixed.
    std::erase_if(players_, [](const auto& w) { return w.expired(); });
    players_.push_back(p);
    return p;
}

size_t AudioMixer::player_count() const {
    return static_cast<size_t>(std::count_if(players_.begin(), players_.end(),
                                             [](const auto& w) { return !w.expired(); }));
}

bool AudioMixer::mix_voice(AudioPlayer& p, float gain, float* out, size_t frames) {
    const AudioStream& s = *p.stream_;
    const size_t n = s.frames();
    // An empty stream ends at once, even when looping; fmod with a length of 0 would give NaN
    // further down.
    if (n == 0) return true;
    const double end = static_cast<double>(n);
    // Stream frames to advance per output frame: a 24000 Hz stream at pitch 1 on a 48000 Hz mixer
    // gives 0.5, so each source frame spans two output frames.
    const double step = static_cast<double>(s.rate()) / rate_ * p.pitch_;
    double pos = p.frame_;
    if (gain <= 0.0f) {
        // Silent voices keep their time, so unmuting resumes where they would be.
        pos += step * static_cast<double>(frames);
        // Wrapped before the return below, so a looping voice never reports an end.
        if (pos >= end && p.loop_) pos = std::fmod(pos, end);
        p.frame_ = std::min(pos, end);
        return pos >= end;
    }
    const int16_t* data = s.samples().data();
    const bool stereo = s.channels() == 2;
    const float k = gain / 32768.0f;
    for (size_t i = 0; i < frames; ++i) {
        if (pos >= end) {
            if (!p.loop_) {
                p.frame_ = end;
                return true;
            }
            pos = std::fmod(pos, end);
        }
        size_t i0 = static_cast<size_t>(pos);
        // The last frame blends into frame 0 when looping, and into itself otherwise, so index n
        // is never read. At pos 2.25 the output is 75% of frame 2 and 25% of frame 3.
        size_t i1 = i0 + 1 < n ? i0 + 1 : (p.loop_ ? 0 : i0);
        float t = static_cast<float>(pos - static_cast<double>(i0));
        if (stereo) {
            float l0 = data[2 * i0], l1 = data[2 * i1];
            float r0 = data[2 * i0 + 1], r1 = data[2 * i1 + 1];
            out[2 * i] += (l0 + (l1 - l0) * t) * k;
            out[2 * i + 1] += (r0 + (r1 - r0) * t) * k;
        } else {
            float a = data[i0], b = data[i1];
            float v = (a + (b - a) * t) * k;
            out[2 * i] += v;
            out[2 * i + 1] += v;
        }
        pos += step;
    }
    // A looping voice that runs off the end exactly here is stored at `end`, and the next block
    // wraps it to frame 0.
    p.frame_ = std::min(pos, end);
    return pos >= end && !p.loop_;
}

void AudioMixer::mix(float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    const Bus& master = buses_.front();
    const float master_gain = master.mute ? 0.0f : db_to_gain(master.volume_db);
    std::vector<std::shared_ptr<AudioPlayer>> ended;
    std::erase_if(players_, [](const auto& w) { return w.expired(); });
    for (const auto& w : players_) {
        std::shared_ptr<AudioPlayer> p = w.lock();
        if (!p || !p->playing_ || !p->stream_) continue;
        const Bus* bus = find(p->bus_);
        float gain = db_to_gain(p->volume_db_) * master_gain;
        // A voice on Master skips this, or the master volume would count twice. An unknown bus
        // name leaves `bus` null, so only the master gain applies.
        if (bus && bus != &master) gain *= bus->mute ? 0.0f : db_to_gain(bus->volume_db);
        if (mix_voice(*p, gain, out, frames)) {
            // Cleared before `finished` is emitted, so a handler that calls play() again is not
            // undone. The strong reference in `ended` keeps the player alive until then.
            p->playing_ = false;
            ended.push_back(std::move(p));
        }
    }
    // Voices are summed without limit above, so only the final total is cut to the output range.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Handlers run after the mix: they may start, stop or drop players.
    for (auto& p : ended) p->finished.emit();
}

}  // namespace engine
