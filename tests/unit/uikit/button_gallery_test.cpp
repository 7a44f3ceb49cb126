/*
 * Renders the kit's buttons in software and probes pixels to check their edge, face, lip and label
 * colours. The gallery test lays out its buttons with build(), draws them once directly, then
 * switches on AssadoCache and draws again until the skins come from baked textures; both images
 * must pass the same probes. build() has to run first, since it computes the picture size and
 * fills the map of cells the probes look up. The second test follows a single button through rest,
 * hover and pressed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "kit_fixture.hpp"
#include "support/shots.hpp"
#include "ui/assado_cache.hpp"
#include "ui/button_style.hpp"
#include "ui/ui_kit.hpp"

using engine::Button;
using engine::Color;
using engine::Rect2;
using engine::Vector2;
using kit_test::median_at;
using kit_test::near;
using kit_test::rgb_of;
using ui::UIKit;

namespace {

// VARIANTES and ROTULOS are read with the same index, so a new variant needs its label at the same
// position.
constexpr std::array<const char*, 5> VARIANTES = {"ouro", "pedra", "madeira", "sangue",
                                                  "esmeralda"};
constexpr std::array<const char*, 5> ROTULOS = {"Ouro", "Pedra", "Madeira", "Sangue", "Esmeralda"};
constexpr std::array<const char*, 4> TAMANHOS = {"XL", "LG", "MD", "SM"};
constexpr std::array<const char*, 4> ESTADOS = {"normal", "hover", "pressed", "disabled"};

// Pixels of `want` (within `tol`) in `r`.
int count_colour(const engine::Image& img, Rect2 r, ui_test::Rgb want, int tol) {
    // The far edges are excluded and fractions are cut off, so a rect from 10.6 to 20.9 covers
    // pixels 10 to 19.
    int n = 0;
    for (int y = static_cast<int>(r.position.y); y < static_cast<int>(r.end().y); ++y)
        for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.end().x); ++x)
            n += near(ui_test::rgb_at(img, x, y), want, tol) ? 1 : 0;
    return n;
}

}  // namespace

class ButtonGallery : public ui_test::UiTest {
  protected:
    // GoogleTest runs this even after a failed ASSERT, so a cache switched on in one test does not
    // stay on for the next.
    void TearDown() override { ui::AssadoCache::desligar(); }

    // Every variant in every state for each size: a block per size with a
    // column per state and a row per variant, then round buttons.
    void build() {
        float x0 = 24, y = 20;
        float col_x = x0;
        float block_bottom = 0;
        float row_top = y;
        for (size_t si = 0; si < TAMANHOS.size(); ++si) {
            const char* size = TAMANHOS[si];
            // Two blocks side by side, then the next two below them.
            if (si == 2) {
                // The third size goes back to the left margin, below the taller of the first two
                // blocks; block_bottom already holds that maximum.
                col_x = x0;
                row_top = block_bottom + 30;
            }
            float cell_w = 0;
            // The buttons made here are only measured and then dropped. The widest label sets one
            // width for the whole block, which keeps the state columns aligned.
            for (const char* r : ROTULOS)
                cell_w = std::max(cell_w,
                                  UIKit::make_button("ouro", size, r)->combined_minimum_size().x);
            cell_w = std::ceil(cell_w) + 8;
            float cell_h = UIKit::BTN_SIZES.at(size).min_h;
            auto* head = root()->add(UIKit::titulo(std::string("Tamanho ") + size, 30,
                                                   UIKit::cor("ouro_brilho"),
                                                   engine::HorizontalAlignment::Left, 6));
            head->set_rect({{col_x, row_top}, {cell_w * 2, 40}});
            for (size_t e = 0; e < ESTADOS.size(); ++e) {
                auto* cap = root()->add(UIKit::lbl(ESTADOS[e], 18, UIKit::cor("ferro"),
                                                   engine::HorizontalAlignment::Center, 4));
                cap->set_rect({{col_x + e * (cell_w + 14), row_top + 40}, {cell_w, 24}});
            }
            float by = row_top + 70;
            for (size_t v = 0; v < VARIANTES.size(); ++v) {
                for (size_t e = 0; e < ESTADOS.size(); ++e) {
                    auto* b = root()->add(UIKit::make_button(VARIANTES[v], size, ROTULOS[v]));
                    std::string st = ESTADOS[e];
                    if (st == "hover") {
                        // Only one control is under the pointer: show its skin.
                        b->set_style_box("normal", b->style_box("hover"));
                    } else if (st == "pressed") {
                        // Toggle mode lets the button stay down without a pointer holding it, and
                        // the state is set without emitting a signal.
                        b->set_toggle_mode(true);
                        b->set_pressed_no_signal(true);
                    } else if (st == "disabled") {
                        b->set_disabled(true);
                    }
                    Rect2 r{{col_x + e * (cell_w + 14), by}, {cell_w, cell_h}};
                    b->set_rect(r);
                    // Keys read variant/size/state, for example "ouro/MD/normal"; the probes rely
                    // on this exact form.
                    cells[std::string(VARIANTES[v]) + "/" + size + "/" + st] = {b, r};
                }
                by += cell_h + 14;
            }
            block_bottom = std::max(block_bottom, by);
            // Four state columns, each with its 14 px gap, plus 40 px between blocks: a cell width
            // of 200 moves the next block 4 * 214 + 40 = 896 px to the right.
            col_x += 4 * (cell_w + 14) + 40;
            width = std::max(width, col_x);
        }
        float ry = block_bottom + 20;
        float rx = x0;
        for (const char* size : TAMANHOS) {
            float h = UIKit::BTN_SIZES.at(size).min_h;
            auto* pill = root()->add(UIKit::make_button("ouro", size, "Loja"));
            UIKit::style_button(*pill, "ouro", size, 0, true);
            pill->set_rect({{rx, ry}, {pill->combined_minimum_size().x + 40, h}});
            rx += pill->size().x + 20;
            auto* disc = root()->add(UIKit::make_button("esmeralda", size, "+"));
            UIKit::style_button(*disc, "esmeralda", size, 0, true);
            disc->set_rect({{rx, ry}, {h - 6, h}});
            // The disc is h - 6 wide, so advancing by h + 20 leaves 26 px before the next pill.
            rx += h + 20;
        }
        width = std::max(width, rx);
        height = ry + 120 + 20;
        // The size is known only after the last button is placed, so the viewport is set at the
        // end.
        gui().set_viewport_size({width, height});
    }

    engine::Image draw(engine::Renderer& r, Color background = UIKit::cor("fundo")) {
        r.clear(background);
        tree().draw(r);
        return r.read_pixels();
    }

    // The button belongs to the tree; this pointer is valid only while the button stays there.
    struct Cell {
        Button* b;
        Rect2 r;
    };
    std::map<std::string, Cell> cells;
    float width = 0, height = 0;
};

TEST_F(ButtonGallery, EveryVariantSizeAndState) {
    build();
    auto r = engine::Renderer::create_software(static_cast<int>(width), static_cast<int>(height));
    ASSERT_NE(r, nullptr);

    // Drawn before the cache is switched on, so this picture is the reference without baked
    // textures.
    engine::Image direct = draw(*r);
    ui::AssadoCache::Ambiente amb;
    amb.tree = &tree();
    amb.renderer = r.get();
    ui::AssadoCache::ligar(amb);
    // What was drawn without the cache has to be drawn anew to go through it. Walking the direct
    // children is enough because build() adds its controls straight to the root.
    for (engine::Node* n : root()->children())
        if (auto* c = dynamic_cast<engine::CanvasItem*>(n)) c->queue_redraw();
    // A skin is first requested by a draw and its texture is made during later steps, so drawing
    // and stepping alternate before the final picture is taken.
    for (int i = 0; i < 3; ++i) {
        draw(*r);
        h.step(1.0 / 60, 3);
    }
    engine::Image baked = draw(*r);
    // 5 variants x 4 sizes x normal, hover and down, 4 disabled sizes, 8 round.
    EXPECT_EQ(ui::AssadoCache::prontos(), 72u);
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(baked.save_png((dir / "uikit_buttons.png").string()));

    struct Probe {
        const char* cell;
        Color text;
    };
    const Probe probes[] = {{"ouro/MD/normal", UIKit::TEXTO},
                            {"esmeralda/LG/normal", Color(1, 1, 1, 1)},
                            {"sangue/XL/disabled", ui::rgb(0x9a9388)}};
    for (const Probe& p : probes) {
        // at() throws on an unknown key, so a mistyped probe fails the test instead of being
        // skipped.
        const Cell& c = cells.at(p.cell);
        // The expected colours come from the style box of the button's current state. The
        // reference cast throws if that box is not a ButtonStyle.
        auto& skin = dynamic_cast<ui::ButtonStyle&>(*c.b->style_box(c.b->state_name()));
        int x = static_cast<int>(c.r.position.x), y = static_cast<int>(c.r.position.y);
        // The shadow strip lies below the body, so positions measured from the bottom must leave
        // it out.
        int body_h = static_cast<int>(c.r.size.y - ui::ButtonStyle::SHADOW);
        int bw = static_cast<int>(skin.border);
        for (const engine::Image* img : {&direct, &baked}) {
            const char* which = img == &direct ? " direct" : " baked";
            // The dark edge at the left, half way down the body.
            EXPECT_TRUE(near(median_at(*img, x + 2, y + body_h / 2), rgb_of(skin.edge), 10))
                << p.cell << which;
            // The face left of the text, below the gloss and the fillet.
            EXPECT_TRUE(near(median_at(*img, x + bw + 10, y + bw + 16), rgb_of(skin.face), 12))
                << p.cell << which;
            // The lip band under the face.
            EXPECT_TRUE(
                near(median_at(*img, x + bw + 12, y + body_h - bw - 3), rgb_of(skin.lip), 10))
                << p.cell << which;
            // The label in its colour.
            Rect2 content = skin.content_rect(Rect2{{}, c.r.size});
            // content_rect was given a rect at the origin, so its result is moved to where the
            // button sits in the picture.
            content.position += c.r.position;
            // Glyph edges blend into the face, so the check asks for more than 40 pixels near the
            // text colour instead of testing one fixed point.
            EXPECT_GT(count_colour(*img, content, rgb_of(p.text), 24), 40) << p.cell << which;
        }
    }
    // Around the buttons the background stays.
    EXPECT_TRUE(ui_test::pixel_near(baked, 4, 4, rgb_of(UIKit::cor("fundo"))));
}

TEST_F(ButtonGallery, HoveringLightensTheFaceAndPressingSinksIt) {
    auto* b = root()->add(UIKit::make_button("pedra", "MD", "Loja"));
    b->set_rect({{20, 20}, {200, 84}});
    auto r = engine::Renderer::create_software(static_cast<int>(W), static_cast<int>(H));
    ASSERT_NE(r, nullptr);
    ui_test::Rgb face = rgb_of(UIKit::BTN_COLORS.at("pedra").face);
    ui_test::Rgb edge = rgb_of(UIKit::BTN_COLORS.at("pedra").edge);
    const Color grey(0.5f, 0.5f, 0.5f, 1);
    engine::Image rest = draw(*r, grey);
    EXPECT_TRUE(near(median_at(rest, 34, 40), face, 12));
    // The button starts at y = 20, so y = 22 is inside the dark top edge.
    EXPECT_TRUE(near(median_at(rest, 100, 22), edge, 10));
    move({100, 60});
    h.step(1.0 / 60, 20);  // the wiggle is over
    engine::Image hover = draw(*r, grey);
    EXPECT_TRUE(near(median_at(hover, 34, 40),
                     rgb_of(UIKit::lightened(UIKit::BTN_COLORS.at("pedra").face, 0.12f)), 12));
    // The pointer leaves before the button is pressed, so neither the hover skin nor its scaling
    // affects the next picture.
    move({300, 230});
    h.step(1.0 / 60, 10);  // settled back to scale 1
    b->set_toggle_mode(true);
    b->set_pressed_no_signal(true);
    engine::Image down = draw(*r, grey);
    // The body has sunk: the top rows show the shadow band over the background.
    EXPECT_FALSE(near(median_at(down, 100, 22), edge, 10));
    // The edge is found 4 px lower than at rest, at 26 instead of 22, and the face probe below
    // moves from 40 to 44 to match.
    EXPECT_TRUE(near(median_at(down, 100, 26), edge, 10));
    EXPECT_TRUE(near(median_at(down, 34, 44), face, 12));
}
