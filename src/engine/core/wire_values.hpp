#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

// Kind ids of the typed-value wire encoding shared with the game server.
enum class WireKind : uint8_t {
    NIL = 0,
    BOOL = 1,
    INT = 2,
    FLOAT = 3,
    STRING = 4,
    VECTOR2 = 5,
    VECTOR2I = 6,
    RECT2 = 7,
    RECT2I = 8,
    VECTOR3 = 9,
    VECTOR3I = 10,
    TRANSFORM2D = 11,
    VECTOR4 = 12,
    VECTOR4I = 13,
    PLANE = 14,
    QUATERNION = 15,
    AABB = 16,
    BASIS = 17,
    TRANSFORM3D = 18,
    PROJECTION = 19,
    COLOR = 20,
    STRING_NAME = 21,
    NODE_PATH = 22,
    RID = 23,
    OBJECT = 24,
    CALLABLE = 25,
    SIGNAL = 26,
    DICTIONARY = 27,
    ARRAY = 28,
    PACKED_BYTE_ARRAY = 29,
    PACKED_INT32_ARRAY = 30,
    PACKED_INT64_ARRAY = 31,
    PACKED_FLOAT32_ARRAY = 32,
    PACKED_FLOAT64_ARRAY = 33,
    PACKED_STRING_ARRAY = 34,
    PACKED_VECTOR2_ARRAY = 35,
    PACKED_VECTOR3_ARRAY = 36,
    PACKED_COLOR_ARRAY = 37,
    PACKED_VECTOR4_ARRAY = 38,
};

// Header bit: the INT or FLOAT that follows takes 8 bytes.
inline constexpr uint32_t WIRE_FLAG_64 = 1u << 16;

enum class WireError : uint8_t {
    NONE,
    TRUNCATED,   // a short read, or a length larger than what is left
    BAD_HEADER,  // unknown header bits (typed containers among them)
    UNKNOWN_KIND,
    MALFORMED,  // a bool other than 0/1, a bad text item of a packed text array
    INVALID_UTF8,
    OBJECT,          // never decoded
    FORBIDDEN_KIND,  // a known kind that is not allowed on this wire
    TOO_DEEP,
    TOO_MANY_ELEMENTS,  // in one array or dictionary
    TOO_MANY_VALUES,    // in the whole value, keys included
};

const char* wire_error_name(WireError e);

// Bounds enforced while decoding, so hostile input cannot exhaust the stack or
// memory before a caller looks at the result. The top value is at depth 0.
struct WireLimits {
    int max_depth = 64;
    size_t max_elements = std::numeric_limits<size_t>::max();
    size_t max_values = std::numeric_limits<size_t>::max();
};

struct WireDecodeResult {
    bool ok = false;
    Variant value;
    size_t consumed = 0;  // bytes taken by the value, so callers can refuse trailing bytes
    WireError error = WireError::NONE;
    int error_depth = 0;  // depth of the value that failed
};

// Appends the canonical encoding of `v`: integers in 4 bytes when they fit s32,
// reals in 4 bytes when exactly representable as f32, keys and items in order.
void wire_encode(const Variant& v, std::vector<uint8_t>& out);
std::vector<uint8_t> wire_encode(const Variant& v);

// Decodes one value from the start of `bytes`; never allocates more than the
// remaining bytes can justify.
WireDecodeResult wire_decode(std::span<const uint8_t> bytes, const WireLimits& limits = {});

}  // namespace engine
