#include "engine/core/json.hpp"
#include "engine/core/utf8.hpp"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

namespace {

// Builds the Variant straight from the parser's events so that key order and the
// integer/real distinction survive.
class VariantSax : public nlohmann::json_sax<nlohmann::json> {
public:
    Variant root;
    std::string error;

    bool null() override { return put(Variant()); }
    bool boolean(bool b) override { return put(Variant(b)); }
    bool number_integer(number_integer_t i) override { return put(Variant(int64_t(i))); }
    bool number_unsigned(number_unsigned_t u) override {
        if (u > static_cast<number_unsigned_t>(INT64_MAX)) return put(Variant(double(u)));
        return put(Variant(int64_t(u)));
    }
    bool number_float(number_float_t f, const string_t&) override { return put(Variant(f)); }
    bool string(string_t& s) override { return put(Variant(std::move(s))); }
    bool binary(binary_t&) override { return put(Variant()); }
    bool start_object(std::size_t) override { return open(Variant(Dictionary())); }
    bool key(string_t& k) override {
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Variant(Array())); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        error = fmt::format("JSON parse error at byte {}: {}", position, ex.what());
        return false;
    }

private:
    struct Frame {
        Variant container;
        std::string key;
    };
    std::vector<Frame> stack_;

    bool put(Variant v) {
        if (stack_.empty()) {
            root = std::move(v);
            return true;
        }
        Frame& f = stack_.back();
        if (auto* d = f.container.get_if_mut<Dictionary>()) {
            d->set(Variant(f.key), std::move(v));
        } else if (auto* a = f.container.get_if_mut<Array>()) {
            a->push_back(std::move(v));
        }
        return true;
    }

    // Deeper documents are refused: nothing the game reads nests this far, and
    // unbounded nesting would exhaust the stack when the value is destroyed.
    static constexpr size_t kMaxDepth = 256;

    bool open(Variant container) {
        if (stack_.size() >= kMaxDepth) {
            error = "JSON nesting deeper than 256 levels";
            return false;
        }
        stack_.push_back({std::move(container), {}});
        return true;
    }

    bool close() {
        Variant done = std::move(stack_.back().container);
        stack_.pop_back();
        return put(std::move(done));
    }
};

// JSON text must be UTF-8; strings kept as raw bytes (map files, the wire) may not be.
void write_string(std::string& out, std::string_view raw) {
    std::string sanitized;
    std::string_view s = raw;
    if (!utf8_valid(raw)) s = sanitized = utf8_sanitize(raw);
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += fmt::format("\\u{:04x}", c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

class Writer {
public:
    explicit Writer(std::string_view indent) : indent_(indent) {}
    std::string out;

    void value(const Variant& v, int depth) {
        switch (v.type()) {
            case Variant::Type::NIL: out += "null"; break;
            case Variant::Type::BOOL: out += v.as_bool() ? "true" : "false"; break;
            case Variant::Type::INT: out += std::to_string(v.as_int()); break;
            case Variant::Type::FLOAT: {
                double d = v.as_float();
                out += std::isfinite(d) ? format_real(d) : "null";
                break;
            }
            case Variant::Type::STRING:
            case Variant::Type::STRING_NAME: write_string(out, v.as_string()); break;
            case Variant::Type::DICTIONARY: dict(*v.get_if<Dictionary>(), depth); break;
            case Variant::Type::ARRAY: array(v.get_if<Array>()->items(), depth); break;
            case Variant::Type::PACKED_BYTE_ARRAY: packed<PackedByteArray>(v, depth); break;
            case Variant::Type::PACKED_INT32_ARRAY: packed<PackedInt32Array>(v, depth); break;
            case Variant::Type::PACKED_INT64_ARRAY: packed<PackedInt64Array>(v, depth); break;
            case Variant::Type::PACKED_FLOAT32_ARRAY: packed<PackedFloat32Array>(v, depth); break;
            case Variant::Type::PACKED_FLOAT64_ARRAY: packed<PackedFloat64Array>(v, depth); break;
            case Variant::Type::PACKED_STRING_ARRAY: packed<PackedStringArray>(v, depth); break;
            case Variant::Type::PACKED_VECTOR2_ARRAY: packed<PackedVector2Array>(v, depth); break;
            default: write_string(out, v.to_string()); break;
        }
    }

private:
    std::string_view indent_;

    void newline(int depth) {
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
            write_string(out, k.to_string());
            out += indent_.empty() ? ":" : ": ";
            value(v, depth + 1);
        }
        newline(depth);
        out += '}';
    }

    void array(const std::vector<Variant>& items, int depth) {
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

    template <class P>
    void packed(const Variant& v, int depth) {
        std::vector<Variant> items;
        for (const auto& x : *v.get_if<P>()) items.emplace_back(x);
        array(items, depth);
    }
};

}  // namespace

JsonResult json_parse(std::string_view text) {
    VariantSax sax;
    JsonResult r;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception& e) {
        sax.error = e.what();
        ok = false;
    }
    if (!ok) {
        r.error = sax.error.empty() ? "JSON parse error" : sax.error;
        return r;
    }
    r.ok = true;
    r.value = std::move(sax.root);
    return r;
}

std::string json_stringify(const Variant& v, std::string_view indent) {
    Writer w(indent);
    w.value(v, 0);
    return std::move(w.out);
}

}  // namespace engine
