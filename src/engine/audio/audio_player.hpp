#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/signal.hpp"

namespace engine {

// One voice of the mixer: plays a stream on a bus, at a volume in dB and a
// pitch (by resampling, so a higher pitch also plays faster), once or looping.
// Made by `AudioMixer::create_player`; dropping the last reference silences it.
class AudioPlayer {
  public:
    void set_stream(std::shared_ptr<const AudioStream> stream);
    const std::shared_ptr<const AudioStream>& stream() const { return stream_; }
    // A bus that does not exist plays on "Master".
    void set_bus(std::string bus) { bus_ = std::move(bus); }
    const std::string& bus() const { return bus_; }
    // Non-finite values are taken as silence.
    void set_volume_db(float db) { volume_db_ = db; }
    float volume_db() const { return volume_db_; }
    // Clamped to 1/64..16; a non-finite pitch plays at 1.
    void set_pitch_scale(float pitch);
    float pitch_scale() const { return pitch_; }
    void set_loop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }

    void play(double from_seconds = 0.0);
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_; }
    // Seconds into the stream.
    double position() const;
    // Stream length at normal pitch, 0 without a stream.
    double stream_length() const { return stream_ ? stream_->length() : 0.0; }

    // A sound played once reached its end (not emitted by `stop`).
    Signal<> finished;

  private:
    friend class AudioMixer;

    std::shared_ptr<const AudioStream> stream_;
    std::string bus_ = "Master";
    float volume_db_ = 0.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playing_ = false;
    double frame_ = 0.0;  // read position in stream frames
};

}  // namespace engine
