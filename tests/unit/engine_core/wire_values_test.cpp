/*
 * Checks the binary form of dynamic values in both directions: encoding and decoding undo each
 * other, chosen values have a fixed layout, and input that is short, malformed, too deep or too
 * large is refused with a definite error and a nil value. Small helpers build the test bytes word
 * by word, independently of the encoder. The allocation operators are replaced for the whole
 * program, so that one test can watch the largest block requested during a decode; the tracking is
 * off everywhere else.
 */
#include "engine/core/wire_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

using namespace engine;

// The replacement below pairs malloc with free throughout, which GCC cannot see
// through inlined library code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Largest single allocation made while `tracking_allocations` is set: hostile
// lengths must be refused before any buffer is sized from them.
namespace {
// Neither variable is guarded by a lock, so the flag may be set only while no other thread
// allocates.
bool tracking_allocations = false;
size_t largest_allocation = 0;
}  // namespace

void* operator new(size_t n) {
    if (tracking_allocations && n > largest_allocation) largest_allocation = n;
    // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
// Every other form is replaced as well, so that no block is freed by another
// allocator than the one that made it (the sanitizers check).
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    // Returns null on failure instead of throwing. The two nothrow forms go straight to malloc and
    // are not counted in `largest_allocation`.
    return std::malloc(n ? n : 1);
}
void* operator new[](size_t n) {
    // Goes through the single-object form, so arrays are tracked as well.
    return operator new(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    return std::malloc(n ? n : 1);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first whatever the machine: 0x01020304 is stored as 04 03 02 01.
void put_u32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The first word of an encoded value: the kind in the low bits, with any flags set above it.
Bytes header(WireKind k, uint32_t flags = 0) {
    Bytes b;
    put_u32(b, uint32_t(k) | flags);
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes u32s(std::initializer_list<uint32_t> vs) {
    Bytes b;
    for (uint32_t v : vs) put_u32(b, v);
    return b;
}

// A value holding every kind the wire allows, with the distinctions that must
// survive: int vs real, 64-bit numbers, integer keys, vectors vs numbers.
Variant every_kind() {
    // Integer keys, with a dictionary as one of the values; the keys must not come back as texts.
    Dictionary int_keys{{1, "um"}, {2, Dictionary{{"n", 3}}}};
    return Dictionary{
        {"nil", Variant()},
        {"bool", true},
        {"int", 7},
        {"int_negativo", -5},
        {"int64", int64_t(1) << 40},
        {"real_inteiro", 2.0},
        {"real_f32", 0.5},
        {"real_f64", 0.1},
        {"menos_zero", -0.0},
        {"texto", "ação"},
        {"nome", StringName("nome_interno")},
        {"v2", Vector2(1.5f, -2.25f)},
        {"v2i", Vector2i(-3, 4)},
        {"r2", Rect2{Vector2(1, 2), Vector2(3, 4)}},
        {"r2i", Rect2i{Vector2i(1, 2), Vector2i(3, 4)}},
        {"v3", Vector3{1, 2, 3}},
        {"v3i", Vector3i{-1, -2, -3}},
        {"cor", Color(0.25f, 0.5f, 0.75f, 1.0f)},
        {"chaves_int", int_keys},
        {"lista", Array{1, 1.0, "1", Array{}, Dictionary{}}},
        {"bytes", PackedByteArray{1, 2, 3, 4, 5}},
        {"i32", PackedInt32Array{-1, 0, INT32_MAX}},
        {"i64", PackedInt64Array{INT64_MIN, 0, INT64_MAX}},
        {"f32", PackedFloat32Array{0.5f, -1.0f}},
        {"f64", PackedFloat64Array{0.1, 1e300}},
        {"textos", PackedStringArray{"", "abc", "abcd"}},
        {"v2s", PackedVector2Array{Vector2(1, 2), Vector2(-3, 4)}},
        {Vector2(1, 1), "chave vetor"},
        {"uma_chave_de_mais_de_dezesseis_letras", "um texto longo, também com acentos"},
    };
}

TEST(WireValues, EveryAllowedKindRoundTripsBitForBit) {
    Variant v = every_kind();
    Bytes b = wire_encode(v);
    auto d = wire_decode(b);
    ASSERT_TRUE(d.ok) << wire_error_name(d.error);
    EXPECT_EQ(d.consumed, b.size());
    // Encoding the decoded value again must give the same bytes, which also catches differences
    // that equality would hide.
    EXPECT_EQ(wire_encode(d.value), b);
    ASSERT_TRUE(d.value.is_dict());
    const Dictionary& got = *d.value.get_if<Dictionary>();
    const Dictionary& want = *v.get_if<Dictionary>();
    // Same kinds, keys and order as written.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const auto& [gk, gv] = got.items()[i];
        const auto& [wk, wv] = want.items()[i];
        EXPECT_EQ(gk, wk);
        // The kind is compared as well as the text, because different kinds can print alike: the
        // name "ab" and the text "ab" do.
        EXPECT_EQ(gv.type(), wv.type()) << gk.to_string();
        EXPECT_EQ(gv.to_string(), wv.to_string()) << gk.to_string();
    }
    EXPECT_TRUE(got.get("int").is_int());
    EXPECT_TRUE(got.get("real_inteiro").is_float());
    // -0.0 equals 0.0, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(got.get_float("menos_zero")));
    EXPECT_EQ(got.get("nome").type(), Variant::Type::STRING_NAME);
    EXPECT_EQ(got.get_dict("chaves_int").get_string(1), "um");
}

TEST(WireValues, CanonicalLayout) {
    // The encoder picks the shortest exact form. The integer -2 fits 32 bits and takes one word,
    // while 2^32 sets the 64-bit flag and takes two, low word first: 0, then 1. The real 0.5 is
    // exact in single precision, 0.1 is not. Texts are padded with zeros to a multiple of four, so
    // "abcde" has length 5 and fills 8 bytes. Items of a text array count their closing zero:
    // "abc" has length 4 and "abcd" 5.
    struct Case {
        const char* name;
        Variant value;
        Bytes bytes;
    } cases[] = {
        {"nil", Variant(), header(WireKind::NIL)},
        {"bool", true, cat({header(WireKind::BOOL), u32s({1})})},
        {"int fits s32", -2, cat({header(WireKind::INT), u32s({0xFFFFFFFEu})})},
        {"int beyond s32", int64_t(1) << 32,
         cat({header(WireKind::INT, WIRE_FLAG_64), u32s({0, 1})})},
        {"real exact in f32", 0.5, cat({header(WireKind::FLOAT), u32s({0x3F000000u})})},
        {"real needing f64", 0.1,
         cat({header(WireKind::FLOAT, WIRE_FLAG_64), u32s({0x9999999Au, 0x3FB99999u})})},
        {"text padded", "abcde",
         cat({header(WireKind::STRING), u32s({5}), Bytes{'a', 'b', 'c', 'd', 'e', 0, 0, 0}})},
        {"name", StringName("ab"),
         cat({header(WireKind::STRING_NAME), u32s({2}), Bytes{'a', 'b', 0, 0}})},
        {"array", Array{1},
         cat({header(WireKind::ARRAY), u32s({1}), header(WireKind::INT), u32s({1})})},
        {"dictionary", Dictionary{{1, Variant()}},
         cat({header(WireKind::DICTIONARY), u32s({1}), header(WireKind::INT), u32s({1}),
              header(WireKind::NIL)})},
        {"bytes padded", PackedByteArray{9},
         cat({header(WireKind::PACKED_BYTE_ARRAY), u32s({1}), Bytes{9, 0, 0, 0}})},
        {"texts", PackedStringArray{"abc", "abcd"},
         cat({header(WireKind::PACKED_STRING_ARRAY), u32s({2}), u32s({4}), Bytes{'a', 'b', 'c', 0},
              u32s({5}), Bytes{'a', 'b', 'c', 'd', 0, 0, 0, 0}})},
        {"vector2i", Vector2i(-1, 2), cat({header(WireKind::VECTOR2I), u32s({0xFFFFFFFFu, 2})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wire_encode(c.value), c.bytes);
        auto d = wire_decode(c.bytes);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.value.type(), c.value.type());
        // Goes through the decoded value once more, so the reader is held to the same layout as
        // the writer.
        EXPECT_EQ(wire_encode(d.value), c.bytes);
    }
}

TEST(WireValues, ReportsConsumedBytesAndIgnoresNothingSilently) {
    Bytes b = cat({wire_encode(Variant(5)), Bytes{1, 2, 3, 4}});
    auto d = wire_decode(b);
    ASSERT_TRUE(d.ok);
    // A header word and a number word. The four bytes left over are not an error, so a caller that
    // expects one value alone must compare `consumed` with the size of its input.
    EXPECT_EQ(d.consumed, 8u);
    // Bit 31 of a container count is ignored by readers.
    auto a = wire_decode(cat({header(WireKind::ARRAY), u32s({0x80000000u})}));
    ASSERT_TRUE(a.ok);
    // With bit 31 dropped, the count 0x80000000 is 0 and the array needs no items.
    EXPECT_TRUE(a.value.is_array());
}

TEST(WireValues, EveryShortReadFails) {
    Bytes b = wire_encode(every_kind());
    for (size_t n = 0; n < b.size(); ++n) {
        // Shows the decoder only the first n bytes. Cut anywhere, even down to nothing, the input
        // must be reported as truncated and not as some other fault or as a shorter valid value.
        auto d = wire_decode(std::span(b.data(), n));
        ASSERT_FALSE(d.ok) << n;
        EXPECT_EQ(d.error, WireError::TRUNCATED) << n;
        EXPECT_TRUE(d.value.is_nil());
    }
}

TEST(WireValues, MalformedInputIsRefused) {
    // Each row spoils one thing and names the error it must give. A kind that is known but not
    // allowed is told apart from one that is unknown. The rows "callable" and "object inside an
    // array" end right after the header, so the kind has to be judged before any body is read.
    struct Case {
        const char* name;
        Bytes bytes;
        WireError error;
    } cases[] = {
        {"object", cat({header(WireKind::OBJECT), u32s({0, 0})}), WireError::OBJECT},
        {"unknown kind", header(WireKind(39)), WireError::UNKNOWN_KIND},
        {"kind 255", header(WireKind(255)), WireError::UNKNOWN_KIND},
        {"unknown header bit", u32s({uint32_t(WireKind::NIL) | 1u << 8}), WireError::BAD_HEADER},
        {"64-bit flag on a text", cat({header(WireKind::STRING, WIRE_FLAG_64), u32s({0})}),
         WireError::BAD_HEADER},
        {"typed array", cat({header(WireKind::ARRAY, 1u << 16), u32s({0})}), WireError::BAD_HEADER},
        {"typed dictionary", cat({header(WireKind::DICTIONARY, 3u << 17), u32s({0})}),
         WireError::BAD_HEADER},
        {"bool 2", cat({header(WireKind::BOOL), u32s({2})}), WireError::MALFORMED},
        {"overlong UTF-8", cat({header(WireKind::STRING), u32s({2}), Bytes{0xC0, 0xAF, 0, 0}}),
         WireError::INVALID_UTF8},
        {"surrogate", cat({header(WireKind::STRING), u32s({3}), Bytes{0xED, 0xA0, 0x80, 0}}),
         WireError::INVALID_UTF8},
        {"cut sequence", cat({header(WireKind::STRING_NAME), u32s({1}), Bytes{0xE2, 0, 0, 0}}),
         WireError::INVALID_UTF8},
        {"text item without its zero",
         cat({header(WireKind::PACKED_STRING_ARRAY), u32s({1}), u32s({4}),
              Bytes{'a', 'b', 'c', 'd'}}),
         WireError::MALFORMED},
        {"text item of length 0",
         cat({header(WireKind::PACKED_STRING_ARRAY), u32s({1}), u32s({0}), u32s({0})}),
         WireError::MALFORMED},
        {"transform", cat({header(WireKind::TRANSFORM2D), Bytes(24, 0)}),
         WireError::FORBIDDEN_KIND},
        {"node path", cat({header(WireKind::NODE_PATH), u32s({0})}), WireError::FORBIDDEN_KIND},
        {"rid", cat({header(WireKind::RID), u32s({0, 0})}), WireError::FORBIDDEN_KIND},
        {"callable", header(WireKind::CALLABLE), WireError::FORBIDDEN_KIND},
        {"3D vectors", cat({header(WireKind::PACKED_VECTOR3_ARRAY), u32s({0})}),
         WireError::FORBIDDEN_KIND},
        {"object inside an array",
         cat({header(WireKind::ARRAY), u32s({1}), header(WireKind::OBJECT)}), WireError::OBJECT},
    };
    for (const auto& c : cases) {
        auto d = wire_decode(c.bytes);
        EXPECT_FALSE(d.ok) << c.name;
        EXPECT_EQ(d.error, c.error) << c.name << ": " << wire_error_name(d.error);
        EXPECT_TRUE(d.value.is_nil()) << c.name;
        // Items of records are read by a quicker path: the same bytes as an
        // item of a list, or as the value of a key, fail the same way.
        Bytes as_item = cat({header(WireKind::ARRAY), u32s({2}), wire_encode(Variant(1)), c.bytes});
        // Here a sound pair comes first, so the fault is met when part of the record has been
        // read; the result must still be nil as a whole.
        Bytes as_value = cat({header(WireKind::DICTIONARY), u32s({2}), wire_encode(Variant("a")),
                              wire_encode(Variant(1.5)), wire_encode(Variant("b")), c.bytes});
        for (const Bytes& b : {as_item, as_value}) {
            auto inner = wire_decode(b);
            EXPECT_FALSE(inner.ok) << c.name;
            EXPECT_EQ(inner.error, c.error) << c.name << ": " << wire_error_name(inner.error);
            // The depth counts the containers around the failing value, so one more wrapper adds
            // one.
            EXPECT_EQ(inner.error_depth, d.error_depth + 1) << c.name;
            EXPECT_TRUE(inner.value.is_nil()) << c.name;
        }
    }
}

// A record may repeat a key: the later value wins and keeps the first place,
// whether the key comes as a text or as a name.
TEST(WireValues, RepeatedKeysKeepTheirFirstPlaceAndTheLastValue) {
    auto text = [](const char* s) { return wire_encode(Variant(s)); };
    // Five pairs but three different keys: "alvo" goes from 1 to 3, "valor" from 2 to "x" by way
    // of a name, and "pos" comes once.
    Bytes b = cat({header(WireKind::DICTIONARY), u32s({5}), text("alvo"), wire_encode(Variant(1)),
                   text("valor"), wire_encode(Variant(2)), text("alvo"), wire_encode(Variant(3)),
                   wire_encode(Variant(StringName("valor"))), text("x"), text("pos"),
                   wire_encode(Variant(Vector2(1, 2)))});
    auto d = wire_decode(b);
    ASSERT_TRUE(d.ok) << wire_error_name(d.error);
    const auto& rec = *d.value.get_if<Dictionary>();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec.items()[0].first, Variant("alvo"));
    EXPECT_EQ(rec.items()[0].second, Variant(3));
    EXPECT_EQ(rec.items()[1].first, Variant("valor"));
    EXPECT_EQ(rec.items()[1].second, Variant("x"));
    EXPECT_EQ(rec.items()[2].second, Variant(Vector2(1, 2)));
    // One letter longer than a key that is present, so a comparison of beginnings alone would
    // wrongly find it.
    EXPECT_FALSE(rec.has("alvos"));
    // The record reads back as the canonical encoding of what it holds.
    EXPECT_EQ(wire_encode(d.value),
              wire_encode(Dictionary{{"alvo", 3}, {"valor", "x"}, {"pos", Vector2(1, 2)}}));
}

void append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// Each level is an array with a single item, the next level, and a nil sits in the innermost one.
// Eight levels take 8 * 8 + 4 = 68 bytes.
Bytes nested_arrays(int levels) {
    Bytes b;
    for (int i = 0; i < levels; ++i) append(b, cat({header(WireKind::ARRAY), u32s({1})}));
    append(b, header(WireKind::NIL));
    return b;
}

Bytes array_of_nils(uint32_t n) {
    Bytes b = cat({header(WireKind::ARRAY), u32s({n})});
    for (uint32_t i = 0; i < n; ++i) append(b, header(WireKind::NIL));
    return b;
}

TEST(WireValues, LimitsAreEnforcedWhileDecoding) {
    // Set by hand, so that the counts below do not depend on the defaults.
    WireLimits lim;
    lim.max_depth = 8;
    lim.max_elements = 4096;
    lim.max_values = 100000;

    // Eight arrays put the innermost value at depth 8, nine at depth 9.
    EXPECT_TRUE(wire_decode(nested_arrays(8), lim).ok);
    auto deep = wire_decode(nested_arrays(9), lim);
    EXPECT_EQ(deep.error, WireError::TOO_DEEP);
    EXPECT_EQ(deep.error_depth, 9);

    EXPECT_TRUE(wire_decode(array_of_nils(4096), lim).ok);
    auto wide = wire_decode(array_of_nils(4097), lim);
    EXPECT_EQ(wide.error, WireError::TOO_MANY_ELEMENTS);
    // The error belongs to the array itself, which is the outermost value, and not to one of its
    // items.
    EXPECT_EQ(wide.error_depth, 0);

    // 25 arrays of 4000 nils plus the outer array and its 25 items: 100026 values.
    Bytes many = cat({header(WireKind::ARRAY), u32s({25})});
    Bytes inner = array_of_nils(4000);
    for (int i = 0; i < 25; ++i) append(many, inner);
    EXPECT_EQ(wire_decode(many, lim).error, WireError::TOO_MANY_VALUES);
    // Exactly the number of values present: reaching a limit is allowed, passing it is not.
    lim.max_values = 100026;
    EXPECT_TRUE(wire_decode(many, lim).ok);

    // The same limits hold for the plain items of records.
    Array ints;
    for (int i = 0; i < 9; ++i) ints.push_back(i);
    Bytes ten = wire_encode(ints);  // the list and its nine items
    lim.max_values = 9;
    auto over = wire_decode(ten, lim);
    EXPECT_EQ(over.error, WireError::TOO_MANY_VALUES);
    // With room for nine values the list and eight items fit; the ninth item is one too many, and
    // it lies inside the list.
    EXPECT_EQ(over.error_depth, 1);
    lim.max_values = 10;
    EXPECT_TRUE(wire_decode(ten, lim).ok);
    Bytes deep_int = nested_arrays(8);
    // Cuts off the closing nil, which is one word, to put an integer at the same depth of 8.
    deep_int.resize(deep_int.size() - 4);
    append(deep_int, wire_encode(Variant(5)));
    // The assignment inside the call also leaves the new limits in `lim`, and the next check
    // changes only the depth.
    EXPECT_TRUE(wire_decode(deep_int, lim = WireLimits{8, 4096, 100}).ok);
    lim.max_depth = 7;
    EXPECT_EQ(wire_decode(deep_int, lim).error, WireError::TOO_DEEP);

    // The default depth limit keeps the stack safe even when a caller sets none.
    EXPECT_EQ(wire_decode(nested_arrays(100000)).error, WireError::TOO_DEEP);
}

TEST(WireValues, HugeLengthsFailAtOnceWithoutAllocating) {
    // Each row claims far more than its few bytes can hold. The sizes are chosen to wrap in 32
    // bits: 0x80000000 items of 8 bytes make 2^34, which would become 0, and 0xFFFFFFFF rounded up
    // to a multiple of four would become 0 too. A length check done in 32 bits would let them
    // pass.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"array of 2^31-1",
         cat({header(WireKind::ARRAY), u32s({0x7FFFFFFFu}), header(WireKind::NIL)})},
        {"array of 2^31 (bit 31 ignored)", cat({header(WireKind::ARRAY), u32s({0xFFFFFFFFu})})},
        {"dictionary", cat({header(WireKind::DICTIONARY), u32s({0x7FFFFFFFu}), Bytes(8, 0)})},
        {"text", cat({header(WireKind::STRING), u32s({0xFFFFFFFFu}), Bytes(4, 'a')})},
        {"bytes", cat({header(WireKind::PACKED_BYTE_ARRAY), u32s({0x80000000u}), Bytes(4, 0)})},
        {"int64s", cat({header(WireKind::PACKED_INT64_ARRAY), u32s({0x80000000u}), Bytes(8, 0)})},
        {"vectors", cat({header(WireKind::PACKED_VECTOR2_ARRAY), u32s({0x80000000u})})},
        {"texts", cat({header(WireKind::PACKED_STRING_ARRAY), u32s({0x80000000u}), u32s({1})})},
        {"text item",
         cat({header(WireKind::PACKED_STRING_ARRAY), u32s({1}), u32s({0xFFFFFFFFu}), Bytes(4, 0)})},
    };
    // The tracker sees what the decoder allocates for a real body.
    Bytes real = wire_encode(PackedInt64Array(std::vector<int64_t>(1000, 7)));
    largest_allocation = 0;
    tracking_allocations = true;
    EXPECT_TRUE(wire_decode(real).ok);
    tracking_allocations = false;
    // 1000 numbers of 8 bytes each. Without this check a tracker that saw nothing would make the
    // limits below pass for no reason.
    EXPECT_GE(largest_allocation, 8000u);

    for (const auto& c : cases) {
        largest_allocation = 0;
        tracking_allocations = true;
        auto d = wire_decode(c.bytes);
        // Switched off before the checks, so that memory used by the test library for its messages
        // is not counted.
        tracking_allocations = false;
        EXPECT_EQ(d.error, WireError::TRUNCATED) << c.name;
        // Leaves room for small fixed allocations, while a buffer sized from any of the claimed
        // lengths would be far above it.
        EXPECT_LT(largest_allocation, 4096u) << c.name;
    }
}

}  // namespace
