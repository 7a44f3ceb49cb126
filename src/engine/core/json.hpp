#pragma once

#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

struct JsonResult {
    bool ok = false;
    Variant value;
    std::string error;  // with the byte offset of the failure
};

// Integers stay integers (64-bit), reals stay reals, object keys keep their order.
JsonResult json_parse(std::string_view text);

// Compact output when `indent` is empty, otherwise one item a line with `indent`
// per level (use "\t" for tab-indented files). Non-text keys are written as their
// text form; vectors, colours and rectangles as their text form too; non-finite
// reals as null.
std::string json_stringify(const Variant& v, std::string_view indent = {});

}  // namespace engine
