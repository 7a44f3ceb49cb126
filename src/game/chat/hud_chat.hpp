#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "game/chat/chat_model.hpp"

namespace engine {
class Button;
class PanelContainer;
class RichTextLabel;
}  // namespace engine

namespace chat {

class ChatGlyphButton;
class ChatInput;

// The chat panel of the match HUD: channel tabs, the log of the shown
// channel, the input line, a minimised state with an unread badge and four
// opacity steps. The opacity step and the minimised state are kept in
// "chat.cfg" in the user data folder. It sends nothing itself: lines the
// player types leave through `message_sent`, and lines from the game server
// come in through `receive`.
//
// Only the panel and the minimised button take the pointer; the rest of the
// chat's area lets it through to the game.
class HudChat : public engine::Control {
  public:
    static constexpr std::array<float, 4> OPACITIES = {1.0f, 0.65f, 0.3f, 0.0f};
    static constexpr engine::Vector2 PANEL_SIZE{400, 210};
    static constexpr float MIN_BUTTON = 52;
    static constexpr engine::Vector2 TAB_SIZE{78, 36};
    static constexpr engine::Vector2 HEADER_BUTTON{38, 36};
    static constexpr float INPUT_HEIGHT = 34;
    static constexpr int FONT_SIZE = 18;
    static constexpr const char* ARQUIVO = "chat.cfg";
    static constexpr const char* SECAO = "chat";
    static constexpr const char* PLACEHOLDER = "Enter para falar...";

    HudChat();

    // A line from the game server; outside "Servidor" it also asks for a
    // speech balloon over `pid`.
    void receive(std::string_view ch, std::string_view sender, std::string_view text,
                 int64_t pid = -1);
    // A notice without sender.
    void system(std::string_view text, std::string_view ch = "Servidor");
    // Restores a minimised panel and gives the input line the keyboard focus.
    void begin_typing();
    void end_typing();
    void set_channel(std::string_view ch);
    void set_minimized(bool v, bool save = true);
    void cycle_opacity();
    // Rebuilds the log of the shown channel (after the history was replaced).
    void _render();

    const std::string& channel() const { return channel_; }
    bool minimized() const { return minimized_; }
    int opacity_idx() const { return opacity_idx_; }
    int unread() const { return unread_; }
    bool typing() const { return typing_; }

    ChatModel model;
    // The sender name on the player's own lines.
    std::string player_name = "Jogador";

    // A line the player sent and the channel it goes to (never "Servidor").
    engine::Signal<const std::string&, const std::string&> message_sent;
    // A speech balloon with the text over actor `pid`; -1 is the local player.
    engine::Signal<int64_t, const std::string&> fala;

    // The parts, for the HUD's layout and for tests.
    engine::PanelContainer& panel() const { return *panel_; }
    engine::RichTextLabel& log() const { return *log_; }
    ChatInput& input_line() const { return *input_; }
    engine::Button& tab(size_t i) const { return *tabs_.at(i); }
    ChatGlyphButton& opacity_button() const { return *opacity_btn_; }
    ChatGlyphButton& minimize_button() const { return *minimize_btn_; }
    ChatGlyphButton& restore_button() const { return *restore_btn_; }

  private:
    void build();
    void submit(const std::string& typed);
    void set_typing(bool v);
    void apply_opacity();
    void load_settings();
    void save_settings() const;
    void on_message(const std::string& ch);

    std::string channel_ = std::string(ChatModel::CHANNELS[0]);
    bool minimized_ = false;
    int opacity_idx_ = 0;
    int unread_ = 0;
    bool typing_ = false;

    engine::PanelContainer* panel_ = nullptr;
    std::array<engine::Button*, 3> tabs_{};
    ChatGlyphButton* opacity_btn_ = nullptr;
    ChatGlyphButton* minimize_btn_ = nullptr;
    engine::RichTextLabel* log_ = nullptr;
    ChatInput* input_ = nullptr;
    ChatGlyphButton* restore_btn_ = nullptr;
};

}  // namespace chat
