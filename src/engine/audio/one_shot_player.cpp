/*
 * Plays one stream through its tree's mixer and queues its own node for deletion when the voice
 * ends. The mixer holds the voice weakly, so player_ keeps it sounding.
 */
#include "engine/audio/one_shot_player.hpp"

#include "engine/audio/audio_mixer.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

OneShotPlayer::OneShotPlayer(std::shared_ptr<const AudioStream> stream, float volume_db,
                             std::string bus)
    : Node("OneShotPlayer"),
      stream_(std::move(stream)),
      volume_db_(volume_db),
      bus_(std::move(bus)) {
    set_process_mode(ProcessMode::Always);
}

void OneShotPlayer::on_enter_tree() {
    // Once in its life: a node moved to another parent does not play again.
    if (started_ || !stream_) return;
    started_ = true;
    player_ = AudioMixer::of(*tree()).create_player();
    player_->set_stream(stream_);
    player_->set_bus(bus_);
    player_->set_volume_db(volume_db_);
    player_->finished.connect(*this, [this] { queue_free(); });
    player_->play();
}

void OneShotPlayer::on_exit_tree() {
    // stop() emits no `finished`, so leaving the tree does not trigger queue_free().
    if (player_) player_->stop();
}

}  // namespace engine
