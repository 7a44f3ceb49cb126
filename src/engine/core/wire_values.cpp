/*
 * Turns a Variant into a little-endian byte stream and back. Each value starts with a 32-bit
 * header, the kind in its low byte and flags above, followed by a payload that fills whole 4-byte
 * words; containers nest further values in the same form. Encoding is one recursive walk that
 * appends to the caller's vector. Decoding moves a single cursor through the input, compares
 * lengths with the bytes left before reading, and counts values and depth against the limits. Text
 * keys and the plain kinds have short paths that must accept, count and advance exactly as the
 * general path does. The first failure ends decoding and drops the partial value.
 */
#include "engine/core/wire_values.hpp"

#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/utf8.hpp"

namespace engine {

namespace {

// The low byte of a header is the kind and everything above it is flags: 0x00010002 splits into
// kind 2 (INT) and flag WIRE_FLAG_64.
constexpr uint32_t KIND_MASK = 0xFFu;
constexpr uint32_t COUNT_MASK = 0x7FFFFFFFu;  // bit 31 of container counts is ignored

// The wire is little-endian.
inline uint32_t load_u32(const uint8_t* p) {
    // memcpy because p may have any alignment; a cast to uint32_t* would be undefined behaviour on
    // an unaligned address.
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

// Keys and names are short and plain: those are told valid here, a word at a
// time, without the call that checks any text.
inline bool short_ascii(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    size_t n = s.size();
    uint64_t bits = 0;
    if (n >= 8) {
        // False here means undecided, not invalid: longer text still has to go through
        // utf8_valid().
        if (n > 16) return false;
        uint64_t a, b;
        std::memcpy(&a, p, 8);
        // The second load ends at the last byte and may overlap the first, so no byte past the
        // text is read. With n = 10 the loads cover bytes 0-7 and 2-9.
        std::memcpy(&b, p + n - 8, 8);
        bits = a | b;
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        bits = a | b;
    } else {
        // An empty text runs no iteration, leaves bits at 0 and counts as ASCII.
        for (size_t i = 0; i < n; ++i) bits |= p[i];
    }
    // A byte above 0x7F has its top bit set, and the OR keeps that bit from whichever load it
    // came. Only the top bit of each byte matters, so byte order does not.
    return (bits & 0x8080808080808080ULL) == 0;
}

// Appends one value as a header word plus payload. What each public call for a whole value adds is
// a multiple of 4 bytes, so nested values stay aligned relative to the start of the outermost one.
class Writer {
  public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    void u32(uint32_t v) {
        // Split by shifts instead of copied from memory, so the bytes come out little-endian on
        // any host.
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        out_.insert(out_.end(), b, b + 4);
    }
    void u64(uint64_t v) {
        // Low word first, which makes the two words together one little-endian 64-bit number;
        // Reader::u64() relies on this order.
        u32(uint32_t(v));
        u32(uint32_t(v >> 32));
    }
    void f32(float f) { u32(std::bit_cast<uint32_t>(f)); }
    void f64(double d) { u64(std::bit_cast<uint64_t>(d)); }
    void header(WireKind k, uint32_t flags = 0) { u32(uint32_t(k) | flags); }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    // Zero bytes up to the next multiple of 4: n = 5 adds 3, and n = 8 adds none thanks to the
    // outer modulo. n is the payload length, not out_.size(), because the caller's vector may
    // already hold bytes of any length.
    void pad(size_t n) { out_.insert(out_.end(), (4 - n % 4) % 4, 0); }
    void text(WireKind k, const std::string& s) {
        header(k);
        // The length on the wire is that of the text without its padding; the reader works the
        // padding out again.
        u32(uint32_t(s.size()));
        bytes(s.data(), s.size());
        pad(s.size());
    }
    void vec2(Vector2 v) {
        f32(v.x);
        f32(v.y);
    }
    void vec2i(Vector2i v) {
        u32(uint32_t(v.x));
        u32(uint32_t(v.y));
    }

    void value(const Variant& v) {
        switch (v.type()) {
            case Variant::Type::NIL:
                header(WireKind::NIL);
                break;
            case Variant::Type::BOOL:
                header(WireKind::BOOL);
                u32(*v.get_if<bool>() ? 1 : 0);
                break;
            case Variant::Type::INT: {
                int64_t i = *v.get_if<int64_t>();
                // 2147483647 still takes one word after the header; 2147483648 gets WIRE_FLAG_64
                // and two words. The reader sign-extends the short form, so -1 travels as
                // 0xFFFFFFFF.
                if (i >= INT32_MIN && i <= INT32_MAX) {
                    header(WireKind::INT);
                    u32(uint32_t(int32_t(i)));
                } else {
                    header(WireKind::INT, WIRE_FLAG_64);
                    u64(uint64_t(i));
                }
                break;
            }
            case Variant::Type::FLOAT: {
                double d = *v.get_if<double>();
                auto f = static_cast<float>(d);
                // Bit comparison keeps -0.0 and NaN payloads exact.
                if (std::bit_cast<uint64_t>(static_cast<double>(f)) == std::bit_cast<uint64_t>(d)) {
                    header(WireKind::FLOAT);
                    f32(f);
                } else {
                    header(WireKind::FLOAT, WIRE_FLAG_64);
                    f64(d);
                }
                break;
            }
            case Variant::Type::STRING:
                text(WireKind::STRING, *v.get_if<std::string>());
                break;
            case Variant::Type::STRING_NAME:
                text(WireKind::STRING_NAME, v.get_if<StringName>()->str());
                break;
            case Variant::Type::VECTOR2:
                header(WireKind::VECTOR2);
                vec2(*v.get_if<Vector2>());
                break;
            case Variant::Type::VECTOR2I:
                header(WireKind::VECTOR2I);
                vec2i(*v.get_if<Vector2i>());
                break;
            case Variant::Type::RECT2: {
                const auto& r = *v.get_if<Rect2>();
                header(WireKind::RECT2);
                vec2(r.position);
                vec2(r.size);
                break;
            }
            case Variant::Type::RECT2I: {
                const auto& r = *v.get_if<Rect2i>();
                header(WireKind::RECT2I);
                vec2i(r.position);
                vec2i(r.size);
                break;
            }
            case Variant::Type::VECTOR3: {
                const auto& p = *v.get_if<Vector3>();
                header(WireKind::VECTOR3);
                f32(p.x);
                f32(p.y);
                f32(p.z);
                break;
            }
            case Variant::Type::VECTOR3I: {
                const auto& p = *v.get_if<Vector3i>();
                header(WireKind::VECTOR3I);
                u32(uint32_t(p.x));
                u32(uint32_t(p.y));
                u32(uint32_t(p.z));
                break;
            }
            case Variant::Type::COLOR: {
                const auto& c = *v.get_if<Color>();
                header(WireKind::COLOR);
                f32(c.r);
                f32(c.g);
                f32(c.b);
                f32(c.a);
                break;
            }
            case Variant::Type::DICTIONARY: {
                const auto& d = *v.get_if<Dictionary>();
                header(WireKind::DICTIONARY);
                u32(uint32_t(d.size()));
                // Key and item alternate, each a full value with its own header, in the
                // dictionary's iteration order. The reader depends on this pairing.
                for (const auto& [k, item] : d) {
                    value(k);
                    value(item);
                }
                break;
            }
            case Variant::Type::ARRAY: {
                const auto& a = *v.get_if<Array>();
                header(WireKind::ARRAY);
                u32(uint32_t(a.size()));
                for (const auto& item : a) value(item);
                break;
            }
            case Variant::Type::PACKED_BYTE_ARRAY: {
                const auto& a = *v.get_if<PackedByteArray>();
                header(WireKind::PACKED_BYTE_ARRAY);
                u32(uint32_t(a.size()));
                bytes(a.data(), a.size());
                pad(a.size());
                break;
            }
            case Variant::Type::PACKED_INT32_ARRAY: {
                const auto& a = *v.get_if<PackedInt32Array>();
                header(WireKind::PACKED_INT32_ARRAY);
                u32(uint32_t(a.size()));
                // Elements of packed number arrays are bare, without a header each; the array's
                // kind alone tells their width.
                for (int32_t i : a) u32(uint32_t(i));
                break;
            }
            case Variant::Type::PACKED_INT64_ARRAY: {
                const auto& a = *v.get_if<PackedInt64Array>();
                header(WireKind::PACKED_INT64_ARRAY);
                u32(uint32_t(a.size()));
                for (int64_t i : a) u64(uint64_t(i));
                break;
            }
            case Variant::Type::PACKED_FLOAT32_ARRAY: {
                const auto& a = *v.get_if<PackedFloat32Array>();
                header(WireKind::PACKED_FLOAT32_ARRAY);
                u32(uint32_t(a.size()));
                for (float f : a) f32(f);
                break;
            }
            case Variant::Type::PACKED_FLOAT64_ARRAY: {
                const auto& a = *v.get_if<PackedFloat64Array>();
                header(WireKind::PACKED_FLOAT64_ARRAY);
                u32(uint32_t(a.size()));
                for (double d : a) f64(d);
                break;
            }
            case Variant::Type::PACKED_STRING_ARRAY: {
                const auto& a = *v.get_if<PackedStringArray>();
                header(WireKind::PACKED_STRING_ARRAY);
                u32(uint32_t(a.size()));
                for (const auto& s : a) {
                    // Unlike a plain STRING, an item here counts a terminating zero in its length.
                    // "ab" is written as length 3, then 'a', 'b', 0 and one byte of padding.
                    u32(uint32_t(s.size() + 1));
                    bytes(s.data(), s.size());
                    out_.push_back(0);
                    pad(s.size() + 1);
                }
                break;
            }
            case Variant::Type::PACKED_VECTOR2_ARRAY: {
                const auto& a = *v.get_if<PackedVector2Array>();
                header(WireKind::PACKED_VECTOR2_ARRAY);
                u32(uint32_t(a.size()));
                for (Vector2 p : a) vec2(p);
                break;
            }
        }
    }

  private:
    // Only referenced, so the caller's vector must outlive the Writer.
    std::vector<uint8_t>& out_;
};

// Decodes one value from the front of the input. The small read helpers do no bounds checks, so
// each path must compare its size with left() first. State starts at zero and is never reset, so
// one Reader serves one run().
class Reader {
  public:
    Reader(std::span<const uint8_t> in, const WireLimits& limits) : in_(in), limits_(limits) {}

    WireDecodeResult run() {
        WireDecodeResult r;
        if (value(r.value, 0)) {
            r.ok = true;
            // Bytes after the value are not an error here; the caller compares consumed with its
            // input size if it wants none.
            r.consumed = pos_;
        } else {
            // A container may be half filled when an item fails, so the value is replaced and no
            // partial result gets out.
            r.value = Variant();
            r.error = error_;
            r.error_depth = error_depth_;
        }
        return r;
    }

  private:
    // Cannot wrap around, because pos_ moves only over bytes already found to be there.
    size_t left() const { return in_.size() - pos_; }

    // Always returns false, so a caller can record the error and leave in one return statement.
    // Failures go straight up the call chain, which keeps the first error as the reported one.
    bool fail(WireError e, int depth) {
        error_ = e;
        error_depth_ = depth;
        return false;
    }

    // The caller has checked that enough bytes are left.
    uint32_t u32() {
        uint32_t v = load_u32(in_.data() + pos_);
        pos_ += 4;
        return v;
    }
    uint64_t u64() {
        // The low half is read in its own statement: the operands of | have no fixed order of
        // evaluation, and two calls in one expression could swap the halves.
        uint64_t lo = u32();
        return lo | uint64_t(u32()) << 32;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }
    Vector2 vec2() {
        float x = f32();
        return {x, f32()};
    }
    Vector2i vec2i() {
        auto x = int32_t(u32());
        return {x, int32_t(u32())};
    }

    // Rounds up to a multiple of 4, matching Writer::pad(): 5 gives 8, 8 stays 8, 0 stays 0.
    static size_t padded(size_t n) { return (n + 3) & ~size_t(3); }

    // Reads a u32 count and checks that `item_bytes` per item fit in what is left.
    bool count(uint32_t& n, size_t item_bytes, int depth, uint32_t mask = 0xFFFFFFFFu) {
        if (left() < 4) return fail(WireError::TRUNCATED, depth);
        n = u32() & mask;
        // Multiplied in 64 bits, since the product can exceed 32: 0x40000000 items of 8 bytes make
        // 2^33. Passing this test is what lets callers reserve room for n items before reading
        // them.
        if (uint64_t(n) * item_bytes > left()) return fail(WireError::TRUNCATED, depth);
        return true;
    }

    // The characters of a text, checked and skipped; they stay in the input.
    bool text(std::string_view& s, int depth) {
        uint32_t n;
        if (!count(n, 1, depth)) return false;
        // count() vouched for n bytes without padding. With n = 5 and 6 bytes left it passes, yet
        // the padded 8 do not fit.
        if (padded(n) > left()) return fail(WireError::TRUNCATED, depth);
        s = std::string_view(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += padded(n);
        if (!short_ascii(s) && !utf8_valid(s)) return fail(WireError::INVALID_UTF8, depth);
        return true;
    }

    // OTHER means that nothing was consumed or counted, so value() can read the key from its
    // header. FAILED means that the error is already recorded.
    enum class Key { TEXT, OTHER, FAILED };

    // Text keys, the usual ones, are read as characters: the same checks as
    // value() makes, without building a Variant to look the key up with.
    Key text_key(std::string_view& s, int depth) {
        // A short plain key with all its bytes there passes every check at once.
        if (left() >= 8 && values_ < limits_.max_values && depth <= limits_.max_depth) {
            const uint8_t* p = in_.data() + pos_;
            size_t n = load_u32(p + 4);
            // The whole header word is compared, so a STRING with any flag set does not match and
            // ends up in value(), which rejects it.
            if (load_u32(p) == uint32_t(WireKind::STRING) && 8 + padded(n) <= left()) {
                s = std::string_view(reinterpret_cast<const char*>(p + 8), n);
                if (short_ascii(s)) {
                    ++values_;
                    pos_ += 8 + padded(n);
                    return Key::TEXT;
                }
            }
        }
        // Returned as OTHER rather than as an error, so that value() applies its checks in its own
        // order and reports the short read.
        if (left() < 4) return Key::OTHER;
        if (load_u32(in_.data() + pos_) != uint32_t(WireKind::STRING)) return Key::OTHER;
        // Values are counted before depth is checked, as in value(), so a key that breaks both
        // limits gives the same error on either path.
        if (++values_ > limits_.max_values) {
            fail(WireError::TOO_MANY_VALUES, depth);
            return Key::FAILED;
        }
        if (depth > limits_.max_depth) {
            fail(WireError::TOO_DEEP, depth);
            return Key::FAILED;
        }
        pos_ += 4;
        return text(s, depth) ? Key::TEXT : Key::FAILED;
    }

    // Reads a count and then n bare elements through read_item. The elements carry no headers and
    // are not counted as values.
    template <class T, class F>
    bool packed(Variant& out, size_t item_bytes, int depth, F read_item) {
        uint32_t n;
        if (!count(n, item_bytes, depth)) return false;
        std::vector<T> items;
        // Bounded by the input, since count() has shown that n elements of item_bytes each are
        // really there.
        items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) items.push_back(read_item());
        out.emplace<PackedArray<T>>(std::move(items));
        return true;
    }

    // The plain kinds records are made of, read without the call to the
    // general reader; anything else, or anything short or odd, goes through
    // value(), which reads it again from its start and words the error.
    bool item(Variant& out, int depth) {
        // Eight bytes cover a header and one word, which the cases below read without further
        // checks. NIL takes 4 bytes, so one at the very end of the input goes through value() too.
        if (values_ >= limits_.max_values || depth > limits_.max_depth || left() < 8) {
            return value(out, depth);
        }
        const uint8_t* p = in_.data() + pos_;
        uint32_t word = load_u32(p + 4);
        // Matches complete header words. A 64-bit INT has the header 0x00010002, matches no case
        // and goes to value().
        switch (load_u32(p)) {
            case uint32_t(WireKind::INT):
                // The cast to int32_t comes before widening so that the sign carries over:
                // 0xFFFFFFFF becomes -1, not 4294967295.
                out.emplace<int64_t>(int32_t(word));
                break;
            case uint32_t(WireKind::FLOAT):
                out.emplace<double>(double(std::bit_cast<float>(word)));
                break;
            case uint32_t(WireKind::BOOL):
                // Neither pos_ nor values_ may change before a return to value(), or the bytes
                // would be skipped or the value counted twice.
                if (word > 1) return value(out, depth);
                out.emplace<bool>(word == 1);
                break;
            case uint32_t(WireKind::VECTOR2):
                if (left() < 12) return value(out, depth);
                out.emplace<Vector2>(std::bit_cast<float>(word),
                                     std::bit_cast<float>(load_u32(p + 8)));
                // Covers the second coordinate; the header and the first one are added after the
                // switch, 12 bytes in all.
                pos_ += 4;
                break;
            case uint32_t(WireKind::STRING): {
                std::string_view s(reinterpret_cast<const char*>(p + 8), word);
                // The length test must come first, because short_ascii() reads the characters.
                // left() - 8 cannot wrap, as at least 8 bytes were found above.
                if (padded(word) > left() - 8 || !short_ascii(s)) return value(out, depth);
                out.emplace<std::string>(s);
                // Only the characters and padding; with the 8 bytes added below, a text of 5
                // characters moves the cursor by 16.
                pos_ += padded(word);
                break;
            }
            default:
                return value(out, depth);
        }
        ++values_;
        pos_ += 8;
        return true;
    }

    bool value(Variant& out, int depth) {
        // Counted on entry, so containers, their keys and their items each add one: an array of
        // three integers makes 4 values.
        if (++values_ > limits_.max_values) return fail(WireError::TOO_MANY_VALUES, depth);
        // This bounds the recursion. Containers read their contents at depth + 1, so with
        // max_depth 64 a value at depth 64 is accepted and one at 65 fails.
        if (depth > limits_.max_depth) return fail(WireError::TOO_DEEP, depth);
        if (left() < 4) return fail(WireError::TRUNCATED, depth);
        uint32_t h = u32();
        uint32_t k = h & KIND_MASK;
        uint32_t flags = h & ~KIND_MASK;
        // Kind ids run from 0 to 38 without gaps, so after this test the cast gives a named
        // WireKind. A kind added at the end of the enum has to replace this upper bound.
        if (k > uint32_t(WireKind::PACKED_VECTOR4_ARRAY))
            return fail(WireError::UNKNOWN_KIND, depth);
        auto kind = static_cast<WireKind>(k);
        // Tested before the flags, so an object is reported as OBJECT even when its header has
        // extra bits.
        if (kind == WireKind::OBJECT) return fail(WireError::OBJECT, depth);
        bool wide = flags == WIRE_FLAG_64;
        // The one flag accepted is WIRE_FLAG_64, and just on INT and FLOAT. Any other bit, alone
        // or combined with it, makes the header bad.
        if (flags != 0 && !(wide && (kind == WireKind::INT || kind == WireKind::FLOAT))) {
            return fail(WireError::BAD_HEADER, depth);
        }
        // Works as a condition because fail() returns false: a short input records TRUNCATED and
        // makes the whole expression false.
        auto need = [&](size_t n) { return left() >= n || fail(WireError::TRUNCATED, depth); };
        switch (kind) {
            case WireKind::NIL:
                out = Variant();
                return true;
            case WireKind::BOOL: {
                if (!need(4)) return false;
                uint32_t b = u32();
                if (b > 1) return fail(WireError::MALFORMED, depth);
                out.emplace<bool>(b == 1);
                return true;
            }
            case WireKind::INT:
                if (!need(wide ? 8 : 4)) return false;
                out.emplace<int64_t>(wide ? int64_t(u64()) : int64_t(int32_t(u32())));
                return true;
            case WireKind::FLOAT:
                if (!need(wide ? 8 : 4)) return false;
                out.emplace<double>(wide ? f64() : double(f32()));
                return true;
            case WireKind::STRING:
            case WireKind::STRING_NAME: {
                std::string_view s;
                if (!text(s, depth)) return false;
                // Only names the client has interned itself are kept as names: a
                // server sending ever new ones must not grow the table for good.
                std::optional<StringName> known;
                // A name that is not in the table comes out as a plain string with the same
                // characters, so callers expecting a name must accept both types.
                if (kind == WireKind::STRING_NAME) known = StringName::find(s);
                if (known) {
                    out.emplace<StringName>(*known);
                } else {
                    out.emplace<std::string>(s);
                }
                return true;
            }
            case WireKind::VECTOR2:
                if (!need(8)) return false;
                out.emplace<Vector2>(vec2());
                return true;
            case WireKind::VECTOR2I:
                if (!need(8)) return false;
                out.emplace<Vector2i>(vec2i());
                return true;
            case WireKind::RECT2: {
                if (!need(16)) return false;
                Rect2 r;
                r.position = vec2();
                r.size = vec2();
                out.emplace<Rect2>(r);
                return true;
            }
            case WireKind::RECT2I: {
                if (!need(16)) return false;
                Rect2i r;
                r.position = vec2i();
                r.size = vec2i();
                out.emplace<Rect2i>(r);
                return true;
            }
            case WireKind::VECTOR3: {
                if (!need(12)) return false;
                Vector3 p;
                p.x = f32();
                p.y = f32();
                p.z = f32();
                out.emplace<Vector3>(p);
                return true;
            }
            case WireKind::VECTOR3I: {
                if (!need(12)) return false;
                Vector3i p;
                p.x = int32_t(u32());
                p.y = int32_t(u32());
                p.z = int32_t(u32());
                out.emplace<Vector3i>(p);
                return true;
            }
            case WireKind::COLOR: {
                if (!need(16)) return false;
                Color c;
                c.r = f32();
                c.g = f32();
                c.b = f32();
                c.a = f32();
                out.emplace<Color>(c);
                return true;
            }
            case WireKind::DICTIONARY: {
                uint32_t n;
                // A key and an item take at least a header each, hence 8 bytes per entry. The mask
                // turns a count of 0x80000002 into 2.
                if (!count(n, 8, depth, COUNT_MASK)) return false;
                // Runs after the size check, so a count that is too large in both respects is
                // reported as TRUNCATED.
                if (n > limits_.max_elements) return fail(WireError::TOO_MANY_ELEMENTS, depth);
                // The items are read straight into their place in the result.
                auto& d = out.emplace<Dictionary>();
                d.reserve(n);
                for (uint32_t i = 0; i < n; ++i) {
                    std::string_view text;
                    // Set by both cases that do not return, and used right away, before another
                    // key is added to the dictionary.
                    Variant* slot = nullptr;
                    switch (text_key(text, depth + 1)) {
                        case Key::FAILED:
                            return false;
                        case Key::TEXT:
                            slot = &d.text_slot(text);
                            break;
                        case Key::OTHER: {
                            Variant key;
                            if (!value(key, depth + 1)) return false;
                            slot = &d[std::move(key)];
                            break;
                        }
                    }
                    if (!item(*slot, depth + 1)) return false;
                }
                return true;
            }
            case WireKind::ARRAY: {
                uint32_t n;
                if (!count(n, 4, depth, COUNT_MASK)) return false;
                if (n > limits_.max_elements) return fail(WireError::TOO_MANY_ELEMENTS, depth);
                auto& items = out.emplace<Array>();
                items.reserve(n);
                for (uint32_t i = 0; i < n; ++i) {
                    // Each new element is filled before the next is appended, so the reference is
                    // not held while the array grows.
                    if (!item(items.emplace_back(), depth + 1)) return false;
                }
                return true;
            }
            case WireKind::PACKED_BYTE_ARRAY: {
                uint32_t n;
                if (!count(n, 1, depth)) return false;
                // The padding has to be present as well, even after the last value of the input.
                if (padded(n) > left()) return fail(WireError::TRUNCATED, depth);
                std::vector<uint8_t> b(in_.data() + pos_, in_.data() + pos_ + n);
                pos_ += padded(n);
                out.emplace<PackedByteArray>(std::move(b));
                return true;
            }
            case WireKind::PACKED_INT32_ARRAY:
                return packed<int32_t>(out, 4, depth, [&] { return int32_t(u32()); });
            case WireKind::PACKED_INT64_ARRAY:
                return packed<int64_t>(out, 8, depth, [&] { return int64_t(u64()); });
            case WireKind::PACKED_FLOAT32_ARRAY:
                return packed<float>(out, 4, depth, [&] { return f32(); });
            case WireKind::PACKED_FLOAT64_ARRAY:
                return packed<double>(out, 8, depth, [&] { return f64(); });
            case WireKind::PACKED_VECTOR2_ARRAY:
                return packed<Vector2>(out, 8, depth, [&] { return vec2(); });
            case WireKind::PACKED_STRING_ARRAY: {
                uint32_t n;
                // Every item takes at least its length and one padded byte.
                if (!count(n, 8, depth)) return false;
                std::vector<std::string> items;
                items.reserve(n);
                for (uint32_t i = 0; i < n; ++i) {
                    // The check in count() covers the smallest possible items. A long one can use
                    // up bytes counted for those after it, so each item is checked again.
                    if (left() < 4) return fail(WireError::TRUNCATED, depth);
                    uint32_t m = u32();
                    // An empty string has length 1, its terminator alone. Length 0 must be refused
                    // before p[m - 1] is read, where the index would wrap.
                    if (m == 0) return fail(WireError::MALFORMED, depth);
                    if (padded(m) > left()) return fail(WireError::TRUNCATED, depth);
                    const auto* p = reinterpret_cast<const char*>(in_.data() + pos_);
                    if (p[m - 1] != 0) return fail(WireError::MALFORMED, depth);
                    // Drops the terminator but keeps any zero bytes before it, since the length
                    // and not the first zero ends the text.
                    items.emplace_back(p, m - 1);
                    pos_ += padded(m);
                    if (!utf8_valid(items.back())) return fail(WireError::INVALID_UTF8, depth);
                }
                out.emplace<PackedStringArray>(std::move(items));
                return true;
            }
            default:
                // Known kinds that have no place on this wire (transforms, paths,
                // resource ids, callables, signals, 3D and colour packed arrays).
                return fail(WireError::FORBIDDEN_KIND, depth);
        }
    }

    std::span<const uint8_t> in_;
    // A reference: the limits must live as long as the Reader.
    const WireLimits& limits_;
    // Offset of the next unread byte, and after success the number of bytes consumed.
    size_t pos_ = 0;
    size_t values_ = 0;
    WireError error_ = WireError::NONE;
    int error_depth_ = 0;
};

}  // namespace

const char* wire_error_name(WireError e) {
    switch (e) {
        case WireError::NONE:
            return "none";
        case WireError::TRUNCATED:
            return "truncated";
        case WireError::BAD_HEADER:
            return "bad header";
        case WireError::UNKNOWN_KIND:
            return "unknown kind";
        case WireError::MALFORMED:
            return "malformed";
        case WireError::INVALID_UTF8:
            return "invalid UTF-8";
        case WireError::OBJECT:
            return "object";
        case WireError::FORBIDDEN_KIND:
            return "forbidden kind";
        case WireError::TOO_DEEP:
            return "too deep";
        case WireError::TOO_MANY_ELEMENTS:
            return "too many elements";
        case WireError::TOO_MANY_VALUES:
            return "too many values";
    }
    // Reached only by a number outside the enum. With no default case above, compilers can warn
    // when a new error has no name.
    return "?";
}

void wire_encode(const Variant& v, std::vector<uint8_t>& out) {
    Writer(out).value(v);
}

std::vector<uint8_t> wire_encode(const Variant& v) {
    std::vector<uint8_t> out;
    wire_encode(v, out);
    return out;
}

WireDecodeResult wire_decode(std::span<const uint8_t> bytes, const WireLimits& limits) {
    // The Reader ends with this statement, so a temporary made for the default limits lives long
    // enough.
    return Reader(bytes, limits).run();
}

}  // namespace engine
