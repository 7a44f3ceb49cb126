/*
 * Drives the controls with simulated keys, pointer moves and clicks, then checks their state,
 * their signals and what they draw. A test adds a control to the fixture's interface, gives it a
 * rectangle and sends input. It then looks at record(), which yields the draw calls, or pixels(),
 * which yields a rendered image. The clipboard is a plain string of the fixture, so copying and
 * pasting can be set up and read directly. Rectangles are chosen so that the expected positions
 * can be worked out by hand.
 */
#include <SDL_scancode.h>

#include "engine/core/utf8.hpp"
#include "engine/render/font.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/texture_rect.hpp"
#include "ui_fixture.hpp"

using engine::Color;
using engine::Image;
using engine::Rect2;
using engine::Vector2;
using testing_support::SignalSpy;
using ui_test::UiTest;

// Gives each test an empty text field that already has the focus, so typed text and keys reach it
// without a click. The base SetUp has to run first, because add relies on what it prepares.
class Field : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        field = add<engine::LineEdit>("Field");
        field->set_rect({{10, 10}, {300, 32}});
        field->grab_focus();
    }
    engine::LineEdit* field = nullptr;
};

TEST_F(Field, TypingPastTheMaximumIsCutInCodePoints) {
    field->set_max_length(5);
    SignalSpy<const std::string&> changed(field->text_changed);
    // Four code points but six bytes in UTF-8, as the two accented letters take two bytes each. A
    // limit of five bytes would already cut this word.
    type("ação");
    EXPECT_EQ(field->text(), "ação");
    // One place is left of the five, so the z goes in and the rest is dropped.
    type("zé!");
    EXPECT_EQ(field->text(), "açãoz") << "five code points, not bytes";
    EXPECT_EQ(changed.count(), 2u);
    type("x");
    EXPECT_EQ(changed.count(), 2u) << "nothing changed, nothing said";
}

TEST_F(Field, PasteIsCutToTheRoomLeftAndLosesLineBreaks) {
    field->set_max_length(8);
    type("ab");
    // Two of the eight places are taken, which leaves six. The line break turns into a blank that
    // counts as one of them, so "cd efg" is what fits.
    clipboard = "cd\nefghij";
    key(SDL_SCANCODE_V, true, {.ctrl = true});
    EXPECT_EQ(field->text(), "abcd efg");
    clipboard = "\xff\xfe";  // not UTF-8
    // Emptied first, so there is room for a paste and the unchanged text can only be due to the
    // invalid bytes being refused.
    field->set_text("");
    field->paste();
    EXPECT_EQ(field->text(), "");
}

TEST_F(Field, EditingKeysMoveTheCaretAndDelete) {
    type("olá mundo");
    key(SDL_SCANCODE_HOME);
    // Two steps right from the start put the caret after "ol", so Delete removes the accented
    // letter with both of its bytes.
    key(SDL_SCANCODE_RIGHT);
    key(SDL_SCANCODE_RIGHT);
    key(SDL_SCANCODE_DELETE);
    EXPECT_EQ(field->text(), "ol mundo") << "the accented letter is one step";
    key(SDL_SCANCODE_END);
    key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field->text(), "ol mund");
    // With everything selected, the next typed text replaces the old one and is not added to it.
    key(SDL_SCANCODE_A, true, {.ctrl = true});
    type("novo");
    EXPECT_EQ(field->text(), "novo");
    // Typing left the caret at the end, so two shifted steps to the left select the last two
    // letters, which Ctrl+X then moves to the clipboard.
    key(SDL_SCANCODE_LEFT, true, {.shift = true});
    key(SDL_SCANCODE_LEFT, true, {.shift = true});
    EXPECT_EQ(field->selected_text(), "vo");
    key(SDL_SCANCODE_X, true, {.ctrl = true});
    EXPECT_EQ(clipboard, "vo");
    EXPECT_EQ(field->text(), "no");
}

TEST_F(Field, SubmittedCarriesTheText) {
    SignalSpy<const std::string&> submitted(field->text_submitted);
    type("oi");
    key(SDL_SCANCODE_RETURN);
    // Stops the test when nothing was submitted, since reading calls[0] from an empty list would
    // be out of bounds.
    ASSERT_EQ(submitted.count(), 1u);
    EXPECT_EQ(std::get<0>(submitted.calls[0]), "oi");
}

TEST_F(Field, SecretTextIsNeverDrawnNorCopied) {
    field->set_secret(true);
    type("segredo123");
    auto rec = record();
    // Looks at every recorded piece of text, so a leak of either half of the secret is caught
    // wherever it is drawn.
    for (const auto& t : rec.texts()) {
        EXPECT_EQ(t.find("segredo"), std::string::npos) << t;
        EXPECT_EQ(t.find("123"), std::string::npos) << t;
    }
    // Ten asterisks for ten characters: the mask shows the length but not the content.
    EXPECT_TRUE(ui_test::has_text(rec, "**********"));
    key(SDL_SCANCODE_A, true, {.ctrl = true});
    key(SDL_SCANCODE_C, true, {.ctrl = true});
    // Cutting must do nothing at all here. If it deleted the selection without filling the
    // clipboard, the user would lose the text.
    key(SDL_SCANCODE_X, true, {.ctrl = true});
    EXPECT_EQ(clipboard, "");
    EXPECT_EQ(field->text(), "segredo123");
    // Revealed for a while, it is drawn but still not copied.
    field->set_revealed(true);
    EXPECT_TRUE(ui_test::has_text(record(), "segredo123"));
    // Selects the whole text again, so that the copy and the cut have something to act on and the
    // empty clipboard proves a refusal.
    key(SDL_SCANCODE_A, true, {.ctrl = true});
    key(SDL_SCANCODE_C, true, {.ctrl = true});
    key(SDL_SCANCODE_X, true, {.ctrl = true});
    EXPECT_EQ(clipboard, "");
    EXPECT_EQ(field->text(), "segredo123");
    field->set_revealed(false);
    EXPECT_FALSE(ui_test::has_text(record(), "segredo123"));
    // Shown again when asked to.
    field->set_secret(false);
    EXPECT_TRUE(ui_test::has_text(record(), "segredo123"));
}

TEST_F(Field, ReadOnlyKeepsItsText) {
    field->set_text("fixo");
    field->set_editable(false);
    type("x");
    key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field->text(), "fixo");
    // SetUp gave this field the focus, which normally goes with text input; a field that cannot be
    // edited must not ask for it.
    EXPECT_FALSE(gui().text_input_active());
}

TEST_F(Field, PlaceholderShowsWhileEmpty) {
    field->set_placeholder("Digite aqui");
    EXPECT_TRUE(ui_test::has_text(record(), "Digite aqui"));
    // One character is enough to hide the placeholder, and each record() draws anew, so the second
    // check sees the new state.
    type("a");
    EXPECT_FALSE(ui_test::has_text(record(), "Digite aqui"));
}

TEST_F(Field, SelectAllOnFocus) {
    field->set_text("nome");
    // SetUp already focused the field, and the selection is made when focus arrives, so the focus
    // has to be lost first.
    field->release_focus();
    field->set_select_all_on_focus(true);
    // The point lies inside the field, which spans x 10 to 310 and y 10 to 42. The same click that
    // gives the focus could also place the caret, and that must not undo the selection.
    click({20, 20});
    EXPECT_TRUE(field->has_focus());
    EXPECT_EQ(field->selected_text(), "nome");
    type("x");
    EXPECT_EQ(field->text(), "x");
}

TEST_F(Field, SetTextIsCutAndSilent) {
    field->set_max_length(3);
    SignalSpy<const std::string&> changed(field->text_changed);
    // Text set from code obeys the same limit as typing but emits nothing, so a handler of
    // text_changed can call it without triggering itself.
    field->set_text("abcdef");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(changed.count(), 0u);
}

class Slider : public UiTest {
  protected:
    // Makes one pixel of travel equal one unit: 114 minus the 14 wide grabber leaves 100 pixels
    // for the range 0 to 100. A value v therefore sits at x = 7 + v, which the drag tests use to
    // pick their points.
    void SetUp() override {
        UiTest::SetUp();
        slider = add<engine::HSlider>("Volume");
        slider->set_range(0, 100);
        slider->set_step(10);
        slider->set_rect({{0, 0}, {114, 20}});  // grabber 14 wide: the track spans x 7..107
    }
    engine::HSlider* slider = nullptr;
};

TEST_F(Slider, ValuesSnapToStepsAndStayInRange) {
    // With steps of 10, 14 goes down to 10 and the halfway value 15 goes up to 20. Values outside
    // the range, such as 250 and -5, end at the nearest limit.
    struct Case {
        double in, out;
    } cases[] = {{0, 0}, {14, 10}, {15, 20}, {99, 100}, {250, 100}, {-5, 0}};
    for (const Case& c : cases) {
        slider->set_value(c.in);
        EXPECT_EQ(slider->value(), c.out) << c.in;
    }
}

TEST_F(Slider, SilentSetSaysNothing) {
    SignalSpy<double> changed(slider->value_changed);
    // Stores the value like set_value but without the signal, so the count must rise only with the
    // second, ordinary call.
    slider->set_value_no_signal(50);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(changed.count(), 0u);
    slider->set_value(60);
    EXPECT_EQ(changed.count(), 1u);
}

TEST_F(Slider, DragEndsTellingWhetherTheValueChanged) {
    SignalSpy<bool> ended(slider->drag_ended);
    SignalSpy<double> changed(slider->value_changed);
    press({57, 10});  // the middle: 50
    EXPECT_EQ(slider->value(), 50);
    // x = 107 is the right end of the track, so the value becomes 100.
    move({107, 10}, 1);
    // The pointer has left the slider, but the drag started on it, so it still follows and the
    // value is held at 100.
    move({200, 10}, 1);  // past the end, still held
    EXPECT_EQ(slider->value(), 100);
    release({200, 10});
    ASSERT_EQ(ended.count(), 1u);
    EXPECT_TRUE(std::get<0>(ended.calls[0]));
    // Two changes, 0 to 50 and 50 to 100. The move to x = 200 left the value at 100 and so emitted
    // nothing.
    EXPECT_EQ(changed.count(), 2u);
    // Presses where the grabber already stands, so this drag ends with the value it began with and
    // reports false.
    press({107, 10});
    release({107, 10});
    ASSERT_EQ(ended.count(), 2u);
    EXPECT_FALSE(std::get<0>(ended.calls[1]));
}

TEST_F(Slider, FillAndGrabberShowTheValue) {
    auto fill = std::make_shared<engine::StyleBoxFlat>();
    fill->set_bg_color(Color(1, 0, 0, 1));
    // Square corners and hard edges keep the fill one flat red, so single pixels can be compared
    // with it.
    fill->set_corner_radius_all(0);
    fill->set_anti_aliased(false);
    slider->set_fill_style(fill);
    slider->set_value(50);
    engine::Image img = pixels();
    // At value 50 the grabber is centred on x = 57 and covers 50 to 64. So x = 20 lies in the
    // filled part and x = 90 beyond it.
    EXPECT_TRUE(ui_test::pixel_near(img, 20, 10, {255, 0, 0}));
    EXPECT_FALSE(ui_test::pixel_near(img, 90, 10, {255, 0, 0}));
}

class Buttons : public UiTest {};

TEST_F(Buttons, DisabledButtonTakesTheClickButDoesNothing) {
    auto* b = add<engine::Button>("B", "Comprar");
    b->set_rect({{0, 0}, {100, 40}});
    b->set_disabled(true);
    SignalSpy<> pressed(b->pressed), down(b->button_down);
    // The click still counts as taken by the controls although the button ignores it, so a
    // disabled button does not act like a hole in the interface.
    EXPECT_EQ(click({10, 10}), engine::InputPass::Controls);
    EXPECT_EQ(pressed.count(), 0u);
    EXPECT_EQ(down.count(), 0u);
    EXPECT_EQ(b->state_name(), "disabled");
}

TEST_F(Buttons, ToggleFlipsOnEachPress) {
    auto* b = add<engine::Button>("B", "Som");
    b->set_rect({{0, 0}, {100, 40}});
    b->set_toggle_mode(true);
    SignalSpy<bool> toggled(b->toggled);
    // The first click switches the button on and the second switches it off, so the signal carries
    // true and then false.
    click({10, 10});
    click({10, 10});
    ASSERT_EQ(toggled.count(), 2u);
    EXPECT_TRUE(std::get<0>(toggled.calls[0]));
    EXPECT_FALSE(std::get<0>(toggled.calls[1]));
    // Changes the state without telling listeners, so the count of two signals must not move.
    b->set_pressed_no_signal(true);
    EXPECT_TRUE(b->is_pressed());
    EXPECT_EQ(toggled.count(), 2u);
}

TEST_F(Buttons, EachStateDrawsItsOwnBoxAndTextColour) {
    auto* b = add<engine::Button>("B", "Jogar");
    b->set_rect({{0, 0}, {120, 40}});
    // Builds a flat box in one colour without smoothed edges, so that one pixel is enough to tell
    // which state was drawn.
    auto solid = [](Color c) {
        auto s = std::make_shared<engine::StyleBoxFlat>();
        s->set_bg_color(c);
        s->set_anti_aliased(false);
        return s;
    };
    b->set_style_box("normal", solid(Color(1, 0, 0, 1)));
    b->set_style_box("hover", solid(Color(0, 1, 0, 1)));
    b->set_style_box("pressed", solid(Color(0, 0, 1, 1)));
    b->set_style_box("hover_pressed", solid(Color(1, 1, 0, 1)));
    b->set_style_box("disabled", solid(Color(0.5f, 0.5f, 0.5f, 1)));
    struct Step {
        const char* state;
        ui_test::Rgb colour;
    };
    // Checks the name of the state and the drawn box together, because the name could be right
    // while another box is used. The pixel at (3, 3) is near the corner, away from the text.
    auto check = [&](const Step& s) {
        EXPECT_EQ(b->state_name(), s.state);
        EXPECT_TRUE(ui_test::pixel_near(pixels(), 3, 3, s.colour)) << s.state;
    };
    check({"normal", {255, 0, 0}});
    move({10, 10});
    check({"hover", {0, 255, 0}});
    // The pointer is still over the button while it is held, so the combined state applies and not
    // plain "pressed".
    press({10, 10});
    check({"hover_pressed", {255, 255, 0}});
    // Leaving the button while still holding it drops both hover and pressed. The release below
    // then happens outside.
    move({300, 200}, 1);
    check({"normal", {255, 0, 0}});
    release({300, 200});
    // Plain "pressed" needs a button that is down without the pointer over it, which toggle mode
    // makes possible.
    b->set_toggle_mode(true);
    b->set_pressed(true);
    check({"pressed", {0, 0, 255}});
    // The button is still toggled on, so this shows that disabled takes precedence over pressed.
    // The grey of 0.5 becomes 128 out of 255.
    b->set_disabled(true);
    check({"disabled", {128, 128, 128}});
    // Font colours are looked up by the same state names as the boxes, so the name of the current
    // state serves as the key.
    b->set_font_color("disabled", Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(b->font_color(b->state_name()), Color(0.2f, 0.3f, 0.4f, 1));
}

TEST_F(Buttons, MultiLineTextAndIconSetTheMinimumSize) {
    auto* one = add<engine::Button>("One", "Linha");
    auto* two = add<engine::Button>("Two", "Linha\nLinha");
    EXPECT_GT(two->combined_minimum_size().y, one->combined_minimum_size().y);
    auto rec = record();
    EXPECT_TRUE(ui_test::has_text(rec, "Linha"));
    // Measured before the icon is set: the width must then grow by exactly the icon's 24 pixels
    // plus the gap, which is asked of the button so that no theme value is fixed here.
    float before = one->combined_minimum_size().x;
    one->set_icon(engine::Texture::from_image(engine::Image(24, 24, Color(1, 1, 1, 1))));
    EXPECT_EQ(one->combined_minimum_size().x, before + 24 + one->icon_separation());
}

TEST_F(Buttons, CheckBoxTogglesAndShowsTheMark) {
    auto* c = add<engine::CheckBox>("Mudo", "Sem som");
    c->set_rect({{0, 0}, {160, 30}});
    SignalSpy<bool> toggled(c->toggled);
    click({10, 10});
    EXPECT_TRUE(c->is_pressed());
    // Both pictures are taken with the pointer at the same place, so the hover look is equal in
    // both and the mark is what differs.
    engine::Image on = pixels();
    click({10, 10});
    EXPECT_FALSE(c->is_pressed());
    engine::Image off = pixels();
    EXPECT_EQ(toggled.count(), 2u);
    // The middle of the box is filled only while checked.
    engine::Rect2 inner{{6, 6}, {148, 18}};  // the theme's button margins
    // Works out to (14, 15): eight pixels in from the left margin and half of the 30 pixel height.
    int cx = static_cast<int>(inner.position.x + 8), cy = 15;
    // Compares the two pictures with each other and not with a fixed colour, so the test does not
    // depend on how the theme paints the mark.
    EXPECT_FALSE(ui_test::pixel_near(on, cx, cy, ui_test::rgb_at(off, cx, cy)));
}

class Texts : public UiTest {};

TEST_F(Texts, EscapedUserTextWithTagsDrawsLiterally) {
    auto* chat = add<engine::RichTextLabel>("Chat");
    chat->set_rect({{0, 0}, {300, 200}});
    std::string user = "veja [color=#f00]isto[/color] [lb]";
    // Only the user's part is escaped, so the tag around the name still works while the tags
    // inside the message stay plain text.
    chat->append_text("[color=#00ff00]Ana:[/color] " + engine::RichTextLabel::escape(user));
    EXPECT_EQ(chat->parsed_text(), "Ana: " + user);
    auto spans = chat->spans();
    // One green span for the name and one for the rest. A tag let through from the message would
    // split off more spans.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].color, Color(0, 1, 0, 1));
    EXPECT_NE(spans[1].color, Color(1, 0, 0, 1));
    auto rec = record();
    // Joins the recorded pieces, since one message may be drawn in several calls.
    std::string all;
    for (const auto& t : rec.texts()) all += t;
    EXPECT_NE(all.find("[color=#f00]isto[/color]"), std::string::npos) << all;
}

TEST_F(Texts, ColourTagTable) {
    Color base(1, 1, 1, 1);
    // Pairs a markup string with the spans it must give. Closing a colour returns to the base, an
    // unclosed one runs to the end, and eight hex digits carry alpha, so 80 means 128 / 255.
    // Unknown colours, unknown tags, a closing tag with nothing open and a lone bracket stay as
    // text. [lb] and [rb] become brackets that are not parsed again.
    struct Case {
        const char* markup;
        std::vector<std::pair<std::string, Color>> spans;
    } cases[] = {
        {"a[color=#f00]b[/color]c", {{"a", base}, {"b", Color(1, 0, 0, 1)}, {"c", base}}},
        {"[color=yellow]x", {{"x", Color(1, 1, 0, 1)}}},
        {"[color=#0000ff80]x[/color]", {{"x", Color(0, 0, 1, 128.0f / 255.0f)}}},
        {"[color=nada]x", {{"[color=nada]x", base}}},
        {"[b]x[/color]]", {{"[b]x[/color]]", base}}},
        {"[lb]color=#f00[rb]", {{"[color=#f00]", base}}},
        {"[", {{"[", base}}},
    };
    for (const Case& c : cases) {
        auto got = engine::RichTextLabel::parse(c.markup, base);
        // Must stop the case on a mismatch, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(got.size(), c.spans.size()) << c.markup;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.spans[i].first) << c.markup;
            EXPECT_NEAR(got[i].color.a, c.spans[i].second.a, 0.01f) << c.markup;
            EXPECT_NEAR(got[i].color.r, c.spans[i].second.r, 0.01f) << c.markup;
            EXPECT_NEAR(got[i].color.b, c.spans[i].second.b, 0.01f) << c.markup;
        }
    }
}

TEST_F(Texts, RichTextWrapsAndFollowsTheLastLine) {
    auto* chat = add<engine::RichTextLabel>("Chat");
    chat->set_rect({{0, 0}, {120, 40}});
    // Far too long for 120 pixels, so the label has to wrap it into several lines by itself.
    chat->set_text("uma frase longa que precisa quebrar em linhas");
    EXPECT_GT(chat->line_count(), 2);
    chat->set_scroll_following(true);
    // Each addition begins with a line break, so six more lines pile up in a box 40 pixels high,
    // and following the end has to push the first ones out.
    for (int i = 0; i < 6; ++i) chat->append_text("\nlinha " + std::to_string(i));
    auto rec = record();
    EXPECT_TRUE(ui_test::has_text(rec, "linha 5"));
    EXPECT_FALSE(ui_test::has_text(rec, "uma")) << "the first lines scrolled away";
}

TEST_F(Texts, LabelWrapsAlignsAndOutlines) {
    auto* l = add<engine::Label>("L", "palavras que quebram");
    l->set_autowrap(true);
    l->set_custom_minimum_size({60, 0});
    // Asks for a height of zero. The wrapped text sets a larger minimum height, so the label ends
    // up taller than one line.
    l->set_size({60, 0});
    EXPECT_GE(l->lines().size(), 2u);
    float one_line = static_cast<float>(l->font()->height());
    EXPECT_GT(l->size().y, one_line);
    l->set_autowrap(false);
    l->set_text("Oi");
    l->set_outline_size(2);
    l->set_size({200, 50});
    l->set_horizontal_alignment(engine::HorizontalAlignment::Right);
    l->set_vertical_alignment(engine::VerticalAlignment::Center);
    auto rec = record();
    bool outline = false, fill = false;
    // Outline and fill are recorded as separate text calls, so the loop notes both and measures
    // the fill alone, which the outline does not widen.
    for (const auto& c : rec.calls()) {
        if (c.kind != engine::DrawKind::TEXT) continue;
        if (c.part == engine::TextPart::OUTLINE) outline = true;
        if (c.part == engine::TextPart::FILL) {
            fill = true;
            Rect2 b = c.bounds();
            // The two letters are narrow, so in a label 200 wide and aligned right they start
            // beyond 150. In a height of 50, centring moves them well below the top edge.
            EXPECT_GT(b.position.x, 150.0f) << "right aligned";
            EXPECT_GT(b.position.y, 5.0f) << "centred";
        }
    }
    EXPECT_TRUE(outline);
    EXPECT_TRUE(fill);
}

TEST_F(Texts, ClippedLabelNeedsNoWidth) {
    auto* l = add<engine::Label>("L", "um texto comprido demais");
    EXPECT_GT(l->combined_minimum_size().x, 50.0f);
    l->set_clip_text(true);
    // Clipped text may be cut off, so it no longer forces a width on the layout.
    EXPECT_EQ(l->combined_minimum_size().x, 0.0f);
}

TEST_F(Texts, VisibleCharactersTypeOutWithoutRewrapping) {
    auto* l = add<engine::Label>("L", "uma frase que quebra em linhas");
    l->set_autowrap(true);
    l->set_custom_minimum_size({90, 0});
    l->set_size({90, 0});
    // The wrapped lines of the whole text, kept as the reference for the prefixes below.
    const std::vector<std::string> inteiras = l->lines();
    ASSERT_GE(inteiras.size(), 3u);
    // The drawn pieces, with where each starts: the lines stay where the
    // whole text puts them while only a prefix is shown.
    auto desenhado = [&] {
        std::vector<std::pair<std::string, float>> out;
        auto rec = record();
        for (const auto& c : rec.calls())
            if (c.kind == engine::DrawKind::TEXT && c.part == engine::TextPart::FILL)
                out.emplace_back(c.text, c.bounds().position.y);
        return out;
    };
    const auto todo = desenhado();
    // One drawn piece per line is what lets the loop below compare pieces and lines by index.
    ASSERT_EQ(todo.size(), inteiras.size());

    // Counted in code points, the unit that the visible character limit uses.
    const int primeira = engine::utf8_length(inteiras[0]);
    // A number of visible characters and the pieces it must draw. If the first line had 9
    // characters, 11 would show that line, the dropped blank and one letter of the second. Zero
    // draws nothing, while -1 and a number beyond the end both show the whole text.
    struct Caso {
        int visiveis;
        std::vector<std::string> esperado;
    } casos[] = {
        {0, {}},
        {2, {inteiras[0].substr(0, 2)}},
        {primeira, {inteiras[0]}},
        // The blank the wrap dropped counts: the second line starts after it.
        {primeira + 2, {inteiras[0], inteiras[1].substr(0, 1)}},
        {-1, inteiras},
        {1000, inteiras},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.visiveis);
        l->set_visible_characters(c.visiveis);
        const auto got = desenhado();
        ASSERT_EQ(got.size(), c.esperado.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.esperado[i]);
            // The height of each piece must match the full drawing, so text does not jump while it
            // is being typed out.
            EXPECT_FLOAT_EQ(got[i].second, todo[i].second);
        }
        // The wrapping is computed from the whole text, whatever part of it is visible.
        EXPECT_EQ(l->lines(), inteiras);
    }
}

TEST_F(Texts, SmoothBakeDrawsAScaledCopyMadeOncePerSize) {
    // Left column black and right column white, so that scaling up leaves one vertical seam in the
    // middle.
    Image src(2, 2, Color(0, 0, 0, 1));
    src.set_pixel(1, 0, Color(1, 1, 1, 1));
    src.set_pixel(1, 1, Color(1, 1, 1, 1));
    auto* r = add<engine::TextureRect>("Quadro");
    r->set_texture(engine::Texture::from_image(src));
    r->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    r->set_smooth_bake(true);
    r->set_rect({{0, 0}, {80, 40}});
    engine::Image img = pixels();
    ASSERT_NE(r->baked(), nullptr);
    EXPECT_EQ(r->baked()->size(), (Vector2{80, 40}));
    // Keeps the address of the baked picture, so that a later check can tell the same object from
    // an equal new one.
    const engine::Texture* feito = r->baked().get();
    // The seam between black and white is a gradient, not a step.
    int meios = 0;
    // Counts the grey pixels along the middle row. Scaling without smoothing would give just black
    // and white, and so a count of zero.
    for (int x = 0; x < 80; ++x) {
        const int v = ui_test::rgb_at(img, x, 20).r;
        meios += v > 20 && v < 235;
    }
    EXPECT_GE(meios, 10);
    // Forces a redraw at an unchanged size, which must reuse the baked copy.
    r->queue_redraw();
    pixels();
    EXPECT_EQ(r->baked().get(), feito) << "kept while nothing changes";
    // A new size makes the old copy wrong, so the next drawing has to bake again at 40 by 40.
    r->set_size({40, 40});
    pixels();
    EXPECT_EQ(r->baked()->size(), (Vector2{40, 40}));
    // At the picture's own size there is nothing to bake.
    r->set_size({2, 2});
    pixels();
    EXPECT_EQ(r->baked(), nullptr);
}

TEST(TextureRectPlacement, ModesTable) {
    using M = engine::TextureRect::StretchMode;
    // Gives, for a 20 by 20 picture in a 100 by 50 control, where it is drawn and which part of it
    // is used. Keeping the aspect takes the smaller scale, min(5, 2.5), so 50 by 50, and centring
    // shifts it by (100 - 50) / 2 = 25. Covering takes the larger scale, 5, so only 50 / 5 = 10
    // rows fit, taken from row (20 - 10) / 2 = 5.
    struct Case {
        M mode;
        Rect2 target, source;
    } cases[] = {
        {M::Scale, {{0, 0}, {100, 50}}, {{0, 0}, {20, 20}}},
        {M::Keep, {{0, 0}, {20, 20}}, {{0, 0}, {20, 20}}},
        {M::KeepCentered, {{40, 15}, {20, 20}}, {{0, 0}, {20, 20}}},
        {M::KeepAspect, {{0, 0}, {50, 50}}, {{0, 0}, {20, 20}}},
        {M::KeepAspectCentered, {{25, 0}, {50, 50}}, {{0, 0}, {20, 20}}},
        {M::KeepAspectCovered, {{0, 0}, {100, 50}}, {{0, 5}, {20, 10}}},
    };
    // Stands alone without the interface fixture, since the placement is asked for directly and
    // nothing is drawn.
    engine::TextureRect r;
    r.set_texture(engine::Texture::from_image(engine::Image(20, 20, Color(1, 1, 1, 1))));
    r.set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    r.set_size({100, 50});
    for (const Case& c : cases) {
        r.set_stretch_mode(c.mode);
        Rect2 t, s;
        // Fills both rectangles, first the target in the control and then the source in the
        // picture.
        r.placement(t, s);
        EXPECT_EQ(t, c.target) << int(c.mode);
        EXPECT_EQ(s, c.source) << int(c.mode);
    }
}

TEST_F(Texts, TextureRectDrawsWithItsFilter) {
    auto* pic = add<engine::TextureRect>("Pic");
    pic->set_texture(engine::Texture::from_image(engine::Image(8, 8, Color(1, 1, 1, 1))));
    pic->set_texture_filter(engine::TextureFilter::LINEAR);
    auto rec = record();
    // The last call is read next, which is not allowed on an empty list.
    ASSERT_FALSE(rec.calls().empty());
    EXPECT_EQ(rec.calls().back().filter, engine::TextureFilter::LINEAR);
    EXPECT_EQ(pic->size(), (Vector2{8, 8})) << "its picture's size by default";
}

TEST_F(Buttons, FocusedButtonDrawsItsFocusColourAndBox) {
    auto* b = add<engine::Button>("B", "Foco");
    b->set_rect({{0, 0}, {120, 40}});
    b->set_focus_mode(engine::FocusMode::All);
    b->set_font_color("focus", Color(1, 0, 0, 1));
    // Finds the colour the text is really drawn with, taken from the first corner of the first
    // filled text call. Reading the setting back would not show whether it is used.
    auto fill_colour = [&] {
        auto rec = record();
        for (const auto& c : rec.calls())
            if (c.kind == engine::DrawKind::TEXT && c.part == engine::TextPart::FILL &&
                !c.vertices.empty())
                return c.vertices[0].color;
        return Color(0, 0, 0, 0);
    };
    EXPECT_NE(fill_colour(), Color(1, 0, 0, 1));
    b->grab_focus();
    EXPECT_EQ(fill_colour(), Color(1, 0, 0, 1));
    auto ring = std::make_shared<engine::StyleBoxFlat>();
    // Just a border, so the focus box does not cover the button's own box and text.
    ring->set_draw_center(false);
    ring->set_border_width_all(2);
    ring->set_border_color(Color(0, 1, 0, 1));
    ring->set_anti_aliased(false);
    b->set_style_box("focus", ring);
    // The middle of the top edge lies within the two pixel border, so it turns green while the
    // button has the focus and changes back once the focus is released.
    EXPECT_TRUE(ui_test::pixel_near(pixels(), 60, 0, {0, 255, 0}));
    b->release_focus();
    EXPECT_FALSE(ui_test::pixel_near(pixels(), 60, 0, {0, 255, 0}));
}
