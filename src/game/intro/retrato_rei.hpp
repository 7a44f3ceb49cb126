#pragma once

#include <memory>

#include "engine/ui/control.hpp"

namespace engine {
class Texture;
}

namespace intro {

// The narrator's round portrait in the dialogue panel: a shadowed disc in two
// rims with his face cut from the last shot's picture, ringed in gold.
class RetratoRei : public engine::Control {
  public:
    static constexpr int LADOS = 48;
    static constexpr float LADO = 136.0f;

    RetratoRei();

    // Without a picture the portrait has no face.
    void set_arte(std::shared_ptr<engine::Texture> arte);
    const std::shared_ptr<engine::Texture>& arte() const { return arte_; }

    // Texture coordinates (fractions of the picture) of the face at angle `a`:
    // the part of the picture that holds the king's face.
    static engine::Vector2 uv(float a);

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    std::shared_ptr<engine::Texture> arte_;
};

}  // namespace intro
