#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/ui/control.hpp"
#include "scenes/arvore/label_placer.hpp"
#include "scenes/arvore/regiao_arvore.hpp"

namespace engine {
class Texture;
}

namespace scenes {

class StarField;
class TreeLod;

// The zoomable, pannable view of the whole talent tree. It draws the graph
// and turns mouse, trackpad and touch input into three signals; it never
// changes a build: its owner writes the state sets and decides what a click
// means. Below `LOD_ZOOM` the graph is drawn by the far layer (`TreeLod`) with
// an overlay of spell nodes and marks; above, node by node with icons.
class TreeCanvas : public engine::Control {
  public:
    using IdSet = std::set<std::string>;

    static constexpr float MIN_ZOOM = 0.12f;
    static constexpr float MAX_ZOOM = 1.8f;
    static constexpr float START_ZOOM = 0.3f;
    static constexpr float LOD_ZOOM = 0.5f;
    static constexpr float GRID = 220.0f;
    static constexpr float WHEEL_FACTOR = 1.15f;
    static constexpr float DRAG_PX = 6.0f;
    static constexpr float TOUCH_DRAG_PX = 10.0f;
    static constexpr uint64_t DOUBLE_MS = 380;
    static constexpr double FLASH_S = 0.9;
    static constexpr double CENTER_S = 0.45;
    static constexpr double FAR_REDRAW_S = 0.066;
    static constexpr std::array<float, 5> GUIDE_RINGS = {650, 1250, 1900, 2550, 3100};
    static constexpr float EMBLEM_HALF = 172.0f;
    // The emblem's largest half side on screen, pixels (its pictures are 128 wide).
    static constexpr float EMBLEM_MAX_HALF = 64.0f;
    static constexpr int NAME_SIZE = 13;
    // Room kept free around each node name, pixels.
    static constexpr float NAME_GAP = 2.0f;
    // Share of the view drawn ahead on each side, so that drags only move pictures.
    static constexpr float WINDOW_MARGIN = 0.25f;
    // Seconds without a zoom change before the layers are kept as pictures again.
    static constexpr double SETTLE_S = 0.2;

    TreeCanvas();
    ~TreeCanvas() override;

    // The tree record: "nos" (id -> node), "arestas" ([a, b] pairs) and
    // "regioes". Builds the caches, then shows the whole tree.
    void setup(const engine::Dictionary& tree);
    // Loads the class emblem drawn at the centre (nothing when it is missing).
    void set_emblem(std::string_view cls);
    // Animated move to a node; unknown ids do nothing.
    void center_on(std::string_view id, float zoom = 0.7f);
    void flash(std::string_view id);
    void fit_all();

    engine::Vector2 to_screen(engine::Vector2 world) const;
    engine::Vector2 to_world(engine::Vector2 screen) const;
    // Node under a point of the canvas (its own coordinates), or "".
    std::string node_at(engine::Vector2 screen) const;

    // The view. `zoom_at` keeps the world point under `screen` where it is.
    float zoom() const { return zoom_; }
    engine::Vector2 offset() const { return offset_; }
    void set_view(engine::Vector2 offset, float zoom);
    void zoom_at(engine::Vector2 screen, float factor);
    // Moves the world with the pointer by a motion in pixels.
    void pan_by(engine::Vector2 screen_motion);
    bool far_mode() const { return zoom_ < LOD_ZOOM; }
    bool centering() const { return anim_.has_value(); }

    // State written by the owner; each change redraws.
    const IdSet& alloc() const { return alloc_; }
    const IdSet& reach() const { return reach_; }
    const IdSet& path_preview() const { return preview_; }
    const IdSet& highlight() const { return highlight_; }
    const std::string& selected() const { return selected_; }
    void set_alloc(IdSet ids);
    void set_reach(IdSet ids);
    void set_path_preview(IdSet ids);
    void set_highlight(IdSet ids);
    void set_selected(std::string id);
    // Node under the mouse, "" when none.
    const std::string& hover() const { return hover_; }
    // Counts every change of the state sets (what the far layer rebuilds on).
    uint64_t state_version() const { return version_; }
    // A pulse or flash is running, so frames keep redrawing.
    bool animating() const;
    size_t flashes() const { return flashes_.size(); }
    // Redraws what shows now (the owner asks after changing what nodes mean).
    void redraw();

    // Base radius of a node type on the canvas, world units.
    static float raio(std::string_view tipo);
    bool has_node(std::string_view id) const { return index_.count(std::string(id)) > 0; }
    size_t node_count() const { return nodes_.size(); }
    // Nodes drawn in detail mode now: those of the grid cells that cover the
    // view, widened by 60 pixels and by what is drawn ahead for drags.
    std::vector<int> visible_nodes() const;
    const std::vector<RegiaoArvore>& regioes() const { return regioes_; }

    // The layers, from the back: the star backdrop, the graph drawn node by
    // node (detail mode), the far layer and its overlay (far mode), and what
    // pulses (both modes).
    StarField* stars() const { return stars_; }
    engine::CanvasItem* graph() const;
    TreeLod* lod() const { return lod_; }
    engine::CanvasItem* overlay() const;
    engine::CanvasItem* pulse() const;
    engine::CanvasItem* chrome() const;

    // A tap without drag: button 1 left, 2 right; id "" for a left tap on empty space.
    engine::Signal<std::string, int> node_clicked;
    // A second left tap on the same node within `DOUBLE_MS`.
    engine::Signal<std::string> node_double;
    // The node under the mouse changed ("" when none).
    engine::Signal<std::string> node_hovered;

  protected:
    void on_ready() override;
    void on_process(double dt) override;
    bool on_gui_input(const engine::InputEvent& ev) override;
    bool on_unhandled_input(const engine::InputEvent& ev) override;
    void on_resized() override;
    void on_capture_lost() override;

  private:
    class Layer;
    struct Node {
        std::string id;
        std::string nome;
        std::string tipo;
        engine::Vector2 pos;
        float raio = 10;
        int icone = 15;
        engine::Color tema;
        bool magia = false;
        std::shared_ptr<engine::Texture> spell_icon;
    };
    struct Flash {
        int node;
        double age;
    };
    struct CenterAnim {
        engine::Vector2 from_offset, to_offset;
        float from_zoom, to_zoom;
        double t = 0;
    };
    struct Touch {
        engine::Vector2 pos;
    };

    enum : uint8_t { ALLOC = 1, REACH = 2, PREVIEW = 4, HIGHLIGHT = 8 };

    static int64_t cell_key(int cx, int cy);
    static engine::Vector2i cell_of(engine::Vector2 world);
    int index_of(std::string_view id) const;
    void states_changed();
    // After any change of the view: which layers show, where, and what to draw again.
    void view_changed(bool zoomed);
    // The canvas point of the world origin, where the graph and overlay sit.
    engine::Vector2 anchor() const;
    bool window_covers_view() const;
    void set_pictures(bool on);
    void set_bits(const IdSet& ids, uint8_t bit);

    void press(engine::Vector2 at);
    void motion(engine::Vector2 at, engine::Vector2 rel, float threshold);
    void tap(engine::Vector2 at, int button);
    void hover_at(engine::Vector2 at);

    void draw_graph(engine::DrawList& list);
    void draw_common(engine::DrawList& list) const;
    void draw_detail(engine::DrawList& list);
    // The edges that pulse (previewed) or the others.
    void draw_edges(engine::DrawList& list, const std::vector<int>& visible, bool pulsing,
                    engine::Vector2 origin) const;
    void draw_node(engine::DrawList& list, int i) const;
    bool named(const Node& n) const;
    void draw_names(engine::DrawList& list, const std::vector<int>& visible);
    void draw_legend(engine::DrawList& list) const;
    void draw_frame(engine::DrawList& list) const;
    void draw_overlay(engine::DrawList& list) const;
    void draw_pulse(engine::DrawList& list) const;
    void draw_chrome(engine::DrawList& list) const;
    void draw_text_centred(engine::DrawList& list, engine::Vector2 baseline_mid,
                           std::string_view text, int size, engine::Color color, int outline,
                           float outline_alpha) const;

    std::vector<Node> nodes_;
    std::unordered_map<std::string, int> index_;
    std::vector<std::vector<int>> adj_;
    std::vector<std::pair<int, int>> edges_;
    std::unordered_map<int64_t, std::vector<int>> grid_;
    std::vector<int> spell_nodes_;
    std::vector<RegiaoArvore> regioes_;
    std::shared_ptr<engine::Texture> emblem_;

    float zoom_ = START_ZOOM;
    engine::Vector2 offset_;
    std::optional<CenterAnim> anim_;

    IdSet alloc_, reach_, preview_, highlight_;
    std::string selected_, hover_;
    std::vector<uint8_t> bits_;
    int selected_i_ = -1, hover_i_ = -1;
    uint64_t version_ = 1;

    std::vector<Flash> flashes_;
    double t_ = 0;
    double far_wait_ = 0;

    // A press that may become a tap or a drag.
    bool pressed_ = false;
    bool dragging_ = false;
    int press_button_ = 0;
    engine::Vector2 press_at_;
    std::map<int, Touch> touches_;
    bool pinching_ = false;
    float pinch_dist_ = 0;
    float pinch_zoom_ = 0;
    std::string last_tap_;
    std::optional<uint64_t> last_tap_ms_;

    StarField* stars_ = nullptr;
    TreeLod* lod_ = nullptr;
    Layer* graph_ = nullptr;
    Layer* overlay_ = nullptr;
    Layer* pulse_ = nullptr;
    Layer* chrome_ = nullptr;
    bool pictures_ = false;
    double settle_ = 0;
    // Where the node names went at the last drawing of the graph.
    LabelPlacer names_;
    LabelPlacer bodies_;  // the visible nodes, which names rather leave uncovered
    // The world area the graph and overlay hold now.
    engine::Vector2 window_lo_, window_hi_;
};

}  // namespace scenes
