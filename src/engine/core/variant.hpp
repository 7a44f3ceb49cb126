#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/shared_items.hpp"
#include "engine/core/string_name.hpp"

namespace engine {

class Variant;
class Array;
class Dictionary;

// Shared storage that is copied only when a shared instance is written to, so
// large containers are cheap to pass around by value. The count of holders
// sits in the same heap block as the value and is a plain integer: values are
// only ever touched from the one thread of the program.
template <class T>
class Cow {
  public:
    Cow() noexcept = default;
    Cow(const Cow& o) noexcept : p_(o.p_) {
        if (p_) ++p_->holders;
    }
    Cow(Cow&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    // The other side is taken before this one lets go: it may live inside the
    // value this one frees.
    Cow& operator=(const Cow& o) noexcept {
        Block* q = o.p_;
        if (q) ++q->holders;
        release();
        p_ = q;
        return *this;
    }
    Cow& operator=(Cow&& o) noexcept {
        Block* q = std::exchange(o.p_, nullptr);
        release();
        p_ = q;
        return *this;
    }
    ~Cow() { release(); }

    const T& get() const {
        static const T empty{};
        return p_ ? p_->value : empty;
    }
    T& mut() {
        if (!p_) {
            p_ = new Block{};
        } else if (p_->holders > 1) {
            auto* copy = new Block{1, p_->value};
            --p_->holders;
            p_ = copy;
        }
        return p_->value;
    }
    bool same_storage(const Cow& o) const { return p_ == o.p_; }

  private:
    struct Block {
        size_t holders = 1;
        T value;
    };
    void release() noexcept {
        Block* q = std::exchange(p_, nullptr);
        if (q && --q->holders == 0) delete q;
    }

    Block* p_ = nullptr;
};

template <class T>
class PackedArray {
  public:
    using value_type = T;
    PackedArray() = default;
    PackedArray(std::initializer_list<T> items) { data_.mut().assign(items); }
    explicit PackedArray(std::vector<T> items) { data_.mut() = std::move(items); }

    size_t size() const { return data_.get().size(); }
    bool empty() const { return data_.get().empty(); }
    const T& operator[](size_t i) const { return data_.get()[i]; }
    void set(size_t i, T v) { data_.mut()[i] = std::move(v); }
    void push_back(T v) { data_.mut().push_back(std::move(v)); }
    void resize(size_t n) { data_.mut().resize(n); }
    void clear() { data_.mut().clear(); }
    const T* data() const { return data_.get().data(); }
    const std::vector<T>& vec() const { return data_.get(); }
    std::vector<T>& mut_vec() { return data_.mut(); }
    auto begin() const { return data_.get().begin(); }
    auto end() const { return data_.get().end(); }
    bool operator==(const PackedArray& o) const {
        return data_.same_storage(o.data_) || data_.get() == o.data_.get();
    }

  private:
    Cow<std::vector<T>> data_;
};

using PackedByteArray = PackedArray<uint8_t>;
using PackedInt32Array = PackedArray<int32_t>;
using PackedInt64Array = PackedArray<int64_t>;
using PackedFloat32Array = PackedArray<float>;
using PackedFloat64Array = PackedArray<double>;
using PackedStringArray = PackedArray<std::string>;
using PackedVector2Array = PackedArray<Vector2>;

class Array {
  public:
    // Out of line: the items are only complete in the source file.
    Array() noexcept;
    Array(std::initializer_list<Variant> items);
    Array(const Array&) noexcept;
    Array(Array&&) noexcept;
    Array& operator=(const Array&) noexcept;
    Array& operator=(Array&&) noexcept;
    ~Array();

    size_t size() const { return data_.size(); }
    bool empty() const { return size() == 0; }
    const Variant& operator[](size_t i) const;
    // Out-of-range reads give nil instead of failing.
    const Variant& at_or_nil(size_t i) const;
    Variant& mut(size_t i);
    void set(size_t i, Variant v);
    void push_back(Variant v);
    // Appends a nil and gives it to be filled in place.
    Variant& emplace_back();
    void insert(size_t i, Variant v);
    void remove_at(size_t i);
    void erase(const Variant& v);  // first occurrence
    void resize(size_t n);
    // Room for `n` items, for readers that know the count before the items.
    void reserve(size_t n);
    void clear();
    bool has(const Variant& v) const;
    int64_t find(const Variant& v) const;  // -1 when absent
    const Variant& back() const;
    std::span<const Variant> items() const;
    std::span<Variant> mut_items();
    const Variant* begin() const;
    const Variant* end() const;
    bool operator==(const Array& o) const;

  private:
    SharedItems<Variant> data_;
};

struct VariantHash {
    size_t operator()(const Variant& v) const;
};

// An ordered dictionary: iteration follows insertion order; keys may be of any kind.
class Dictionary {
  public:
    using Item = std::pair<Variant, Variant>;

    // Out of line: the storage is only complete in the source file.
    Dictionary() noexcept;
    Dictionary(std::initializer_list<Item> items);
    Dictionary(const Dictionary&) noexcept;
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(const Dictionary&) noexcept;
    Dictionary& operator=(Dictionary&&) noexcept;
    ~Dictionary();

    size_t size() const { return data_.size(); }
    bool empty() const { return size() == 0; }
    bool has(const Variant& key) const;
    // nullptr when absent.
    const Variant* find(const Variant& key) const;
    Variant get(const Variant& key, const Variant& def) const;
    const Variant& get(const Variant& key) const;  // nil when absent
    // Inserts nil when absent, like a script's `d[key] = ...`.
    Variant& operator[](const Variant& key);
    Variant& operator[](Variant&& key);
    // The same for a text key given as characters, for readers that hold them so.
    Variant& text_slot(std::string_view key);
    void set(const Variant& key, Variant value);
    void set(Variant&& key, Variant value);
    // Room for `n` items, for readers that know the count before the items.
    void reserve(size_t n);
    bool erase(const Variant& key);
    void clear();
    Array keys() const;
    Array values() const;
    void merge(const Dictionary& other, bool overwrite = true);
    std::span<const Item> items() const;
    const Item* begin() const;
    const Item* end() const;
    // Equal content regardless of order.
    bool operator==(const Dictionary& o) const;

    // Typed reads of optional keys: a missing key or a value of the wrong kind
    // gives the default; nothing throws.
    bool get_bool(const Variant& key, bool def = false) const;
    int64_t get_int(const Variant& key, int64_t def = 0) const;
    double get_float(const Variant& key, double def = 0.0) const;
    std::string get_string(const Variant& key, std::string_view def = {}) const;
    Vector2 get_vector2(const Variant& key, Vector2 def = {}) const;
    Vector2i get_vector2i(const Variant& key, Vector2i def = {}) const;
    Color get_color(const Variant& key, Color def = {}) const;
    Dictionary get_dict(const Variant& key) const;
    Array get_array(const Variant& key) const;

  private:
    // Past a few items, positions of items by key hash; for text keys at every
    // size, a mask that rules most absent ones out without a search (see the
    // source file).
    struct Index {
        std::vector<uint32_t> slots;
        uint64_t text_keys = 0;
    };
    template <class K>
    Variant& slot(K&& key);
    template <class K>
    void put(K&& key, Variant&& value);
    Variant& append(Item&& item);
    Variant& index_last(Item& added, uint64_t bit);
    size_t find_pos(const Variant& key) const;
    size_t find_text(std::string_view text) const;
    void reindex();

    SharedItems<Item, Index> data_;
};

class Variant {
  public:
    enum class Type : uint8_t {
        NIL,
        BOOL,
        INT,
        FLOAT,
        STRING,
        STRING_NAME,
        VECTOR2,
        VECTOR2I,
        RECT2,
        RECT2I,
        VECTOR3,
        VECTOR3I,
        COLOR,
        DICTIONARY,
        ARRAY,
        PACKED_BYTE_ARRAY,
        PACKED_INT32_ARRAY,
        PACKED_INT64_ARRAY,
        PACKED_FLOAT32_ARRAY,
        PACKED_FLOAT64_ARRAY,
        PACKED_STRING_ARRAY,
        PACKED_VECTOR2_ARRAY,
    };

    Variant() noexcept : v_() {}
    Variant(std::nullptr_t) noexcept : v_() {}
    Variant(const Variant& o) : v_(o.v_) {}
    Variant(Variant&& o) noexcept : v_(std::move(o.v_)) {}
    Variant& operator=(const Variant& o) {
        v_ = o.v_;
        return *this;
    }
    Variant& operator=(Variant&& o) noexcept {
        v_ = std::move(o.v_);
        return *this;
    }
    // Only what owns memory is taken apart: the plain kinds, most of what a
    // reader builds, end without a call.
    ~Variant() {
        if (!holds_memory()) return;
        if (type() == Type::STRING) {
            std::destroy_at(std::get_if<std::string>(&v_));
        } else {
            std::destroy_at(&v_);
        }
    }
    Variant(bool b) : v_(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Variant(T i) : v_(static_cast<int64_t>(i)) {}
    Variant(double d) : v_(d) {}
    Variant(float f) : v_(static_cast<double>(f)) {}
    Variant(const char* s) : v_(std::in_place_type<std::string>, s) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(std::string_view s) : v_(std::in_place_type<std::string>, s) {}
    Variant(StringName n) : v_(n) {}
    Variant(Vector2 v) : v_(v) {}
    Variant(Vector2i v) : v_(v) {}
    Variant(Rect2 v) : v_(v) {}
    Variant(Rect2i v) : v_(v) {}
    Variant(Vector3 v) : v_(v) {}
    Variant(Vector3i v) : v_(v) {}
    Variant(Color v) : v_(v) {}
    Variant(Dictionary d) : v_(std::move(d)) {}
    Variant(Array a) : v_(std::move(a)) {}
    Variant(PackedByteArray a) : v_(std::move(a)) {}
    Variant(PackedInt32Array a) : v_(std::move(a)) {}
    Variant(PackedInt64Array a) : v_(std::move(a)) {}
    Variant(PackedFloat32Array a) : v_(std::move(a)) {}
    Variant(PackedFloat64Array a) : v_(std::move(a)) {}
    Variant(PackedStringArray a) : v_(std::move(a)) {}
    Variant(PackedVector2Array a) : v_(std::move(a)) {}

    // Replaces the value with a T made in place from `args`, for readers that
    // build values without a temporary to move from.
    template <class T, class... A>
    T& emplace(A&&... args) {
        constexpr bool nothrow = std::is_nothrow_constructible_v<T, A...>;
        constexpr bool text =
            std::is_same_v<T, std::string> && std::is_constructible_v<std::string_view, A...>;
        if (!holds_memory()) {
            // Nothing to free: the new value is made straight over the old one.
            if constexpr (nothrow) {
                std::construct_at(&v_, std::in_place_type<T>, std::forward<A>(args)...);
                return *std::get_if<T>(&v_);
            } else if constexpr (text) {
                // A failure to make the text leaves nil.
                try {
                    std::construct_at(&v_, std::in_place_type<std::string>,
                                      std::forward<A>(args)...);
                } catch (...) {
                    std::construct_at(&v_);
                    throw;
                }
                return *std::get_if<std::string>(&v_);
            }
        }
        if constexpr (nothrow) {
            return v_.template emplace<T>(std::forward<A>(args)...);
        } else {
            // Made first, then moved in: what it is made from may live in what
            // the value holds now, and the standard emplace would otherwise go
            // through a whole temporary Variant and a move assignment.
            T made(std::forward<A>(args)...);
            return v_.template emplace<T>(std::move(made));
        }
    }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_nil() const { return type() == Type::NIL; }
    bool is_bool() const { return type() == Type::BOOL; }
    bool is_int() const { return type() == Type::INT; }
    bool is_float() const { return type() == Type::FLOAT; }
    bool is_number() const { return is_int() || is_float(); }
    bool is_string() const { return type() == Type::STRING || type() == Type::STRING_NAME; }
    bool is_dict() const { return type() == Type::DICTIONARY; }
    bool is_array() const { return type() == Type::ARRAY; }

    // Conversions that never throw: a value of another kind gives the default.
    // Numbers convert between int and real (a real truncates toward zero).
    bool as_bool(bool def = false) const;
    int64_t as_int(int64_t def = 0) const;
    double as_float(double def = 0.0) const;
    std::string as_string(std::string_view def = {}) const;
    StringName as_string_name() const;
    Vector2 as_vector2(Vector2 def = {}) const;
    Vector2i as_vector2i(Vector2i def = {}) const;
    Rect2 as_rect2(Rect2 def = {}) const;
    Rect2i as_rect2i(Rect2i def = {}) const;
    Vector3 as_vector3(Vector3 def = {}) const;
    Vector3i as_vector3i(Vector3i def = {}) const;
    Color as_color(Color def = {}) const;
    Dictionary as_dict() const;
    Array as_array() const;
    // Scripting truth: false, 0, 0.0, "" and empty containers are false.
    bool truthy() const;

    // Direct access when the kind is known; nullptr otherwise.
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&v_);
    }
    template <class T>
    T* get_if_mut() {
        return std::get_if<T>(&v_);
    }

    // Stable text form: 1, 1.0, "text" inside containers, (x, y), { "k": v }, [a, b].
    std::string to_string() const;

    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }

    static const char* type_name(Type t);

  private:
    friend struct VariantHash;
    // Texts, containers and packed arrays own memory; the other kinds are
    // plain bytes (interned names included: they are never freed).
    bool holds_memory() const { return type() == Type::STRING || type() >= Type::DICTIONARY; }
    void append_text(std::string& out, bool quoted) const;

    using Storage =
        std::variant<std::monostate, bool, int64_t, double, std::string, StringName, Vector2,
                     Vector2i, Rect2, Rect2i, Vector3, Vector3i, Color, Dictionary, Array,
                     PackedByteArray, PackedInt32Array, PackedInt64Array, PackedFloat32Array,
                     PackedFloat64Array, PackedStringArray, PackedVector2Array>;
    // In a union so that the destructor above decides what is taken apart.
    union {
        Storage v_;
    };
};

// Shortest text that reads back to the same double, always with a decimal point
// or exponent so that a real never reads back as an integer.
std::string format_real(double d);

}  // namespace engine
