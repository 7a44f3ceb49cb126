#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/control.hpp"

namespace engine {

class Font;
class StyleBox;

// One line of editable text. Lengths, the caret and the selection count code
// points. In secret mode only the secret character is drawn (unless the
// owner reveals it for a while), and the text cannot be copied or cut. Text input (and the input
// method) is on while the field has focus.
class LineEdit : public Control {
  public:
    explicit LineEdit(std::string name = {});

    const std::string& text() const { return text_; }
    // Cut to the maximum length; no `text_changed`.
    void set_text(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void set_placeholder(std::string text);
    // 0: no limit.
    int max_length() const { return max_length_; }
    void set_max_length(int code_points);
    bool is_secret() const { return secret_; }
    void set_secret(bool on);
    // A secret text drawn as typed for a while (an eye button held): still
    // secret, so it still cannot be copied or cut.
    bool is_revealed() const { return revealed_; }
    void set_revealed(bool on);
    const std::string& secret_character() const { return secret_char_; }
    void set_secret_character(std::string c);
    bool is_editable() const { return editable_; }
    void set_editable(bool on);
    bool select_all_on_focus() const { return select_all_on_focus_; }
    void set_select_all_on_focus(bool on) { select_all_on_focus_ = on; }
    HorizontalAlignment alignment() const { return align_; }
    void set_alignment(HorizontalAlignment a);

    int caret_column() const { return caret_; }
    void set_caret_column(int column);
    void select_all();
    void deselect();
    bool has_selection() const { return sel_from_ != sel_to_; }
    std::string selected_text() const;
    // Inserts at the caret (replacing the selection), cut to the room left
    // under the maximum length; line breaks become spaces. Emits `text_changed`.
    void insert_text_at_caret(std::string_view text);
    void paste();

    void set_font(std::string rel_path);
    void set_font_size(int size);
    std::shared_ptr<Font> font() const;
    void set_font_color(Color c);
    void set_style_box(const std::string& state, std::shared_ptr<StyleBox> box);
    // What is drawn for the text (the secret characters in secret mode).
    std::string display_text() const;

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

  protected:
    Vector2 get_minimum_size() const override;
    bool on_gui_input(const InputEvent& ev) override;
    void on_focus_changed(bool focused) override;
    void on_draw(DrawList& list) override;

  private:
    int length() const;
    void erase_selection();
    // `erase_selection` as an edit: redrawn and told through `text_changed`.
    void delete_selection();
    int column_at(float x) const;
    std::shared_ptr<StyleBox> box(const std::string& state) const;
    bool key(const KeyEvent& k);

    std::string text_;
    std::string placeholder_;
    std::string secret_char_ = "*";
    std::string font_path_;
    int font_size_ = 0;
    std::optional<Color> color_;
    std::map<std::string, std::shared_ptr<StyleBox>> boxes_;
    // A box that changes its look (a baked one when ready) redraws the field.
    std::map<std::string, ScopedConnection> box_conns_;
    int max_length_ = 0;
    int caret_ = 0;
    int sel_from_ = 0;
    int sel_to_ = 0;
    float scroll_ = 0.0f;
    HorizontalAlignment align_ = HorizontalAlignment::Left;
    bool secret_ = false;
    bool revealed_ = false;
    bool editable_ = true;
    bool select_all_on_focus_ = false;
};

}  // namespace engine
