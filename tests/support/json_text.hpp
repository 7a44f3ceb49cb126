#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"

namespace support {

// A dictionary written as JSON text in a test; a text that does not parse fails
// the test that wrote it.
inline engine::Dictionary json_dict(const std::string& text) {
    engine::JsonResult r = engine::json_parse(text);
    EXPECT_TRUE(r.ok) << r.error << " in " << text;
    return r.value.as_dict();
}

}  // namespace support
