#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace sim {

// Graph rules of the talent tree over a plain list of allocated node ids
// (the "nos" of a class's tree record). The catalogue is the one of `Stats`.
class TreeLogic {
  public:
    using Ids = std::vector<std::string>;
    using IdSet = std::set<std::string>;

    static const Ids& neighbors(std::string_view id);
    static std::string start_of(std::string_view cls);
    static IdSet active_set(const Ids& nos, std::string_view cls);
    static int64_t points_total(int64_t level, int64_t extras = 0);
    static int64_t points_spent(const Ids& nos, std::string_view cls);
    static int64_t points_free(int64_t level, int64_t extras, const Ids& nos, std::string_view cls);
    // saved and work are each an id array or a record with a "nos" array.
    static int64_t respec_cost(const engine::Variant& saved, const engine::Variant& work,
                               int64_t level);
    static IdSet reachable(const Ids& nos, std::string_view cls);
    static bool requirement_met(std::string_view id, const Ids& nos, std::string_view cls);
    static int64_t region_points(const Ids& nos, std::string_view cls, std::string_view regiao);
    static bool can_alloc(const Ids& nos, std::string_view id, std::string_view cls, int64_t level,
                          int64_t extras);
    static bool can_remove(const Ids& nos, std::string_view id, std::string_view cls);
    static Ids path_to(const Ids& nos, std::string_view target, std::string_view cls);
    // The ids taken along path; nos is not changed, the caller appends them.
    static Ids alloc_path(const Ids& nos, const Ids& path, std::string_view cls, int64_t level,
                          int64_t extras);
    static Ids unlocked_spells(const Ids& nos);
    static Ids unlocked_runas(const Ids& nos);
    static Ids mods_of(const Ids& nos, std::string_view magia);

    // The ids of an id array, or of the "nos" array of a record; other
    // entries and values give nothing.
    static Ids ids_of(const engine::Variant& v);
};

}  // namespace sim
