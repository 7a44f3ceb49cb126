/*
 * Implements a value of changing type together with the list and the dictionary that hold such
 * values. Both containers keep their items in a SharedItems block, so copying one is cheap and the
 * first write to a shared one copies the items. The dictionary keeps its items in insertion order
 * and, beside them in the block, a mask of its text keys and, once it is large enough, a hash
 * table of positions. That table relies on Variant's equality and VariantHash agreeing: keys that
 * compare equal must hash alike. The rest converts values to plain types and to readable text.
 */
#include "engine/core/variant.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <tuple>

namespace engine {

namespace {

// The characters of a text or a name; the caller has checked is_string().
std::string_view text_of(const Variant& v) {
    if (const auto* s = v.get_if<std::string>()) return *s;
    return v.get_if<StringName>()->str();
}

// Keys of one record mostly differ in length or first letter: those are
// compared before the library call that compares the rest.
bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a[0] == b[0]) && a == b;
}

// A text and a name with the same characters hash alike, as they are equal keys.
size_t text_hash(std::string_view s) {
    // find_text() hashes with this directly while place() goes through VariantHash, so both must
    // keep using the same function, or a stored text key would be looked for in the wrong slots.
    return std::hash<std::string_view>()(s);
}

// One bit of 64 for a text key, from its length and its outer characters, where
// the keys of one record mostly differ: a clear bit in a record's mask tells an
// absent key without a search, which is what every insert of a reader asks.
uint64_t text_bit(std::string_view s) {
    uint64_t h = s.size();
    if (!s.empty()) h ^= uint64_t(uint8_t(s.front())) << 8 ^ uint64_t(uint8_t(s.back())) << 16;
    // The shift leaves the top six bits of the product, a number from 0 to 63. A set bit only
    // means "perhaps": "pular" and "polar" share length, first and last letter, and so the same
    // bit.
    return uint64_t(1) << (h * 0x9E3779B97F4A7C15ULL >> 58);
}

}  // namespace

// ---------------------------------------------------------------- Array

Array::Array() noexcept = default;
// Copying only raises the holder count of the block, which is why it can be noexcept; the items
// are copied later, by the first write through either side.
Array::Array(const Array&) noexcept = default;
Array::Array(Array&&) noexcept = default;
Array& Array::operator=(const Array&) noexcept = default;
Array& Array::operator=(Array&&) noexcept = default;
Array::~Array() = default;

Array::Array(std::initializer_list<Variant> items) {
    data_.reserve(items.size());
    for (const auto& v : items) data_.emplace_back(v);
}

// `i` must be below size(); the span does not check it. Use at_or_nil() when the index may be out
// of range.
const Variant& Array::operator[](size_t i) const {
    return data_.items()[i];
}

const Variant& Array::at_or_nil(size_t i) const {
    // Static, so the returned reference stays valid after the call.
    static const Variant nil;
    return i < size() ? data_.items()[i] : nil;
}

// The block is made this array's own here and not again later, so use the reference before the
// array is copied or grows: a copy made in between would see the write too, and growing moves the
// items to another block.
Variant& Array::mut(size_t i) {
    return data_.mut_items()[i];
}

void Array::set(size_t i, Variant v) {
    data_.mut_items()[i] = std::move(v);
}

void Array::push_back(Variant v) {
    // `v` is a value of its own, so an element of this same array can be pushed even when growing
    // frees the block it came from.
    data_.emplace_back(std::move(v));
}

Variant& Array::emplace_back() {
    return data_.emplace_back();
}

void Array::insert(size_t i, Variant v) {
    // The new item is appended and then rotated into place: inserting v at 1 in [a, b, c] goes
    // through [a, b, c, v] to [a, v, b, c]. An index past the end appends.
    data_.insert(i, std::move(v));
}

void Array::remove_at(size_t i) {
    // An index past the end changes nothing.
    data_.erase(i);
}

// Removes the first equal item only; later duplicates stay.
void Array::erase(const Variant& v) {
    int64_t i = find(v);
    if (i >= 0) remove_at(static_cast<size_t>(i));
}

void Array::resize(size_t n) {
    data_.resize(n);
}

void Array::reserve(size_t n) {
    // Never shrinks. It also gives this array a block of its own when the current one is shared.
    data_.reserve(n);
}

void Array::clear() {
    data_.clear();
}

bool Array::has(const Variant& v) const {
    return find(v) >= 0;
}

int64_t Array::find(const Variant& v) const {
    auto d = data_.items();
    for (size_t i = 0; i < d.size(); ++i) {
        if (d[i] == v) return static_cast<int64_t>(i);
    }
    return -1;
}

// The array must not be empty.
const Variant& Array::back() const {
    return data_.items().back();
}

std::span<const Variant> Array::items() const {
    return data_.items();
}

std::span<Variant> Array::mut_items() {
    return data_.mut_items();
}

// Null while no block exists; end() is then null as well, so a loop over an empty array runs zero
// times.
const Variant* Array::begin() const {
    return data_.items().data();
}

const Variant* Array::end() const {
    return begin() + size();
}

bool Array::operator==(const Array& o) const {
    // Copies that have not been written to since still share one block and need no item by item
    // comparison.
    if (data_.same_storage(o.data_)) return true;
    return std::ranges::equal(data_.items(), o.data_.items());
}

// ---------------------------------------------------------------- Dictionary

namespace {

// A record of a few keys is searched in order: cheaper than hashing, and it
// needs no memory beside the items. Past INDEX_FROM items an open-addressing
// table of item positions is kept as well.
constexpr size_t INDEX_FROM = 8;
constexpr uint32_t EMPTY = 0;  // slots hold an item position + 1
constexpr size_t NPOS = static_cast<size_t>(-1);

}  // namespace

// Finds the position of a key or NPOS. Text keys take their own path; other keys are compared in
// order while there is no table and probed through it afterwards.
size_t Dictionary::find_pos(const Variant& key) const {
    if (key.is_string()) return find_text(text_of(key));
    auto items = data_.items();
    const Index* index = data_.extra();
    if (!index || index->slots.empty()) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].first == key) return i;
        }
        return NPOS;
    }
    // The table size is a power of two, so the mask replaces a division and makes the probe wrap
    // around at the end.
    size_t mask = index->slots.size() - 1;
    // Linear probing with no other end condition: it stops because the table always keeps empty
    // slots, being at most half full.
    for (size_t s = VariantHash()(key) & mask;; s = (s + 1) & mask) {
        uint32_t slot = index->slots[s];
        if (slot == EMPTY) return NPOS;
        if (items[slot - 1].first == key) return slot - 1;
    }
}

// Text keys are the common case: their characters are compared without going
// through the general equality each time.
size_t Dictionary::find_text(std::string_view text) const {
    const Index* index = data_.extra();
    // A clear bit proves the key absent. This holds only as long as each append adds its key's bit
    // to the mask.
    if (!index || !(index->text_keys & text_bit(text))) return NPOS;
    auto items = data_.items();
    if (index->slots.empty()) {
        for (size_t i = 0; i < items.size(); ++i) {
            const Variant& k = items[i].first;
            if (k.is_string() && same_text(text_of(k), text)) return i;
        }
        return NPOS;
    }
    size_t mask = index->slots.size() - 1;
    for (size_t s = text_hash(text) & mask;; s = (s + 1) & mask) {
        uint32_t slot = index->slots[s];
        if (slot == EMPTY) return NPOS;
        const Variant& k = items[slot - 1].first;
        if (k.is_string() && same_text(text_of(k), text)) return slot - 1;
    }
}

namespace {

// Stores position `i` in the first free slot from the key's hash onwards. It neither looks for
// duplicates nor grows the table, so the key must be new and a slot must be free.
void place(std::vector<uint32_t>& slots, const Variant& key, size_t i) {
    size_t mask = slots.size() - 1;
    size_t s = VariantHash()(key) & mask;
    while (slots[s] != EMPTY) s = (s + 1) & mask;
    slots[s] = static_cast<uint32_t>(i + 1);
}

}  // namespace

// Rebuilds the mask and the table from the items. Erasing needs this: the positions after the
// erased item all shift down by one, and a mask bit cannot simply be cleared because another key
// may share it.
void Dictionary::reindex() {
    Index& index = data_.mut_extra();
    index.slots.clear();
    index.text_keys = 0;
    // Taken after mut_extra(), which may have moved the items to a new block.
    auto items = data_.items();
    for (const auto& it : items) {
        if (it.first.is_string()) index.text_keys |= text_bit(text_of(it.first));
    }
    // With 8 items or fewer `slots` stays empty, which is what tells the searches to go through
    // the items in order.
    if (items.size() <= INDEX_FROM) return;
    // Four times the items, rounded up to a power of two, leaves room to grow: 9 items get
    // bit_ceil(36) = 64 slots, which last until the 33rd item asks for 66 and brings 256.
    index.slots.assign(std::bit_ceil(4 * items.size()), EMPTY);
    for (size_t i = 0; i < items.size(); ++i) place(index.slots, items[i].first, i);
}

// The caller has appended the item after checking that its key was absent;
// `bit` is the key's text bit, 0 for a key that is not text.
Variant& Dictionary::index_last(Item& added, uint64_t bit) {
    size_t n = size();
    // The append has just made the block this dictionary's own, as owned_extra() requires.
    Index& index = data_.owned_extra();
    index.text_keys |= bit;
    if (n > INDEX_FROM) {
        // At most half full, so probes stay short.
        if (index.slots.size() < 2 * n) {
            // Also builds the first table: at the ninth item `slots` is still empty, and 0 < 18.
            // The items do not move, since the block is already unshared and large enough, so
            // `added` stays valid.
            reindex();
        } else {
            // `n` already counts the new item, so its position is n - 1.
            place(index.slots, added.first, n - 1);
        }
    }
    return added.second;
}

// The caller has checked that the key is absent.
Variant& Dictionary::append(Item&& item) {
    // Worked out before the item is moved from on the next line.
    uint64_t bit = item.first.is_string() ? text_bit(text_of(item.first)) : 0;
    return index_last(data_.emplace_back(std::move(item)), bit);
}

Dictionary::Dictionary() noexcept = default;
Dictionary::Dictionary(const Dictionary&) noexcept = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary&) noexcept = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

Dictionary::Dictionary(std::initializer_list<Item> items) {
    reserve(items.size());
    // Going through set() keeps keys unique: for a key given twice the later value wins, at the
    // place of the first.
    for (const auto& it : items) set(it.first, it.second);
}

void Dictionary::reserve(size_t n) {
    // Makes room for items only; the table grows by itself as they are added.
    data_.reserve(n);
}

bool Dictionary::has(const Variant& key) const {
    return find(key) != nullptr;
}

// The pointer leads into the shared block and is good only until the dictionary is next changed.
const Variant* Dictionary::find(const Variant& key) const {
    size_t i = find_pos(key);
    return i == NPOS ? nullptr : &data_.items()[i].second;
}

Variant Dictionary::get(const Variant& key, const Variant& def) const {
    const Variant* v = find(key);
    return v ? *v : def;
}

const Variant& Dictionary::get(const Variant& key) const {
    // Lets the absent case return a reference as well, so this form copies no value.
    static const Variant nil;
    const Variant* v = find(key);
    return v ? *v : nil;
}

// Returns the value of a key, adding nil under it when absent. `key` is only read by the search
// and is forwarded once, into the new item.
template <class K>
Variant& Dictionary::slot(K&& key) {
    size_t i = find_pos(key);
    // Unsharing copies the items in the same order, so the position found before it still holds.
    if (i != NPOS) return data_.mut_items()[i].second;
    return append(Item(std::forward<K>(key), Variant()));
}

Variant& Dictionary::operator[](const Variant& key) {
    return slot(key);
}

Variant& Dictionary::operator[](Variant&& key) {
    return slot(std::move(key));
}

Variant& Dictionary::text_slot(std::string_view key) {
    uint64_t bit = text_bit(key);
    const Index* index = data_.extra();
    // Tests the mask here so that a new key, the usual case when a record is being filled, goes
    // straight to the append; the same bit is then reused for the index.
    if (index && (index->text_keys & bit)) {
        size_t i = find_text(key);
        if (i != NPOS) return data_.mut_items()[i].second;
    }
    // The key's text is made in its place.
    return index_last(
        data_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::tuple<>()),
        bit);
}

// Replacing a value keeps the stored key and its place in the order. A key first stored as a name
// therefore stays a name even when it is set again with an equal text.
template <class K>
void Dictionary::put(K&& key, Variant&& value) {
    size_t i = find_pos(key);
    if (i != NPOS) {
        data_.mut_items()[i].second = std::move(value);
        return;
    }
    append(Item(std::forward<K>(key), std::move(value)));
}

void Dictionary::set(const Variant& key, Variant value) {
    put(key, std::move(value));
}

void Dictionary::set(Variant&& key, Variant value) {
    put(std::move(key), std::move(value));
}

bool Dictionary::erase(const Variant& key) {
    size_t i = find_pos(key);
    if (i == NPOS) return false;
    data_.erase(i);
    // Must follow each removal, because the table would otherwise still hold the old positions.
    reindex();
    return true;
}

void Dictionary::clear() {
    // The mask and the table go too: SharedItems resets the extra part of its own block, or lets a
    // shared block go altogether.
    data_.clear();
}

Array Dictionary::keys() const {
    Array a;
    a.reserve(size());
    for (const auto& it : items()) a.push_back(it.first);
    return a;
}

// In the same order as keys(), so the two lists match index by index.
Array Dictionary::values() const {
    Array a;
    a.reserve(size());
    for (const auto& it : items()) a.push_back(it.second);
    return a;
}

void Dictionary::merge(const Dictionary& other, bool overwrite) {
    for (const auto& it : other) {
        // Without `overwrite`, keys already here keep their values. New keys are added at the end,
        // in the order of `other`.
        if (overwrite || !has(it.first)) set(it.first, it.second);
    }
}

std::span<const Dictionary::Item> Dictionary::items() const {
    return data_.items();
}

const Dictionary::Item* Dictionary::begin() const {
    return data_.items().data();
}

const Dictionary::Item* Dictionary::end() const {
    return begin() + size();
}

// Order does not count: {a: 1, b: 2} equals {b: 2, a: 1}. As keys are unique, equal sizes plus a
// match for each key here leave no room for extra keys in `o`.
bool Dictionary::operator==(const Dictionary& o) const {
    if (data_.same_storage(o.data_)) return true;
    if (size() != o.size()) return false;
    for (const auto& it : items()) {
        const Variant* v = o.find(it.first);
        if (!v || !(*v == it.second)) return false;
    }
    return true;
}

// Like the typed getters below, gives `def` both for an absent key and for a value that as_bool()
// does not convert.
bool Dictionary::get_bool(const Variant& key, bool def) const {
    const Variant* v = find(key);
    return v ? v->as_bool(def) : def;
}

int64_t Dictionary::get_int(const Variant& key, int64_t def) const {
    const Variant* v = find(key);
    return v ? v->as_int(def) : def;
}

double Dictionary::get_float(const Variant& key, double def) const {
    const Variant* v = find(key);
    return v ? v->as_float(def) : def;
}

std::string Dictionary::get_string(const Variant& key, std::string_view def) const {
    const Variant* v = find(key);
    return v ? v->as_string(def) : std::string(def);
}

Vector2 Dictionary::get_vector2(const Variant& key, Vector2 def) const {
    const Variant* v = find(key);
    return v ? v->as_vector2(def) : def;
}

Vector2i Dictionary::get_vector2i(const Variant& key, Vector2i def) const {
    const Variant* v = find(key);
    return v ? v->as_vector2i(def) : def;
}

Color Dictionary::get_color(const Variant& key, Color def) const {
    const Variant* v = find(key);
    return v ? v->as_color(def) : def;
}

// The result shares its items with the stored dictionary until it is written to. Changes made to
// it do not reach this dictionary unless it is set back under the key.
Dictionary Dictionary::get_dict(const Variant& key) const {
    const Variant* v = find(key);
    return v ? v->as_dict() : Dictionary();
}

Array Dictionary::get_array(const Variant& key) const {
    const Variant* v = find(key);
    return v ? v->as_array() : Array();
}

// ---------------------------------------------------------------- Variant

bool Variant::as_bool(bool def) const {
    // Numbers and texts are not converted, so an integer 1 gives `def`; truthy() is the loose
    // test.
    if (auto* b = get_if<bool>()) return *b;
    return def;
}

int64_t Variant::as_int(int64_t def) const {
    if (auto* i = get_if<int64_t>()) return *i;
    if (auto* d = get_if<double>()) {
        if (!std::isfinite(*d)) return def;
        // The bounds are 2^63 and its negative. Casting a real outside the int64_t range is
        // undefined, so such values give `def`, as do the bounds themselves; the others drop their
        // fraction, -2.7 becoming -2.
        if (*d >= 9.2233720368547758e18 || *d <= -9.2233720368547758e18) return def;
        return static_cast<int64_t>(*d);
    }
    return def;
}

double Variant::as_float(double def) const {
    if (auto* d = get_if<double>()) return *d;
    // Integers beyond 2^53 may be rounded, as a double cannot hold them all.
    if (auto* i = get_if<int64_t>()) return static_cast<double>(*i);
    return def;
}

std::string Variant::as_string(std::string_view def) const {
    if (auto* s = get_if<std::string>()) return *s;
    if (auto* n = get_if<StringName>()) return n->str();
    return std::string(def);
}

StringName Variant::as_string_name() const {
    if (auto* n = get_if<StringName>()) return *n;
    // Interns the text, which then stays in memory for the whole run, so call this for a limited
    // set of names and not for arbitrary input.
    if (auto* s = get_if<std::string>()) return StringName(*s);
    return StringName();
}

Vector2 Variant::as_vector2(Vector2 def) const {
    if (auto* v = get_if<Vector2>()) return *v;
    if (auto* v = get_if<Vector2i>()) return {static_cast<float>(v->x), static_cast<float>(v->y)};
    return def;
}

Vector2i Variant::as_vector2i(Vector2i def) const {
    if (auto* v = get_if<Vector2i>()) return *v;
    if (auto* v = get_if<Vector2>()) {
        return {static_cast<int32_t>(v->x), static_cast<int32_t>(v->y)};
    }
    return def;
}

Rect2 Variant::as_rect2(Rect2 def) const {
    if (auto* v = get_if<Rect2>()) return *v;
    return def;
}

Rect2i Variant::as_rect2i(Rect2i def) const {
    if (auto* v = get_if<Rect2i>()) return *v;
    return def;
}

Vector3 Variant::as_vector3(Vector3 def) const {
    if (auto* v = get_if<Vector3>()) return *v;
    return def;
}

Vector3i Variant::as_vector3i(Vector3i def) const {
    if (auto* v = get_if<Vector3i>()) return *v;
    return def;
}

Color Variant::as_color(Color def) const {
    if (auto* v = get_if<Color>()) return *v;
    return def;
}

Dictionary Variant::as_dict() const {
    if (auto* v = get_if<Dictionary>()) return *v;
    return Dictionary();
}

Array Variant::as_array() const {
    if (auto* v = get_if<Array>()) return *v;
    return Array();
}

// False for nil, false, zero, empty texts and containers, and vectors, rectangles or colours equal
// to their value-initialised form. A text is judged by its length only, so "false" and "0" are
// true.
bool Variant::truthy() const {
    return std::visit(
        [](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return false;
            } else if constexpr (std::is_same_v<T, bool>) {
                return x;
            } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, double>) {
                return x != 0;
            } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, StringName>) {
                return !x.empty();
            } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector2i> ||
                                 std::is_same_v<T, Vector3> || std::is_same_v<T, Vector3i> ||
                                 std::is_same_v<T, Rect2> || std::is_same_v<T, Rect2i> ||
                                 std::is_same_v<T, Color>) {
                return !(x == T{});
            } else {
                return !x.empty();
            }
        },
        v_);
}

bool Variant::operator==(const Variant& o) const {
    Type a = type();
    Type b = o.type();
    // Two names compare by pointer; this comes first because the text test below would accept them
    // too and compare characters.
    if (a == Type::STRING_NAME && b == Type::STRING_NAME) {
        return *get_if<StringName>() == *o.get_if<StringName>();
    }
    // A text and an interned name with the same characters are the same key.
    if (is_string() && o.is_string()) return text_of(*this) == text_of(o);
    // No conversion between numbers: integer 1 and real 1.0 are unequal and make two separate keys
    // in a dictionary.
    if (a != b) return false;
    switch (a) {
        case Type::NIL:
            return true;
        case Type::BOOL:
            return *get_if<bool>() == *o.get_if<bool>();
        case Type::INT:
            return *get_if<int64_t>() == *o.get_if<int64_t>();
        case Type::FLOAT:
            return *get_if<double>() == *o.get_if<double>();
        default:
            // The remaining types use their own operator==, so nested arrays and dictionaries are
            // compared in depth.
            return v_ == o.v_;
    }
}

const char* Variant::type_name(Type t) {
    // Indexed by the number of the Type, so the names must stay in the order of that enumeration.
    static const char* names[] = {
        "Nil",
        "bool",
        "int",
        "float",
        "String",
        "StringName",
        "Vector2",
        "Vector2i",
        "Rect2",
        "Rect2i",
        "Vector3",
        "Vector3i",
        "Color",
        "Dictionary",
        "Array",
        "PackedByteArray",
        "PackedInt32Array",
        "PackedInt64Array",
        "PackedFloat32Array",
        "PackedFloat64Array",
        "PackedStringArray",
        "PackedVector2Array",
    };
    auto i = static_cast<size_t>(t);
    return i < std::size(names) ? names[i] : "?";
}

std::string format_real(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    std::string s = fmt::format("{}", d);
    // Keeps a real recognisable as one: digits alone, such as "2", become "2.0", while "0.5" and
    // "1e+30" already show it.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

namespace {

std::string format_f32(float f) {
    // The widening shows in the text: 0.5 prints as 0.5, but 0.1 held as a float prints as
    // 0.10000000149011612.
    return format_real(static_cast<double>(f));
}

// Only quotes and backslashes are escaped; line breaks and other control characters go through
// unchanged, so the result is meant for reading and is not JSON.
void append_quoted(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// Writes the brackets and commas, leaving `item` to append each element to the same `out`; an
// empty list gives "[]".
template <class P, class F>
void append_packed(std::string& out, const P& arr, F item) {
    out += '[';
    bool first = true;
    for (const auto& x : arr) {
        if (!first) out += ", ";
        first = false;
        item(x);
    }
    out += ']';
}

}  // namespace

// `quoted` is false only for the outermost value of to_string(); containers pass true to what they
// hold. The text a thus prints as a by itself but as "a" inside an array, and a name there as
// &"a", which keeps the two kinds apart.
void Variant::append_text(std::string& out, bool quoted) const {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += "<null>";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += x ? "true" : "false";
            } else if constexpr (std::is_same_v<T, int64_t>) {
                out += std::to_string(x);
            } else if constexpr (std::is_same_v<T, double>) {
                out += format_real(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (quoted) {
                    append_quoted(out, x);
                } else {
                    out += x;
                }
            } else if constexpr (std::is_same_v<T, StringName>) {
                if (quoted) {
                    out += '&';
                    append_quoted(out, x.str());
                } else {
                    out += x.str();
                }
            } else if constexpr (std::is_same_v<T, Vector2>) {
                out += "(" + format_f32(x.x) + ", " + format_f32(x.y) + ")";
            } else if constexpr (std::is_same_v<T, Vector2i>) {
                out += fmt::format("({}, {})", x.x, x.y);
            } else if constexpr (std::is_same_v<T, Vector3>) {
                out +=
                    "(" + format_f32(x.x) + ", " + format_f32(x.y) + ", " + format_f32(x.z) + ")";
            } else if constexpr (std::is_same_v<T, Vector3i>) {
                out += fmt::format("({}, {}, {})", x.x, x.y, x.z);
            } else if constexpr (std::is_same_v<T, Rect2>) {
                out += "[P: (" + format_f32(x.position.x) + ", " + format_f32(x.position.y) +
                       "), S: (" + format_f32(x.size.x) + ", " + format_f32(x.size.y) + ")]";
            } else if constexpr (std::is_same_v<T, Rect2i>) {
                out += fmt::format("[P: ({}, {}), S: ({}, {})]", x.position.x, x.position.y,
                                   x.size.x, x.size.y);
            } else if constexpr (std::is_same_v<T, Color>) {
                out += "(" + format_f32(x.r) + ", " + format_f32(x.g) + ", " + format_f32(x.b) +
                       ", " + format_f32(x.a) + ")";
            } else if constexpr (std::is_same_v<T, Dictionary>) {
                if (x.empty()) {
                    out += "{}";
                    // Leaves the visitor only; without it the empty case would go on to write a
                    // second pair of braces.
                    return;
                }
                out += "{ ";
                bool first = true;
                for (const auto& [k, v] : x) {
                    if (!first) out += ", ";
                    first = false;
                    k.append_text(out, true);
                    out += ": ";
                    v.append_text(out, true);
                }
                out += " }";
            } else if constexpr (std::is_same_v<T, Array>) {
                append_packed(out, x, [&](const Variant& v) { v.append_text(out, true); });
            } else if constexpr (std::is_same_v<T, PackedStringArray>) {
                append_packed(out, x, [&](const std::string& s) { append_quoted(out, s); });
            } else if constexpr (std::is_same_v<T, PackedVector2Array>) {
                // Wrapped in a Variant so that the vector branch above does the formatting.
                append_packed(out, x, [&](Vector2 v) { Variant(v).append_text(out, true); });
            } else if constexpr (std::is_same_v<T, PackedFloat32Array>) {
                append_packed(out, x, [&](float f) { out += format_f32(f); });
            } else if constexpr (std::is_same_v<T, PackedFloat64Array>) {
                append_packed(out, x, [&](double f) { out += format_real(f); });
            } else {
                // Packed integers end up here; bytes are printed as numbers, not as characters.
                append_packed(out, x, [&](auto n) { out += std::to_string(n); });
            }
        },
        v_);
}

std::string Variant::to_string() const {
    std::string out;
    append_text(out, false);
    return out;
}

namespace {

// Depends on the order of its arguments, so that vectors such as (1, 2) and (2, 1) normally hash
// differently.
size_t mix(size_t h, size_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

size_t hash_float(double d) {
    if (d == 0.0) d = 0.0;  // -0.0 and 0.0 are equal keys
    // Hashes the bits of the number, in which the two zeros differ; hence the step above.
    return std::hash<uint64_t>()(std::bit_cast<uint64_t>(d));
}

}  // namespace

size_t VariantHash::operator()(const Variant& v) const {
    // The type seeds the hash, so integer 1 and real 1.0 usually land apart. The two text branches
    // leave `h` out on purpose, since a text and a name with equal characters must hash the same.
    size_t h = static_cast<size_t>(v.type());
    return std::visit(
        [&](const auto& x) -> size_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return h;
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int64_t>) {
                return mix(h, std::hash<int64_t>()(static_cast<int64_t>(x)));
            } else if constexpr (std::is_same_v<T, double>) {
                return mix(h, hash_float(x));
            } else if constexpr (std::is_same_v<T, std::string>) {
                return text_hash(x);
            } else if constexpr (std::is_same_v<T, StringName>) {
                return text_hash(x.str());
            } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector2i>) {
                // Integer components are widened to double on the way; 32-bit values survive that
                // exactly, so different vectors are not merged by it.
                return mix(mix(h, hash_float(x.x)), hash_float(x.y));
            } else if constexpr (std::is_same_v<T, Vector3> || std::is_same_v<T, Vector3i>) {
                return mix(mix(mix(h, hash_float(x.x)), hash_float(x.y)), hash_float(x.z));
            } else if constexpr (std::is_same_v<T, Color>) {
                return mix(mix(mix(mix(h, hash_float(x.r)), hash_float(x.g)), hash_float(x.b)),
                           hash_float(x.a));
            } else if constexpr (std::is_same_v<T, Rect2> || std::is_same_v<T, Rect2i>) {
                return mix(mix(mix(mix(h, hash_float(x.position.x)), hash_float(x.position.y)),
                               hash_float(x.size.x)),
                           hash_float(x.size.y));
            } else {
                // Containers as keys are rare: hash by size only, equality decides.
                return mix(h, x.size());
            }
        },
        v.v_);
}

}  // namespace engine
