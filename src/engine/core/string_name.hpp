#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// An interned text: equal names share one stored string, so comparing is a
// pointer comparison. Interned texts are never freed, so only names the program
// itself uses should be interned; text from outside is looked up with find().
class StringName {
public:
    StringName();
    StringName(std::string_view text);
    StringName(const char* text) : StringName(std::string_view(text)) {}
    StringName(const std::string& text) : StringName(std::string_view(text)) {}

    // The name when it is interned already; nothing is added.
    static std::optional<StringName> find(std::string_view text);
    // How many texts are interned.
    static size_t interned_count();

    const std::string& str() const { return *p_; }
    bool empty() const { return p_->empty(); }
    bool operator==(const StringName& o) const { return p_ == o.p_; }
    bool operator!=(const StringName& o) const { return p_ != o.p_; }

private:
  explicit StringName(const std::string* p) : p_(p) {}

  const std::string* p_;
};

}  // namespace engine
