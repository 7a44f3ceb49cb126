/*
 * Keeps a copy of each batch of triangles with the state it was drawn under, so that a whole frame
 * can be examined after it was replayed.
 */
#include "engine/render/recording_backend.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Rect2 RecordingBackend::Call::bounds() const {
    if (vertices.empty()) return {};
    // Starting from a vertex, not from zero, keeps the origin out: corners (10, 10) and (20, 30)
    // give position (10, 10), size (10, 20).
    Vector2 lo = vertices.front().position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    return Rect2{lo, hi - lo};
}

void RecordingBackend::draw_triangles(const DrawCommand& source, Texture* texture,
                                      const Vertex* vertices, int count, BlendMode blend,
                                      TextureFilter filter) {
    Call c;
    c.kind = source.kind;
    c.part = source.part;
    c.text = source.text;
    c.texture = texture;
    c.blend = blend;
    c.filter = filter;
    // Copied per call, so a later set_clip leaves earlier records as they were.
    c.clip = clip_;
    c.vertices.assign(vertices, vertices + std::max(0, count));
    calls_.push_back(std::move(c));
}

std::vector<std::string> RecordingBackend::texts() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) {
        // Counting only the fill lists a string drawn in several parts once.
        if (c.kind == DrawKind::TEXT && (c.part == TextPart::FILL || c.part == TextPart::NONE) &&
            c.blend == BlendMode::ALPHA) {
            out.push_back(c.text);
        }
    }
    return out;
}

}  // namespace engine
