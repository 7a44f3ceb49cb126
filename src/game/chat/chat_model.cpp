/*
 * Cleans incoming lines, files them in a bounded history per channel and announces each one by
 * signal. Typed lines take a separate path: `send` picks the channel and `outgoing` shapes the
 * text, both without storing anything, so the caller must still call `add`.
 */
#include "game/chat/chat_model.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/core/ascii_text.hpp"
#include "engine/core/utf8.hpp"

namespace chat {

namespace {

// Well-formed, one line, at most `MAX_STORED` characters: C0 controls, DEL
// and the C1 controls (U+0080..U+009F) become spaces.
std::string clean(std::string_view raw) {
    // Sanitizing comes first, so the byte test below can rely on whole sequences.
    std::string s = engine::utf8_sanitize(raw);
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) {
            s[i] = ' ';
        } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
            // U+0085 is stored as C2 85: both bytes become one space. C2 A0 and above stay as
            // text.
            s.replace(i, 2, " ");
        }
    }
    return std::string(engine::utf8_prefix(s, ChatModel::MAX_STORED));
}

double now_epoch_s() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

ChatModel::ChatModel() {
    for (std::string_view ch : CHANNELS) history.set(ch, engine::Array{});
}

bool ChatModel::is_channel(std::string_view channel) {
    return std::find(CHANNELS.begin(), CHANNELS.end(), channel) != CHANNELS.end();
}

engine::Dictionary ChatModel::add(std::string_view channel, std::string_view sender,
                                  std::string_view text, std::string_view tipo) {
    std::string ch(is_channel(channel) ? channel : CHANNELS[0]);
    std::string who = clean(sender);
    std::string kind(tipo);
    // Judged on the cleaned name: without a given kind, an empty sender makes the line a notice.
    if (kind.empty()) kind = who.empty() ? "sistema" : "jogador";
    engine::Dictionary msg{
        {"sender", who}, {"text", clean(text)}, {"tipo", kind}, {"t", now_epoch_s()}};

    // Taken out of the history while it grows, so it is not copied.
    engine::Array list = history.get_array(ch);
    history.set(ch, engine::Variant());
    list.push_back(msg);
    while (list.size() > static_cast<size_t>(MAX_PER_CHANNEL)) list.remove_at(0);
    // Put back before the signal, so a listener that reads `messages` already finds the new line.
    history.set(ch, std::move(list));

    message_added.emit(ch, msg);
    return msg;
}

std::string ChatModel::outgoing(std::string_view text) {
    // Trimming before the cut keeps leading spaces from using up the 200 characters.
    return std::string(engine::utf8_prefix(engine::strip_ascii_space(text), MAX_LEN));
}

std::string ChatModel::send(std::string_view channel, std::string_view text) {
    // A line of spaces alone trims to nothing and gets no channel.
    if (outgoing(text).empty()) return "";
    // The "Servidor" tab holds notices: a line typed there is posted to "Global".
    if (channel == "Servidor") return std::string(CHANNELS[0]);
    return std::string(channel);
}

engine::Array ChatModel::messages(std::string_view channel) const {
    if (!is_channel(channel)) return {};
    return history.get_array(std::string(channel));
}

}  // namespace chat
