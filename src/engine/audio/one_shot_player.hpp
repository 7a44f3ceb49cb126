#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// A sound played once by a node of its own: it starts on the mixer of its
// tree when it enters, and frees itself when the sound ends. Leaving the tree
// (with its parent, say) silences it.
class OneShotPlayer : public Node {
  public:
    OneShotPlayer(std::shared_ptr<const AudioStream> stream, float volume_db = 0.0f,
                  std::string bus = "Master");

    AudioPlayer* player() const { return player_.get(); }

  protected:
    void on_enter_tree() override;
    void on_exit_tree() override;

  private:
    std::shared_ptr<const AudioStream> stream_;
    float volume_db_;
    std::string bus_;
    std::shared_ptr<AudioPlayer> player_;
    bool started_ = false;
};

}  // namespace engine
