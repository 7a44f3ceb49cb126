/*
 * Plays a recorded DrawList into a RenderBackend, and reports which parts of a list are sure to
 * cover what lies under them. `replay` walks the commands in order, keeps a stack of clips, and
 * transforms and tints the vertices into one shared buffer before drawing. opaque_fills and
 * opaque_triangles walk the same list without drawing and skip whatever is clipped, textured or
 * not fully opaque. Neither sees the modulate given to `replay`, so their answers hold only where
 * its alpha is at least 1.
 */
#include "engine/render/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/texture.hpp"

namespace engine {

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void Canvas::replay(const DrawList& list, const Transform2D& xform, Color modulate,
                    TextureFilter filter, RenderBackend& backend,
                    std::optional<Rect2i> outer_clip) {
    // Written as a negated comparison so that a NaN alpha is refused too.
    if (list.empty() || !(modulate.a > 0.0f)) return;
    if (filter == TextureFilter::INHERIT) filter = TextureFilter::NEAREST;
    Color base{clamp01(modulate.r), clamp01(modulate.g), clamp01(modulate.b), clamp01(modulate.a)};
    // Extra brightness per channel, one additive pass per unit above 1 (two at most).
    Color extra{std::max(0.0f, modulate.r - 1.0f), std::max(0.0f, modulate.g - 1.0f),
                std::max(0.0f, modulate.b - 1.0f), 0.0f};
    float extra_max = std::max({extra.r, extra.g, extra.b});
    // A red of 2.5 leaves 1.5 extra, so two passes: the first adds clamp01(1.5 - 0) = 1, the
    // second clamp01(1.5 - 1) = 0.5. Anything above 3 is cut off at 3.
    int passes = extra_max > 0.0f ? std::min(2, static_cast<int>(std::ceil(extra_max))) : 0;

    std::vector<Rect2i> clips;
    // Reused from list to list: a frame replays thousands of them.
    static std::vector<Vertex> verts;
    // With the identity the positions are copied as they are, which saves the arithmetic for each
    // vertex.
    bool identity = xform == Transform2D();
    // Commands of one text layer are passed over, chosen by what the backend can draw; those of
    // any other layer go through.
    const TextLayer skipped = backend.draws_text_pictures() ? TextLayer::PARTS : TextLayer::PICTURE;
    const std::vector<DrawCommand>& commands = list.commands();
    for (size_t at = 0; at < commands.size(); ++at) {
        const DrawCommand& cmd = commands[at];
        // Long lists (a layer of effects) ask ahead for the commands, then
        // for the vertices of those already come, or each waits for its own.
        if (at + 8 < commands.size()) {
            __builtin_prefetch(&commands[at + 8]);
            __builtin_prefetch(&commands[at + 8].vertices);
        }
        if (at + 4 < commands.size()) __builtin_prefetch(commands[at + 4].vertices.data());
        if (cmd.layer == skipped) continue;
        if (cmd.kind == DrawKind::CLIP_PUSH) {
            Rect2i r = xform.xform_bounds(cmd.rect);
            // Each entry is already cut by its parents, so only the last one needs intersecting.
            // outer_clip is used untransformed: it must be in the backend's pixels.
            if (!clips.empty()) {
                r = r.intersection(clips.back());
            } else if (outer_clip) {
                r = r.intersection(*outer_clip);
            }
            clips.push_back(r);
            backend.set_clip(r);
            continue;
        }
        if (cmd.kind == DrawKind::CLIP_POP) {
            // A pop with no push is ignored; opaque_fills and opaque_triangles hold their depth at
            // 0 to match.
            if (clips.empty()) continue;
            clips.pop_back();
            backend.set_clip(clips.empty() ? outer_clip : std::optional<Rect2i>(clips.back()));
            continue;
        }
        if (cmd.vertices.empty()) continue;
        verts.resize(cmd.vertices.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            const Vertex& v = cmd.vertices[i];
            verts[i].position = identity ? v.position : xform.xform(v.position);
            verts[i].uv = v.uv;
            verts[i].color = Color{clamp01(v.color.r * base.r), clamp01(v.color.g * base.g),
                                   clamp01(v.color.b * base.b), clamp01(v.color.a * base.a)};
        }
        Texture* tex = cmd.texture.get();
        backend.draw_triangles(cmd, tex, verts.data(), static_cast<int>(verts.size()), cmd.blend,
                               filter);
        for (int p = 0; p < passes; ++p) {
            for (size_t i = 0; i < verts.size(); ++i) {
                // Read from the command, since verts already holds the colours of the pass before.
                const Color& c = cmd.vertices[i].color;
                auto part = [&](float ch, float ex) {
                    return clamp01(ch * clamp01(ex - static_cast<float>(p)));
                };
                verts[i].color = Color{part(c.r, extra.r), part(c.g, extra.g), part(c.b, extra.b),
                                       clamp01(c.a * base.a)};
            }
            backend.draw_triangles(cmd, tex, verts.data(), static_cast<int>(verts.size()),
                                   BlendMode::ADD, filter);
        }
    }
    // Pushes left without a pop must not clip what is drawn next.
    if (!clips.empty()) backend.set_clip(outer_clip);
}

std::vector<Rect2> Canvas::opaque_fills(const DrawList& list, const Transform2D& xform) {
    std::vector<Rect2> fills;
    // Turned or skewed, a rectangle is no longer upright.
    if (xform.x.y != 0.0f || xform.y.x != 0.0f || !(xform.x.x > 0.0f) || !(xform.y.y > 0.0f))
        return fills;
    int depth = 0;
    for (const DrawCommand& cmd : list.commands()) {
        if (cmd.kind == DrawKind::CLIP_PUSH) ++depth;
        if (cmd.kind == DrawKind::CLIP_POP) depth = std::max(0, depth - 1);
        // Inside a clip only part of a rectangle might show, so none is reported. Six vertices are
        // the two triangles of one rectangle.
        if (depth > 0 || cmd.kind != DrawKind::RECT || cmd.blend != BlendMode::ALPHA ||
            cmd.texture || cmd.vertices.size() != 6) {
            continue;
        }
        // A filled rectangle: its corners are the rectangle's (a stroke's are not).
        if (cmd.vertices[0].position != cmd.rect.position ||
            cmd.vertices[2].position != cmd.rect.end() || !(cmd.rect.size.x > 0.0f) ||
            !(cmd.rect.size.y > 0.0f)) {
            continue;
        }
        bool opaque = std::all_of(cmd.vertices.begin(), cmd.vertices.end(),
                                  [](const Vertex& v) { return v.color.a >= 1.0f; });
        if (!opaque) continue;
        // With no turn and both scales above zero, lo stays the top-left corner and the size
        // positive.
        Vector2 lo = xform.xform(cmd.rect.position), hi = xform.xform(cmd.rect.end());
        fills.push_back(Rect2{lo, hi - lo});
    }
    return fills;
}

// Returns corners in threes, one group per triangle, already transformed.
std::vector<Vector2> Canvas::opaque_triangles(const DrawList& list, const Transform2D& xform) {
    std::vector<Vector2> corners;
    bool identity = xform == Transform2D();
    int depth = 0;
    for (const DrawCommand& cmd : list.commands()) {
        if (cmd.kind == DrawKind::CLIP_PUSH) ++depth;
        if (cmd.kind == DrawKind::CLIP_POP) depth = std::max(0, depth - 1);
        // Rectangles and pictures keep SDL's own rules, not the filler's.
        if (depth > 0 || cmd.kind == DrawKind::RECT || cmd.kind == DrawKind::TEXTURE_RECT ||
            cmd.kind == DrawKind::TEXT || cmd.kind == DrawKind::CLIP_PUSH ||
            cmd.kind == DrawKind::CLIP_POP || cmd.blend != BlendMode::ALPHA || cmd.texture ||
            cmd.vertices.size() % 3 != 0) {
            continue;
        }
        // Triangle by triangle: a smoothed shape's body is opaque, its fringe not.
        for (size_t i = 0; i < cmd.vertices.size(); i += 3) {
            // The % 3 test above keeps t[1] and t[2] inside the vector.
            const Vertex* t = &cmd.vertices[i];
            if (!(t[0].color.a >= 1.0f && t[1].color.a >= 1.0f && t[2].color.a >= 1.0f)) continue;
            // The same arithmetic as the replay's, so the same pixels are covered.
            for (int k = 0; k < 3; ++k)
                corners.push_back(identity ? t[k].position : xform.xform(t[k].position));
        }
    }
    return corners;
}

}  // namespace engine
