/*
 * Converts between JSON text and Variant trees. Parsing tries simdjson first and copies its tree
 * into Variants; when that fails, the same text is read again by nlohmann's event parser, which
 * either builds the value or supplies the error. Both ways apply the same nesting limit. Writing
 * walks the Variant recursively and appends to one string, compact or indented.
 */
#include "engine/core/json.hpp"

#include <fmt/format.h>
#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/utf8.hpp"

namespace engine {

namespace {

// Deeper documents are refused: nothing the game reads nests this far, and
// unbounded nesting would exhaust the stack when the value is destroyed.
constexpr size_t kMaxDepth = 256;

// Builds the Variant from the tree of the fast parser, which has checked the
// whole text already. False when the nesting is too deep.
bool from_tree(simdjson::dom::element e, Variant& out, size_t depth) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::OBJECT: {
            // The outermost container has depth 0, so 256 nested containers pass and the 257th is
            // refused. Plain values add no level.
            if (depth >= kMaxDepth) return false;
            simdjson::dom::object o = e.get_object().value_unsafe();
            auto& d = out.emplace<Dictionary>();
            d.reserve(o.size());
            for (auto field : o) {
                // The slot is filled in place before the next key is added, so no reference to it
                // is held while the dictionary grows.
                if (!from_tree(field.value, d.text_slot(field.key), depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        case element_type::ARRAY: {
            if (depth >= kMaxDepth) return false;
            simdjson::dom::array a = e.get_array().value_unsafe();
            auto& items = out.emplace<Array>();
            items.reserve(a.size());
            for (auto item : a) {
                // The new item is complete before another is appended; a later reallocation cannot
                // leave `out` dangling in the recursion.
                if (!from_tree(item, items.emplace_back(), depth + 1)) return false;
            }
            return true;
        }
        case element_type::INT64:
            out.emplace<int64_t>(e.get_int64().value_unsafe());
            return true;
        // Only integers past the signed range come as unsigned.
        case element_type::UINT64:
            // A double keeps the size but not every digit: 9223372036854775809 becomes
            // 9223372036854775808.0.
            out.emplace<double>(double(e.get_uint64().value_unsafe()));
            return true;
        case element_type::DOUBLE:
            out.emplace<double>(e.get_double().value_unsafe());
            return true;
        case element_type::STRING:
            out.emplace<std::string>(e.get_string().value_unsafe());
            return true;
        case element_type::BOOL:
            out.emplace<bool>(e.get_bool().value_unsafe());
            return true;
        case element_type::NULL_VALUE:
            out = Variant();
            return true;
    }
    // A type without a case counts as refused, which sends json_parse on to the event parser.
    return false;
}

// Builds the Variant straight from the parser's events so that key order and the
// integer/real distinction survive. Slower than the tree above, but it reads what
// that one refuses (a byte order mark, integers past 64 bits) and says where the
// text is wrong.
class VariantSax : public nlohmann::json_sax<nlohmann::json> {
  public:
    Variant root;
    // Stays empty unless parsing fails; json_parse then hands it to the caller.
    std::string error;

    bool null() override { return put(Variant()); }
    bool boolean(bool b) override { return put(Variant(b)); }
    bool number_integer(number_integer_t i) override { return put(Variant(int64_t(i))); }
    bool number_unsigned(number_unsigned_t u) override {
        // Keeps the tree's rule for integers: up to INT64_MAX they stay int64_t, above it they
        // become real.
        if (u > static_cast<number_unsigned_t>(INT64_MAX)) return put(Variant(double(u)));
        return put(Variant(int64_t(u)));
    }
    bool number_float(number_float_t f, const string_t&) override { return put(Variant(f)); }
    bool string(string_t& s) override { return put(Variant(std::move(s))); }
    // JSON text has no binary values, but the base class requires the method.
    bool binary(binary_t&) override { return put(Variant()); }
    bool start_object(std::size_t) override { return open(Variant(Dictionary())); }
    bool key(string_t& k) override {
        // Held in the open object's frame until its value arrives, which may be a whole nested
        // container with keys of its own.
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Variant(Array())); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        error = fmt::format("JSON parse error at byte {}: {}", position, ex.what());
        // Returning false stops the parser, here and in `open`.
        return false;
    }

  private:
    struct Frame {
        Variant container;
        std::string key;
    };
    // The containers still open, innermost last. When it is empty, the next value is the root.
    std::vector<Frame> stack_;

    // Gives a finished value to the innermost open container. For {"a":[1]}, 1 goes into the
    // array; closing the array puts it under "a" in the object; closing the object finds the stack
    // empty and makes it the root.
    bool put(Variant v) {
        if (stack_.empty()) {
            root = std::move(v);
            return true;
        }
        Frame& f = stack_.back();
        if (auto* d = f.container.get_if_mut<Dictionary>()) {
            d->set(Variant(std::move(f.key)), std::move(v));
        } else if (auto* a = f.container.get_if_mut<Array>()) {
            a->push_back(std::move(v));
        }
        return true;
    }

    bool open(Variant container) {
        // The stack size equals the depth that from_tree counts, so here too the 257th nested
        // container is refused.
        if (stack_.size() >= kMaxDepth) {
            error = "JSON nesting deeper than 256 levels";
            return false;
        }
        stack_.push_back({std::move(container), {}});
        return true;
    }

    bool close() {
        // The container is taken out and its frame popped before `put`, which must see the parent
        // on top; otherwise the container would be put into itself.
        Variant done = std::move(stack_.back().container);
        stack_.pop_back();
        return put(std::move(done));
    }
};

// JSON text must be UTF-8; strings kept as raw bytes (map files, the wire) may not be.
void write_string(std::string& out, std::string_view raw) {
    std::string sanitized;
    std::string_view s = raw;
    // `s` views `sanitized`, so that string has to live until the end of the function.
    if (!utf8_valid(raw)) s = sanitized = utf8_sanitize(raw);
    out += '"';
    // Characters that need no escape are copied a run at a time.
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and fall below
        // 0x20.
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Copies the plain text before the escape. In ab"c the quote is at 2: "ab" is copied,
        // `run` becomes 3, and the append after the loop adds "c".
        out.append(s, run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += fmt::format("\\u{:04x}", c);
        }
    }
    out.append(s, run, s.size() - run);
    out += '"';
}

class Writer {
  public:
    explicit Writer(std::string_view indent) : indent_(indent) {}
    std::string out;

    // `depth` is the level of the line on which the value starts; containers indent their items
    // one level further and their closing bracket at `depth`.
    void value(const Variant& v, int depth) {
        switch (v.type()) {
            case Variant::Type::NIL:
                out += "null";
                break;
            case Variant::Type::BOOL:
                out += v.as_bool() ? "true" : "false";
                break;
            case Variant::Type::INT: {
                // Enough for the longest int64_t, -9223372036854775808, which has 20 characters.
                // to_chars adds no terminator, hence the end pointer.
                char buf[24];
                auto end = std::to_chars(buf, buf + sizeof buf, *v.get_if<int64_t>()).ptr;
                out.append(buf, end);
                break;
            }
            case Variant::Type::FLOAT: {
                double d = v.as_float();
                // JSON has no notation for infinity or NaN, so these are written as null and do
                // not survive a round trip.
                out += std::isfinite(d) ? format_real(d) : "null";
                break;
            }
            case Variant::Type::STRING:
                write_string(out, *v.get_if<std::string>());
                break;
            case Variant::Type::STRING_NAME:
                write_string(out, v.get_if<StringName>()->str());
                break;
            case Variant::Type::DICTIONARY:
                dict(*v.get_if<Dictionary>(), depth);
                break;
            case Variant::Type::ARRAY:
                array(v.get_if<Array>()->items(), depth);
                break;
            case Variant::Type::PACKED_BYTE_ARRAY:
                packed<PackedByteArray>(v, depth);
                break;
            case Variant::Type::PACKED_INT32_ARRAY:
                packed<PackedInt32Array>(v, depth);
                break;
            case Variant::Type::PACKED_INT64_ARRAY:
                packed<PackedInt64Array>(v, depth);
                break;
            case Variant::Type::PACKED_FLOAT32_ARRAY:
                packed<PackedFloat32Array>(v, depth);
                break;
            case Variant::Type::PACKED_FLOAT64_ARRAY:
                packed<PackedFloat64Array>(v, depth);
                break;
            case Variant::Type::PACKED_STRING_ARRAY:
                packed<PackedStringArray>(v, depth);
                break;
            case Variant::Type::PACKED_VECTOR2_ARRAY:
                packed<PackedVector2Array>(v, depth);
                break;
            default:
                // Types without a case become quoted text, so parsing them back gives a string.
                write_string(out, v.to_string());
                break;
        }
    }

  private:
    std::string_view indent_;

    void newline(int depth) {
        // An empty indent turns off line breaks as well, which puts the whole document on one
        // line.
        if (indent_.empty()) return;
        out += '\n';
        for (int i = 0; i < depth; ++i) out += indent_;
    }

    void dict(const Dictionary& d, int depth) {
        if (d.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& [k, v] : d) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            if (const auto* text = k.get_if<std::string>()) {
                write_string(out, *text);
            } else if (const auto* name = k.get_if<StringName>()) {
                write_string(out, name->str());
            } else {
                // JSON allows only string keys. An integer key is written as text and comes back
                // as a string.
                write_string(out, k.to_string());
            }
            out += indent_.empty() ? ":" : ": ";
            value(v, depth + 1);
        }
        newline(depth);
        out += '}';
    }

    void array(std::span<const Variant> items, int depth) {
        if (items.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& v : items) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            value(v, depth + 1);
        }
        newline(depth);
        out += ']';
    }

    // Wraps each element in a Variant so that `array` and `value` can write it like any other
    // item. The type of `v` must match P, since get_if is dereferenced unchecked; the switch in
    // `value` ensures that.
    template <class P>
    void packed(const Variant& v, int depth) {
        std::vector<Variant> items;
        for (const auto& x : *v.get_if<P>()) items.emplace_back(x);
        array(items, depth);
    }
};

}  // namespace

JsonResult json_parse(std::string_view text) {
    // One parser per thread keeps its buffers between documents (the local
    // development server reads requests on several threads at once).
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    // `root` refers to the parser's own buffers and is valid only until the next parse on this
    // thread, so it is converted at once.
    if (parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS) {
        JsonResult r;
        // When nesting is too deep, the partly built value is dropped with this `r`, and the event
        // parser meets the same limit and words the error.
        if (from_tree(root, r.value, 0)) {
            r.ok = true;
            return r;
        }
    }
    // Refused text goes through the event parser, which accepts what it can and
    // words the error.
    VariantSax sax;
    JsonResult r;
    bool ok = false;
    try {
        // Text left over after the first complete value also makes this fail.
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception& e) {
        // An exception during the event parse becomes an error result like any other.
        sax.error = e.what();
        ok = false;
    }
    if (!ok) {
        r.error = sax.error.empty() ? "JSON parse error" : sax.error;
        // `value` is left untouched on failure; a partial tree stays behind in `sax`.
        return r;
    }
    r.ok = true;
    r.value = std::move(sax.root);
    return r;
}

std::string json_stringify(const Variant& v, std::string_view indent) {
    Writer w(indent);
    w.value(v, 0);
    // A member is not moved implicitly on return; without std::move the whole text would be
    // copied.
    return std::move(w.out);
}

}  // namespace engine
