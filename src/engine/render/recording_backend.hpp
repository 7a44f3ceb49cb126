#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/draw_command.hpp"
#include "engine/render/render_backend.hpp"

namespace engine {

// A backend that draws nothing and lists what it was asked to draw, in
// screen space: what tests of screens assert on besides pixels.
class RecordingBackend : public RenderBackend {
  public:
    struct Call {
        DrawKind kind = DrawKind::MESH;
        TextPart part = TextPart::NONE;
        std::string text;
        const Texture* texture = nullptr;
        BlendMode blend = BlendMode::ALPHA;
        TextureFilter filter = TextureFilter::NEAREST;
        std::optional<Rect2i> clip;  // in force when drawn
        std::vector<Vertex> vertices;
        // Bounds of the vertices.
        Rect2 bounds() const;
    };

    explicit RecordingBackend(Vector2i size = {1280, 720}) : size_(size) {}

    void draw_triangles(const DrawCommand& source, Texture* texture, const Vertex* vertices,
                        int count, BlendMode blend, TextureFilter filter) override;
    void set_clip(std::optional<Rect2i> rect) override { clip_ = rect; }
    Vector2i output_size() const override { return size_; }
    // Tests read a string's parts (and their colours), not its picture.
    bool draws_text_pictures() const override { return false; }

    const std::vector<Call>& calls() const { return calls_; }
    // Texts drawn (fill parts only, and plain text with no parts), in order.
    std::vector<std::string> texts() const;
    void clear() { calls_.clear(); }

  private:
    Vector2i size_;
    std::optional<Rect2i> clip_;
    std::vector<Call> calls_;
};

}  // namespace engine
