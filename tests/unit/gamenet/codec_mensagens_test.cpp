/*
 * Checks the network codec in both directions: control messages, made of a code byte and an
 * optional payload, and batches of visual events, made of a mode byte and a list that is plain or
 * compressed. Small helpers write wire bytes by hand, so the tests can build input that the
 * encoder would not produce, such as wrong sizes, deep nesting or forbidden kinds. Tables of
 * refusals pin the error text for each case, and inputs exactly at a limit show where acceptance
 * ends. The last test counts interned names to show that decoding leaves none behind.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/core/wire_values.hpp"
#include "game/net/codec.hpp"

using namespace net;
using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using engine::WireKind;

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first: 1000 (0x3E8) becomes E8 03 00 00.
void put_u32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Takes the first list by value, so the caller's bytes stay unchanged and calls can be nested.
Bytes mais(Bytes b, const Bytes& resto) {
    b.insert(b.end(), resto.begin(), resto.end());
    return b;
}

// The kind and its flags share one four-byte word.
Bytes header(WireKind k, uint32_t flags = 0) {
    Bytes b;
    put_u32(b, uint32_t(k) | flags);
    return b;
}

// Each level is an array holding one item, the innermost a bare NIL, so the result takes 8 *
// levels + 4 bytes: 20 for two levels.
Bytes nested_arrays(int levels) {
    Bytes b;
    for (int i = 0; i < levels; ++i) {
        b = mais(b, header(WireKind::ARRAY));
        put_u32(b, 1);
    }
    return mais(b, header(WireKind::NIL));
}

// The item must already be one complete encoded value, because the count is written without
// looking at it.
Bytes array_of(uint32_t n, const Bytes& item) {
    Bytes b = header(WireKind::ARRAY);
    put_u32(b, n);
    for (uint32_t i = 0; i < n; ++i) b.insert(b.end(), item.begin(), item.end());
    return b;
}

// Turns the last item (a bare header) of a list into one of kind `k`.
Bytes ultimo_trocado(Bytes lista, WireKind k) {
    // Only the lowest byte of that last header changes, so the kind must fit in a byte and the
    // list must hold at least four bytes.
    lista[lista.size() - 4] = uint8_t(k);
    return lista;
}

// ---- control messages ----

TEST(CodecControle, RoundTrip) {
    // Mixes text and integer keys, and 1 << 40 does not fit in 32 bits, so the wide integer form
    // is covered too.
    Dictionary payload{{"rid", 7},
                       {"op", "item.equipar"},
                       {"args", Dictionary{{"id", "espada"}, {1, 2.5}, {"pos", Vector2(1, 2)}}},
                       {"t", int64_t(1) << 40}};
    Bytes b = Codec::controle(Protocolo::REQ, payload);
    EXPECT_EQ(b[0], Protocolo::REQ);
    LeituraControle r = Codec::ler_controle(b);
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(r.op, Protocolo::REQ);
    EXPECT_EQ(r.erro, "");
    EXPECT_EQ(r.payload, Variant(payload));
    // An echoed payload is re-encoded byte for byte.
    EXPECT_EQ(Codec::controle(Protocolo::PONG, r.payload),
              mais(Bytes{Protocolo::PONG}, Bytes(b.begin() + 1, b.end())));

    // Without a payload the message is the code byte alone, and reading it gives nil with ok set.
    Bytes so_codigo = Codec::controle(Protocolo::KICK);
    EXPECT_EQ(so_codigo, Bytes{Protocolo::KICK});
    r = Codec::ler_controle(so_codigo);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.payload.is_nil());
    // Codes are clamped to one byte: 300 becomes 255 and -1 becomes 0. The reader's range is
    // narrower: it takes 31 and refuses 0 and 32.
    EXPECT_EQ(Codec::controle(300), Bytes{255});
    EXPECT_EQ(Codec::controle(-1), Bytes{0});
    EXPECT_TRUE(Codec::ler_controle(Bytes{31}).ok);
}

TEST(CodecControle, RefusalsGiveTheirText) {
    // A payload that is present but nil is refused, whereas a missing one is accepted.
    Bytes nil_payload = mais(Bytes{15}, header(WireKind::NIL));
    Bytes objeto = mais(Bytes{15}, header(WireKind::OBJECT));
    Bytes v2 = engine::wire_encode(Vector2(1, 2));
    // No single list passes 4096 items, but 25 lists of 4000 hold 100000 values besides the lists
    // themselves, so the total is what refuses them. They take about 400 KB, hence the larger byte
    // limit in that case.
    Bytes many = header(WireKind::ARRAY);
    put_u32(many, 25);
    for (int i = 0; i < 25; ++i) many = mais(many, array_of(4000, header(WireKind::NIL)));
    struct Case {
        const char* name;
        Bytes bytes;
        size_t max_bytes;
        int op;
        const char* erro;
    } cases[] = {
        {"empty", {}, Protocolo::MAX_CONTROLE, 0, "controle vazio"},
        {"over the limit", Bytes(65537, 1), Protocolo::MAX_CONTROLE, 0, "controle grande demais"},
        {"over a smaller limit", Bytes(11, 1), 10, 0, "controle grande demais"},
        {"code 0", {0}, Protocolo::MAX_CONTROLE, 0, "opcode invalido"},
        {"code 32", {32, 0, 0, 0, 0}, Protocolo::MAX_CONTROLE, 32, "opcode invalido"},
        {"cut payload", {15, 2, 0, 0}, Protocolo::MAX_CONTROLE, 15, "payload invalido"},
        {"payload of nothing", nil_payload, Protocolo::MAX_CONTROLE, 15, "payload invalido"},
        {"trailing bytes", mais(mais(Bytes{15}, v2), {0}), Protocolo::MAX_CONTROLE, 15,
         "payload invalido"},
        {"object", objeto, Protocolo::MAX_CONTROLE, 15, "payload invalido"},
        {"unknown kind", mais(Bytes{15}, header(WireKind(99))), Protocolo::MAX_CONTROLE, 15,
         "payload invalido"},
        {"transform", mais(mais(Bytes{4}, header(WireKind::TRANSFORM2D)), Bytes(24, 0)),
         Protocolo::MAX_CONTROLE, 4, "payload com tipo proibido"},
        {"nine levels", mais(Bytes{4}, nested_arrays(9)), Protocolo::MAX_CONTROLE, 4,
         "payload com tipo proibido"},
        {"4097 elements", mais(Bytes{4}, array_of(4097, header(WireKind::NIL))),
         Protocolo::MAX_CONTROLE, 4, "payload com tipo proibido"},
        {"100001 values", mais(Bytes{4}, many), Protocolo::MAX_CARGA, 4,
         "payload com tipo proibido"},
    };
    // The code is reported even on refusal once it has been read; an empty or oversized message
    // gives 0. The two payload errors differ: "payload invalido" is for a payload that does not
    // decode to a value, "payload com tipo proibido" for one that decodes and then breaks the
    // rules on kinds or limits.
    for (const auto& c : cases) {
        LeituraControle r = Codec::ler_controle(c.bytes, c.max_bytes);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.erro, c.erro) << c.name;
        EXPECT_EQ(r.op, c.op) << c.name;
        EXPECT_TRUE(r.payload.is_nil()) << c.name;
    }
    // Exactly at the limits.
    EXPECT_TRUE(Codec::ler_controle(mais(Bytes{4}, nested_arrays(8))).ok);
    EXPECT_TRUE(Codec::ler_controle(mais(Bytes{4}, array_of(4096, header(WireKind::NIL)))).ok);
}

// ---- visual-event batches ----

Array eventos(int n) {
    // The events repeat the same keys and differ only in a few values, so a long list compresses
    // well.
    Array a;
    for (int i = 0; i < n; ++i) {
        a.push_back(Dictionary{{"t", "dano"},
                               {"alvo", i},
                               {"valor", 12.5},
                               {"crit", i % 2 == 0},
                               {"pos", Vector2(float(i), 2.0f)}});
    }
    return a;
}

// A window_bits of 15 writes the zlib header and checksum, -15 a raw stream. This function hides
// zlib's own deflate inside the namespace; the call below still reaches that one, because its
// z_stream argument brings the global namespace into the lookup.
Bytes deflate(const Bytes& in, int window_bits) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    // The bound can only be asked for after the init call, as it depends on the settings. With
    // room for the worst case, a single Z_FINISH call completes the stream.
    Bytes out(deflateBound(&zs, uLong(in.size())));
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(std::min<size_t>(zs.total_out, out.size()));
    deflateEnd(&zs);
    return out;
}

// Builds a compressed batch: mode 1, the stated size when inflated, then the stream. The size is
// not checked against the stream, so a test can state a wrong one.
Bytes modo1(uint32_t tamanho, const Bytes& z) {
    Bytes b{1};
    put_u32(b, tamanho);
    return mais(b, z);
}

TEST(CodecEventos, SmallBatchesTravelPlain) {
    Array ev = eventos(2);
    Bytes b = Codec::eventos_para_bytes(ev);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(Bytes(b.begin() + 1, b.end()), engine::wire_encode(ev));
    LeituraEventos r = Codec::bytes_para_eventos(b);
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(r.eventos, ev);
    EXPECT_TRUE(Codec::bytes_para_eventos(Codec::eventos_para_bytes(Array{})).ok);
}

TEST(CodecEventos, LargeBatchesAreCompressedWithTheZlibWrapper) {
    // 2048 events is also the most the reader accepts.
    Array ev = eventos(2048);
    Bytes serial = engine::wire_encode(ev);
    Bytes b = Codec::eventos_para_bytes(ev);
    ASSERT_EQ(b[0], 1);
    // The four bytes after the mode give the size before compression, lowest byte first.
    EXPECT_EQ(uint32_t(b[1] | b[2] << 8 | b[3] << 16 | b[4] << 24), serial.size());
    EXPECT_EQ(b[5] & 0x0F, Z_DEFLATED);
    // The first two bytes of a zlib stream, read high byte first, must be a multiple of 31: 0x789C
    // is 30876 = 31 * 996.
    EXPECT_EQ((b[5] << 8 | b[6]) % 31, 0);
    EXPECT_LT(b.size(), serial.size());
    LeituraEventos r = Codec::bytes_para_eventos(b);
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(r.eventos, ev);
}

TEST(CodecEventos, RawDeflateIsReadToo) {
    Array ev = eventos(50);
    Bytes serial = engine::wire_encode(ev);
    LeituraEventos r =
        Codec::bytes_para_eventos(modo1(uint32_t(serial.size()), deflate(serial, -15)));
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(r.eventos, ev);
}

TEST(CodecEventos, IncompressibleBatchesStayPlain) {
    // Random bytes do not shrink by more than the four bytes of the size.
    std::vector<uint8_t> ruido(300);
    // A fixed seed gives the same noise in every run, so the outcome cannot vary. The top byte is
    // taken because the low bits of such a generator repeat after short cycles.
    uint32_t s = 7;
    for (auto& x : ruido) {
        s = s * 1664525u + 1013904223u;
        x = uint8_t(s >> 24);
    }
    Array ev{engine::PackedByteArray(ruido)};
    // Small batches travel plain anyway, so the test means something only if this one is past that
    // size.
    ASSERT_GT(engine::wire_encode(ev).size(), 256u);
    Bytes b = Codec::eventos_para_bytes(ev);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(Codec::bytes_para_eventos(b).eventos, ev);
}

TEST(CodecEventos, RefusalsGiveTheirText) {
    Bytes serial = engine::wire_encode(eventos(40));
    auto n = uint32_t(serial.size());
    Bytes z = deflate(serial, 15);
    // One MiB of zeros packs into very little; stated as 100 bytes, it must fail for producing
    // more than that.
    Bytes bomba = deflate(Bytes(1 << 20, 0), 15);
    Bytes dict = engine::wire_encode(Dictionary{{"t", "x"}});
    // Eight levels are fine as a control payload, but inside the batch's list they make nine.
    Bytes evento_fundo = array_of(1, nested_arrays(8));
    struct Case {
        const char* name;
        Bytes bytes;
        const char* erro;
    } cases[] = {
        {"one byte", {0}, "eventos truncado"},
        {"over 1 MiB", Bytes(Protocolo::MAX_PACOTE + 1, 0), "eventos grande demais"},
        {"mode 1 without a size", {1, 0, 0, 0, 0}, "eventos truncado"},
        {"stated size 0", modo1(0, z), "tamanho descomprimido invalido"},
        {"stated size over 1 MiB", modo1(Protocolo::MAX_PACOTE + 1, z),
         "tamanho descomprimido invalido"},
        {"inflates to more than stated", modo1(n - 1, z), "falha ao descomprimir"},
        {"inflates to less than stated", modo1(n + 1, z), "falha ao descomprimir"},
        {"bomb", modo1(100, bomba), "falha ao descomprimir"},
        {"not DEFLATE", modo1(n, Bytes(40, 0xFF)), "falha ao descomprimir"},
        {"cut stream", modo1(n, Bytes(z.begin(), z.begin() + z.size() / 2)),
         "falha ao descomprimir"},
        {"mode 2", mais(Bytes{2}, serial), "modo desconhecido"},
        {"a dictionary", mais(Bytes{0}, dict), "eventos nao e lista"},
        {"cut array", mais(Bytes{0}, Bytes(serial.begin(), serial.end() - 4)),
         "eventos nao e lista"},
        {"trailing bytes", mais(mais(Bytes{0}, serial), header(WireKind::NIL)),
         "eventos nao e lista"},
        {"2049 events", mais(Bytes{0}, array_of(2049, header(WireKind::NIL))), "eventos demais"},
        {"5000 events", mais(Bytes{0}, array_of(5000, header(WireKind::NIL))), "eventos demais"},
        {"2049 events, one of them refused",
         mais(Bytes{0}, ultimo_trocado(array_of(2049, header(WireKind::NIL)), WireKind::CALLABLE)),
         "eventos demais"},
        {"event nested too deep", mais(Bytes{0}, evento_fundo), "evento com tipo proibido"},
        {"object event", mais(Bytes{0}, array_of(1, header(WireKind::OBJECT))),
         "eventos nao e lista"},
        {"forbidden kind", mais(Bytes{0}, array_of(1, mais(header(WireKind::RID), Bytes(8, 0)))),
         "evento com tipo proibido"},
    };
    // The table also fixes the order of checks. A list that is too long is reported as such even
    // when its last event is of a refused kind, and an object fails in decoding, while a RID
    // decodes and is then forbidden.
    for (const auto& c : cases) {
        LeituraEventos r = Codec::bytes_para_eventos(c.bytes);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.erro, c.erro) << c.name;
        EXPECT_TRUE(r.eventos.empty()) << c.name;
    }
    // The same stream with its true size is accepted, so the cases above fail through the one
    // thing they change.
    EXPECT_TRUE(Codec::bytes_para_eventos(modo1(n, z)).ok);
    EXPECT_TRUE(
        Codec::bytes_para_eventos(mais(Bytes{0}, array_of(2048, header(WireKind::NIL)))).ok);
}

// An interned name from the wire would stay in memory for the rest of the run:
// a server sending ever new kinds and keys must not grow the table.
TEST(CodecEventos, NamesTheClientDoesNotKnowStayText) {
    auto nome = [](const std::string& text) {
        Bytes b = header(WireKind::STRING_NAME);
        put_u32(b, uint32_t(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        // Pads the text with zeros to a multiple of four: 5 bytes get 3 more, 4 get none. The
        // outer % 4 turns a padding of 4 into 0.
        b.resize(b.size() + (4 - text.size() % 4) % 4, 0);
        return b;
    };
    auto inteiro = [](uint32_t v) {
        Bytes b = header(WireKind::INT);
        put_u32(b, v);
        return b;
    };
    // Has to exist before the count below is taken, or interning it would itself raise the number.
    const engine::StringName t("t");  // a name the client uses
    size_t antes = engine::StringName::interned_count();
    for (int lote = 0; lote < 5; ++lote) {
        Bytes b = mais(Bytes{0}, header(WireKind::ARRAY));
        put_u32(b, 1000);
        for (int i = 0; i < 1000; ++i) {
            // Numbers run from 0 to 4999 over the five batches, so no kind or key comes twice and
            // a leak would show as thousands of entries.
            std::string n = std::to_string(lote * 1000 + i);
            b = mais(b, header(WireKind::DICTIONARY));
            put_u32(b, 2);
            b = mais(mais(b, nome("t")), nome("tipo_" + n));
            b = mais(mais(b, nome("campo_" + n)), inteiro(uint32_t(i)));
        }
        LeituraEventos r = Codec::bytes_para_eventos(b);
        ASSERT_TRUE(r.ok) << r.erro;
        ASSERT_EQ(r.eventos.size(), 1000u);
        // Samples events 0, 333, 666 and 999.
        for (int i = 0; i < 1000; i += 333) {
            std::string n = std::to_string(lote * 1000 + i);
            const Dictionary& ev = *r.eventos[size_t(i)].get_if<Dictionary>();
            EXPECT_EQ(ev.get_string("t"), "tipo_" + n);
            EXPECT_EQ(ev.get_int("campo_" + n, -1), i);
            // The key the client has interned comes back as a name, the unknown one as plain text,
            // and both are still found by their text.
            EXPECT_EQ(ev.items()[0].first.type(), Variant::Type::STRING_NAME);
            EXPECT_EQ(ev.items()[1].first.type(), Variant::Type::STRING);
        }
    }
    // Compared once after all batches, so the lookups made in the loop are shown to intern nothing
    // either.
    EXPECT_EQ(engine::StringName::interned_count(), antes);
}

}  // namespace
