/*
 * Keeps named sections of key and value pairs in memory, in the order they were added, and
 * converts them to and from a text of [section] headers and key=value lines with JSON values.
 * Setting a value refuses names and values that would not survive that round trip. Loading reads
 * the bytes, opens them first if they are sealed, and parses them; saving goes the other way
 * through an atomic write. Every load or parse starts by emptying the object, so a failure leaves
 * it with no sections.
 */
#include "engine/core/settings_file.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/file_source.hpp"
#include "engine/core/json.hpp"
#include "engine/core/secret_box.hpp"
#include "engine/core/utf8.hpp"

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The carriage return is dropped too, so files with CRLF line ends parse the same.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

SettingsFile::Result fail(std::string error) {
    return {false, std::move(error)};
}

// A parse failure names the file it came from.
SettingsFile::Result parse_file_text(SettingsFile& file, const std::filesystem::path& path,
                                     std::string_view text) {
    SettingsFile::Result r = file.parse(text);
    if (!r.ok) r.error = path.string() + ": " + r.error;
    return r;
}

}  // namespace

// Accepts the names that to_text can write and parse can read back, for sections and keys alike.
bool SettingsFile::is_valid_name(std::string_view name) {
    // Outer blanks are refused because parse trims them: " a" would come back as "a".
    if (name.empty() || trim(name).size() != name.size() || !utf8_valid(name)) return false;
    // A key line starting like this would be skipped as a comment.
    if (name.front() == ';' || name.front() == '#') return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        // Control characters include the line feed, which would split the line; brackets and the
        // equals sign are the format's own delimiters.
        if (u < 0x20 || u == 0x7F || c == '[' || c == ']' || c == '=') return false;
    }
    return true;
}

// Tells whether a value reads back from JSON as it was written. Arrays and dictionaries are
// checked recursively, so one bad item deep inside refuses the whole value.
bool SettingsFile::is_storable(const Variant& v) {
    switch (v.type()) {
        case Variant::Type::NIL:
        case Variant::Type::BOOL:
        case Variant::Type::INT:
            return true;
        case Variant::Type::STRING:
        case Variant::Type::STRING_NAME:
            // Malformed UTF-8 would not read back as it was written.
            return utf8_valid(v.as_string());
        case Variant::Type::FLOAT:
            // Infinity and NaN would be written as null and lose their meaning.
            return std::isfinite(v.as_float());
        case Variant::Type::ARRAY:
            for (const auto& item : *v.get_if<Array>()) {
                if (!is_storable(item)) return false;
            }
            return true;
        case Variant::Type::DICTIONARY:
            for (const auto& [k, item] : *v.get_if<Dictionary>()) {
                // Other key types would be written as text and come back as text keys.
                if (!k.is_string() || !utf8_valid(k.as_string()) || !is_storable(item))
                    return false;
            }
            return true;
        default:
            return false;
    }
}

// The pointer refers into sections_, so it holds only until a section is added or removed.
SettingsFile::Section* SettingsFile::find(std::string_view section) {
    for (auto& s : sections_) {
        if (s.name == section) return &s;
    }
    return nullptr;
}

const SettingsFile::Section* SettingsFile::find(std::string_view section) const {
    for (const auto& s : sections_) {
        if (s.name == section) return &s;
    }
    return nullptr;
}

bool SettingsFile::has_section(std::string_view section) const {
    return find(section) != nullptr;
}

// Null means the section or the key is missing, which differs from a stored nil value. The pointer
// holds until the section or its keys change.
const Variant* SettingsFile::find_value(std::string_view section, std::string_view key) const {
    const Section* s = find(section);
    if (!s) return nullptr;
    for (const auto& [k, v] : s->keys) {
        if (k == key) return &v;
    }
    return nullptr;
}

bool SettingsFile::has_section_key(std::string_view section, std::string_view key) const {
    return find_value(section, key) != nullptr;
}

// Returns a copy, so the result outlives later changes. The default is used only for a missing
// key, not for one that holds nil.
Variant SettingsFile::get_value(std::string_view section, std::string_view key,
                                const Variant& def) const {
    const Variant* v = find_value(section, key);
    return v ? *v : def;
}

bool SettingsFile::set_value(std::string_view section, std::string_view key, const Variant& value) {
    // Everything is checked before the first change, so a refused call does not leave an empty
    // section behind.
    if (!is_valid_name(section) || !is_valid_name(key) || !is_storable(value)) return false;
    Section* s = find(section);
    if (!s) {
        sections_.push_back({std::string(section), {}});
        s = &sections_.back();
    }
    for (auto& [k, v] : s->keys) {
        if (k == key) {
            // Replaced in place, so the key keeps its position in the saved file.
            v = value;
            return true;
        }
    }
    s->keys.emplace_back(std::string(key), value);
    return true;
}

// The section stays, even when its last key goes, and is still written as a bare header.
void SettingsFile::erase_section_key(std::string_view section, std::string_view key) {
    Section* s = find(section);
    if (!s) return;
    std::erase_if(s->keys, [&](const auto& kv) { return kv.first == key; });
}

void SettingsFile::erase_section(std::string_view section) {
    std::erase_if(sections_, [&](const Section& s) { return s.name == section; });
}

std::vector<std::string> SettingsFile::get_sections() const {
    std::vector<std::string> out;
    for (const auto& s : sections_) out.push_back(s.name);
    return out;
}

std::vector<std::string> SettingsFile::get_section_keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = find(section)) {
        for (const auto& [k, v] : s->keys) out.push_back(k);
    }
    return out;
}

// Writes a blank line between sections. The compact JSON form keeps each value on one line, which
// parse needs because it reads line by line. A section "a" with x = 1 gives "[a]", then "x=1".
std::string SettingsFile::to_text() const {
    std::string out;
    for (const auto& s : sections_) {
        if (!out.empty()) out += '\n';
        out += '[' + s.name + "]\n";
        for (const auto& [k, v] : s.keys) {
            out += k;
            out += '=';
            out += json_stringify(v);
            out += '\n';
        }
    }
    return out;
}

SettingsFile::Result SettingsFile::parse(std::string_view text) {
    sections_.clear();
    if (SecretBox::looks_sealed(text)) return fail("the file is encrypted");
    // A leading UTF-8 byte order mark would otherwise become part of the first line and hide its
    // bracket.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Parsed into a separate object and moved over at the end, so an error halfway does not leave
    // part of the file loaded.
    SettingsFile out;
    Section* current = nullptr;
    size_t line_no = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        // The last line may lack a line feed; the rest is then empty and the loop ends.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++line_no;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // A lone "[" also ends here, since its first and last character are the same; so the
            // substring below has at least two characters to drop.
            if (line.back() != ']')
                return fail(fmt::format("line {}: unclosed section name", line_no));
            std::string_view name = line.substr(1, line.size() - 2);
            if (!is_valid_name(name))
                return fail(fmt::format("line {}: bad section name", line_no));
            // A repeated header continues the earlier section. Adding a section can move the
            // others in memory, so the pointer is taken afresh at every header.
            current = out.find(name);
            if (!current) {
                out.sections_.push_back({std::string(name), {}});
                current = &out.sections_.back();
            }
            continue;
        }
        // Splits at the first equals sign, so a value may contain more: k="a=b" gives the key k
        // and the text a=b.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return fail(fmt::format("line {}: expected key=value", line_no));
        if (!current) return fail(fmt::format("line {}: key outside any section", line_no));
        std::string_view key = trim(line.substr(0, eq));
        if (!is_valid_name(key)) return fail(fmt::format("line {}: bad key name", line_no));
        JsonResult value = json_parse(trim(line.substr(eq + 1)));
        if (!value.ok) return fail(fmt::format("line {}: bad value for \"{}\"", line_no, key));
        // When a key is repeated in a section, the later value replaces the earlier one.
        out.set_value(current->name, key, value.value);
    }
    sections_ = std::move(out.sections_);
    return {true, {}};
}

SettingsFile::Result SettingsFile::load(const std::filesystem::path& path) {
    sections_.clear();
    auto bytes = read_file(path);
    if (!bytes) return fail("cannot read " + path.string());
    return parse_file_text(*this, path, *bytes);
}

// With accept_plain, a file that does not start like a sealed one is parsed as plain text, and the
// result says so through its plain flag. Without it, such a file fails to open like a damaged one.
SettingsFile::Result SettingsFile::load_encrypted(const std::filesystem::path& path,
                                                  std::string_view pass_phrase, bool accept_plain) {
    sections_.clear();
    auto bytes = read_file(path);
    if (!bytes) return fail("cannot read " + path.string());
    if (accept_plain && !SecretBox::looks_sealed(*bytes)) {
        Result r = parse_file_text(*this, path, *bytes);
        // Set only when parsing succeeded, so a broken plain file is reported as an error alone.
        r.plain = r.ok;
        return r;
    }
    auto plain = SecretBox::open(*bytes, pass_phrase);
    if (!plain) return fail(path.string() + ": cannot be opened (wrong pass phrase or damaged)");
    return parse_file_text(*this, path, *plain);
}

WriteResult SettingsFile::save(const std::filesystem::path& path) const {
    return write_file_atomic(path, to_text());
}

WriteResult SettingsFile::save_encrypted(const std::filesystem::path& path,
                                         std::string_view pass_phrase) const {
    // Sealed in memory before any write, so a failed encryption leaves the existing file as it
    // was.
    auto sealed = SecretBox::seal(to_text(), pass_phrase);
    if (!sealed) return {false, "cannot encrypt " + path.string()};
    return write_file_atomic(path, *sealed);
}

}  // namespace engine
