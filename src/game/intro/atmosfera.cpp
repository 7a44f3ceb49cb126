/*
 * Draws two drifting noise layers whose place depends only on the clock passed in, so the owner
 * must keep calling set_parametros() for the mist to move.
 */
#include "game/intro/atmosfera.hpp"

#include "engine/render/draw_list.hpp"
#include "engine/render/image_generators.hpp"
#include "engine/render/noise_layer.hpp"

namespace intro {

namespace {

std::shared_ptr<const engine::NoiseLayer> ruido(int lado, float frequencia, uint32_t semente) {
    engine::NoiseParams p;
    p.seed = semente;
    p.frequency = frequencia;
    p.octaves = 3;
    return std::make_shared<const engine::NoiseLayer>(engine::make_seamless_noise(lado, lado, p),
                                                      lado, lado, 0.55f, 0.35f);
}

}  // namespace

Atmosfera::Atmosfera() : engine::CanvasItem("Atmosfera") {
    // Built by the first mist and then shared; the fixed seeds make the same picture on each run.
    static const auto banco = ruido(BANCO, 0.0045f, 4051);
    static const auto veu = ruido(VEU, 0.008f, 4052);
    banco_ = banco;
    veu_ = veu;
}

Atmosfera::~Atmosfera() = default;

void Atmosfera::set_parametros(double clock, float strength, engine::Vector2 area) {
    clock_ = clock;
    strength_ = strength;
    area_ = area;
    queue_redraw();
}

void Atmosfera::on_draw(engine::DrawList& list) {
    // Written as a negated comparison so that a strength that is not a number also draws nothing.
    if (!(strength_ > 0.0f) || area_.x <= 0 || area_.y <= 0) return;
    const engine::Rect2 tudo{{}, area_};
    const float t = static_cast<float>(clock_);
    banco_->draw(list, tudo, t, {-16.0f, -3.0f}, 1.0f, TINTA, strength_);
    // The veil drifts against the bank and is fainter: at strength 0.24 it is drawn at 0.168.
    veu_->draw(list, tudo, t, {23.0f, 5.0f}, 1.0f, TINTA, strength_ * 0.7f);
}

}  // namespace intro
