#pragma once

#include <string>
#include <string_view>

namespace engine {

// An interned text: equal names share one stored string, so comparing is a
// pointer comparison.
class StringName {
public:
    StringName();
    StringName(std::string_view text);
    StringName(const char* text) : StringName(std::string_view(text)) {}
    StringName(const std::string& text) : StringName(std::string_view(text)) {}

    const std::string& str() const { return *p_; }
    bool empty() const { return p_->empty(); }
    bool operator==(const StringName& o) const { return p_ == o.p_; }
    bool operator!=(const StringName& o) const { return p_ != o.p_; }

private:
    const std::string* p_;
};

}  // namespace engine
