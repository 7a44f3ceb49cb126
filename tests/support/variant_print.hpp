#pragma once

#include <ostream>

#include "engine/core/variant.hpp"

namespace engine {
// Readable failure messages for compared records.
inline void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.to_string();
}
inline void PrintTo(const Dictionary& d, std::ostream* os) {
    *os << Variant(d).to_string();
}
inline void PrintTo(const Array& a, std::ostream* os) {
    *os << Variant(a).to_string();
}
}  // namespace engine
