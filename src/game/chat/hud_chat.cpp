/*
 * Builds the chat panel and keeps it in step with the model. Received lines, notices and the
 * player's own lines all enter through `model.add`, whose signal leads to on_message; that either
 * redraws the open tab or counts the line as unread. Typing state follows the input field's focus.
 * Opacity and the minimized flag are loaded before the widgets exist and applied once they do.
 */
#include "game/chat/hud_chat.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/ascii_text.hpp"
#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/style_box_empty.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/chat/chat_glyph_button.hpp"
#include "game/chat/chat_input.hpp"
#include "game/input/input2.hpp"
#include "ui/med_frame.hpp"
#include "ui/ui_kit.hpp"

namespace chat {

using engine::Color;
using engine::Vector2;
using ui::UIKit;

namespace {

constexpr float MARGIN_X = 10;
constexpr float MARGIN_Y = 8;

template <class S>
std::shared_ptr<S> with_margins(std::shared_ptr<S> s) {
    return UIKit::margins(std::move(s), MARGIN_X, MARGIN_Y, MARGIN_X, MARGIN_Y);
}

// The small wooden skin of the chat's buttons: flat, so that a 36-pixel
// button keeps room for its 18-pixel text.
void wood_skin(engine::Button& b) {
    // Flat boxes with a 2-pixel margin above and below leave 32 of a 36-pixel button for its text.
    // Callers run this after style_button, so these boxes and the cleared shadow are set last.
    Color wood = UIKit::cor("madeira"), rim = UIKit::cor("madeira_escura");
    auto skin = [&](Color fill) { return UIKit::margins(UIKit::box(fill, 5, rim, 2), 4, 2, 4, 2); };
    b.set_style_box("normal", skin(wood));
    b.set_style_box("focus", skin(wood));
    b.set_style_box("hover", skin(UIKit::lightened(wood, 0.12f)));
    b.set_style_box("pressed", skin(UIKit::darkened(wood, 0.2f)));
    b.set_style_box("hover_pressed", skin(UIKit::darkened(wood, 0.2f)));
    b.set_style_box("disabled", skin(UIKit::darkened(wood, 0.4f)));
    b.set_shadow(Color(0, 0, 0, 0), {0, 0});
}

}  // namespace

HudChat::HudChat() : engine::Control("Chat") {
    // The root keeps its full panel size even while minimized, so it must not take the mouse
    // itself.
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_custom_minimum_size(PANEL_SIZE);
    set_size(PANEL_SIZE);
    load_settings();
    build();
    model.message_added.connect(
        *this, [this](const std::string& ch, const engine::Dictionary&) { on_message(ch); });
    // Needs the widgets from build. Passing false avoids writing back the settings that were just
    // read.
    set_minimized(minimized_, false);
    apply_opacity();
    _render();
}

void HudChat::build() {
    panel_ = make_child<engine::PanelContainer>("Panel");
    panel_->set_anchors_preset(engine::LayoutPreset::FullRect);

    auto* col = panel_->make_child<engine::VBoxContainer>("Column");
    col->set_separation(4);

    auto* header = col->make_child<engine::HBoxContainer>("Header");
    header->set_separation(4);
    // tabs_ shares its index with CHANNELS; _render relies on that to find the selected tab.
    for (size_t i = 0; i < tabs_.size(); ++i) {
        std::string name(ChatModel::CHANNELS[i]);
        auto b = UIKit::make_button("madeira", "SM", name);
        UIKit::style_button(*b, "madeira", "SM", FONT_SIZE, false, false);
        wood_skin(*b);
        b->set_custom_minimum_size(TAB_SIZE);
        b->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        // The name is captured by value because the handler outlives this loop pass.
        b->pressed.connect(*this, [this, name] { set_channel(name); });
        tabs_[i] = header->add(std::move(b));
    }
    // The expanding spacer takes the free width and pushes the two glyph buttons to the right end.
    header->add(UIKit::spacer(0, false))->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);

    auto glyph_button = [](engine::Node* parent, const char* name, ChatGlyphButton::Glyph g,
                           Vector2 size, const char* tip) {
        auto* b = parent->make_child<ChatGlyphButton>(name, g);
        UIKit::style_button(*b, "madeira", "SM", FONT_SIZE, false, false);
        wood_skin(*b);
        b->set_custom_minimum_size(size);
        b->set_tooltip_text(tip);
        return b;
    };
    opacity_btn_ = glyph_button(header, "Opacidade", ChatGlyphButton::Glyph::HalfDisc,
                                HEADER_BUTTON, "Opacidade do chat");
    minimize_btn_ = glyph_button(header, "Minimizar", ChatGlyphButton::Glyph::ChevronDown,
                                 HEADER_BUTTON, "Minimizar o chat");
    for (ChatGlyphButton* b : {opacity_btn_, minimize_btn_})
        b->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    opacity_btn_->pressed.connect(*this, [this] { cycle_opacity(); });
    minimize_btn_->pressed.connect(*this, [this] { set_minimized(true); });

    log_ = col->make_child<engine::RichTextLabel>("Log");
    // The log takes the height that the header and the input line leave over.
    log_->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    log_->set_font(UIKit::FONTE_UI);
    log_->set_font_size(FONT_SIZE);
    log_->set_outline_size(5);
    log_->set_outline_color(UIKit::CONTORNO);
    log_->set_default_color(UIKit::TEXTO);
    log_->set_scroll_following(true);
    log_->set_mouse_filter(engine::MouseFilter::Ignore);

    input_ = col->make_child<ChatInput>("Input");
    input_->set_custom_minimum_size({0, INPUT_HEIGHT});
    input_->set_placeholder(PLACEHOLDER);
    // The same limit that `outgoing` applies, so typing stops where the sent line would be cut.
    input_->set_max_length(ChatModel::MAX_LEN);
    input_->set_font(UIKit::FONTE_UI);
    input_->set_font_size(FONT_SIZE);
    input_->set_font_color(UIKit::TEXTO);
    input_->set_style_box("focus", std::make_shared<engine::StyleBoxEmpty>());
    input_->text_submitted.connect(*this, [this](const std::string& t) { submit(t); });
    // Escape throws the draft away; submit clears the field too, but after taking a copy of the
    // text.
    input_->cancelled.connect(*this, [this] {
        input_->set_text("");
        end_typing();
    });
    // Focus drives the flag, so clicking into the field counts as typing just as begin_typing
    // does.
    input_->focus_entered.connect(*this, [this] { set_typing(true); });
    input_->focus_exited.connect(*this, [this] { set_typing(false); });

    // A child of the root, not of the panel: it has to stay visible while the panel is hidden.
    restore_btn_ = glyph_button(this, "Abrir", ChatGlyphButton::Glyph::ChevronUp,
                                {MIN_BUTTON, MIN_BUTTON}, "Abrir o chat");
    restore_btn_->set_anchors_preset(engine::LayoutPreset::BottomLeft);
    restore_btn_->set_offset(engine::Side::Left, 0);
    restore_btn_->set_offset(engine::Side::Right, MIN_BUTTON);
    // With the bottom-left anchors, the offsets span 0 to MIN_BUTTON across and -MIN_BUTTON to 0
    // down, a square resting in the corner.
    restore_btn_->set_offset(engine::Side::Top, -MIN_BUTTON);
    restore_btn_->set_offset(engine::Side::Bottom, 0);
    restore_btn_->pressed.connect(*this, [this] { set_minimized(false); });
}

void HudChat::receive(std::string_view ch, std::string_view sender, std::string_view text,
                      int64_t pid) {
    // The balloon below uses the stored text, already cleaned and cut, rather than the raw
    // argument.
    engine::Dictionary msg = model.add(ch, sender, text);
    // The name as received: a channel outside the list still asks for a balloon.
    if (ch != "Servidor") fala.emit(pid, msg.get_string("text"));
}

void HudChat::system(std::string_view text, std::string_view ch) {
    model.add(ch, "", text, "sistema");
}

void HudChat::begin_typing() {
    // The panel is opened first, since the field sits inside it and would otherwise take focus
    // while hidden.
    if (minimized_) set_minimized(false);
    input_->grab_focus();
}

void HudChat::end_typing() {
    if (input_->has_focus()) {
        // Losing focus clears the typing flag through focus_exited; the other branch clears it
        // directly when there is no focus to lose.
        input_->release_focus();
    } else {
        set_typing(false);
    }
}

void HudChat::set_channel(std::string_view ch) {
    // An unknown name leaves the current tab as it is.
    if (!ChatModel::is_channel(ch)) return;
    channel_ = std::string(ch);
    _render();
}

void HudChat::set_minimized(bool v, bool save) {
    minimized_ = v;
    // Typing ends before the panel is hidden, so the game does not go on treating keys as chat
    // text.
    if (v) end_typing();
    panel_->set_visible(!v);
    restore_btn_->set_visible(v);
    if (!v) {
        // Opening marks everything as read, on all channels. The log is rebuilt because on_message
        // skips drawing while minimized.
        unread_ = 0;
        _render();
    }
    restore_btn_->set_badge(unread_);
    if (save) save_settings();
}

void HudChat::cycle_opacity() {
    opacity_idx_ = (opacity_idx_ + 1) % static_cast<int>(OPACITIES.size());
    apply_opacity();
    save_settings();
}

// Rebuilds the whole log of the current channel from the model, then sets the tab colours. It
// holds no state of its own, so it can be called after any change.
void HudChat::_render() {
    const Color sistema = UIKit::lightened(UIKit::cor("metal_velho"), 0.55f);
    const Color eu = UIKit::cor("ouro_brilho");
    const Color jogador = UIKit::lightened(UIKit::cor("mana"), 0.45f);
    auto tag = [](Color c) { return "[color=#" + UIKit::hex8(c) + "]"; };

    std::string out;
    engine::Array msgs = model.messages(channel_);
    for (size_t i = 0; i < msgs.size(); ++i) {
        engine::Dictionary m = msgs[i].as_dict();
        // Sender and text are escaped, so brackets typed by a player show as characters and cannot
        // act as markup tags.
        std::string text = engine::RichTextLabel::escape(m.get_string("text"));
        if (i > 0) out += '\n';
        if (m.get_string("tipo") == "sistema") {
            out += tag(sistema) + text + "[/color]";
        } else {
            Color name = m.get_string("tipo") == "eu" ? eu : jogador;
            out += tag(name) + engine::RichTextLabel::escape(m.get_string("sender")) +
                   ":[/color] " + text;
        }
    }
    log_->set_text(std::move(out));

    float a = OPACITIES[static_cast<size_t>(opacity_idx_)];
    // Keeps the header readable at low opacity: 0.55 when a is 0, 0.775 at 0.5, and 1 at 1.
    // apply_opacity uses the same formula for the glyph buttons, so change both together.
    float header_alpha = 0.55f + 0.45f * a;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        // Unselected tabs are darkened to 70 percent; the alpha is the same for all tabs.
        float k = ChatModel::CHANNELS[i] == channel_ ? 1.0f : 0.7f;
        tabs_[i]->set_modulate(Color(k, k, k, header_alpha));
    }
}

void HudChat::submit(const std::string& typed) {
    // Copied before the field is cleared, so the line survives even if `typed` refers to the
    // field's own text.
    std::string t = engine::strip_ascii_space(typed);
    input_->set_text("");
    // An empty line is not sent, but still falls through to end_typing, so Enter on an empty field
    // leaves the chat.
    std::string ch = t.empty() ? "" : ChatModel::send(channel_, t);
    if (!ch.empty()) {
        std::string line = ChatModel::outgoing(t);
        // Adding it also refreshes the log or the unread count through message_added. The channel
        // may differ from the open tab: a line typed on "Servidor" is stored under "Global".
        model.add(ch, player_name, line, "eu");
        // -1 takes the place of a player id for the local player's own line.
        fala.emit(-1, line);
        message_sent.emit(ch, line);
    }
    end_typing();
}

void HudChat::set_typing(bool v) {
    typing_ = v;
    // The input node may be absent; typing_ is kept either way.
    if (input::Input2* in = input::Input2::de(*this)) in->set_typing(v);
}

void HudChat::on_message(const std::string& ch) {
    if (minimized_) {
        // Counts lines from every channel, not just the selected one.
        ++unread_;
        restore_btn_->set_badge(unread_);
    } else if (ch == channel_) {
        _render();
    }
}

void HudChat::apply_opacity() {
    float a = OPACITIES[static_cast<size_t>(opacity_idx_)];
    if (a <= 0.0f) {
        // Fully transparent drops the frame but keeps the same margins, so the contents do not
        // shift between opacity steps.
        panel_->set_style_box(with_margins(std::make_shared<engine::StyleBoxEmpty>()));
    } else {
        auto frame = std::make_shared<ui::MedFrame>();
        frame->setup(UIKit::cor("pedra_escura").with_alpha(0.88f * a),
                     UIKit::cor("metal_velho").with_alpha(a), UIKit::cor("ouro").with_alpha(a), 6,
                     a > 0.5f);
        panel_->set_style_box(with_margins(frame));
    }

    // The input box never fades out entirely: its fill goes from 0.35 to 0.8 and its rim from 0.4
    // to 1 as a goes from 0 to 1.
    auto box = UIKit::box(Color(0.03f, 0.025f, 0.02f, 0.35f + 0.45f * a), 5,
                          UIKit::cor("ouro_escuro").with_alpha(0.4f + 0.6f * a), 2);
    input_->set_style_box("normal", UIKit::margins(box, 8, 4, 8, 4));

    float header_alpha = 0.55f + 0.45f * a;
    for (ChatGlyphButton* b : {opacity_btn_, minimize_btn_})
        b->set_modulate(Color(1, 1, 1, header_alpha));
    opacity_btn_->set_fill_alpha(0.35f + 0.65f * a);
    // The tabs take their alpha in _render, so it has to follow an opacity change.
    _render();
}

void HudChat::load_settings() {
    auto path = engine::UserData::path_of(ARQUIVO);
    engine::SettingsFile f;
    // With no path, no file or a failed load, both members keep the values they had.
    if (!path || !engine::UserData::exists(ARQUIVO) || !f.load(*path).ok) return;
    int64_t idx = f.get_value(SECAO, "opacidade", int64_t{0}).as_int(0);
    // The index is used on OPACITIES without further checks, so a stored -3 becomes 0 and one past
    // the end becomes the last step.
    opacity_idx_ = static_cast<int>(std::clamp<int64_t>(idx, 0, OPACITIES.size() - 1));
    minimized_ = f.get_value(SECAO, "minimizado", false).as_bool(false);
}

void HudChat::save_settings() const {
    auto path = engine::UserData::path_of(ARQUIVO);
    if (!path) return;
    // Starts from an empty file object, so a new setting must be written here as well or it is
    // lost at the next save.
    engine::SettingsFile f;
    f.set_value(SECAO, "opacidade", int64_t{opacity_idx_});
    f.set_value(SECAO, "minimizado", minimized_);
    // A failed write keeps the old file; the panel goes on as it is.
    (void)f.save(*path);
}

}  // namespace chat
