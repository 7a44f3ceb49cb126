/*
 * Lays children out along one axis and stretches or aligns them across the other. get_minimum_size
 * adds up the lengths and gaps, and sort_children starts from the same sums and hands out what the
 * actual size leaves over. Both swap x and y by vertical_, so one algorithm serves rows and
 * columns.
 */
#include "engine/ui/box_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/theme.hpp"

namespace engine {

BoxContainer::BoxContainer(bool vertical, std::string name)
    : Container(std::move(name)), vertical_(vertical) {}

float BoxContainer::separation() const {
    return separation_ >= 0.0f ? separation_ : theme().constant("separation");
}

void BoxContainer::set_separation(float px) {
    separation_ = px;
    update_minimum_size();
    layout_children();
}

void BoxContainer::set_alignment(Alignment a) {
    alignment_ = a;
    layout_children();
}

Vector2 BoxContainer::get_minimum_size() const {
    std::vector<Control*> kids = placed_children();
    float along = 0.0f, across = 0.0f;
    for (Control* c : kids) {
        Vector2 m = c->combined_minimum_size();
        along += vertical_ ? m.y : m.x;
        across = std::max(across, vertical_ ? m.x : m.y);
    }
    // Gaps lie between children only: lengths 20, 30 and 40 with a separation of 4 need 90 + 8 =
    // 98. The check also keeps size() - 1 from wrapping when there are no children.
    if (kids.size() > 1) along += separation() * static_cast<float>(kids.size() - 1);
    return vertical_ ? Vector2{across, along} : Vector2{along, across};
}

void BoxContainer::sort_children() {
    std::vector<Control*> kids = placed_children();
    if (kids.empty()) return;
    float sep = separation();
    float total = vertical_ ? size().y : size().x;
    float across = vertical_ ? size().x : size().y;
    std::vector<float> len(kids.size());
    std::vector<bool> expands(kids.size());
    float used = sep * static_cast<float>(kids.size() - 1);
    float ratio_sum = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 m = kids[i]->combined_minimum_size();
        len[i] = vertical_ ? m.y : m.x;
        used += len[i];
        int flags = vertical_ ? kids[i]->size_flags_vertical() : kids[i]->size_flags_horizontal();
        expands[i] = (flags & SIZE_EXPAND) != 0;
        if (expands[i]) ratio_sum += kids[i]->size_flags_stretch_ratio();
    }
    // When the children need more than there is, spare is 0 and they run past the end at their
    // minimum lengths.
    float spare = std::max(0.0f, total - used);
    // Expanding children share the spare room by ratio; one that would get
    // less than its minimum keeps its minimum and leaves the share to the rest.
    if (ratio_sum > 0.0f) {
        std::vector<bool> fixed(kids.size(), false);
        // The pool is the expanding children's minimums plus the spare room. With 300 px, no
        // separation, ratios of 1 and minimums of 200 and 20, the pool is 300 and a share 150; the
        // first child is fixed at 200, and the second then gets the remaining 100.
        float pool = 0.0f;
        for (size_t i = 0; i < kids.size(); ++i)
            if (expands[i]) pool += len[i];
        pool += spare;
        bool again = true;
        while (again) {
            again = false;
            float sum = 0.0f;
            for (size_t i = 0; i < kids.size(); ++i)
                if (expands[i] && !fixed[i]) sum += kids[i]->size_flags_stretch_ratio();
            if (sum <= 0.0f) break;
            for (size_t i = 0; i < kids.size(); ++i) {
                if (!expands[i] || fixed[i]) continue;
                float share = pool * kids[i]->size_flags_stretch_ratio() / sum;
                if (share < len[i]) {
                    fixed[i] = true;
                    pool -= len[i];
                    again = true;
                    // Fixing a child makes pool and sum stale, so the shares are worked out
                    // afresh. Each such pass fixes one more child, which bounds the loop.
                    break;
                }
            }
            if (again) continue;
            // Nobody falls below its minimum now; rounding down may leave a few pixels free at the
            // end.
            for (size_t i = 0; i < kids.size(); ++i)
                if (expands[i] && !fixed[i])
                    len[i] = std::floor(pool * kids[i]->size_flags_stretch_ratio() / sum);
        }
        // Expanding children have claimed the room, so alignment has nothing left to shift.
        spare = 0.0f;
    }
    float pos = 0.0f;
    if (alignment_ == Alignment::Center) pos = std::floor(spare / 2.0f);
    if (alignment_ == Alignment::End) pos = spare;
    for (size_t i = 0; i < kids.size(); ++i) {
        Rect2 r = vertical_ ? Rect2{{0, pos}, {across, len[i]}} : Rect2{{pos, 0}, {len[i], across}};
        fit_child_in_rect(kids[i], r);
        pos += len[i] + sep;
    }
}

}  // namespace engine
