#include "engine/scene/canvas_collector.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "engine/render/canvas.hpp"
#include "engine/render/draw_command.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/item_picture.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

namespace {

// The draw lists of the items drawn next are asked for from memory now, a
// step of the chain at a time (the item, its commands, their vertices): the
// frame's pixels push them out of the cache, and the replay would wait for
// each in turn. Items with nothing to draw pass quickly, hence the distances.
void ask_ahead(const std::vector<CanvasDraw>& draws, size_t i) {
    constexpr size_t ITEM = 8, COMMANDS = 4, VERTICES = 2;
    if (i + ITEM < draws.size()) __builtin_prefetch(&draws[i + ITEM].item->draw_list());
    if (i + COMMANDS < draws.size()) {
        const std::vector<DrawCommand>& next = draws[i + COMMANDS].item->draw_list().commands();
        for (size_t k = 0; k < next.size() && k < 4; ++k) __builtin_prefetch(&next[k]);
    }
    if (i + VERTICES < draws.size()) {
        const std::vector<DrawCommand>& next = draws[i + VERTICES].item->draw_list().commands();
        for (size_t k = 0; k < next.size() && k < 4; ++k)
            __builtin_prefetch(next[k].vertices.data());
    }
}

Color mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

struct Inherited {
    Transform2D xf;
    Color modulate{1, 1, 1, 1};
    int z = 0;
    TextureFilter filter = TextureFilter::NEAREST;
    std::optional<Rect2i> clip;
};

struct Walker {
    int level = 0;
    // What top-level items start from: the screen, or the surface of the
    // isolated scene being walked.
    Inherited base;
    std::vector<CanvasDraw> out;
    // Top-level items met on the way, with what they inherit: drawn after the rest.
    std::vector<std::pair<CanvasItem*, Inherited>> tops;

    Inherited own(const CanvasItem* ci, const Inherited& in) const {
        Inherited r;
        bool top = ci->is_set_as_top_level();
        r.xf = top ? base.xf * ci->transform() : in.xf * ci->transform();
        r.modulate = mul(in.modulate, ci->modulate());
        r.z = ci->z_as_relative() && !top ? in.z + ci->z_index() : ci->z_index();
        r.filter =
            ci->texture_filter() == TextureFilter::INHERIT ? in.filter : ci->texture_filter();
        r.clip = top ? base.clip : in.clip;
        if (auto c = ci->clip_rect()) {
            Rect2i mine = r.xf.xform_bounds(*c);
            r.clip = r.clip ? r.clip->intersection(mine) : mine;
        }
        return r;
    }

    void emit_self(CanvasItem* ci, const Inherited& mine) {
        ci->update_draw_list();
        CanvasDraw d;
        d.item = ci;
        d.transform = mine.xf;
        d.modulate = mul(mine.modulate, ci->self_modulate());
        d.filter = mine.filter;
        d.layer = level;
        d.z = mine.z;
        d.clip = mine.clip;
        out.push_back(d);
    }

    // Children of `n` in tree order; plain nodes pass through, drawing layers
    // are drawn on their own and top-level items later.
    template <class F>
    void each_item(Node* n, const Inherited& in, const F& fn) {
        for (int i = 0; i < n->child_count(); ++i) {
            Node* c = n->child(i);
            // Most children are items: they are asked for first.
            if (CanvasItem* ci = c->as_canvas_item()) {
                if (!ci->is_visible()) continue;
                if (ci->is_set_as_top_level()) {
                    tops.emplace_back(ci, in);
                    continue;
                }
                fn(ci);
            } else if (!c->as_canvas_layer()) {
                each_item(c, in, fn);
            }
        }
    }

    void visit_children(Node* n, const Inherited& in) {
        each_item(n, in, [&](CanvasItem* ci) { visit(ci, in); });
    }

    // What was walked, by z, then each top-level item with its subtree above.
    void finish(std::vector<CanvasDraw>& dst) {
        auto by_z = [](const CanvasDraw& a, const CanvasDraw& b) { return a.z < b.z; };
        std::stable_sort(out.begin(), out.end(), by_z);
        dst.insert(dst.end(), out.begin(), out.end());
        for (size_t i = 0; i < tops.size(); ++i) {
            auto [item, in] = tops[i];
            Walker t;
            t.level = level;
            t.base = base;
            t.visit(item, in);
            std::stable_sort(t.out.begin(), t.out.end(), by_z);
            dst.insert(dst.end(), t.out.begin(), t.out.end());
            tops.insert(tops.end(), t.tops.begin(), t.tops.end());
        }
    }

    // The children of an isolating item, ordered among themselves, go right
    // after it with its z, so that nothing outside interleaves with them.
    void visit_scene(CanvasItem* ci, const Inherited& mine) {
        Walker w;
        w.level = level;
        w.base = mine;
        w.base.xf = mine.xf * ci->surface_transform();
        w.base.z = 0;
        w.visit_children(ci, w.base);
        std::vector<CanvasDraw> scene;
        w.finish(scene);
        for (CanvasDraw& d : scene) d.z = mine.z;
        out.insert(out.end(), scene.begin(), scene.end());
    }

    struct Sorted {
        CanvasItem* item;
        Inherited mine;
        bool flattened;  // a y-sorted child: only itself here, its children sort alongside
    };

    void gather(Node* container, const Inherited& in, std::vector<Sorted>& items) {
        each_item(container, in, [&](CanvasItem* ci) {
            Inherited mine = own(ci, in);
            bool nested = ci->is_y_sort_enabled() && !ci->isolates_children();
            items.push_back(Sorted{ci, mine, nested});
            if (nested) gather(ci, mine, items);
        });
    }

    void visit(CanvasItem* ci, const Inherited& in) { visit_own(ci, own(ci, in)); }

    // `mine` is what the item has once its own properties apply.
    void visit_own(CanvasItem* ci, const Inherited& mine) {
        emit_self(ci, mine);
        if (ci->isolates_children()) {
            visit_scene(ci, mine);
            return;
        }
        if (!ci->is_y_sort_enabled()) {
            visit_children(ci, mine);
            return;
        }
        std::vector<Sorted> items;
        gather(ci, mine, items);
        std::stable_sort(items.begin(), items.end(), [](const Sorted& a, const Sorted& b) {
            return a.mine.xf.origin.y < b.mine.xf.origin.y;
        });
        for (auto& s : items) {
            if (s.flattened) {
                emit_self(s.item, s.mine);
            } else {
                visit_own(s.item, s.mine);
            }
        }
    }
};

}  // namespace

std::vector<CanvasDraw> CanvasCollector::collect(SceneTree& tree) {
    std::vector<CanvasDraw> all;
    auto run = [&](Node* top, int level) {
        Walker w;
        w.level = level;
        w.visit_children(top, Inherited{});
        w.finish(all);
    };
    std::vector<CanvasLayer*> layers = tree.canvas_layers();
    bool default_done = false;
    for (CanvasLayer* l : layers) {
        if (!default_done && l->level() >= 0) {
            run(tree.root(), 0);
            default_done = true;
        }
        // A layer inside a hidden layer is hidden too.
        bool shown = true;
        for (Node* n = l; n; n = n->parent())
            if (CanvasLayer* cl = n->as_canvas_layer(); cl && !cl->is_visible()) shown = false;
        if (shown) run(l, l->level());
    }
    if (!default_done) run(tree.root(), 0);
    return all;
}

void CanvasCollector::draw(SceneTree& tree, RenderBackend& backend) {
    std::optional<Rect2i> clip;
    backend.set_clip(clip);
    auto* renderer = dynamic_cast<Renderer*>(&backend);
    const std::vector<CanvasDraw> draws = collect(tree);
    for (size_t i = 0; i < draws.size(); ++i) {
        ask_ahead(draws, i);
        const CanvasDraw& d = draws[i];
        if (d.item->draw_list().empty()) continue;
        if (d.clip != clip) {
            clip = d.clip;
            backend.set_clip(clip);
        }
        if (ItemPicture* pic = d.item->picture()) {
            if (renderer &&
                pic->draw(*renderer, d, d.item->draw_list(), d.item->draw_generation())) {
                backend.set_clip(clip);  // a bake may have moved it
                continue;
            }
        }
        Canvas::replay(d.item->draw_list(), d.transform, d.modulate, d.filter, backend, clip);
    }
    if (clip) backend.set_clip(std::nullopt);
}

}  // namespace engine
