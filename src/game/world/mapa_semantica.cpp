/*
 * Turns one floor's raw reading, its side file and its XML texts into the play data of the map
 * record. A temporary work object holds references to the inputs, the record and the two message
 * lists, and runs its steps in a fixed order, because the named points and zones gathered first
 * are what later steps search for the start, boss, exits and portals. Positions become grid cells
 * by subtracting the map origin, while floor numbers stay absolute. Floor changes also need a
 * table of cells over all floors, built separately from the reading and the tileset tables and
 * looked up by packed position.
 */
#include "game/world/mapa_semantica.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/world/degrau_record.hpp"
#include "game/world/portal_record.hpp"
#include "game/world/slug_monstro.hpp"
#include "game/world/spawns_xml.hpp"

namespace world {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

// Used when the side file's boss has no "monstro", and when a "boss" point exists but no monster
// group of the floor names a boss type.
constexpr const char* CHEFE_PADRAO = "orc-warlord";

// Accepts integers and finite reals below 9e15. That bound lies just under 2^53, so a real that
// passes can be cut to int64_t without overflow or lost whole digits. NaN and infinities fail.
bool numero(const Variant& v) {
    if (v.is_int()) return true;
    if (!v.is_float()) return false;
    double d = v.as_float();
    return std::isfinite(d) && std::fabs(d) < 9e15;
}

// Whole number, reals cut toward zero.
int64_t inteiro(const Variant& v, int64_t def = 0) {
    // Whatever numero rejects, text and NaN included, gives def, so callers choose between a
    // harmless default and a value that matches nothing.
    return numero(v) ? v.as_int(def) : def;
}

// A value taken "as text": numbers in decimal.
std::string texto(const Variant* v) {
    if (!v || v->is_nil()) return "";
    if (v->is_string()) return v->as_string();
    if (v->is_int()) return std::to_string(v->as_int());
    if (v->is_float()) {
        double d = v->as_float();
        // A whole real loses its decimal part: 3.0 gives "3", the same text as the integer 3,
        // while 3.5 goes to format_real.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15)
            return std::to_string(static_cast<int64_t>(d));
        return engine::format_real(d);
    }
    return v->to_string();
}

std::string lista(int64_t a, int64_t b, int64_t c) {
    return fmt::format("[{}, {}, {}]", a, b, c);
}

// First two numbers of an array, as whole numbers.
std::optional<std::array<int64_t, 2>> par(const Variant* v) {
    if (!v || !v->is_array()) return std::nullopt;
    const Array& a = *v->get_if<Array>();
    // Both of the first two entries must be numbers or the whole pair is refused; further entries
    // are ignored.
    if (a.size() < 2 || !numero(a[0]) || !numero(a[1])) return std::nullopt;
    return std::array<int64_t, 2>{inteiro(a[0]), inteiro(a[1])};
}

// The entry of a per-id table; 0 for an id past its end.
uint8_t byte_de(std::string_view tabela, int32_t id) {
    // The cast to uint8_t keeps table bytes above 127 positive where char is signed.
    return id >= 0 && static_cast<size_t>(id) < tabela.size()
               ? static_cast<uint8_t>(tabela[static_cast<size_t>(id)])
               : 0;
}

Array area_vazia() {
    return Array();
}

// Working state for one montar call. It mostly holds references, so it must not outlive the
// context, record and message lists it was given. The fazer_ methods share pontos, zonas and
// grupos and depend on being run in montar's order.
struct Trabalho {
    const MapaSemantica::Contexto& c;
    Dictionary& rec;
    std::vector<std::string>& avisos;
    std::vector<std::string>& erros;
    const LeituraRecord& r;
    const Dictionary& lado;
    Dictionary pontos;
    Dictionary zonas;                // id -> name, first-appearance order
    std::vector<GrupoSpawn> grupos;  // the floor's monster groups

    bool livre(int64_t x, int64_t y) const {
        // Bounds come first because the flat index alone cannot tell a column overflow: with 10
        // columns, (10, 0) would read index 10, which is cell (0, 1). A cell past the end of the
        // solid text counts as blocked.
        if (x < 0 || y < 0 || x >= c.cols || y >= c.rows) return false;
        size_t i = static_cast<size_t>(y * c.cols + x);
        return i < c.solid->size() && (*c.solid)[i] == '0';
    }

    const Variant* lado_chave(const char* k, bool so_principal) const {
        // Keys whose entries carry no floor of their own are asked for with so_principal, so they
        // apply to the main floor only and look absent on the others.
        if (so_principal && !c.principal) return nullptr;
        return lado.find(k);
    }

    // A point by name, among the names without "@".
    std::optional<std::array<int64_t, 2>> ponto(const std::string& nome) const {
        if (nome.find('@') != std::string::npos) return std::nullopt;
        return par(pontos.find(nome));
    }

    // Writing order decides who wins a name. This floor's waypoints go first, then the side file's
    // points, which replace a waypoint with the same slug. Waypoints of other floors get a
    // suffixed name, so they stay listed without being found by ponto.
    void fazer_pontos() {
        for (const auto& w : r.waypoints) {
            if (w.z != c.z) continue;
            pontos.set(slug_monstro(w.nome), Array{w.x - c.ox, w.y - c.oy});
        }
        if (const Variant* p = lado_chave("pontos", true); p && p->is_dict()) {
            for (const auto& [k, v] : p->as_dict()) {
                auto xy = par(&v);
                if (!xy) continue;
                pontos.set(slug_monstro(k.is_string() ? k.as_string() : k.to_string()),
                           Array{(*xy)[0], (*xy)[1]});
            }
        }
        for (const auto& w : r.waypoints) {
            if (w.z == c.z) continue;
            // A waypoint "inicio" on floor 8, seen while building floor 7, becomes "inicio@8". Its
            // x and y are still shifted to the shared grid.
            pontos.set(slug_monstro(w.nome) + "@" + std::to_string(w.z),
                       Array{w.x - c.ox, w.y - c.oy});
        }
        rec.set("pontos", pontos);
    }

    static Dictionary spawn_dict(const SpawnRecord& s) {
        Dictionary d{
            {"monstro", s.monstro}, {"x", s.x}, {"y", s.y}, {"qtd", s.qtd}, {"raio", s.raio}};
        // The optional keys are written only when there is a value, so a reader can tell "not
        // given" from zero or an empty list.
        if (s.respawn_s) d.set("respawn_s", *s.respawn_s);
        if (!s.pts.empty()) {
            Array pts;
            for (const auto& p : s.pts) pts.push_back(Array{p[0], p[1]});
            d.set("pts", pts);
        }
        return d;
    }

    // Needs pontos filled. It keeps the floor's groups in grupos, because the boss search below
    // looks through them again, and sets the start between the spawns and the boss, so errors are
    // reported in that order.
    void fazer_spawns_e_chefe() {
        for (auto& g : SpawnsXml::ler_monstros(c.xml_monstros))
            if (g.cz == c.z) grupos.push_back(std::move(g));
        SpawnsXml::Separacao sep = SpawnsXml::separar_chefe(grupos, c.tipos_chefe, c.ox, c.oy);

        Array spawns;
        // The presence of the key is enough to replace the XML groups: an empty list leaves the
        // floor with no spawns. The boss split off from the XML above stays available either way.
        if (const Variant* ls = lado_chave("spawns", true)) {
            for (const auto& e : ls->as_array()) {
                if (!e.is_dict()) continue;
                const Dictionary& d = *e.get_if<Dictionary>();
                if (!numero(d.get("x")) || !numero(d.get("y"))) {
                    avisos.push_back("spawn do jogo.json sem x/y: ignorado");
                    continue;
                }
                SpawnRecord s;
                s.monstro = d.has("monstro") ? texto(d.find("monstro")) : "orc";
                s.x = inteiro(d.get("x"));
                s.y = inteiro(d.get("y"));
                // A missing or non-numeric quantity becomes 1 and a radius becomes 2; only x and y
                // are mandatory.
                s.qtd = inteiro(d.get("qtd"), 1);
                s.raio = inteiro(d.get("raio"), 2);
                if (d.has("respawn_s")) s.respawn_s = inteiro(d.get("respawn_s"));
                spawns.push_back(spawn_dict(s));
            }
        } else {
            for (const auto& s :
                 SpawnsXml::agrupar_spawns(sep.grupos, c.ox, c.oy, c.criatura, &avisos))
                spawns.push_back(spawn_dict(s));
        }
        for (const auto& s : spawns) {
            const Dictionary& d = *s.get_if<Dictionary>();
            int64_t x = d.get_int("x"), y = d.get_int("y");
            // A blocked spawn is reported as an error but stays in the list.
            if (!livre(x, y))
                erros.push_back(
                    fmt::format("spawn de {} em tile solido ou fora do mapa (x={}, y={})",
                                d.get_string("monstro"), x, y));
        }
        rec.set("spawns", spawns);

        fazer_inicio();

        // The boss is chosen by the first source that gives one: the side file, a "boss-<type>"
        // point, a plain "boss" point, then the boss split off from the XML groups. Each later
        // block runs only while chefe is still nil.
        Variant chefe;
        if (const Variant* b = lado_chave("boss", true); b && b->is_dict()) {
            const Dictionary& d = *b->get_if<Dictionary>();
            chefe =
                Dictionary{{"monstro", d.has("monstro") ? texto(d.find("monstro")) : CHEFE_PADRAO},
                           {"x", inteiro(d.get("x"))},
                           {"y", inteiro(d.get("y"))}};
        }
        if (chefe.is_nil()) {
            std::string tipo;
            std::array<int64_t, 2> xy{};
            for (const auto& [k, v] : pontos) {
                std::string nome = k.as_string();
                // The length test drops a bare "boss-", which names no type. "boss-orc-warlord"
                // gives type "orc-warlord". The loop does not stop at a match, so with several
                // such points the last one in pontos wins, type and position together.
                if (nome.find('@') != std::string::npos || nome.size() <= 5 ||
                    nome.compare(0, 5, "boss-") != 0)
                    continue;
                if (auto p = par(&v)) {
                    tipo = nome.substr(5);
                    xy = *p;
                }
            }
            if (!tipo.empty()) chefe = Dictionary{{"monstro", tipo}, {"x", xy[0]}, {"y", xy[1]}};
        }
        if (chefe.is_nil()) {
            // The point gives only the position, so the type comes from the first member, in group
            // order, whose slug is among tipos_chefe.
            if (auto p = ponto("boss")) {
                std::string tipo;
                for (const auto& g : grupos) {
                    for (const auto& m : g.membros) {
                        std::string s = slug_monstro(m.nome);
                        if (std::find(c.tipos_chefe.begin(), c.tipos_chefe.end(), s) !=
                            c.tipos_chefe.end()) {
                            tipo = s;
                            break;
                        }
                    }
                    // The inner break leaves only the member loop; this one stops the groups, so a
                    // later boss type cannot replace the first.
                    if (!tipo.empty()) break;
                }
                if (tipo.empty()) {
                    tipo = CHEFE_PADRAO;
                    avisos.push_back(
                        "waypoint boss sem monstro de chefe no -monster.xml: usando orc-warlord");
                }
                chefe = Dictionary{{"monstro", tipo}, {"x", (*p)[0]}, {"y", (*p)[1]}};
            }
        }
        // The one source that also carries a respawn time into the record.
        if (chefe.is_nil() && sep.chefe) {
            const auto& b = *sep.chefe;
            if (c.criatura && !c.criatura(b.monstro))
                avisos.push_back(fmt::format("chefe {} sem sprite em assets/creatures", b.monstro));
            chefe = Dictionary{
                {"monstro", b.monstro}, {"x", b.x}, {"y", b.y}, {"respawn_s", b.respawn_s}};
        }
        if (chefe.is_dict()) {
            const Dictionary& d = *chefe.get_if<Dictionary>();
            int64_t x = d.get_int("x"), y = d.get_int("y");
            if (!livre(x, y))
                erros.push_back(fmt::format("boss em tile solido (x={}, y={})", x, y));
        }
        // Set even when no source gave a boss; the value is then nil, so readers must test for a
        // dictionary.
        rec.set("boss", chefe);
    }

    // Tries the side file's position, the point "inicio", the first town and finally the first
    // free cell. A position from the first three is kept even when blocked, with an error; it does
    // not fall through to the next source.
    void fazer_inicio() {
        std::optional<std::array<int64_t, 2>> ini = par(lado_chave("player_start", true));
        if (!ini) ini = ponto("inicio");
        if (!ini && !r.towns.empty())
            ini = std::array<int64_t, 2>{r.towns[0].x - c.ox, r.towns[0].y - c.oy};
        if (ini) {
            if (!livre((*ini)[0], (*ini)[1]))
                erros.push_back(
                    fmt::format("player_start em tile solido ({},{})", (*ini)[0], (*ini)[1]));
            rec.set("player_start", Array{(*ini)[0], (*ini)[1]});
            return;
        }
        size_t i = c.solid->find('0');
        // Testing cols here also protects the division below. With no free cell the start is an
        // empty array, not a made-up position.
        if (i == std::string::npos || c.cols <= 0) {
            rec.set("player_start", Array());
            return;
        }
        avisos.push_back("player_start nao definido: usando o primeiro tile livre");
        // Turns the flat index back into a cell: with 10 columns, index 23 gives x = 23 % 10 = 3
        // and y = 23 / 10 = 2.
        rec.set("player_start",
                Array{static_cast<int64_t>(i) % c.cols, static_cast<int64_t>(i) / c.cols});
    }

    void fazer_npcs() {
        Array npcs;
        const Variant* ls = lado_chave("npcs", true);
        // An array in the side file, even an empty one, replaces the NPC file completely. The file
        // is then parsed only to warn that its NPCs are being passed over.
        if (ls && ls->is_array()) {
            for (const auto& e : ls->as_array()) {
                if (!e.is_dict()) continue;
                const Dictionary& d = *e.get_if<Dictionary>();
                std::string nome = texto(d.find("nome"));
                if (!numero(d.get("x")) || !numero(d.get("y"))) {
                    avisos.push_back(fmt::format("NPC {} do jogo.json sem x/y: ignorado", nome));
                    continue;
                }
                int64_t x = inteiro(d.get("x")), y = inteiro(d.get("y"));
                npcs.push_back(Dictionary{{"nome", nome},
                                          {"x", x},
                                          {"y", y},
                                          {"dir", d.get("dir", Variant(-1))},
                                          {"raio", inteiro(d.get("raio"), 0)},
                                          {"abs", Array{x + c.ox, y + c.oy, c.z}}});
            }
            if (c.tem_npcs && !SpawnsXml::ler_npcs(c.xml_npcs).empty())
                avisos.push_back(fmt::format("jogo.json > npcs vence o {} (o XML tambem tem NPCs)",
                                             c.nome_npcs));
        } else if (c.tem_npcs) {
            for (const auto& g : SpawnsXml::ler_npcs(c.xml_npcs)) {
                for (const auto& m : g.membros) {
                    // The floor is checked per member here, not per group as for monsters, so one
                    // group may contribute some NPCs and have others skipped with a warning.
                    if (m.z != c.z) {
                        avisos.push_back(fmt::format("NPC {} em z={} (mapa usa z={}): ignorado",
                                                     m.nome, m.z, c.z));
                        continue;
                    }
                    npcs.push_back(Dictionary{{"nome", m.nome},
                                              {"x", m.x - c.ox},
                                              {"y", m.y - c.oy},
                                              {"dir", m.dir},
                                              {"raio", g.raio},
                                              {"abs", Array{m.x, m.y, m.z}}});
                }
            }
        }
        for (const auto& n : npcs) {
            const Dictionary& d = *n.get_if<Dictionary>();
            // A blocked NPC is only a warning, where a blocked spawn or boss is an error, and it
            // stays in the list. The message gives the absolute position.
            if (livre(d.get_int("x"), d.get_int("y"))) continue;
            Array abs = d.get_array("abs");
            avisos.push_back(fmt::format("NPC {} em tile solido ou fora do mapa ({})",
                                         d.get_string("nome"),
                                         lista(abs[0].as_int(), abs[1].as_int(), abs[2].as_int())));
        }
        rec.set("npcs", npcs);
    }

    // The last zone id, in the file's order, whose name has this slug; -1 for none.
    int64_t zona_de(const std::string& slug) const {
        int64_t id = -1;
        for (const auto& [k, v] : zonas)
            if (slug_monstro(v.as_string()) == slug) id = k.as_int();
        return id;
    }

    // Resolves a name to {x, y, width, height} in grid cells. A point of this floor wins over a
    // zone of the same name and gives a 1 by 1 area. An empty array means that neither exists
    // here, which callers test with empty().
    Array area(const std::string& nome) const {
        std::string s = slug_monstro(nome);
        if (auto p = ponto(s)) return Array{(*p)[0], (*p)[1], 1, 1};
        int64_t id = zona_de(s);
        if (id < 0) return area_vazia();
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        // Takes the bounding box of the floor's tiles in the zone, so gaps in an irregular zone
        // are included. Tiles at (3, 4) and (5, 4) give {3, 4, 3, 1}; the + 1 counts both end
        // cells.
        for (int32_t t : c.tiles) {
            auto it = r.zonas.find(t);
            if (it == r.zonas.end()) continue;
            if (std::find(it->second.begin(), it->second.end(), id) == it->second.end()) continue;
            int64_t x = r.tx[static_cast<size_t>(t)] - c.ox,
                    y = r.ty[static_cast<size_t>(t)] - c.oy;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        // x0 still at its starting value means no tile of this floor belongs to the zone, and the
        // width below must not be computed from the extremes.
        if (x0 == INT64_MAX) return area_vazia();
        return Array{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

    void fazer_saidas() {
        Array saida = area("saida");
        // The single exit is left out of the record when not found, unlike "saidas", which is set
        // even when empty.
        if (!saida.empty()) rec.set("saida", saida);

        Array saidas;
        // Read on every floor, since each entry may name its own. An entry without "andar" belongs
        // to the main floor; a non-numeric one becomes INT64_MIN and so matches no real floor.
        if (const Variant* ls = lado.find("saidas"); ls && ls->is_array()) {
            for (const auto& e : ls->as_array()) {
                if (!e.is_dict()) continue;
                // A copy is edited, so extra keys of the side file entry pass through while the
                // known ones are normalised.
                Dictionary d = *e.get_if<Dictionary>();
                int64_t andar =
                    d.has("andar") ? inteiro(d.get("andar"), INT64_MIN) : c.andar_principal;
                if (andar != c.z) continue;
                std::string nome;
                // The first key present decides, even if its text is empty: an entry with both
                // "zona" and "nome" is looked up, and renamed, by its "zona".
                for (const char* k : {"zona", "waypoint", "nome"}) {
                    if (d.has(k)) {
                        nome = texto(d.find(k));
                        break;
                    }
                }
                Array a;
                const Variant* va = d.find("area");
                // An explicit area of exactly four numbers wins over the name. Anything else falls
                // back to looking the name up, if there is one.
                if (va && va->is_array() && va->as_array().size() == 4 &&
                    std::all_of(va->as_array().begin(), va->as_array().end(), numero)) {
                    for (const auto& n : va->as_array()) a.push_back(inteiro(n));
                } else if (!nome.empty()) {
                    a = area(nome);
                }
                // The exit is kept with an empty area, so readers must handle one that covers no
                // cell.
                if (a.empty())
                    avisos.push_back(
                        fmt::format("saida '{}' sem waypoint/zona/area no mapa", nome));
                std::string direcao = texto(d.find("direcao")), destino = texto(d.find("destino")),
                            entrada = texto(d.find("entrada"));
                d.set("nome", nome);
                d.set("area", a);
                d.set("direcao", direcao);
                d.set("destino", destino);
                d.set("entrada", entrada);
                saidas.push_back(d);
            }
        }
        rec.set("saidas", saidas);
    }

    void fazer_portais() {
        std::vector<std::string> nomes;
        // A portal may be marked by both a point and a zone of the same slug. Joining the names
        // avoids a double entry, and area then prefers the point.
        auto junta = [&](const std::string& n) {
            if (std::find(nomes.begin(), nomes.end(), n) == nomes.end()) nomes.push_back(n);
        };
        for (const auto& [k, v] : pontos) {
            std::string n = k.as_string();
            if (n.find('@') == std::string::npos && n.compare(0, 7, "portal-") == 0) junta(n);
        }
        for (const auto& [k, v] : zonas) {
            std::string n = slug_monstro(v.as_string());
            if (n.compare(0, 7, "portal-") == 0) junta(n);
        }
        Dictionary ajustes;
        if (const Variant* p = lado.find("portais"); p && p->is_dict()) {
            for (const auto& [k, v] : p->as_dict())
                if (v.is_dict())
                    ajustes.set(slug_monstro(k.is_string() ? k.as_string() : k.to_string()), v);
        }
        Array portais;
        for (const auto& n : nomes) {
            Array a = area(n);
            // "portal-" is 7 characters, so a name of that length has no destination.
            // "portal-caverna" gives the destination "caverna".
            if (a.empty() || n.size() <= 7) {
                avisos.push_back(
                    fmt::format("portal '{}' sem area ou sem destino (use portal-<destino>)", n));
                continue;
            }
            PortalRecord pr{n, a, n.substr(7), "", ajustes.get_dict(n)};
            portais.push_back(pr.to_dict());
        }
        rec.set("portais", portais);
    }

    void fazer_degraus() {
        Array degraus, teleportes;
        engine::PackedInt32Array muda;
        const Variant* ld = lado.find("degraus");
        bool lado_degraus = ld && ld->is_array();
        const MapaSemantica::TabelaCelulas* tab = nullptr;
        // The table covers all floors and may be built by this call, so it is requested only when
        // something can use it: several floors, a teleport item or side file steps. Without it the
        // three keys are still set, to empty arrays.
        if (c.n_andares > 1 || !r.it_tp.empty() || lado_degraus)
            tab = c.celulas ? c.celulas() : nullptr;
        if (!tab) {
            rec.set("degraus", degraus);
            rec.set("teleportes", teleportes);
            rec.set("muda", muda);
            return;
        }
        std::unordered_map<uint64_t, int> sobre;  // absolute cell -> overriding kind
        if (lado_degraus) {
            for (const auto& e : ld->as_array()) {
                if (!e.is_dict()) continue;
                const Dictionary& d = *e.get_if<Dictionary>();
                int64_t z = d.has("z") ? inteiro(d.get("z"), INT64_MIN) : c.andar_principal;
                if (z != c.z) continue;
                // Kind 0, from a missing or unknown name, is a useful override: it removes
                // whatever floor change or teleport the items at that position have. When entries
                // repeat a position, the last one wins.
                int tipo = d.has("tipo") ? MapaSemantica::tipo_degrau(texto(d.find("tipo"))) : 0;
                sobre[MapaSemantica::chave(inteiro(d.get("x")) + c.ox, inteiro(d.get("y")) + c.oy,
                                           c.z)] = tipo;
            }
        }
        auto entrada = [&](int64_t x, int64_t y, int64_t z) -> const MapaSemantica::Celula* {
            auto it = tab->find(MapaSemantica::chave(x, y, z));
            return it == tab->end() ? nullptr : &it->second;
        };
        auto tem = [](const MapaSemantica::Celula* e, int k) { return e && (e->tipos >> k) & 1; };
        auto andavel = [&](int64_t x, int64_t y, int64_t z) {
            const MapaSemantica::Celula* e = entrada(x, y, z);
            return e && e->chao && !e->solido;
        };
        // Works out the absolute arrival cell from all kind bits of the cell left. Down is tested
        // first, then the slopes up, then ladder and rope. Floor numbers grow downward, so z + 1
        // is the floor below. No result means there is no move or no ground to land on.
        auto destino = [&](int64_t x, int64_t y, int64_t z,
                           uint16_t k) -> std::optional<std::array<int64_t, 3>> {
            auto bit = [&](int t) { return (k >> t) & 1; };
            std::array<int64_t, 3> d{x, y, z};
            if (bit(MapaSemantica::A_DOWN)) {
                d[2] = z + 1;
                // The two-cell slopes stand beside the cell above, not under it, so the neighbours
                // are checked first. Going down at (100, 50, 7) with a SOUTHALT at (100, 49, 8)
                // arrives at (100, 48, 8), just past the slope.
                if (tem(entrada(x, y - 1, z + 1), MapaSemantica::A_SOUTHALT)) {
                    d[1] = y - 2;
                } else if (tem(entrada(x - 1, y, z + 1), MapaSemantica::A_EASTALT)) {
                    d[0] = x - 2;
                } else {
                    const MapaSemantica::Celula* e = entrada(x, y, z + 1);
                    if (!e) return std::nullopt;
                    // The arrival is pushed to the side opposite the slope's upward direction, so
                    // the player does not land on the slope itself. With a NORTH at (100, 50, 8),
                    // going down from (100, 50, 7) gives (100, 51, 8).
                    if (tem(e, MapaSemantica::A_NORTH)) d[1] += 1;
                    if (tem(e, MapaSemantica::A_SOUTH)) d[1] -= 1;
                    if (tem(e, MapaSemantica::A_SOUTHALT)) d[1] -= 2;
                    if (tem(e, MapaSemantica::A_EAST)) d[0] -= 1;
                    if (tem(e, MapaSemantica::A_EASTALT)) d[0] -= 2;
                    if (tem(e, MapaSemantica::A_WEST)) d[0] += 1;
                }
            } else if (bit(MapaSemantica::A_NORTH) || bit(MapaSemantica::A_SOUTH) ||
                       bit(MapaSemantica::A_EAST) || bit(MapaSemantica::A_WEST) ||
                       bit(MapaSemantica::A_SOUTHALT) || bit(MapaSemantica::A_EASTALT)) {
                d[2] = z - 1;
                // Bits add up, so two of them make a diagonal: NORTH with EAST at (100, 50, 8)
                // leads to (101, 49, 7).
                if (bit(MapaSemantica::A_NORTH)) d[1] -= 1;
                if (bit(MapaSemantica::A_SOUTH)) d[1] += 1;
                if (bit(MapaSemantica::A_EAST)) d[0] += 1;
                if (bit(MapaSemantica::A_WEST)) d[0] -= 1;
                if (bit(MapaSemantica::A_SOUTHALT)) d[1] += 2;
                if (bit(MapaSemantica::A_EASTALT)) d[0] += 2;
            } else if (bit(MapaSemantica::A_LADDER) || bit(MapaSemantica::A_CORDA)) {
                // The cell to the south on the floor above is preferred. If it is not walkable,
                // the other seven neighbours are tried in this order; if none is, the southern
                // cell stays and the ground check below decides.
                d = {x, y + 1, z - 1};
                if (!andavel(x, y + 1, z - 1)) {
                    const int64_t viz[7][2] = {{0, -1}, {1, 0},   {-1, 0}, {-1, 1},
                                               {1, 1},  {-1, -1}, {1, -1}};
                    for (const auto& v : viz) {
                        if (andavel(x + v[0], y + v[1], z - 1)) {
                            d = {x + v[0], y + v[1], z - 1};
                            break;
                        }
                    }
                }
            } else {
                return std::nullopt;
            }
            const MapaSemantica::Celula* e = entrada(d[0], d[1], d[2]);
            if (!e || !e->chao) return std::nullopt;
            return d;
        };

        std::vector<std::string> ignorados;
        for (int32_t t : c.tiles) {
            size_t ti = static_cast<size_t>(t);
            int64_t ax = r.tx[ti], ay = r.ty[ti], az = r.tz[ti];
            const MapaSemantica::Celula* e = entrada(ax, ay, az);
            if (!e) continue;
            uint16_t tipos = e->tipos;
            auto so = sobre.find(MapaSemantica::chave(ax, ay, az));
            bool tem_sobre = so != sobre.end();
            if (tem_sobre) tipos = so->second == 0 ? 0 : static_cast<uint16_t>(1u << so->second);
            DegrauRecord dr;
            dr.x = ax - c.ox;
            dr.y = ay - c.oy;
            // A teleport takes precedence over the cell's floor change bits, but a side file
            // override turns it off, even one of kind 0.
            if (e->tem_tp && !tem_sobre) {
                const MapaSemantica::Celula* de = entrada(e->tp[0], e->tp[1], e->tp[2]);
                if (!de || !de->chao) {
                    ignorados.push_back(fmt::format("teleporte ({},{},{}) -> {} sem chao", ax, ay,
                                                    az, lista(e->tp[0], e->tp[1], e->tp[2])));
                    continue;
                }
                dr.tipo = MapaSemantica::NOMES_DEGRAU[MapaSemantica::A_TELEPORTE];
                dr.dest[0] = e->tp[0] - c.ox;
                dr.dest[1] = e->tp[1] - c.oy;
                // Only x and y are moved to the grid; the destination floor stays an absolute
                // number.
                dr.dest[2] = e->tp[2];
            } else {
                if (!tipos) continue;
                // The record carries one name, the lowest kind present: DOWN (1) with LADDER (8)
                // is called "down". The loop ends because tipos is not zero here, and the
                // destination still uses all the bits.
                int menor = 1;
                while (!((tipos >> menor) & 1)) ++menor;
                auto d = destino(ax, ay, az, tipos);
                if (!d) {
                    ignorados.push_back(
                        fmt::format("degrau ({},{},{}) {} sem destino", ax, ay, az,
                                    MapaSemantica::NOMES_DEGRAU[static_cast<size_t>(menor)]));
                    continue;
                }
                dr.tipo = MapaSemantica::NOMES_DEGRAU[static_cast<size_t>(menor)];
                dr.dest[0] = (*d)[0] - c.ox;
                dr.dest[1] = (*d)[1] - c.oy;
                dr.dest[2] = (*d)[2];
            }
            Dictionary dd = dr.to_dict();
            if (dr.tipo == "teleporte") teleportes.push_back(dd);
            // Sized on the first accepted step, so a floor without any keeps an empty array
            // instead of one entry per cell.
            if (muda.empty()) muda.resize(static_cast<size_t>(c.cols * c.rows));
            degraus.push_back(dd);
            // Stores the position in degraus plus one, which is why the push comes first: the
            // first step writes 1, not 0. With 10 columns, a step at (3, 2) is written at cell 23.
            muda.set(static_cast<size_t>(dr.y * c.cols + dr.x),
                     static_cast<int32_t>(degraus.size()));
        }
        if (!ignorados.empty()) {
            std::string notas;
            // Only the first three details are quoted to keep the message short; the count covers
            // them all.
            for (size_t i = 0; i < ignorados.size() && i < 3; ++i) {
                if (i) notas += "; ";
                notas += ignorados[i];
            }
            avisos.push_back(
                fmt::format("{} degrau(s)/teleporte(s) ignorados (sem chao no destino): {}",
                            ignorados.size(), notas));
        }
        rec.set("degraus", degraus);
        rec.set("teleportes", teleportes);
        rec.set("muda", muda);
    }
};

}  // namespace

int MapaSemantica::tipo_degrau(std::string_view nome) {
    for (size_t i = 0; i < NOMES_DEGRAU.size(); ++i)
        if (nome == NOMES_DEGRAU[i]) return static_cast<int>(i);
    return 0;
}

// Packs x into the top 24 bits, y into the next 24 and z into the low 16. The masks stop a
// negative or large value from spilling into its neighbours, but x or y values that differ by 2^24
// share a key.
uint64_t MapaSemantica::chave(int64_t x, int64_t y, int64_t z) {
    return (static_cast<uint64_t>(x & 0xFFFFFF) << 40) |
           (static_cast<uint64_t>(y & 0xFFFFFF) << 16) | static_cast<uint64_t>(z & 0xFFFF);
}

MapaSemantica::TabelaCelulas MapaSemantica::tabela_celulas(const LeituraRecord& r,
                                                           std::string_view flags,
                                                           std::string_view andar) {
    // Bit 1 of a flag byte marks a solid id and bit 2 an item that serves as ground. Ids past
    // either table give 0, so they add nothing.
    auto flag = [&](int32_t id) { return byte_de(flags, id); };
    auto tipo = [&](int32_t id) -> int { return byte_de(andar, id); };
    TabelaCelulas tab;
    tab.reserve(static_cast<size_t>(std::max(r.ntiles, 0)));
    for (size_t i = 0; i < static_cast<size_t>(std::max(r.ntiles, 0)); ++i) {
        Celula e;
        auto junta = [&](int32_t id) {
            if (flag(id) & 1) e.solido = true;
            int k = tipo(id);
            // The teleport kind is kept out of the bits, because a teleport is recognised by its
            // stored destination, not by its item kind.
            if (k > 0 && k < A_TELEPORTE) e.tipos = static_cast<uint16_t>(e.tipos | (1u << k));
        };
        int32_t g = r.tground[i];
        // Ground id 0 means the tile has none; an item below may still supply it.
        if (g) {
            e.chao = true;
            junta(g);
        }
        size_t ini = static_cast<size_t>(r.it_ini[i]), n = static_cast<size_t>(r.it_n[i]);
        // Each tile's items are a run of it_id starting at it_ini, and the second test stops a run
        // that goes past the end. Teleports are keyed by the item's place in that list, not by its
        // id; with several on one tile the last wins.
        for (size_t j = ini; j < ini + n && j < r.it_id.size(); ++j) {
            int32_t id = r.it_id[j];
            if (flag(id) & 2) e.chao = true;
            junta(id);
            auto tp = r.it_tp.find(static_cast<int32_t>(j));
            if (tp != r.it_tp.end()) {
                e.tem_tp = true;
                e.tp[0] = tp->second.x;
                e.tp[1] = tp->second.y;
                e.tp[2] = tp->second.z;
            }
        }
        // If two tiles share a position, the later one replaces the earlier cell whole; their
        // contents are not merged.
        tab[chave(r.tx[i], r.ty[i], r.tz[i])] = e;
    }
    return tab;
}

void MapaSemantica::montar(const Contexto& c, Dictionary& rec, std::vector<std::string>& avisos,
                           std::vector<std::string>& erros) {
    // The leitura, lado and solid pointers of the context must be set, as they are used without a
    // test. The zones are read here once, since both exits and portals search them.
    Trabalho t{c, rec, avisos, erros, *c.leitura, *c.lado, {}, SpawnsXml::ler_zonas(c.xml_zonas),
               {}};
    // Points must come first: the start, boss, exits and portals look names up in them.
    t.fazer_pontos();
    t.fazer_spawns_e_chefe();
    t.fazer_npcs();
    t.fazer_saidas();
    t.fazer_portais();
    t.fazer_degraus();
}

}  // namespace world
