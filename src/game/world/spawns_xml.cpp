/*
 * Turns spawn and zone XML into groups, then groups into the spawns and boss a map uses.
 * LeitorSpawns is a small state machine driven by the parser's start and end events; one tag name
 * serves for both group and member, so depth tells them apart. The two later steps, agrupar_spawns
 * and separar_chefe, work on the finished groups, compare names by slug and subtract the map
 * origin (ox, oy) from absolute cells.
 */
#include "game/world/spawns_xml.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/core/xml_events.hpp"
#include "game/world/slug_monstro.hpp"

namespace world {

namespace {

// A whole number from an attribute: its leading integer ("60.5" gives 60). Text
// without one, or a value beyond 32 bits, is no number.
std::optional<int64_t> inteiro(const char* s) {
    // A null pointer, which callers pass for an absent attribute, is no number, so the caller's
    // default applies.
    if (!s) return std::nullopt;
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    if (*s < '0' || *s > '9') return std::nullopt;
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        // Stopping inside the loop keeps a long run of digits from overflowing v. The limit is one
        // above the 32-bit maximum so that -2147483648 can still be read; the test after the sign
        // refuses +2147483648.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    v = neg ? -v : v;
    if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return v;
}

int64_t inteiro_ou(const engine::XmlAttrs& a, std::string_view nome, int64_t def) {
    return inteiro(a.get(nome)).value_or(def);
}

// Groups are closed only by the end tag at their own depth, so a member written
// with an end tag of its own does not end its group.
class LeitorSpawns {
  public:
    LeitorSpawns(std::string_view lista, std::string_view elemento)
        : lista_(lista), elemento_(elemento) {}

    std::vector<GrupoSpawn> ler(std::string_view texto) {
        engine::XmlEvents ev;
        ev.start = [this](std::string_view nome, const engine::XmlAttrs& a) { inicio(nome, a); };
        ev.end = [this](std::string_view) { fim(); };
        engine::xml_parse(texto, ev);
        // The groups are moved out, so one reader serves one text.
        return std::move(grupos_);
    }

  private:
    enum class Estado { PROCURANDO, NA_LISTA, NO_GRUPO };

    void inicio(std::string_view nome, const engine::XmlAttrs& a) {
        ++prof_;
        switch (estado_) {
            case Estado::PROCURANDO:
                // Either name opens the list, and the tag that does so yields no group itself.
                if (nome == lista_ || nome == elemento_) estado_ = Estado::NA_LISTA;
                break;
            case Estado::NA_LISTA:
                if (nome != elemento_) break;
                atual_ = GrupoSpawn{};
                atual_.cx = inteiro_ou(a, "centerx", 0);
                atual_.cy = inteiro_ou(a, "centery", 0);
                atual_.cz = inteiro_ou(a, "centerz", 7);
                atual_.raio = inteiro_ou(a, "radius", 2);
                // prof_ already counts this tag, so fim must compare before it decrements.
                prof_grupo_ = prof_;
                estado_ = Estado::NO_GRUPO;
                break;
            case Estado::NO_GRUPO: {
                if (nome != elemento_) break;
                GrupoSpawn::Membro m;
                const char* n = a.get("name");
                m.nome = n ? n : "";
                // Member x and y are offsets from the group's centre, so centre 100 with x="-2"
                // gives 98. z is absolute and falls back to the group's floor.
                m.x = atual_.cx + inteiro_ou(a, "x", 0);
                m.y = atual_.cy + inteiro_ou(a, "y", 0);
                m.z = inteiro_ou(a, "z", atual_.cz);
                m.spawntime = inteiro_ou(a, "spawntime", GrupoSpawn::SPAWNTIME_PADRAO);
                m.dir = inteiro_ou(a, "direction", -1);
                atual_.membros.push_back(std::move(m));
                break;
            }
        }
    }

    void fim() {
        // End tags of members and of other nested elements are deeper than prof_grupo_ and only
        // lower the depth.
        if (estado_ == Estado::NO_GRUPO && prof_ == prof_grupo_) {
            grupos_.push_back(std::move(atual_));
            estado_ = Estado::NA_LISTA;
        }
        --prof_;
    }

    std::string_view lista_;
    std::string_view elemento_;
    Estado estado_ = Estado::PROCURANDO;
    int64_t prof_ = 0;
    int64_t prof_grupo_ = 0;
    GrupoSpawn atual_;
    std::vector<GrupoSpawn> grupos_;
};

}  // namespace

std::vector<GrupoSpawn> SpawnsXml::ler_monstros(std::string_view texto) {
    return LeitorSpawns("monsters", "monster").ler(texto);
}

std::vector<GrupoSpawn> SpawnsXml::ler_npcs(std::string_view texto) {
    return LeitorSpawns("npcs", "npc").ler(texto);
}

engine::Dictionary SpawnsXml::ler_zonas(std::string_view texto) {
    engine::Dictionary out;
    engine::XmlEvents ev;
    ev.start = [&out](std::string_view nome, const engine::XmlAttrs& a) {
        if (nome != "zone") return;
        const char* id = nullptr;
        for (const char* k : {"zoneId", "zoneid", "id"}) {
            if ((id = a.get(k))) break;
        }
        // When none of the three spellings is present, id is null here and the zone is skipped, as
        // are negative ids.
        const auto v = inteiro(id);
        if (!v || *v < 0) return;
        const char* n = a.get("name");
        out.set(*v, std::string(n ? n : ""));
    };
    engine::xml_parse(texto, ev);
    return out;
}

std::vector<SpawnRecord> SpawnsXml::agrupar_spawns(const std::vector<GrupoSpawn>& grupos,
                                                   int64_t ox, int64_t oy,
                                                   const ChecaCriatura& existe,
                                                   std::vector<std::string>* avisos) {
    std::vector<SpawnRecord> out;
    for (const auto& g : grupos) {
        // Marks where this group's records begin, so the search below merges only inside the
        // group. The same monster in two groups gives two records, each with its own centre and
        // radius.
        const size_t primeiro = out.size();
        for (const auto& m : g.membros) {
            std::string s = slug_monstro(m.nome);
            if (s.empty()) continue;
            if (existe && !existe(s)) {
                if (avisos) {
                    std::string aviso = fmt::format("monstro desconhecido ignorado: {}", m.nome);
                    // The search covers what the caller's list already holds, so repeated calls
                    // with one list do not repeat a warning.
                    if (std::find(avisos->begin(), avisos->end(), aviso) == avisos->end()) {
                        avisos->push_back(std::move(aviso));
                    }
                }
                continue;
            }
            auto it = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(primeiro), out.end(),
                                   [&s](const SpawnRecord& r) { return r.monstro == s; });
            if (it == out.end()) {
                SpawnRecord r;
                r.monstro = std::move(s);
                r.x = g.cx - ox;
                r.y = g.cy - oy;
                // Starts at 0 because the shared lines below count the first member too; qtd thus
                // stays equal to the size of pts.
                r.qtd = 0;
                r.raio = g.raio;
                r.respawn_s = m.spawntime;
                out.push_back(std::move(r));
                // push_back may move the storage, so the iterator is taken again.
                it = out.end() - 1;
            }
            it->qtd += 1;
            // The shortest time wins: members with 60 and 45 seconds give one record with qtd 2
            // and respawn_s 45.
            it->respawn_s = std::min(*it->respawn_s, m.spawntime);
            it->pts.push_back({m.x - ox, m.y - oy});
        }
    }
    return out;
}

SpawnsXml::Separacao SpawnsXml::separar_chefe(const std::vector<GrupoSpawn>& grupos,
                                              const std::vector<std::string>& tipos_chefe,
                                              int64_t ox, int64_t oy) {
    Separacao out;
    for (const auto& g : grupos) {
        // The copy keeps the centre, floor and radius; only the members are filtered again.
        GrupoSpawn copia = g;
        copia.membros.clear();
        for (const auto& m : g.membros) {
            std::string s = slug_monstro(m.nome);
            if (std::find(tipos_chefe.begin(), tipos_chefe.end(), s) == tipos_chefe.end()) {
                copia.membros.push_back(m);
                continue;
            }
            // The first match in group order becomes the boss. Later matches are left out of the
            // ordinary groups as well.
            if (!out.chefe) out.chefe = Chefe{std::move(s), m.x - ox, m.y - oy, m.spawntime};
        }
        if (!copia.membros.empty()) out.grupos.push_back(std::move(copia));
    }
    return out;
}

}  // namespace world
