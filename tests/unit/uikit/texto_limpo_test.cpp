#include "ui/texto_limpo.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(TextoLimpo, ControlsGoLineBreaksBecomeSpacesAndTheLengthCountsCodePoints) {
    struct Caso {
        std::string entrada;
        size_t max;
        std::string saida;
    };
    const Caso casos[] = {
        {"Bento", 64, "Bento"},
        {"linha\numa\ttab\r", 64, "linha uma tab "},
        {"\x1b[31mvermelho\x07", 64, "[31mvermelho"},
        {"del\x7f", 64, "del"},
        {"c1\xc2\x85x", 64, "c1x"},                      // U+0085, a C1 control
        {"a\xc3\xa7\xc3\xa3o", 3, "a\xc3\xa7\xc3\xa3"},  // "ação" cut at 3 code points
        {"\xff\xfe", 64, "\xef\xbf\xbd\xef\xbf\xbd"},    // bad bytes shown as U+FFFD
        {std::string(100, 'x'), 10, std::string(10, 'x')},
        {"", 5, ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(ui::texto_limpo(c.entrada, c.max), c.saida) << c.entrada;
}
