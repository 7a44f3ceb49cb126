/*
 * Builds a picture of many controls in their different states, saves it as a PNG for a person to
 * look at, and checks that each one left pixels of its own. The fixture lays out a four-column
 * grid, and its cell helper adds a caption with a control under it and remembers the control in a
 * list. The test first sets the states that are plain properties, then those that need the
 * pointer, focus or passing time, and only then draws. At the end it walks the remembered list
 * over the picture, and searches a recording of the drawing for texts that must or must not
 * appear.
 */
#include <filesystem>

#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/ui/v_box_container.hpp"
#include "support/shots.hpp"
#include "ui_fixture.hpp"

using engine::Color;
using engine::Control;
using engine::Vector2;

namespace {

// Squares of 4 pixels alternate by the parity of their column plus row: pixel (4, 0) gives 1 + 0,
// odd, so orange, while (4, 4) gives 1 + 1, even, so blue.
std::shared_ptr<engine::Texture> checker() {
    engine::Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.set_pixel(
                x, y,
                ((x / 4 + y / 4) % 2) ? Color(0.9f, 0.6f, 0.2f, 1) : Color(0.2f, 0.3f, 0.8f, 1));
    return engine::Texture::from_image(std::move(img));
}

}  // namespace

// Holds the grid that the cells go into and the list of controls to be checked after drawing.
class Gallery : public ui_test::UiTest {
  protected:
    static constexpr int GW = 800, GH = 600;

    void SetUp() override {
        // Must come first, as the lines below already use the gui and the tree.
        UiTest::SetUp();
        // The layout area has to match the size of the picture drawn later, or cells would be
        // placed for a different screen.
        gui().set_viewport_size({GW, GH});
        auto* margin = add<engine::MarginContainer>("Gallery");
        margin->set_margin_all(12);
        margin->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
        grid = margin->make_child<engine::GridContainer>("Cells");
        grid->set_columns(4);
        grid->set_h_separation(12);
        grid->set_v_separation(12);
    }

    // The extra arguments go on to the control's constructor after its name. T has to derive from
    // Control, because the pointer is stored in the list as one.
    template <class T, class... A>
    T* cell(const std::string& caption, A&&... args) {
        auto* box = grid->make_child<engine::VBoxContainer>(caption);
        // Four cells of 180 with three gaps of 12 make 756, and the margins of 12 on both sides
        // bring it to 780, which still fits in 800.
        box->set_custom_minimum_size({180, 0});
        auto* title = box->make_child<engine::Label>("Caption", caption);
        title->set_font_size(12);
        title->set_font_color(Color(0.6f, 0.7f, 0.6f, 1));
        // The control is always named "Item"; the caption is the name of the box around it, so
        // messages that should tell cells apart ask the parent for its name.
        T* c = box->make_child<T>("Item", std::forward<A>(args)...);
        shown.push_back(c);
        return c;
    }

    engine::GridContainer* grid = nullptr;
    // Borrowed pointers, owned by the tree. They stay usable because the test frees no cell before
    // walking the list.
    std::vector<Control*> shown;
};

TEST_F(Gallery, EveryControlInEachStateIsDrawn) {
    auto icon = checker();
    cell<engine::Label>("label", "Texto simples");
    auto* outlined = cell<engine::Label>("label outline", "Contorno");
    outlined->set_outline_size(3);
    outlined->set_font_size(24);
    auto* wrapped = cell<engine::Label>("label wrap", "Um texto que quebra em varias linhas");
    wrapped->set_autowrap(true);
    wrapped->set_horizontal_alignment(engine::HorizontalAlignment::Center);

    cell<engine::Button>("button", "Jogar");
    auto* hover = cell<engine::Button>("button hover", "Sobre");
    auto* down = cell<engine::Button>("button pressed", "Ligado");
    // A toggle button can stay down with no pointer on it, which leaves the pointer free for the
    // hover cell.
    down->set_toggle_mode(true);
    down->set_pressed(true);
    auto* off = cell<engine::Button>("button disabled", "Bloqueado");
    off->set_disabled(true);
    auto* focused = cell<engine::Button>("button focus", "Foco");
    focused->set_focus_mode(engine::FocusMode::All);
    auto* with_icon = cell<engine::Button>("button icon", "Mochila\nItens");
    with_icon->set_icon(icon);

    cell<engine::CheckBox>("check off", "Som");
    auto* on = cell<engine::CheckBox>("check on", "Musica");
    on->set_pressed(true);
    auto* check_off = cell<engine::CheckBox>("check disabled", "Vibrar");
    check_off->set_disabled(true);

    auto* empty = cell<engine::LineEdit>("field placeholder");
    empty->set_placeholder("Seu nome");
    auto* filled = cell<engine::LineEdit>("field focus");
    filled->set_text("Aventureiro");
    auto* secret = cell<engine::LineEdit>("field secret");
    secret->set_secret(true);
    secret->set_text("senha");
    auto* ro = cell<engine::LineEdit>("field read-only");
    ro->set_text("fixo");
    ro->set_editable(false);

    for (double v : {0.0, 50.0, 100.0}) {
        auto* s = cell<engine::HSlider>("slider " + std::to_string(static_cast<int>(v)));
        s->set_value(v);
    }
    auto* s_off = cell<engine::HSlider>("slider disabled");
    s_off->set_value(30);
    s_off->set_editable(false);

    auto* rich = cell<engine::RichTextLabel>("rich text");
    rich->set_fit_content(true);
    // The escaped part has to appear as literal text and not start a colour. The search at the end
    // looks for exactly those characters.
    rich->set_text("[color=#7fd37f]Ana:[/color] ola [color=#ff6060]todos[/color] " +
                   engine::RichTextLabel::escape("[color=#f00]"));

    auto* pic = cell<engine::TextureRect>("texture keep aspect");
    pic->set_texture(icon);
    // The texture's own 16x16 no longer sets the size, so the minimum of 120x40 below gives the
    // room. That room is wider than tall, which shows the square image centred and not pulled
    // wide.
    pic->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    pic->set_stretch_mode(engine::TextureRect::StretchMode::KeepAspectCentered);
    pic->set_custom_minimum_size({120, 40});

    auto* panel = cell<engine::Panel>("style box");
    auto flat = std::make_shared<engine::StyleBoxFlat>();
    flat->set_bg_color(Color(0.25f, 0.2f, 0.35f, 1));
    flat->set_border_width_all(2);
    flat->set_border_color(Color(0.9f, 0.8f, 0.4f, 1));
    flat->set_corner_radius_all(10);
    flat->set_shadow_size(6);
    flat->set_shadow_offset({3, 3});
    panel->set_style_box(flat);
    panel->set_custom_minimum_size({160, 44});

    auto* scroll = cell<engine::ScrollContainer>("scroll");
    scroll->set_custom_minimum_size({160, 60});
    auto* list = scroll->make_child<engine::VBoxContainer>("List");
    for (int i = 0; i < 8; ++i)
        list->make_child<engine::Label>("Row", "Linha " + std::to_string(i));

    // States that come from the pointer and the focus.
    scroll->set_scroll_vertical(30);
    filled->grab_focus();
    engine::Rect2 hr = hover->global_rect();
    // Aims at the middle of the button, from the rectangle it has after layout.
    move(hr.position + hr.size / 2);
    hover->set_tooltip_text("Dica do botao");
    // Long enough for the tooltip's hover delay to run out, so the tooltip is part of the picture
    // as well.
    h.step(0.6);
    ASSERT_NE(gui().tooltip(), nullptr);
    EXPECT_EQ(hover->state_name(), "hover");
    EXPECT_EQ(down->state_name(), "pressed");
    EXPECT_EQ(off->state_name(), "disabled");
    focused->grab_focus();
    EXPECT_TRUE(focused->has_focus());

    engine::Image img = pixels(GW, GH, Color(0.05f, 0.05f, 0.07f, 1));
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "ui_gallery.png";
    ASSERT_TRUE(img.save_png(file.string())) << file;
    EXPECT_TRUE(std::filesystem::exists(file));

    // Every control put something of its own on the picture.
    ui_test::Rgb bg = ui_test::rgb_at(img, 2, 2);
    // The background colour was sampled at (2, 2), inside the 12 unit margin where no cell is
    // placed.
    for (Control* c : shown) {
        engine::Rect2 r = c->global_rect();
        ASSERT_GT(r.size.x, 0) << c->name();
        ASSERT_GT(r.size.y, 0) << c->name();
        int drawn = 0;
        // Both loops stop at the picture's edge so no pixel outside it is read. A control lying
        // wholly beyond the right or bottom edge counts 0 pixels and fails.
        for (int y = static_cast<int>(r.position.y); y < static_cast<int>(r.end().y) && y < GH; ++y)
            for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.end().x) && x < GW;
                 ++x)
                if (!ui_test::pixel_near(img, x, y, bg, 6)) ++drawn;
        // A pixel counts only if it differs from the background by more than the tolerance, and a
        // few stray ones are not enough.
        EXPECT_GT(drawn, 10) << c->parent()->name();
    }
    // The secret stays secret in the picture's texts too.
    auto rec = record();
    EXPECT_FALSE(ui_test::has_text(rec, "senha"));
    EXPECT_TRUE(ui_test::has_text(rec, "[color=#f00]"));
}
