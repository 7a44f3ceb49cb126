#pragma once

#include <string>
#include <string_view>

namespace world {

// The one slug rule by which monster types, NPC keys, waypoints, zones and portal
// targets are compared: ASCII letters (lower-cased) and digits are kept, every run
// of anything else becomes one "-", and no "-" stands at either end. Works on the
// UTF-8 bytes, so accented and non-Latin letters count as "anything else".
std::string slug_monstro(std::string_view nome);

}  // namespace world
