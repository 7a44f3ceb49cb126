#include "ui/texto_limpo.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextoLimpo, ControlCharactersGoAndLengthIsBounded) {
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    } cases[] = {
        {"Espada", 48, "Espada"},
        {"Poção de Vida", 48, "Poção de Vida"},
        // Escapes and bells vanish; line breaks and tabs become blanks.
        {"a\x1b[31mb\x07", 48, "a[31mb"},
        {"linha\num\tdois", 48, "linha um dois"},
        {std::string("a\0b", 3), 48, "ab"},
        // C1 controls (U+0085, U+009B) and DEL too.
        {"x\xc2\x85y\xc2\x9bz\x7f", 48, "xyz"},
        // Broken UTF-8 becomes the replacement mark instead of passing through.
        {"a\xff", 48, "a\xef\xbf\xbd"},
        // Longer than allowed: cut, the cut marked.
        {"abcdefghij", 6, "abc..."},
        {"ããããããããã", 5, "ãã..."},
        {"abcdef", 6, "abcdef"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::texto_limpo(c.in, c.max), c.out) << c.in;
}

}  // namespace
