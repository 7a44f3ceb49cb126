#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The attributes of one element, as the parser hands them over.
class XmlAttrs {
public:
    explicit XmlAttrs(const char** pairs) : pairs_(pairs) {}
    // nullptr when the element has no such attribute.
    const char* get(std::string_view name) const;

private:
    const char** pairs_;
};

// Streaming XML: element starts and ends in document order (an empty element gives
// a start directly followed by its end). Parsing stops at the first error; what was
// reported before it stands.
struct XmlEvents {
    std::function<void(std::string_view name, const XmlAttrs& attrs)> start;
    std::function<void(std::string_view name)> end;
};

struct XmlResult {
    bool ok = false;
    std::string error;  // with the line of the failure
};

XmlResult xml_parse(std::string_view text, const XmlEvents& events);

}  // namespace engine
