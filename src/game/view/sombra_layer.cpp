/*
 * Turns a list of registered casters into shadows in two steps. on_process measures them each
 * frame, writing sombras_ and fontes_ index for index, and on_draw then paints those pairs with a
 * copy of the material shared through ui::Luz. Casters and sprites are held as NodeRef and
 * resolved again at each use, because a node may go away between registration, measuring and
 * drawing.
 */
#include "game/view/sombra_layer.hpp"

#include <algorithm>

#include "engine/render/shadow_material.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/sprite.hpp"
#include "ui/luz.hpp"

namespace view {

namespace {

// Colour alpha times own alpha of `item` and of every item above it, up to
// (not including) `stop`.
float alfa_ate(const engine::Node* item, const engine::Node* stop) {
    // Factors multiply up the chain: an item at 0.5 under a parent at 0.5 gives 0.25. Nodes that
    // are not canvas items leave the result as it is.
    float a = 1.0f;
    for (const engine::Node* n = item; n && n != stop; n = n->parent())
        if (const engine::CanvasItem* c = n->as_canvas_item())
            a *= c->modulate().a * c->self_modulate().a;
    return a;
}

}  // namespace

SombraLayer::SombraLayer() : engine::CanvasItem("Sombras") {
    add_to_group(GRUPO);
    set_texture_filter(engine::TextureFilter::NEAREST);
    set_process(true);
}

SombraLayer* SombraLayer::de(const engine::Node& node) {
    if (!node.tree()) return nullptr;
    // The nearest: each match view (there may be several, in embedded views)
    // has its own beside its world.
    for (const engine::Node* n = node.parent(); n; n = n->parent())
        for (int i = 0; i < n->child_count(); ++i) {
            engine::Node* c = n->child(i);
            if (c->is_in_group(GRUPO))
                if (auto* s = dynamic_cast<SombraLayer*>(c)) return s;
        }
    return nullptr;
}

// Registering the same actor again keeps the first pair of callbacks.
void SombraLayer::rastrear(engine::CanvasItem* actor, Fontes fontes, Pe pe) {
    if (!actor) return;
    for (const Ator& a : atores_)
        if (a.node.get() == actor) return;
    atores_.push_back({actor->ref(), std::move(fontes), std::move(pe)});
}

void SombraLayer::on_process(double) {
    sombras_.clear();
    const engine::Transform2D local = global_transform().affine_inverse();
    // An empty rectangle turns culling off instead of hiding every shadow.
    const bool tudo = visivel_.size.x <= 0 || visivel_.size.y <= 0;
    const engine::Rect2 area{visivel_.position - engine::Vector2(MARGEM, MARGEM),
                             visivel_.size + engine::Vector2(2 * MARGEM, 2 * MARGEM)};
    // Must come before the callbacks run: those built by the template overload capture the raw
    // actor pointer, which is valid only while the node lives.
    std::erase_if(atores_, [](const Ator& a) { return !a.node.get(); });
    for (Ator& a : atores_) {
        auto* actor = static_cast<engine::CanvasItem*>(a.node.get());
        const engine::Vector2 pe = a.pe();
        const bool ve = tudo || (pe.x >= area.position.x && pe.y >= area.position.y &&
                                 pe.x <= area.end().x && pe.y <= area.end().y);
        if (!ve || !actor->is_visible_in_tree()) continue;
        const float alfa = alfa_ate(actor, nullptr);
        const float pe_y = local.xform(pe).y;
        for (engine::Sprite* s : a.fontes()) {
            if (!s || !s->texture() || !s->is_visible_in_tree()) continue;
            const engine::Transform2D t = local * s->global_transform();
            Sombra sh;
            sh.rect = t.xform_rect(s->rect());
            sh.pe_y = pe_y;
            sh.alfa = alfa * alfa * alfa_ate(s, actor);
            sombras_.push_back(sh);
            fontes_.resize(sombras_.size());
            fontes_[sombras_.size() - 1] = s->ref();
        }
    }
    // If nothing was cast, the loop never touched fontes_, so this drops the references left from
    // the last frame.
    fontes_.resize(sombras_.size());
    queue_redraw();
}

void SombraLayer::on_draw(engine::DrawList& list) {
    const auto& base = ui::Luz::get().material();
    engine::ShadowMaterial m = *base;
    for (size_t i = 0; i < sombras_.size(); ++i) {
        auto* s = static_cast<engine::Sprite*>(fontes_[i].get());
        if (!s) continue;
        const Sombra& sh = sombras_[i];
        // Starts from the shared strength each time, so one shadow's fade does not carry over to
        // the next.
        m.forca = base->forca * sh.alfa;
        engine::Rect2 src = s->source();
        m.draw(list, s->texture(), sh.rect, src, sh.pe_y, false, int(src.size.x), int(src.size.y));
    }
}

}  // namespace view
