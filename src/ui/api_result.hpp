#pragma once

#include <cstdint>
#include <string>

#include "engine/core/variant.hpp"

namespace ui {

// The answer of one web API call. `status` is 0 and `error_code` "NETWORK_ERROR"
// when no HTTP answer came; `data` is nil when the body was empty or not JSON.
struct ApiResult {
    bool ok = false;
    int64_t status = 0;
    engine::Variant data;
    std::string error_code;

    // No HTTP answer (nor any way to ask). Built outside the coroutines: GCC 12
    // cannot build an aggregate of text literals in a coroutine body.
    static ApiResult sem_rede() { return ApiResult{false, 0, {}, "NETWORK_ERROR"}; }
};

}  // namespace ui
