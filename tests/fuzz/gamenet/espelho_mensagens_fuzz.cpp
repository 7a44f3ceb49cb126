// Fuzz target of the mirror's handling of server messages. The input is a
// sequence of packets (channel byte, then the packet) and frames: each packet
// goes through the codec's reader of its channel and, when it reads, to the
// mirror's handler as the connection service hands it on; each frame steps the
// mirror with a move of the local player. Whatever arrives, in whatever order,
// every call returns and the mirror's registry stays consistent.
//
// In the test build it runs over a fixed-seed stream of damaged sessions; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/file_source.hpp"
#include "engine/core/game_data.hpp"
#include "game/net/codec.hpp"
#include "game/net/protocolo.hpp"
#include "game/net/servico_espelho_de.hpp"
#include "game/net/sim_espelho.hpp"
#include "support/fuzz_alvo.hpp"
#include "support/fuzz_entrada.hpp"
#include "support/net_falso.hpp"
#include "support/shipped_data.hpp"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using net::Protocolo;

constexpr int64_t PID = 7;
// A session of more pieces than this is cut: each frame costs a world step.
constexpr size_t MAX_PECAS = 256;

enum Peca : uint8_t { CONTROLE, SNAPSHOT, CARGA, EVENTOS, QUADRO };

// A 24 x 24 room, walled round.
Dictionary mapa() {
    const int n = 24;
    std::vector<uint8_t> solid(n * n, 0);
    for (int i = 0; i < n; ++i) {
        solid[i] = solid[(n - 1) * n + i] = solid[i * n] = solid[i * n + n - 1] = 1;
    }
    return Dictionary{{"cols", n},
                      {"rows", n},
                      {"solid", engine::PackedByteArray(solid)},
                      {"player_start", engine::Vector2(12.0f, 12.0f)}};
}

// The list inside a control payload, as the connection service hands it on.
Array lista(const Variant& v, const char* chave) {
    if (v.is_array()) return v.as_array();
    if (auto* p = v.get_if<engine::PackedInt32Array>()) {
        Array out;
        for (int32_t i : *p) out.push_back(i);
        return out;
    }
    if (v.is_dict()) {
        const Variant& dentro = v.as_dict().get(chave);
        if (dentro.is_array()) return dentro.as_array();
    }
    return {};
}

void controle(support::NetFalso& n, std::span<const uint8_t> b, size_t limite) {
    auto msg = net::Codec::ler_controle(b, limite);
    if (!msg.ok) return;
    switch (msg.op) {
        case Protocolo::SALA:
            if (msg.payload.is_dict()) n.sala.emit(msg.payload.as_dict());
            break;
        case Protocolo::ENTER:
            n.entrou.emit(lista(msg.payload, "regs"));
            break;
        case Protocolo::LEAVE:
            n.saiu.emit(lista(msg.payload, "ids"));
            break;
        case Protocolo::SLOW:
            n.slow.emit(lista(msg.payload, "regs"));
            break;
        case Protocolo::PRIV:
            n.priv.emit(msg.payload.as_dict());
            break;
        case Protocolo::EVENTO:
            if (msg.payload.is_array()) {
                for (const Variant& e : msg.payload.as_array()) {
                    if (e.is_dict()) n.evento.emit(e.as_dict());
                }
            } else if (msg.payload.is_dict()) {
                n.evento.emit(msg.payload.as_dict());
            }
            break;
        case Protocolo::EVENTOS_VIS:
            n.eventos_visuais.emit(lista(msg.payload, "eventos"));
            break;
        default:
            break;
    }
}

// Every entity the mirror lists is registered under its id, and the local
// player is one of them.
bool consistente(const net::SimEspelho& m) {
    for (const auto& e : m.entities) {
        if (!e) return false;
        auto it = m.by_id.find(e->id);
        if (it == m.by_id.end() || it->second != e) return false;
    }
    if (m.local && m.get_entity(m.local->id) != m.local) return false;
    return true;
}

// The mirror after the session, or none when its registry came apart. The
// service goes with the mirror: the mirror outlives nothing it listens to.
struct Sessao {
    std::shared_ptr<support::NetFalso> n;
    std::shared_ptr<net::SimEspelho> m;
};

Sessao executar(std::span<const uint8_t> bytes) {
    engine::GameData& dados = engine::GameData::instance();
    if (dados.root().empty()) dados.set_root(support::source_root() / "gamedata");
    auto n = std::make_shared<support::NetFalso>();
    auto m = std::make_shared<net::SimEspelho>(net::servico_de(*n), mapa(), PID, "sala_1");
    m->add_player({12.0f, 12.0f});
    size_t pecas = 0;
    for (std::span<const uint8_t> p : support::partes(bytes)) {
        if (p.empty() || ++pecas > MAX_PECAS) break;
        const std::span<const uint8_t> resto = p.subspan(1);
        switch (p[0] % 5) {
            case CONTROLE:
                controle(*n, resto, Protocolo::MAX_CONTROLE);
                break;
            case CARGA:
                controle(*n, resto, Protocolo::MAX_CARGA);
                break;
            case SNAPSHOT: {
                net::Snapshot s = net::Codec::ler_snapshot(resto);
                if (s.ok) n->snapshot.emit(s);
                break;
            }
            case EVENTOS: {
                auto lidos = net::Codec::bytes_para_eventos(resto);
                if (lidos.ok) n->eventos_visuais.emit(lidos.eventos);
                break;
            }
            default: {
                // A move (direction and length) and, by the second byte's low
                // bit, a basic attack.
                sim::CmdMap cmds;
                if (m->local && resto.size() >= 2) {
                    const engine::Vector2 dir = net::Codec::u8_para_vec(resto[0]);
                    cmds[m->local->id] =
                        sim::make_cmd(0, dir * (float(resto[1]) / 255.0f), (resto[1] & 1) != 0);
                }
                m->step(cmds);
                break;
            }
        }
        if (!consistente(*m)) return {};
    }
    m->removidos();
    if (!consistente(*m)) return {};
    return {n, m};
}

bool verificar(std::span<const uint8_t> bytes) {
    return executar(bytes).m != nullptr;
}

std::vector<uint8_t> peca(Peca tipo, std::vector<uint8_t> b = {}) {
    b.insert(b.begin(), uint8_t(tipo));
    return b;
}

std::vector<uint8_t> ctl(int64_t op, const Variant& payload) {
    return peca(CONTROLE, net::Codec::controle(op, payload));
}

Dictionary reg(int64_t id, double x, double y) {
    return Dictionary{{"id", id}, {"x", x}, {"y", y}, {"facing", 0.5}, {"flags", 1}, {"hp", 1.0}};
}

std::vector<uint8_t> snap(int64_t tick, int64_t ack) {
    std::vector<uint8_t> b;
    net::Codec::escrever_snapshot(
        b, tick, ack, Dictionary{{"hp", 80.0}, {"cd", Array{0, 3, 0, 0, 0, 0}}},
        Array{reg(PID, 12.0 + 0.1 * double(tick), 12.0), reg(20, 5.0, 6.0)});
    return peca(SNAPSHOT, b);
}

// A session as a server would send it: the room, two entities, private state,
// snapshots, events and frames in between.
std::vector<std::vector<uint8_t>> sessao() {
    const Dictionary completo{
        {"id", 20}, {"tipo", "monstro"}, {"nome", "Lobo"}, {"pos", Vector2(5, 6)}, {"raio", 0.4},
        {"hp", 30}, {"hp_max", 30},      {"speed", 3.0},   {"status", Array{}}};
    const Dictionary eu{
        {"id", PID},    {"tipo", "jogador"}, {"classe", "knight"}, {"pos", Vector2(12, 12)},
        {"raio", 0.35}, {"hp", 80},          {"hp_max", 100},      {"speed", 4.0}};
    std::vector<std::vector<uint8_t>> s = {
        ctl(Protocolo::SALA, Dictionary{{"id", "sala_1"}, {"pid", PID}}),
        ctl(Protocolo::ENTER, Dictionary{{"regs", Array{eu, completo}}}),
        ctl(Protocolo::PRIV, Dictionary{{"hp", 80.0},
                                        {"speed", 4.5},
                                        {"level", 3},
                                        {"items", engine::PackedStringArray{"espada"}}}),
    };
    for (int64_t t = 1; t <= 6; ++t) {
        s.push_back(snap(t, t - 1));
        s.push_back(peca(QUADRO, {uint8_t(t * 40), 128}));
    }
    s.push_back(
        ctl(Protocolo::SLOW, Dictionary{{"regs", Array{Dictionary{{"id", 20}, {"hp", 12}}}}}));
    s.push_back(ctl(Protocolo::EVENTO,
                    Dictionary{{"t", "dano"}, {"alvo", 20}, {"valor", 5.0}, {"tick", 7}}));
    s.push_back(peca(EVENTOS, net::Codec::eventos_para_bytes(Array{
                                  Dictionary{{"t", "fx"}, {"pos", Vector2(5, 6)}, {"tick", 8}}})));
    s.push_back(peca(QUADRO));
    s.push_back(ctl(Protocolo::LEAVE, Dictionary{{"ids", Array{20}}}));
    for (int i = 0; i < 4; ++i) s.push_back(peca(QUADRO, {0, 255}));
    return s;
}

// Sessions a fuzz run once found wrong, kept in the corpus so that the fault
// stays fixed: a speed far out of range sent the predicted move sliding for ever.
const char* const CASOS[] = {"espelho_deslize_sem_fim.bin"};

std::vector<uint8_t> caso(const char* nome) {
    const auto texto =
        engine::read_file(support::source_root() / "tests/fuzz/gamenet/casos" / nome);
    return support::bytes_de(texto.value_or(""));
}

std::vector<std::vector<uint8_t>> sementes() {
    std::vector<std::vector<uint8_t>> s = {support::juntar(sessao())};
    for (const char* nome : CASOS) s.push_back(caso(nome));
    return s;
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(EspelhoMensagensFuzz, DamagedSessionsKeepTheMirrorWhole) {
    support::LogCalado calado;
    const auto semente = sessao();
    Sessao s = executar(sementes()[0]);
    ASSERT_NE(s.m, nullptr);
    EXPECT_GT(s.m->snaps_aplicados, 0);
    EXPECT_EQ(s.m->get_entity(20), nullptr);  // it left
    ASSERT_NE(s.m->local, nullptr);
    EXPECT_EQ(s.m->local->id, PID);
    ASSERT_EQ(support::primeira_recusa_partes({semente}, verificar, 5000), -1)
        << "first rejected iteration";
}

TEST(EspelhoMensagensFuzz, SessionsOnceFoundWrongKeepTheMirrorWhole) {
    support::LogCalado calado;
    for (const char* nome : CASOS) {
        SCOPED_TRACE(nome);
        const std::vector<uint8_t> bytes = caso(nome);
        ASSERT_FALSE(bytes.empty());
        EXPECT_NE(executar(bytes).m, nullptr);
    }
}

}  // namespace

#endif
