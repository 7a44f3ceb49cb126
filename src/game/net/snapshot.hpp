#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

// The local player's private block of a snapshot.
struct PrivSnap {
    float hp = 0.0f;
    float mana = 0.0f;
    std::array<int, 6> cd{};  // remaining cooldown ticks of skill slots 1 to 6
    int cargas = 0;
    int flags = 0;  // P_ bits

    bool operator==(const PrivSnap&) const = default;
};

// One entity of a snapshot, already converted back from its quantised form.
struct RegistroSnap {
    int64_t id = 0;
    float x = 0.0f;  // tiles
    float y = 0.0f;
    float facing = 0.0f;  // radians
    int flags = 0;        // F_ bits
    float hp = 0.0f;      // fraction of maximum health, 0 to 1

    bool operator==(const RegistroSnap&) const = default;
};

// A decoded snapshot; on failure everything is empty and `erro` says why.
struct Snapshot {
    bool ok = false;
    int64_t tick = 0;
    int64_t ack = 0;  // highest command number the server has applied
    PrivSnap priv;
    std::vector<RegistroSnap> ents;
    std::string erro;
};

}  // namespace net
