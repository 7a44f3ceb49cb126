#pragma once

#include <string>

#include "engine/core/variant.hpp"

namespace autoload {

// A value read "as text": a text as it is, nothing as "", anything else in its
// text form.
inline std::string como_texto(const engine::Variant& v) {
    if (v.is_nil()) return {};
    if (v.is_string()) return v.as_string();
    return v.to_string();
}

}  // namespace autoload
