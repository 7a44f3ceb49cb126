/*
 * Turns snapshots, command packets, control messages and event batches into bytes and back, with
 * the multi-byte numbers written here going low byte first. Snapshots and commands share the
 * quantisers at the top, so a changed scale, field order or width has to change in writer and
 * reader together. Readers check that the bytes are there before they read them, and leave ok
 * false when they refuse the input. Control payloads and events leave their value format to the
 * engine's wire_encode and wire_decode, run under one set of limits, and larger event batches may
 * be zlib-compressed as well.
 */
#include "game/net/codec.hpp"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/rounding.hpp"
#include "engine/core/wire_values.hpp"

namespace net {

namespace {

using engine::Vector2;
using engine::WireError;

constexpr double DOIS_PI = 2.0 * std::numbers::pi;

// Writes the low 16 bits and drops the rest, which put_u32 relies on when it passes its whole
// value for the lower half.
void put_u16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put_u32(std::vector<uint8_t>& b, uint32_t v) {
    put_u16(b, v);
    put_u16(b, v >> 16);
}

void put_f32(std::vector<uint8_t>& b, float f) {
    put_u32(b, std::bit_cast<uint32_t>(f));
}

// The caller has checked that enough bytes are left.
uint16_t get_u16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t get_u32(const uint8_t* p) {
    // Each byte is widened to unsigned first; a plain int shifted by 24 could run into the sign
    // bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t clamp_int(int64_t v, int64_t lo, int64_t hi) {
    return std::clamp(v, lo, hi);
}

bool is_finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Non-finite vectors travel as zero.
Vector2 finite_or_zero(Vector2 v) {
    return is_finite(v) ? v : Vector2();
}

double length(Vector2 v) {
    return std::hypot(double(v.x), double(v.y));
}

// Shortens a vector longer than 1 to length 1 and leaves shorter ones as they are: (1, 1) becomes
// about (0.707, 0.707), (0.3, 0) stays.
Vector2 limit_length_1(double x, double y) {
    double len = std::hypot(x, y);
    if (len > 1.0) {
        x /= len;
        y /= len;
    }
    return Vector2(float(x), float(y));
}

// Decoding limits of every payload and event batch.
engine::WireLimits payload_limits() {
    engine::WireLimits l;
    l.max_depth = Protocolo::MAX_PROFUNDIDADE;
    l.max_elements = Protocolo::MAX_ELEMENTOS_VAR;
    l.max_values = Protocolo::MAX_VALORES_VAR;
    return l;
}

// What the decoder refused because of the kind or size of a value, rather than
// because the bytes are not a well-formed value.
bool refused_by_type(WireError e) {
    return e == WireError::FORBIDDEN_KIND || e == WireError::TOO_DEEP ||
           e == WireError::TOO_MANY_ELEMENTS || e == WireError::TOO_MANY_VALUES;
}

// Inflates a zlib stream or a raw DEFLATE stream into exactly the `size` bytes
// at `out`: a stream that ends sooner, runs longer or is damaged fails. The
// whole-buffer decoder is about twice as fast as the streaming one.
bool inflate_exact(std::span<const uint8_t> in, bool zlib, uint8_t* out, size_t size) {
    // Allocated on the first call and reused by later ones, so two threads must not be in here at
    // once.
    static const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        decoder(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decoder) return false;
    size_t got = 0;
    libdeflate_result rc =
        zlib ? libdeflate_zlib_decompress(decoder.get(), in.data(), in.size(), out, size, &got)
             : libdeflate_deflate_decompress(decoder.get(), in.data(), in.size(), out, size, &got);
    // Because &got is passed, the library reports success even for a stream that ends early;
    // comparing got with size is what refuses it.
    return rc == LIBDEFLATE_SUCCESS && got == size;
}

}  // namespace

// ---- quantisation ----

uint16_t Codec::pos_para_u16(double v) {
    // Steps are 1/64 of a unit: 10.3 becomes 659 and reads back as 10.296875. Negative positions
    // end at 0 and large ones at 65535, which is about 1023.98.
    if (!std::isfinite(v)) return 0;
    return uint16_t(
        clamp_int(engine::round_half_away(v * Protocolo::POS_ESCALA), 0, Protocolo::POS_MAX));
}

float Codec::u16_para_pos(int q) {
    return float(double(q) / Protocolo::POS_ESCALA);
}

uint8_t Codec::angulo_para_u8(double a) {
    if (!std::isfinite(a)) return 0;
    // fmod keeps the sign of the angle, so a negative remainder is moved up by one turn: -π/2
    // becomes 3π/2, which is stored as 192.
    double r = std::fmod(a, DOIS_PI);
    if (r < 0.0) r += DOIS_PI;
    if (r >= DOIS_PI) r = 0.0;  // a tiny negative remainder can round up to 2π
    // Angles just below a full turn round to 256, and the mask wraps them to 0, the same
    // direction: 6.28 gives 255.87, then 256, then 0.
    return uint8_t(engine::round_half_away(r / DOIS_PI * 256.0) & 255);
}

float Codec::u8_para_angulo(int q) {
    return float(double(q & 255) * DOIS_PI / 256.0);
}

Vector2 Codec::u8_para_vec(int q) {
    double a = double(q & 255) * DOIS_PI / 256.0;
    return Vector2(float(std::cos(a)), float(std::sin(a)));
}

uint8_t Codec::frac_para_u8(double f) {
    // Clamping does not remove a NaN, so it is caught first; the infinities clamp to 0 or 1 like
    // other out-of-range values.
    if (std::isnan(f)) return 0;
    auto q = engine::round_half_away(std::clamp(f, 0.0, 1.0) * 255.0);
    if (q == 0 && f > 0.0) q = 1;  // a sliver of health must not read as none
    return uint8_t(q);
}

float Codec::u8_para_frac(int q) {
    return float(double(q) / 255.0);
}

// Sends seven bits per byte, lowest first, with the top bit set on every byte but the last: 300
// goes out as 0xAC 0x02.
void Codec::escrever_varint(std::vector<uint8_t>& buffer, int64_t v) {
    auto u = uint32_t(clamp_int(v, 0, UINT32_MAX));
    while (u >= 0x80) {
        buffer.push_back(uint8_t(u | 0x80));
        u >>= 7;
    }
    buffer.push_back(uint8_t(u));
}

// On failure out is left unset, but pos may already have moved, so the caller has to give up on
// the whole packet.
bool Codec::ler_varint(std::span<const uint8_t> bytes, size_t& pos, uint32_t& out) {
    uint64_t v = 0;
    for (int i = 0; i < 5; ++i) {
        if (pos >= bytes.size()) return false;
        uint8_t b = bytes[pos++];
        v |= uint64_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) {
            // Five bytes carry up to 35 bits, so the sum is kept in 64 bits and checked here
            // before it is narrowed.
            if (v > UINT32_MAX) return false;
            out = uint32_t(v);
            return true;
        }
    }
    return false;  // the fifth byte still asked for more
}

// ---- snapshots ----

namespace {

// The fixed head: tick, ack, hp and mana at 4 bytes each, six 2-byte cd values, one byte each for
// cargas and flags, and the 2-byte record count.
constexpr size_t SNAP_CABECA = 32;
constexpr size_t REG_MIN = 7;    // the least a record can take, as the head check counts it
constexpr size_t REG_CORPO = 7;  // what follows the id

// Builds a fresh snapshot holding just the error text, so fields decoded before the failure do not
// reach the caller.
Snapshot snapshot_falho(const char* erro) {
    Snapshot s;
    s.erro = erro;
    return s;
}

}  // namespace

Snapshot Codec::ler_snapshot(std::span<const uint8_t> bytes) {
    if (bytes.size() < SNAP_CABECA) return snapshot_falho("snapshot truncado");
    if (bytes.size() > Protocolo::MAX_PACOTE) return snapshot_falho("snapshot gigante");
    const uint8_t* p = bytes.data();
    Snapshot s;
    s.tick = get_u32(p);
    s.ack = get_u32(p + 4);
    s.priv.hp = std::bit_cast<float>(get_u32(p + 8));
    s.priv.mana = std::bit_cast<float>(get_u32(p + 12));
    for (size_t i = 0; i < s.priv.cd.size(); ++i) s.priv.cd[i] = get_u16(p + 16 + 2 * i);
    s.priv.cargas = p[28];
    s.priv.flags = p[29];
    size_t n = get_u16(p + 30);
    if (n > Protocolo::MAX_ENTIDADES_SNAP) return snapshot_falho("entidades demais");
    // Refuses a count the packet cannot hold before memory is reserved for it: 100 records need at
    // least 700 bytes after the head. The loop still checks each record, since ids vary in length.
    if (bytes.size() - SNAP_CABECA < n * REG_MIN) {
        return snapshot_falho("snapshot truncado (entidades)");
    }
    s.ents.reserve(n);
    size_t pos = SNAP_CABECA;
    for (size_t i = 0; i < n; ++i) {
        uint32_t id;
        // x, y, facing, flags and hp take 7 bytes after the id; a record with
        // only 6 would make us read its hp past the end of the packet.
        if (!ler_varint(bytes, pos, id) || bytes.size() - pos < REG_CORPO) {
            return snapshot_falho("registro truncado");
        }
        const uint8_t* r = p + pos;
        RegistroSnap e;
        e.id = id;
        e.x = u16_para_pos(get_u16(r));
        e.y = u16_para_pos(get_u16(r + 2));
        e.facing = u8_para_angulo(r[4]);
        e.flags = r[5];
        e.hp = u8_para_frac(r[6]);
        pos += REG_CORPO;
        s.ents.push_back(e);
    }
    s.ok = true;
    return s;
}

// Appends to the buffer without clearing it. The order and widths here are the fixed offsets that
// ler_snapshot and ler_snapshot_proprio read from.
void Codec::escrever_snapshot(std::vector<uint8_t>& buffer, int64_t tick, int64_t ack,
                              const engine::Dictionary& priv, const engine::Array& regs) {
    put_u32(buffer, uint32_t(tick));
    put_u32(buffer, uint32_t(ack));
    put_f32(buffer, float(priv.get_float("hp")));
    put_f32(buffer, float(priv.get_float("mana")));
    engine::Array cd = priv.get_array("cd");
    // Six values go out whatever the length of cd, because the head must stay 32 bytes long.
    for (size_t i = 0; i < 6; ++i)
        put_u16(buffer, uint32_t(clamp_int(cd.at_or_nil(i).as_int(), 0, 65535)));
    buffer.push_back(uint8_t(clamp_int(priv.get_int("cargas"), 0, 255)));
    buffer.push_back(uint8_t(clamp_int(priv.get_int("flags"), 0, 255)));
    // The count field has 16 bits, so records past 65535 are left out. The readers accept no more
    // than MAX_ENTIDADES_SNAP, so the caller has to keep the list within that.
    size_t n = std::min<size_t>(regs.size(), 65535);
    put_u16(buffer, uint32_t(n));
    for (size_t i = 0; i < n; ++i) escrever_registro(buffer, regs[i].as_dict());
}

void Codec::escrever_registro(std::vector<uint8_t>& buffer, const engine::Dictionary& r) {
    escrever_varint(buffer, r.get_int("id"));
    double x = r.get_float("x");
    double y = r.get_float("y");
    // A vector under "pos" takes precedence over separate "x" and "y" values.
    if (const auto* pos = r.get("pos").get_if<Vector2>()) {
        x = pos->x;
        y = pos->y;
    }
    put_u16(buffer, pos_para_u16(x));
    put_u16(buffer, pos_para_u16(y));
    const engine::Variant& facing = r.get("facing");
    double ang = facing.as_float();
    // Facing may be an angle in radians or a direction vector; a vector is turned into its angle,
    // so (0, 1) becomes π/2 and is stored as 64.
    if (const auto* dir = facing.get_if<Vector2>())
        ang = std::atan2(double(dir->y), double(dir->x));
    buffer.push_back(angulo_para_u8(ang));
    buffer.push_back(uint8_t(clamp_int(r.get_int("flags"), 0, 255)));
    // Here hp is a fraction from 0 to 1 packed into one byte, unlike the hp in the snapshot head,
    // which travels as a full float.
    buffer.push_back(frac_para_u8(r.get_float("hp")));
}

std::vector<uint8_t> Codec::registro_para_bytes(const engine::Dictionary& r) {
    std::vector<uint8_t> b;
    escrever_registro(b, r);
    return b;
}

// Applies the same size and record checks as ler_snapshot but builds no record list and gives no
// error text. An absent entity is no failure: ok is true and achou stays false.
SnapshotProprio Codec::ler_snapshot_proprio(std::span<const uint8_t> bytes, int64_t pid) {
    SnapshotProprio s;
    if (bytes.size() < SNAP_CABECA || bytes.size() > Protocolo::MAX_PACOTE) return s;
    const uint8_t* p = bytes.data();
    size_t n = get_u16(p + 30);
    if (n > Protocolo::MAX_ENTIDADES_SNAP || bytes.size() - SNAP_CABECA < n * REG_MIN) return s;
    size_t pos = SNAP_CABECA;
    for (size_t i = 0; i < n; ++i) {
        uint32_t id;
        // Returns a new result instead of s, which may already hold a position found in an earlier
        // record.
        if (!ler_varint(bytes, pos, id) || bytes.size() - pos < REG_CORPO) return SnapshotProprio{};
        // The first record with this id wins. The walk goes on to the end so that a truncated
        // later record still fails the snapshot.
        if (!s.achou && int64_t(id) == pid) {
            s.achou = true;
            s.x = u16_para_pos(get_u16(p + pos));
            s.y = u16_para_pos(get_u16(p + pos + 2));
        }
        pos += REG_CORPO;
    }
    s.ok = true;
    s.tick = get_u32(p);
    s.ack = get_u32(p + 4);
    return s;
}

// ---- command packets ----

std::vector<uint8_t> Codec::cmd_para_bytes(std::span<const sim::Cmd> cmds) {
    // Takes the last commands of the span, three at most, so the caller keeps the newest at the
    // end. Each needs 7 to 12 bytes, which makes 37 bytes the largest packet, within MAX_CMD.
    size_t n = std::min(Protocolo::CMDS_POR_PACOTE, cmds.size());
    std::vector<uint8_t> b;
    b.push_back(uint8_t(n));
    for (const sim::Cmd& c : cmds.subspan(cmds.size() - n)) {
        put_u32(b, uint32_t(c.seq));
        Vector2 mv = finite_or_zero(c.move);
        Vector2 m = limit_length_1(mv.x, mv.y);
        for (float part : {m.x, m.y}) {
            b.push_back(uint8_t(
                int8_t(clamp_int(engine::round_half_away(double(part) * 127.0), -127, 127))));
        }
        Vector2 aim = finite_or_zero(c.aim);
        Vector2 point = finite_or_zero(c.point);
        // Only the direction of the aim is sent, so the reader gets a unit vector whatever its
        // length was. An aim of length 0.01 or less counts as none.
        bool tem_aim = length(aim) > 0.01;
        // The point (0, 0) stands for no point, which is also how a non-finite one ends up.
        bool tem_point = point.x != 0.0f || point.y != 0.0f;
        // Bit 0 is atk, bits 1 to 3 skill, bits 4 and 5 potion, and bits 6 and 7 say whether aim
        // and point follow. An attack with skill 3, potion 1 and an aim gives 1 + 6 + 16 + 64 =
        // 87.
        uint8_t bits = c.atk ? 1 : 0;
        bits |= uint8_t(clamp_int(c.skill, 0, Protocolo::SKILL_MAX) << 1);
        bits |= uint8_t(clamp_int(c.potion, 0, Protocolo::POTION_MAX) << 4);
        if (tem_aim) bits |= 1 << 6;
        if (tem_point) bits |= 1 << 7;
        b.push_back(bits);
        if (tem_aim) b.push_back(angulo_para_u8(std::atan2(double(aim.y), double(aim.x))));
        if (tem_point) {
            put_u16(b, pos_para_u16(point.x));
            put_u16(b, pos_para_u16(point.y));
        }
    }
    return b;
}

LeituraCmds Codec::bytes_para_cmds(std::span<const uint8_t> bytes, int64_t desde,
                                   const engine::Dictionary& ja) {
    LeituraCmds r;
    // Drops the commands already accepted, so one bad command makes the whole packet yield
    // nothing.
    auto falha = [&](const char* erro) {
        r.cmds.clear();
        r.erro = erro;
        return r;
    };
    if (bytes.empty()) return falha("cmd vazio");
    if (bytes.size() > Protocolo::MAX_CMD) return falha("cmd grande demais");
    size_t n = bytes[0];
    if (n < 1 || n > Protocolo::CMDS_POR_PACOTE) return falha("contagem de cmds invalida");
    size_t pos = 1;
    for (size_t i = 0; i < n; ++i) {
        // Seven bytes are always present: four for seq, two for the move and one for the bits. Aim
        // and point are checked separately below.
        if (bytes.size() - pos < 7) return falha("cmd truncado");
        const uint8_t* p = bytes.data() + pos;
        sim::Cmd c;
        c.seq = get_u32(p);
        // The writer never sends -128; it is read as -127 so that a component cannot fall below
        // -1.
        double mx = std::max(int(int8_t(p[4])), -127) / 127.0;
        double my = std::max(int(int8_t(p[5])), -127) / 127.0;
        uint8_t bits = p[6];
        pos += 7;
        c.atk = bits & 1;
        c.skill = (bits >> 1) & 7;
        c.potion = (bits >> 4) & 3;
        // The bit fields can hold a skill of 7 and a potion of 3, one more than each limit allows.
        if (c.skill > Protocolo::SKILL_MAX || c.potion > Protocolo::POTION_MAX) {
            return falha("campo fora da faixa");
        }
        // Rounding can push a diagonal just over length 1: 0.707 travels as 90, and (90/127,
        // 90/127) has length 1.002. The limit is applied again to bring it back.
        c.move = limit_length_1(mx, my);
        if (bits & (1 << 6)) {
            if (bytes.size() - pos < 1) return falha("cmd truncado (aim)");
            c.aim = u8_para_vec(bytes[pos]);
            pos += 1;
        }
        if (bits & (1 << 7)) {
            if (bytes.size() - pos < 4) return falha("cmd truncado (point)");
            c.point = Vector2(u16_para_pos(get_u16(bytes.data() + pos)),
                              u16_para_pos(get_u16(bytes.data() + pos + 2)));
            pos += 4;
        }
        // Tested only after the command is fully read, because pos has to move past its optional
        // fields to reach the next one.
        bool visto = c.seq <= desde || (!ja.empty() && ja.has(engine::Variant(c.seq)));
        if (!visto) r.cmds.push_back(c);
    }
    r.ok = true;
    return r;
}

// ---- control messages ----

std::vector<uint8_t> Codec::controle(int64_t op, const engine::Variant& payload) {
    std::vector<uint8_t> b;
    b.push_back(uint8_t(clamp_int(op, 0, 255)));
    // A nil payload adds no bytes at all; ler_controle refuses one that was encoded explicitly.
    if (!payload.is_nil()) engine::wire_encode(payload, b);
    return b;
}

LeituraControle Codec::ler_controle(std::span<const uint8_t> bytes, size_t max_bytes) {
    LeituraControle r;
    if (bytes.empty()) {
        r.erro = "controle vazio";
        return r;
    }
    if (bytes.size() > max_bytes) {
        r.erro = "controle grande demais";
        return r;
    }
    // Stored before it is checked, so the caller can see the code even when the message is
    // refused.
    r.op = bytes[0];
    if (r.op == 0 || r.op > Protocolo::OP_MAX) {
        r.erro = "opcode invalido";
        return r;
    }
    if (bytes.size() == 1) {
        r.ok = true;
        return r;
    }
    // Limits are enforced while decoding, so a hostile payload is refused before
    // it can cost memory or stack.
    auto d = engine::wire_decode(bytes.subspan(1), payload_limits());
    if (!d.ok && refused_by_type(d.error)) {
        r.erro = "payload com tipo proibido";
        return r;
    }
    // The value must use up everything after the code byte; trailing bytes make the message
    // invalid.
    if (!d.ok || d.value.is_nil() || d.consumed != bytes.size() - 1) {
        r.erro = "payload invalido";
        return r;
    }
    r.ok = true;
    r.payload = std::move(d.value);
    return r;
}

// ---- visual-event batches ----

namespace {

constexpr size_t COMPRIMIR_ACIMA = 256;

}  // namespace

// The first byte gives the mode: 0 is followed by the encoded list as it is, 1 by its uncompressed
// size in four bytes and then the zlib stream.
std::vector<uint8_t> Codec::eventos_para_bytes(const engine::Array& eventos) {
    std::vector<uint8_t> serial = engine::wire_encode(engine::Variant(eventos));
    std::vector<uint8_t> b;
    if (serial.size() > COMPRIMIR_ACIMA) {
        // Goes in as the room available in z and comes back from compress2 as the length really
        // used.
        uLongf cap = compressBound(uLong(serial.size()));
        std::vector<uint8_t> z(cap);
        // The compressed form is kept only if it is shorter in total, 5 + cap against 1 + size.
        // For 300 bytes, cap may be at most 295; otherwise, or if compress2 fails, the plain form
        // below is sent.
        if (compress2(z.data(), &cap, serial.data(), uLong(serial.size()), Z_DEFAULT_COMPRESSION) ==
                Z_OK &&
            cap > 0 && cap + 4 < serial.size()) {
            b.reserve(5 + cap);
            b.push_back(1);
            put_u32(b, uint32_t(serial.size()));
            b.insert(b.end(), z.begin(), z.begin() + cap);
            return b;
        }
    }
    b.reserve(1 + serial.size());
    b.push_back(0);
    b.insert(b.end(), serial.begin(), serial.end());
    return b;
}

LeituraEventos Codec::bytes_para_eventos(std::span<const uint8_t> bytes) {
    LeituraEventos r;
    auto falha = [&](const char* erro) {
        r.erro = erro;
        return r;
    };
    if (bytes.size() < 2) return falha("eventos truncado");
    if (bytes.size() > Protocolo::MAX_PACOTE) return falha("eventos grande demais");
    // Declared out here because serial points into this buffer until decoding is done.
    std::unique_ptr<uint8_t[]> inflado;
    std::span<const uint8_t> serial;
    if (bytes[0] == 0) {
        serial = bytes.subspan(1);
    } else if (bytes[0] == 1) {
        if (bytes.size() < 6) return falha("eventos truncado");
        uint32_t tamanho = get_u32(bytes.data() + 1);
        if (tamanho < 1 || tamanho > Protocolo::MAX_PACOTE) {
            return falha("tamanho descomprimido invalido");
        }
        // The buffer is the stated size: a bomb cannot grow it.
        auto z = bytes.subspan(5);
        // Our server writes the zlib wrapper; a bare DEFLATE stream is read too.
        bool zlib = z.size() >= 2 && (z[0] & 0x0F) == Z_DEFLATED && (z[0] << 8 | z[1]) % 31 == 0;
        // Every byte is written before it is read: no need to clear them first.
        inflado = std::make_unique_for_overwrite<uint8_t[]>(tamanho);
        bool inflou = zlib && inflate_exact(z, true, inflado.get(), tamanho);
        // A bare stream can begin with two bytes that happen to pass the header test, so a failed
        // zlib attempt is tried again as raw data.
        if (!inflou) inflou = inflate_exact(z, false, inflado.get(), tamanho);
        if (!inflou) return falha("falha ao descomprimir");
        serial = std::span<const uint8_t>(inflado.get(), tamanho);
    } else {
        return falha("modo desconhecido");
    }
    // The count of events is judged before the events themselves: a long list
    // whose contents the decoder refused reads as too many events.
    bool lista = serial.size() >= 8 && get_u32(serial.data()) == uint32_t(engine::WireKind::ARRAY);
    // The count is the second word of the encoded list, read without its top bit.
    bool longa = lista && (get_u32(serial.data() + 4) & 0x7FFFFFFFu) > Protocolo::MAX_EVENTOS;
    auto d = engine::wire_decode(serial, payload_limits());
    // Size or kind refusals get their own texts only if the data starts as a list; other failures
    // are reported as not being a list.
    if (!d.ok) {
        if (longa && refused_by_type(d.error)) return falha("eventos demais");
        if (lista && refused_by_type(d.error)) return falha("evento com tipo proibido");
        return falha("eventos nao e lista");
    }
    const engine::Array* eventos = d.value.get_if<engine::Array>();
    if (!eventos || d.consumed != serial.size()) return falha("eventos nao e lista");
    // Still needed after a good decode: the decoder's limit is 4096 elements, so a list of 3000
    // plain events gets this far and is refused here.
    if (eventos->size() > Protocolo::MAX_EVENTOS) return falha("eventos demais");
    r.ok = true;
    r.eventos = *eventos;
    return r;
}

}  // namespace net
