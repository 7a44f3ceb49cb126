/*
 * Checks that nome_op gives the name of a known operation code and falls back to OP_ plus the
 * number for codes without one, here 0, 20, 31 and the negative -3.
 */
#include "game/net/protocolo.hpp"

#include <gtest/gtest.h>

using net::Protocolo;

TEST(Protocolo, OperationNames) {
    struct Case {
        int64_t op;
        const char* nome;
    } cases[] = {
        {1, "HELLO"},  {2, "WELCOME"}, {4, "RESP"},         {10, "EVENTO"}, {13, "FASE_PROG"},
        {15, "PING"},  {16, "PONG"},   {17, "EVENTOS_VIS"}, {19, "ZONA"},   {0, "OP_0"},
        {20, "OP_20"}, {31, "OP_31"},  {-3, "OP_-3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Protocolo::nome_op(c.op), c.nome) << c.op;
    EXPECT_EQ(Protocolo::nome_op(Protocolo::ZONA), "ZONA");
    EXPECT_EQ(Protocolo::nome_op(Protocolo::SOCIAL), "SOCIAL");
}
