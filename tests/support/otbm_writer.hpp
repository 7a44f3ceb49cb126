#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// Writes OTBM map files byte for byte: a 4-byte identifier, then a tree of nodes, each
// 0xFE, its type, its payload, its children and 0xFF. Every payload byte equal to
// 0xFD, 0xFE or 0xFF is written behind a 0xFD, so any value survives the reader.
//
// Nodes are opened with `begin_*` and closed with `end`; payload fields go right after
// the `begin_*` of their node, before any child. Misuse (a field after a child, an
// `end` with nothing open) is not written and clears `ok`.
class OtbmWriter {
  public:
    // Node types.
    static constexpr uint8_t ROOT = 0;
    static constexpr uint8_t MAP_DATA = 2;
    static constexpr uint8_t TILE_AREA = 4;
    static constexpr uint8_t TILE = 5;
    static constexpr uint8_t ITEM = 6;
    static constexpr uint8_t TOWNS = 12;
    static constexpr uint8_t TOWN = 13;
    static constexpr uint8_t HOUSETILE = 14;
    static constexpr uint8_t WAYPOINTS = 15;
    static constexpr uint8_t WAYPOINT = 16;
    static constexpr uint8_t TILE_ZONE = 19;

    // Map data attributes (each followed by a string).
    static constexpr uint8_t MD_DESC = 1;
    static constexpr uint8_t MD_MONSTER = 11;
    static constexpr uint8_t MD_HOUSE = 13;
    static constexpr uint8_t MD_NPC = 23;
    static constexpr uint8_t MD_ZONES = 24;

    // Tile attributes.
    static constexpr uint8_t TA_FLAGS = 3;
    static constexpr uint8_t TA_GROUND = 9;

    // Item attributes the reader keeps.
    static constexpr uint8_t IA_ACTION_ID = 4;
    static constexpr uint8_t IA_TELEPORT = 8;

    explicit OtbmWriter(std::string_view ident = "OTBM") {
        for (size_t i = 0; i < 4; ++i) out_.push_back(i < ident.size() ? ident[i] : '\0');
    }

    // --- generic nodes and payload fields ---

    OtbmWriter& begin(uint8_t type) {
        if (!open_.empty()) open_.back() = false;  // the parent's payload is over
        out_.push_back(char(0xFE));
        out_.push_back(char(type));
        open_.push_back(true);
        return *this;
    }
    OtbmWriter& end() {
        if (open_.empty()) {
            ok_ = false;
            return *this;
        }
        open_.pop_back();
        if (!open_.empty()) open_.back() = false;
        out_.push_back(char(0xFF));
        return *this;
    }

    OtbmWriter& u8(uint32_t v) { return data(uint8_t(v)); }
    OtbmWriter& u16(uint32_t v) { return data(uint8_t(v)).data(uint8_t(v >> 8)); }
    OtbmWriter& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // A 16-bit byte count, then the bytes as given.
    OtbmWriter& str(std::string_view s) {
        u16(uint32_t(s.size()));
        for (char c : s) data(uint8_t(c));
        return *this;
    }
    OtbmWriter& bytes(std::string_view raw) {
        for (char c : raw) data(uint8_t(c));
        return *this;
    }

    // --- the nodes the game's maps use ---

    OtbmWriter& begin_root(uint32_t version, uint32_t w, uint32_t h, uint32_t items_major,
                           uint32_t items_minor) {
        return begin(ROOT).u32(version).u16(w).u16(h).u32(items_major).u32(items_minor);
    }
    OtbmWriter& begin_map_data() { return begin(MAP_DATA); }
    OtbmWriter& map_attr(uint8_t attr, std::string_view value) { return u8(attr).str(value); }

    OtbmWriter& begin_tile_area(uint32_t x, uint32_t y, uint32_t z) {
        return begin(TILE_AREA).u16(x).u16(y).u8(z);
    }
    OtbmWriter& begin_tile(uint32_t dx, uint32_t dy) { return begin(TILE).u8(dx).u8(dy); }
    OtbmWriter& begin_house_tile(uint32_t dx, uint32_t dy, uint32_t house_id) {
        return begin(HOUSETILE).u8(dx).u8(dy).u32(house_id);
    }
    OtbmWriter& flags(uint32_t v) { return u8(TA_FLAGS).u32(v); }
    OtbmWriter& ground(uint32_t id) { return u8(TA_GROUND).u16(id); }

    OtbmWriter& begin_item(uint32_t id) { return begin(ITEM).u16(id); }
    OtbmWriter& item(uint32_t id) { return begin_item(id).end(); }
    OtbmWriter& action_id(uint32_t v) { return u8(IA_ACTION_ID).u16(v); }
    OtbmWriter& teleport(uint32_t x, uint32_t y, uint32_t z) {
        return u8(IA_TELEPORT).u16(x).u16(y).u8(z);
    }

    OtbmWriter& tile_zone(const std::vector<uint32_t>& ids) {
        begin(TILE_ZONE).u16(uint32_t(ids.size()));
        for (uint32_t id : ids) u16(id);
        return end();
    }

    OtbmWriter& begin_towns() { return begin(TOWNS); }
    OtbmWriter& town(uint32_t id, std::string_view name, uint32_t x, uint32_t y, uint32_t z) {
        return begin(TOWN).u32(id).str(name).u16(x).u16(y).u8(z).end();
    }
    OtbmWriter& begin_waypoints() { return begin(WAYPOINTS); }
    OtbmWriter& waypoint(std::string_view name, uint32_t x, uint32_t y, uint32_t z) {
        return begin(WAYPOINT).str(name).u16(x).u16(y).u8(z).end();
    }

    // --- result ---

    bool ok() const { return ok_; }
    size_t open_nodes() const { return open_.size(); }
    // The file so far; nodes still open stay open.
    const std::string& file() const { return out_; }

  private:
    OtbmWriter& data(uint8_t b) {
        if (open_.empty() || !open_.back()) {
            ok_ = false;
            return *this;
        }
        if (b >= 0xFD) out_.push_back(char(0xFD));
        out_.push_back(char(b));
        return *this;
    }

    std::string out_;
    std::vector<bool> open_;  // per open node: may its payload still grow?
    bool ok_ = true;
};

}  // namespace support
