#include "ui/texto_limpo.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextoLimpo, DropsControlCharactersMendsBytesAndCountsCodePoints) {
    struct Caso {
        const char* nome;
        std::string entrada;
        size_t max;
        std::string saida;
    };
    const Caso casos[] = {
        {"plain", "Ana", 32, "Ana"},
        {"line breaks and tabs", "A\nn\ta\r", 32, "Ana"},
        {"other C0, DEL and C1",
         std::string("B\x01i\x7f"
                     "a\xc2\x85\xc2\x9f",
                     9),
         32, "Bia"},
        {"accents are kept", "Jo\xc3\xa3o \xc3\x89rico", 32, "Jo\xc3\xa3o \xc3\x89rico"},
        {"a broken byte becomes U+FFFD", "Ca\xffio", 32, "Ca\xef\xbf\xbdio"},
        {"cut by code points, never inside one", "\xc3\xa1\xc3\xa9\xc3\xad\xc3\xb3", 3,
         "\xc3\xa1\xc3\xa9\xc3\xad"},
        {"dropped characters do not count", "\n\n\nabcd", 3, "abc"},
        {"empty", "", 32, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ui::texto_limpo(c.entrada, c.max), c.saida);
    }
}

}  // namespace
