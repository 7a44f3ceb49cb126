#pragma once

#include <cstdint>
#include <string>

#include "engine/core/variant.hpp"

namespace autoload {

// The answer of one web API call. `status` is 0 and `error_code` "NETWORK_ERROR"
// when no HTTP answer came; `data` is nil when the body was empty or not JSON.
struct ApiResult {
    bool ok = false;
    int64_t status = 0;
    engine::Variant data;
    std::string error_code;
};

}  // namespace autoload
