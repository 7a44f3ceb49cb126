/*
 * Runs a text through expat and passes element starts and ends to the caller's callbacks.
 * xml_parse() hands the XmlEvents object to the parser as user data, and the two C handlers cast
 * it back and call whichever callback is set.
 */
#include "engine/core/xml_events.hpp"

#include <expat.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace engine {

const char* XmlAttrs::get(std::string_view name) const {
    // Names and values alternate and a null name ends the list, hence the step of 2. An attribute
    // with an empty value gives "", not nullptr.
    for (const char** p = pairs_; p && p[0]; p += 2) {
        if (name == p[0]) return p[1];
    }
    return nullptr;
}

namespace {

void XMLCALL on_start(void* user, const XML_Char* name, const XML_Char** attrs) {
    const auto* ev = static_cast<const XmlEvents*>(user);
    // Calling an empty std::function would throw, so an unset callback is skipped.
    if (ev->start) ev->start(name, XmlAttrs(attrs));
}

void XMLCALL on_end(void* user, const XML_Char* name) {
    const auto* ev = static_cast<const XmlEvents*>(user);
    if (ev->end) ev->end(name);
}

}  // namespace

XmlResult xml_parse(std::string_view text, const XmlEvents& events) {
    XmlResult r;
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                        &XML_ParserFree);
    if (!parser) {
        r.error = "XML parser could not be created";
        return r;
    }
    XML_SetUserData(parser.get(), const_cast<XmlEvents*>(&events));
    XML_SetElementHandler(parser.get(), on_start, on_end);

    // The parser takes int lengths: feed very large texts in slices.
    constexpr size_t kSlice = size_t(1) << 30;
    size_t pos = 0;
    // The body runs at least once, so an empty text still reaches the parser as a final slice and
    // is reported as an error.
    do {
        const size_t n = std::min(kSlice, text.size() - pos);
        const bool last = pos + n == text.size();
        if (XML_Parse(parser.get(), text.data() + pos, static_cast<int>(n), last) != XML_STATUS_OK) {
            r.error = fmt::format("{} (line {})", XML_ErrorString(XML_GetErrorCode(parser.get())),
                                  XML_GetCurrentLineNumber(parser.get()));
            return r;
        }
        pos += n;
    } while (pos < text.size());
    r.ok = true;
    return r;
}

}  // namespace engine
