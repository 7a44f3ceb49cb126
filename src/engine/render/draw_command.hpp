#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_types.hpp"

namespace engine {

class Texture;

enum class DrawKind {
    LINE,
    POLYLINE,
    ARC,
    CIRCLE,
    RECT,
    POLYGON,
    TEXTURE_RECT,
    TEXT,
    MESH,
    CLIP_PUSH,
    CLIP_POP
};

// Which layer of a string a TEXT command draws (shadow, then outline, then fill).
enum class TextPart { NONE, SHADOW, OUTLINE, FILL };

// An outlined or shadowed string is recorded twice: as its parts (shadow,
// outline, fill), which tests read on the recording backend, and as one cached
// picture of them all, which a renderer draws instead (one copy, no tinting).
enum class TextLayer { BOTH, PARTS, PICTURE };

// One recorded primitive, already turned into triangles in the item's local
// space. The kind, colour, rectangle and text stay for tests and tools.
struct DrawCommand {
    DrawKind kind = DrawKind::MESH;
    Color color{1, 1, 1, 1};
    Rect2 rect;  // the rectangle drawn or clipped to, or the shape's bounds
    std::shared_ptr<Texture> texture;
    BlendMode blend = BlendMode::ALPHA;
    std::string text;
    TextPart part = TextPart::NONE;
    TextLayer layer = TextLayer::BOTH;
    std::vector<Vertex> vertices;
};

}  // namespace engine
