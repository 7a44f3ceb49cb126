#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"

namespace world {

// What one pass over an OTBM file yields. Per-tile data lives in parallel arrays
// (one entry per tile, in file order) so that large maps stay compact; items lie in
// two flat arrays addressed per tile by (first index, count). Strings are kept as
// the file's bytes, unchecked.
struct LeituraRecord {
    struct MdAttrs {
        std::string desc;
        std::string monster;
        std::string npc;
        std::string house;
        std::string zones;
        bool operator==(const MdAttrs&) const = default;
    };
    struct Town {
        int64_t id = 0;
        std::string nome;
        int32_t x = 0, y = 0, z = 0;
        bool operator==(const Town&) const = default;
    };
    struct Waypoint {
        std::string nome;
        int32_t x = 0, y = 0, z = 0;
        bool operator==(const Waypoint&) const = default;
    };

    int64_t versao = 0;
    int64_t w = 0;
    int64_t h = 0;
    int64_t items_major = 0;
    int64_t items_minor = 0;
    MdAttrs md_attrs;
    int32_t ntiles = 0;
    std::map<int32_t, std::vector<int32_t>> zonas;  // tile index -> zone ids
    std::vector<Town> towns;
    std::vector<Waypoint> waypoints;
    std::vector<std::string> erros;  // errors, and warnings that begin with "aviso:"

    engine::PackedInt32Array tx, ty, tz;
    engine::PackedInt32Array tflags;
    engine::PackedInt32Array thouse;
    engine::PackedInt32Array tground;
    engine::PackedInt32Array it_ini, it_n;
    engine::PackedInt32Array it_id;  // items lying directly on tiles
    engine::PackedInt32Array an_ini, an_n;
    engine::PackedInt32Array an_id;             // items held inside other items
    std::map<int32_t, engine::Vector3i> it_tp;  // index into it_id -> destination
    std::map<int32_t, int32_t> it_aid;          // index into it_id -> action id

    bool operator==(const LeituraRecord&) const = default;
};

}  // namespace world
