#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/atomic_file.hpp"
#include "engine/core/variant.hpp"

namespace engine {

// A settings file of named sections holding keys with typed values:
//
//   [volume]
//   Master=1.0
//   UI=0.7
//   [acoes]
//   pular=[{"t":"key","c":32}]
//
// Each value is one line of JSON, so whole numbers and reals stay apart and
// lists and dictionaries nest. Sections and keys keep the order in which they
// were first set. A file that does not parse loads nothing and says why.
//
// The encrypted form holds the same text sealed by `SecretBox`; a wrong pass
// phrase or a damaged file loads as if there were no file. Files written before
// they were encrypted can still be read when the caller allows plain text.
class SettingsFile {
  public:
    struct Result {
        bool ok = false;
        std::string error;
        bool plain = false;  // read from an unencrypted file
    };

    Result load(const std::filesystem::path& path);
    Result load_encrypted(const std::filesystem::path& path, std::string_view pass_phrase,
                          bool accept_plain = false);
    Result parse(std::string_view text);

    // Written atomically: a failed write keeps the old file.
    WriteResult save(const std::filesystem::path& path) const;
    WriteResult save_encrypted(const std::filesystem::path& path,
                               std::string_view pass_phrase) const;
    std::string to_text() const;

    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    // `def` when the section or key is absent.
    Variant get_value(std::string_view section, std::string_view key,
                      const Variant& def = Variant()) const;
    // Refused (false, nothing changed) for a section or key name that the file
    // could not hold (empty, with "[", "]", "=" or control characters, with
    // surrounding blanks, or starting like a comment) and for a value that would not read back as
    // it is: only nil, bools, whole numbers, finite reals, texts, arrays and dictionaries with text
    // keys of these are kept.
    bool set_value(std::string_view section, std::string_view key, const Variant& value);
    void erase_section_key(std::string_view section, std::string_view key);
    void erase_section(std::string_view section);
    void clear() { sections_.clear(); }

    std::vector<std::string> get_sections() const;
    std::vector<std::string> get_section_keys(std::string_view section) const;

    static bool is_valid_name(std::string_view name);
    static bool is_storable(const Variant& value);

  private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, Variant>> keys;
    };
    Section* find(std::string_view section);
    const Section* find(std::string_view section) const;
    const Variant* find_value(std::string_view section, std::string_view key) const;

    std::vector<Section> sections_;
};

}  // namespace engine
