/*
 * Pins the byte format that Codec writes and reads: quantised numbers, varints, snapshots and
 * command packets. Tables set inputs beside the exact bytes or error text, so a change shows up
 * even when writer and reader still agree with each other. Round-trip tests feed sample data to
 * the writer and its output to the reader, while refusal tests build their bytes by hand. A
 * refused read must give ok false, its own error text and no partly read entries.
 */
#include "game/net/codec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace net;
using engine::Array;
using engine::Dictionary;
using engine::Vector2;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr double PI = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

TEST(CodecQuantisation, Table) {
    // Positions scale by 64 and round: 10.5 gives 672, and 1/128 gives 0.5, which becomes 1.
    // Results are held to 0..65535, so 1024.0 saturates, but plus infinity gives 0 like NaN.
    struct Pos {
        double v;
        int q;
    } pos[] = {{-0.3, 0}, {1024.0, 65535}, {10.5, 672},          {NaN, 0},  {INF, 0}, {-INF, 0},
               {0.0, 0},  {1.0 / 128, 1},  {1023.984375, 65535}, {2.0, 128}};
    for (auto c : pos) EXPECT_EQ(Codec::pos_para_u16(c.v), c.q) << c.v;

    // A full turn is 256 steps and wraps. 2 * PI - 0.001 is about 255.96 steps, which rounds to
    // 256 and must come out as 0; -PI / 2 wraps to 192.
    struct Ang {
        double a;
        int q;
    } ang[] = {{2 * PI - 0.001, 0}, {-PI / 2, 192}, {PI, 128},  {0.0, 0},
               {PI / 2, 64},        {NaN, 0},       {INF, 0},   {-INF, 0},
               {4 * PI + PI, 128},  {-2 * PI, 0},   {-1e-20, 0}};
    for (auto c : ang) EXPECT_EQ(Codec::angulo_para_u8(c.a), c.q) << c.a;

    // Fractions scale by 255, but a positive value gives at least 1: 0.001 would be 0.255 and
    // still becomes 1, so it cannot read back as zero. Plus infinity saturates here, unlike a
    // position.
    struct Frac {
        double f;
        int q;
    } frac[] = {{0.001, 1}, {0.0, 0},   {1.7, 255}, {NaN, 0},  {-0.5, 0},
                {0.5, 128}, {1.0, 255}, {INF, 255}, {-INF, 0}, {1e-300, 1}};
    for (auto c : frac) EXPECT_EQ(Codec::frac_para_u8(c.f), c.q) << c.f;

    EXPECT_FLOAT_EQ(Codec::u16_para_pos(672), 10.5f);
    EXPECT_FLOAT_EQ(Codec::u16_para_pos(65535), 1023.984375f);
    EXPECT_FLOAT_EQ(Codec::u8_para_angulo(192), float(3 * PI / 2));
    EXPECT_FLOAT_EQ(Codec::u8_para_angulo(256 + 64), float(PI / 2));
    EXPECT_FLOAT_EQ(Codec::u8_para_frac(255), 1.0f);
    Vector2 v = Codec::u8_para_vec(64);
    EXPECT_NEAR(v.x, 0.0f, 1e-6);
    EXPECT_NEAR(v.y, 1.0f, 1e-6);
}

TEST(CodecVarint, RoundTripsClampsAndRefuses) {
    // Each byte holds seven bits, lowest group first, with bit 7 set while more follow: 300 is 44
    // + 2 * 128, so 0xAC then 0x02. Values are clamped first, so -5 is written as 0 and 2^40 as
    // 2^32 - 1.
    struct Case {
        int64_t v;
        Bytes bytes;
    } cases[] = {
        {0, {0}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {4294967295, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {-5, {0}},
        {int64_t(1) << 40, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        Bytes b;
        Codec::escrever_varint(b, c.v);
        EXPECT_EQ(b, c.bytes) << c.v;
        size_t pos = 0;
        uint32_t out = 0;
        ASSERT_TRUE(Codec::ler_varint(b, pos, out));
        EXPECT_EQ(pos, b.size());
        EXPECT_EQ(out, uint32_t(std::clamp<int64_t>(c.v, 0, 4294967295)));
    }
    // Five bytes could carry 35 bits, so the fifth may use just its low four: 0x0F is the highest
    // allowed, and 0x10 would be bit 32.
    Bytes bad[] = {
        {},                                 // nothing
        {0x80},                             // ends inside the number
        {0x80, 0x80, 0x80, 0x80, 0x80, 0},  // fifth byte still has bit 7
        {0xFF, 0xFF, 0xFF, 0xFF, 0x10},     // above 2^32 - 1
    };
    for (const auto& b : bad) {
        size_t pos = 0;
        uint32_t out;
        EXPECT_FALSE(Codec::ler_varint(b, pos, out)) << b.size();
    }
}

// ---- snapshots ----

Dictionary priv_exemplo() {
    return Dictionary{{"hp", 87.5},
                      {"mana", 12.25},
                      {"cd", Array{0, 20, 70000, -4, 5}},
                      {"cargas", 300},
                      {"flags", Protocolo::P_ATACANDO | Protocolo::P_ESCUDO}};
}

Array regs_exemplo() {
    // Covers the accepted shapes: pos vector or separate x and y, facing as angle or direction,
    // and an id alone. The ids take one, two and five varint bytes.
    return Array{
        Dictionary{
            {"id", 1}, {"pos", Vector2(10.5f, 3.25f)}, {"facing", PI}, {"flags", 3}, {"hp", 1.0}},
        Dictionary{{"id", 300},
                   {"x", 1.0},
                   {"y", 2},
                   {"facing", Vector2(0, -1)},
                   {"flags", 999},
                   {"hp", 0.001}},
        Dictionary{{"id", int64_t(4000000000)}},
    };
}

TEST(CodecSnapshot, WriterToReaderRoundTrip) {
    Bytes b;
    Codec::escrever_snapshot(b, (int64_t(1) << 32) + 77, 41, priv_exemplo(), regs_exemplo());
    // A 32-byte head, then for each record the id varint plus seven bytes: two each for x and y,
    // one each for facing, flags and hp. That gives 8, 9 and 12.
    EXPECT_EQ(b.size(), 32u + 8 + 9 + 12);
    Snapshot s = Codec::ler_snapshot(b);
    ASSERT_TRUE(s.ok) << s.erro;
    EXPECT_EQ(s.erro, "");
    // Just the low 32 bits of the tick are sent, so 2^32 + 77 comes back as 77.
    EXPECT_EQ(s.tick, 77);
    EXPECT_EQ(s.ack, 41);
    EXPECT_EQ(s.priv.hp, 87.5f);
    EXPECT_EQ(s.priv.mana, 12.25f);
    // 70000 saturates at 65535, -4 becomes 0, and the sixth entry, which was not given, reads as
    // 0.
    EXPECT_EQ(s.priv.cd, (std::array<int, 6>{0, 20, 65535, 0, 5, 0}));
    EXPECT_EQ(s.priv.cargas, 255);
    EXPECT_EQ(s.priv.flags, 5);
    ASSERT_EQ(s.ents.size(), 3u);
    EXPECT_EQ(s.ents[0], (RegistroSnap{1, 10.5f, 3.25f, float(PI), 3, 1.0f}));
    EXPECT_EQ(s.ents[1].id, 300);
    EXPECT_EQ(s.ents[1].x, 1.0f);
    EXPECT_EQ(s.ents[1].y, 2.0f);
    EXPECT_FLOAT_EQ(s.ents[1].facing, float(3 * PI / 2));
    EXPECT_EQ(s.ents[1].flags, 255);
    EXPECT_FLOAT_EQ(s.ents[1].hp, 1.0f / 255);
    EXPECT_EQ(s.ents[2], (RegistroSnap{4000000000, 0, 0, 0, 0, 0}));
    // Fields absent from the record are written as zeros, so seven zero bytes follow the five-byte
    // id.
    EXPECT_EQ(Codec::registro_para_bytes(regs_exemplo()[2].as_dict()),
              (Bytes{0x80, 0xD0, 0xAC, 0xF3, 0x0E, 0, 0, 0, 0, 0, 0, 0}));
}

// A zeroed snapshot head with the entity count in its last two bytes, low byte first: 4097 is
// stored as 0x01, 0x10.
Bytes cabeca(uint16_t n) {
    Bytes b(32, 0);
    b[30] = uint8_t(n);
    b[31] = uint8_t(n >> 8);
    return b;
}

Bytes mais(Bytes b, const Bytes& resto) {
    b.insert(b.end(), resto.begin(), resto.end());
    return b;
}

TEST(CodecSnapshot, RefusalsGiveTheirText) {
    // The 4097-entity row has eight bytes for each, so its length is not what refuses it. Two
    // entities need at least 14 bytes, and the short row has 13. The cut second record does have
    // 14, so it gets past that check and fails while its id is read.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* erro;
    } cases[] = {
        {"31 bytes", Bytes(31, 0), "snapshot truncado"},
        {"more than 1 MiB", mais(cabeca(0), Bytes(Protocolo::MAX_PACOTE, 0)), "snapshot gigante"},
        {"4097 entities", mais(cabeca(4097), Bytes(4097 * 8, 0)), "entidades demais"},
        {"fewer than n x 7", mais(cabeca(2), Bytes(13, 0)), "snapshot truncado (entidades)"},
        {"5-byte id with bit 7 on the fifth",
         mais(cabeca(1), Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0, 0}),
         "registro truncado"},
        {"second record cut",
         mais(cabeca(2), Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 1}),
         "registro truncado"},
        // Seven bytes pass the head check, but the record needs its hp byte too.
        {"record without its hp byte", mais(cabeca(1), Bytes{1, 0, 0, 0, 0, 0, 0}),
         "registro truncado"},
    };
    for (const auto& c : cases) {
        Snapshot s = Codec::ler_snapshot(c.bytes);
        EXPECT_FALSE(s.ok) << c.name;
        EXPECT_EQ(s.erro, c.erro) << c.name;
        EXPECT_EQ(s.tick, 0) << c.name;
        // In the cut second record the first one was readable, but it must not be handed out
        // either.
        EXPECT_TRUE(s.ents.empty()) << c.name;
        EXPECT_EQ(s.priv, PrivSnap{}) << c.name;
    }
}

TEST(CodecSnapshot, EmptySnapshotAndTrailingBytes) {
    Snapshot s = Codec::ler_snapshot(cabeca(0));
    EXPECT_TRUE(s.ok);
    EXPECT_TRUE(s.ents.empty());
    // The record ends after eight bytes; the three 9s behind it are ignored and do not fail the
    // read.
    s = Codec::ler_snapshot(mais(cabeca(1), Bytes{5, 1, 0, 2, 0, 0, 0, 0, 9, 9, 9}));
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.ents.size(), 1u);
    EXPECT_EQ(s.ents[0].id, 5);
}

TEST(CodecSnapshot, OwnEntityReader) {
    Bytes b;
    Codec::escrever_snapshot(b, 9, 8, {}, regs_exemplo());
    // Id 300 is the second record, so the reader has to step over one of a different length to
    // reach it.
    SnapshotProprio p = Codec::ler_snapshot_proprio(b, 300);
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.achou);
    EXPECT_EQ(p.tick, 9);
    EXPECT_EQ(p.ack, 8);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    // An id that is not in the snapshot is no error: ok stays true and achou is false.
    p = Codec::ler_snapshot_proprio(b, 2);
    EXPECT_TRUE(p.ok);
    EXPECT_FALSE(p.achou);
    // A truncation after the wanted record still fails, as in the full reader.
    Bytes cortado(b.begin(), b.end() - 1);
    EXPECT_FALSE(Codec::ler_snapshot_proprio(cortado, 1).ok);
    EXPECT_FALSE(Codec::ler_snapshot_proprio(Bytes(31, 0), 1).ok);
}

// ---- command packets ----

sim::Cmd cmd(int64_t seq) {
    sim::Cmd c;
    c.seq = seq;
    return c;
}

TEST(CodecCmd, PacketCarriesTheNewestThreeOldestFirst) {
    std::vector<sim::Cmd> cmds;
    for (int i = 1; i <= 5; ++i) cmds.push_back(cmd(i));
    Bytes b = Codec::cmd_para_bytes(cmds);
    // One count byte plus seven for each plain command: four of seq, two of move, one of flags.
    // The low seq bytes therefore sit at 1, 8 and 15.
    ASSERT_EQ(b.size(), 1u + 3 * 7);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[1], 3);
    EXPECT_EQ(b[8], 4);
    EXPECT_EQ(b[15], 5);
    EXPECT_EQ(Codec::cmd_para_bytes(std::span(cmds.data(), 1)).size(), 8u);
}

TEST(CodecCmd, FieldLayout) {
    struct Case {
        const char* name;
        sim::Cmd c;
        Bytes bytes;  // after the count byte and seq
    };
    auto with = [](auto f) {
        sim::Cmd c = cmd(0x01020304);
        f(c);
        return c;
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // The flags byte packs atk in bit 0, skill in bits 1 to 3 and potion in bits 4 and 5; bits 6
    // and 7 announce an aim byte and four point bytes. Skill 9 is clamped to 6 and potion 5 to 2,
    // giving 1 + 12 + 32 = 45. Move parts scale by 127: -0.6 gives -76.2, stored as -76, and 0.8
    // gives 101.6, stored as 102. An aim of length 0.01 counts as none, while 0.02 is sent.
    Case cases[] = {
        {"nothing", with([](sim::Cmd&) {}), {0, 0, 0}},
        {"move (2, 0)", with([](sim::Cmd& c) { c.move = Vector2(2, 0); }), {127, 0, 0}},
        {"move (-1, 0.5)",
         with([](sim::Cmd& c) { c.move = Vector2(-0.6f, 0.8f); }),
         {uint8_t(-76), 102, 0}},
        {"NaN move", with([](sim::Cmd& c) { c.move = Vector2(nan, 1); }), {0, 0, 0}},
        {"attack, skill 9, potion 5",
         with([](sim::Cmd& c) {
             c.atk = true;
             c.skill = 9;
             c.potion = 5;
         }),
         {0, 0, 1 | 6 << 1 | 2 << 4}},
        {"negative skill", with([](sim::Cmd& c) { c.skill = -3; }), {0, 0, 0}},
        {"aim of length 0.01", with([](sim::Cmd& c) { c.aim = Vector2(0.01f, 0); }), {0, 0, 0}},
        {"aim down", with([](sim::Cmd& c) { c.aim = Vector2(0, 0.02f); }), {0, 0, 1 << 6, 64}},
        {"infinite aim", with([](sim::Cmd& c) { c.aim = Vector2(INFINITY, 0); }), {0, 0, 0}},
        {"point (0, 0)", with([](sim::Cmd& c) { c.point = Vector2(0, 0); }), {0, 0, 0}},
        {"point",
         with([](sim::Cmd& c) { c.point = Vector2(10.5f, 0); }),
         {0, 0, 1 << 7, 0xA0, 0x02, 0, 0}},
        {"aim and point",
         with([](sim::Cmd& c) {
             c.aim = Vector2(-1, 0);
             c.point = Vector2(0, 1);
         }),
         {0, 0, 3 << 6, 128, 0, 0, 64, 0}},
    };
    for (const auto& c : cases) {
        Bytes b = Codec::cmd_para_bytes(std::span(&c.c, 1));
        Bytes want = mais(Bytes{1, 4, 3, 2, 1}, c.bytes);
        EXPECT_EQ(b, want) << c.name;
    }
    std::vector<sim::Cmd> grandes(3, with([](sim::Cmd& c) {
                                      c.aim = Vector2(1, 0);
                                      c.point = Vector2(1, 1);
                                  }));
    // The largest packet: 1 + 3 * (7 + 1 for aim + 4 for point) = 37.
    EXPECT_EQ(Codec::cmd_para_bytes(grandes).size(), 37u);
    // Unlike a varint, seq is not clamped: -1 goes out as its low 32 bits, all ones.
    sim::Cmd neg = cmd(-1);
    EXPECT_EQ(Codec::cmd_para_bytes(std::span(&neg, 1)),
              (Bytes{1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
}

TEST(CodecCmd, ReaderRoundTrip) {
    std::vector<sim::Cmd> cmds(3);
    cmds[0].seq = 10;
    cmds[0].move = Vector2(1, 0);
    cmds[0].atk = true;
    cmds[1].seq = 11;
    cmds[1].skill = 6;
    cmds[1].potion = 2;
    cmds[1].aim = Vector2(0, -1);
    cmds[2].seq = 4294967295;
    cmds[2].point = Vector2(12.5f, 1023.984375f);
    LeituraCmds r = Codec::bytes_para_cmds(Codec::cmd_para_bytes(cmds));
    ASSERT_TRUE(r.ok) << r.erro;
    ASSERT_EQ(r.cmds.size(), 3u);
    EXPECT_EQ(r.cmds[0].seq, 10);
    EXPECT_EQ(r.cmds[0].move, Vector2(1, 0));
    EXPECT_TRUE(r.cmds[0].atk);
    EXPECT_EQ(r.cmds[0].aim, Vector2());
    EXPECT_EQ(r.cmds[1].skill, 6);
    EXPECT_EQ(r.cmds[1].potion, 2);
    EXPECT_NEAR(r.cmds[1].aim.x, 0.0f, 1e-6);
    EXPECT_NEAR(r.cmds[1].aim.y, -1.0f, 1e-6);
    EXPECT_EQ(r.cmds[2].seq, 4294967295);
    EXPECT_EQ(r.cmds[2].point, Vector2(12.5f, 1023.984375f));

    // Commands already seen, by number or by key, are checked and left out.
    r = Codec::bytes_para_cmds(Codec::cmd_para_bytes(cmds), 10);
    ASSERT_EQ(r.cmds.size(), 2u);
    EXPECT_EQ(r.cmds[0].seq, 11);
    // With -1 no number is ruled out, so the key 11 alone removes a command.
    r = Codec::bytes_para_cmds(Codec::cmd_para_bytes(cmds), -1, Dictionary{{11, true}});
    ASSERT_EQ(r.cmds.size(), 2u);
    EXPECT_EQ(r.cmds[0].seq, 10);
    EXPECT_EQ(r.cmds[1].seq, 4294967295);
    // All three are filtered out, but the packet itself was valid, so ok stays true.
    r = Codec::bytes_para_cmds(Codec::cmd_para_bytes(cmds), 4294967295);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.cmds.empty());
}

TEST(CodecCmd, ReaderMoveParts) {
    // mx -128 reads as -1; (127, 127) is limited to length 1.
    LeituraCmds r = Codec::bytes_para_cmds(Bytes{1, 0, 0, 0, 0, 0x80, 0, 0});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.cmds[0].move, Vector2(-1, 0));
    r = Codec::bytes_para_cmds(Bytes{1, 0, 0, 0, 0, 127, 127, 0});
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.cmds[0].move.length(), 1.0f, 1e-6);
    EXPECT_NEAR(r.cmds[0].move.x, float(std::sqrt(0.5)), 1e-6);
}

TEST(CodecCmd, ReaderRefusals) {
    // Four seq bytes and two move bytes, so the byte that the table adds next is the flags byte.
    Bytes seq0{0, 0, 0, 0, 0, 0};
    // Three bits can hold skill 7 and two bits potion 3, so the reader has to check the range
    // itself. Count 4 comes with bytes enough for four commands, so the count alone refuses it. In
    // the last row the aim takes one of four bytes and leaves the point one short.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* erro;
    } cases[] = {
        {"empty", {}, "cmd vazio"},
        {"65 bytes", Bytes(65, 1), "cmd grande demais"},
        {"count 0", {0, 0, 0, 0, 0, 0, 0, 0}, "contagem de cmds invalida"},
        {"count 4", mais(Bytes{4}, Bytes(28, 0)), "contagem de cmds invalida"},
        {"short command", {1, 0, 0, 0, 0, 0, 0}, "cmd truncado"},
        {"second command missing", {2, 0, 0, 0, 0, 0, 0, 0}, "cmd truncado"},
        {"skill 7", mais(mais(Bytes{1}, seq0), {7 << 1}), "campo fora da faixa"},
        {"potion 3", mais(mais(Bytes{1}, seq0), {3 << 4}), "campo fora da faixa"},
        {"aim missing", mais(mais(Bytes{1}, seq0), {1 << 6}), "cmd truncado (aim)"},
        {"point missing", mais(mais(Bytes{1}, seq0), {1 << 7, 0, 0, 0}), "cmd truncado (point)"},
        {"point after aim missing", mais(mais(Bytes{1}, seq0), {3 << 6, 0, 0, 0, 0}),
         "cmd truncado (point)"},
    };
    for (const auto& c : cases) {
        LeituraCmds r = Codec::bytes_para_cmds(c.bytes);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.erro, c.erro) << c.name;
        EXPECT_TRUE(r.cmds.empty()) << c.name;
    }
}

}  // namespace
