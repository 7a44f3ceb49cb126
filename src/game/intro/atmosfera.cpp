#include "game/intro/atmosfera.hpp"

#include "engine/render/draw_list.hpp"
#include "engine/render/image_generators.hpp"
#include "engine/render/noise_layer.hpp"

namespace intro {

namespace {

std::shared_ptr<const engine::NoiseLayer> ruido_comum() {
    static std::weak_ptr<const engine::NoiseLayer> guardado;
    if (auto r = guardado.lock()) return r;
    engine::NoiseParams p;
    p.seed = 4051;
    p.frequency = 0.012f;
    p.octaves = 4;
    auto r = std::make_shared<const engine::NoiseLayer>(
        engine::make_seamless_noise(Atmosfera::RUIDO, Atmosfera::RUIDO, p), Atmosfera::RUIDO,
        Atmosfera::RUIDO, 0.55f, 0.35f);
    guardado = r;
    return r;
}

}  // namespace

Atmosfera::Atmosfera() : engine::CanvasItem("Atmosfera"), ruido_(ruido_comum()) {}

Atmosfera::~Atmosfera() = default;

void Atmosfera::set_parametros(double clock, float strength, engine::Vector2 area) {
    clock_ = clock;
    strength_ = strength;
    area_ = area;
    queue_redraw();
}

void Atmosfera::on_draw(engine::DrawList& list) {
    if (!(strength_ > 0.0f) || area_.x <= 0 || area_.y <= 0) return;
    const engine::Rect2 tudo{{}, area_};
    const float t = static_cast<float>(clock_);
    // A broad slow bank and a finer, faster veil crossing it.
    ruido_->draw(list, tudo, t, {-16.0f, -3.0f}, 3.2f, TINTA, strength_);
    ruido_->draw(list, tudo, t, {23.0f, 5.0f}, 1.7f, TINTA, strength_ * 0.7f);
}

}  // namespace intro
