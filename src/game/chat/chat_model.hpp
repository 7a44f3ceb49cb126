#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"

namespace chat {

// The chat's records without visuals: three channels with bounded histories,
// and the rule that turns a typed line into what is sent.
//
// A message is a dictionary {"sender", "text", "tipo", "t"}: "tipo" is
// "sistema" (a notice), "jogador" (another player) or "eu" (the local
// player); "t" is the arrival time in seconds since the Unix epoch.
class ChatModel {
  public:
    static constexpr std::array<std::string_view, 3> CHANNELS = {"Global", "Grupo", "Servidor"};
    static constexpr int MAX_PER_CHANNEL = 200;
    // The longest line the player sends, in characters.
    static constexpr int MAX_LEN = 200;
    // Stored texts and sender names are cut at this many characters.
    static constexpr int MAX_STORED = 2 * MAX_LEN;

    ChatModel();

    static bool is_channel(std::string_view channel);

    // Stores a line on `channel` (a name outside `CHANNELS` becomes "Global")
    // and returns it. Control characters in sender and text become spaces,
    // so no line can pose as several.
    engine::Dictionary add(std::string_view channel, std::string_view sender, std::string_view text,
                           std::string_view tipo = {});
    // The channel a typed line goes to, or "" when nothing is to be sent.
    static std::string send(std::string_view channel, std::string_view text);
    // A typed line as it is sent: trimmed, at most `MAX_LEN` characters.
    static std::string outgoing(std::string_view text);
    // The channel's messages, oldest first (empty for an unknown name).
    engine::Array messages(std::string_view channel) const;

    // Channel name -> its messages; saved and put back whole by the match.
    engine::Dictionary history;

    // The channel actually used, and the stored message.
    engine::Signal<const std::string&, const engine::Dictionary&> message_added;
};

}  // namespace chat
