/*
 * Assembles one record per map floor from an OTBM file, its side files and the shared tileset
 * tables, with map.json as the fallback for a plain map name. A call to carregar checks the slug,
 * picks a root, looks in the record cache and otherwise runs montar. There ler_mapa supplies a
 * reading shared by the floors, the cell loop builds ground, layers, solidity and zone bits, and
 * MapaSemantica adds spawns, exits and the like. The caches live in one Estado, which limpar_cache
 * empties and usar_dados resets before switching the data source.
 */
#include "game/world/mapa_fonte.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/core/ascii_text.hpp"
#include "engine/core/digest.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "game/sim/sim_const.hpp"
#include "game/world/ler_objeto_json.hpp"
#include "game/world/mapa_semantica.hpp"
#include "game/world/otbm_reader.hpp"
#include "game/world/tile_record.hpp"

namespace world {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

std::string MapaFonte::raiz_padrao = "maps/";
std::vector<std::string> MapaFonte::raizes_extra;
// The comparison in ler_mapa is strict, so a grid of 2000 x 2000 still loads and one of 2001 x
// 2000 does not.
int64_t MapaFonte::limite_celulas = 4'000'000;

namespace {

constexpr const char* DICA_TABELAS =
    "gere as tabelas com: tileset_builder tools/content/tileset.txt <pasta de dados>";

struct Tabelas {
    // One byte per item id, indexed by the id itself; the low bits are tested with the F_ masks.
    std::string flags;
    // Keyed by the id as decimal text, so item 102 is looked up as "102".
    Dictionary ids;
    int64_t paginas = 1;
};

// One reading of a map's OTBM file, shared by all its floors.
struct Leitura {
    // The raw bytes stay in memory because montar hashes them again for each floor it assembles.
    std::string otbm;
    LeituraRecord r;
    // Kept apart from lado: a side file that is not a JSON object leaves lado empty, yet its bytes
    // still count in the hash.
    bool tem_lado = false;
    std::string lado_bytes;
    Dictionary lado;
    int64_t principal = 7;
    // The main floor comes first when it has tiles, then the others by ascending z.
    // MapaFonte::principal relies on this order.
    std::vector<int64_t> andares;
    // Origin and size of the box around the tiles of all floors together, so a cell index means
    // the same x and y on each floor.
    int64_t ox = 0, oy = 0, cols = 0, rows = 0;
    // Stays empty until MapaSemantica asks for it through ctx.celulas, then serves the other
    // floors too.
    std::optional<MapaSemantica::TabelaCelulas> celulas;
};

struct Estado {
    const engine::GameData* dados = nullptr;
    std::unordered_map<std::string, Dictionary> registros;
    std::unordered_map<std::string, std::shared_ptr<Leitura>> leituras;
    std::optional<Tabelas> tabelas;
    // Empty means not loaded yet, so a missing or empty file is tried again on each call.
    std::string andar_bin;
    std::optional<std::vector<std::string>> tipos_chefe;
};

Estado& estado() {
    // A function-local static is built on first use, so callers do not depend on the
    // initialisation order of other globals.
    static Estado e;
    return e;
}

const engine::GameData& dados() {
    const Estado& e = estado();
    return e.dados ? *e.dados : engine::GameData::instance();
}

// A file name given by a map file: a plain name inside the map's own folder.
bool nome_simples(const std::string& s) {
    return s.find('/') == std::string::npos && engine::GameData::is_safe_relative(s);
}

void aviso_log(const std::string& slug, const std::string& m) {
    engine::log_write(engine::LogLevel::WARNING, "", fmt::format("MapaFonte[{}]: {}", slug, m));
}

// A root named by the caller is taken without looking. Otherwise the default root wins if it holds
// the map in either form; an extra root counts only with an OTBM file. When nothing matches, the
// default root is returned and the later reads report the absence.
std::string escolher_raiz(const std::string& base, const std::string& raiz) {
    if (!raiz.empty()) return raiz;
    const std::string& padrao = MapaFonte::raiz_padrao;
    if (MapaFonte::raizes_extra.empty()) return padrao;
    const auto& d = dados();
    if (d.exists(padrao + base + "/" + base + ".otbm") || d.exists(padrao + base + "/map.json"))
        return padrao;
    for (const auto& r : MapaFonte::raizes_extra)
        if (d.exists(r + base + "/" + base + ".otbm")) return r;
    return padrao;
}

// Null when flags.bin is missing or empty. That result is not stored, so tables generated during
// the run are picked up. The pointer is valid until limpar_cache resets the optional.
const Tabelas* tabelas() {
    Estado& e = estado();
    if (e.tabelas) return &*e.tabelas;
    auto flags = dados().read(std::string(MapaFonte::DIR_TILESET) + "flags.bin");
    if (!flags || flags->empty()) return nullptr;
    Tabelas t;
    t.flags = std::move(*flags);
    const Dictionary d = ler_objeto_json(std::string(MapaFonte::DIR_TILESET) + "tileset.json");
    t.paginas = d.get_int("paginas", 1);
    t.ids = d.get_dict("ids");
    e.tabelas = std::move(t);
    return &*e.tabelas;
}

const std::string& andar_bin() {
    Estado& e = estado();
    if (e.andar_bin.empty()) {
        if (auto b = dados().read(std::string(MapaFonte::DIR_TILESET) + "andar.bin"))
            e.andar_bin = *b;
    }
    return e.andar_bin;
}

const std::vector<std::string>& tipos_chefe() {
    Estado& e = estado();
    if (!e.tipos_chefe) {
        std::vector<std::string> tipos;
        // Only the keys of the "boss" object matter here; its values are ignored.
        for (const auto& [k, v] : ler_objeto_json(sim::BALANCE_PATH).get_dict("boss"))
            tipos.push_back(k.as_string());
        e.tipos_chefe = std::move(tipos);
    }
    return *e.tipos_chefe;
}

// Null when the file is missing, has a real error, holds no tiles or exceeds the cell limit.
// Success alone reaches the cache, under root plus base name, so the same map name in two roots
// gives two entries.
std::shared_ptr<Leitura> ler_mapa(const std::string& raiz, const std::string& base) {
    Estado& e = estado();
    std::string chave = raiz + base;
    if (auto it = e.leituras.find(chave); it != e.leituras.end()) return it->second;
    std::string pasta = raiz + base + "/";
    auto otbm = dados().read(pasta + base + ".otbm");
    if (!otbm) return nullptr;

    auto l = std::make_shared<Leitura>();
    l->otbm = std::move(*otbm);
    l->r = OtbmReader::ler(l->otbm);
    const LeituraRecord& r = l->r;
    std::string problema;
    if (OtbmReader::tem_erro(r)) {
        for (const auto& m : r.erros) {
            // Messages that start with "aviso:" are warnings and are left out of the text that
            // explains the failure.
            if (m.rfind("aviso:", 0) == 0) continue;
            if (!problema.empty()) problema += "; ";
            problema += m;
        }
    } else if (r.ntiles <= 0) {
        problema = "nenhum tile";
    }

    std::map<int64_t, std::pair<int64_t, int64_t>> por_andar;  // z -> (tiles, first tile)
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    // A problem found above skips the loop altogether, and the INT64 extremes are then never used
    // as bounds.
    for (size_t i = 0; problema.empty() && i < static_cast<size_t>(r.ntiles); ++i) {
        x0 = std::min<int64_t>(x0, r.tx[i]);
        y0 = std::min<int64_t>(y0, r.ty[i]);
        x1 = std::max<int64_t>(x1, r.tx[i]);
        y1 = std::max<int64_t>(y1, r.ty[i]);
        // try_emplace keeps the index stored by the floor's first tile; later tiles only raise the
        // count.
        auto it = por_andar.try_emplace(r.tz[i], 0, static_cast<int64_t>(i)).first;
        it->second.first += 1;
    }
    if (problema.empty()) {
        l->ox = x0;
        l->oy = y0;
        // Both ends are inclusive: tiles from x = 100 to x = 131 make 32 columns.
        l->cols = x1 - x0 + 1;
        l->rows = y1 - y0 + 1;
        if (l->cols * l->rows > MapaFonte::limite_celulas)
            problema = fmt::format("grade de {}x{} passa do limite de {} celulas", l->cols, l->rows,
                                   MapaFonte::limite_celulas);
    }
    if (!problema.empty()) {
        engine::log_error("MapaFonte", "{}.otbm ilegivel: {}", base, problema);
        return nullptr;
    }

    if (auto lado = dados().read(pasta + base + ".jogo.json")) {
        l->tem_lado = true;
        l->lado_bytes = std::move(*lado);
        engine::JsonResult j = engine::json_parse(l->lado_bytes);
        if (j.ok && j.value.is_dict()) l->lado = *j.value.get_if<Dictionary>();
    }

    // The main floor: the side file's, else the one with most tiles (earliest first tile on ties).
    const Variant* andar = l->lado.find("andar");
    bool por_lado = andar && andar->is_number();
    if (por_lado) {
        // The side file's floor is taken even if it has no tiles. It is then left out of andares,
        // and loading the plain name ends in the map.json fallback.
        l->principal = andar->as_int();
    } else {
        // Starting at -1 tiles lets the first floor win over nothing. With 50 tiles on both floor
        // 6 (first tile 10) and floor 7 (first tile 0), floor 7 is chosen.
        std::pair<int64_t, int64_t> melhor{-1, 0};
        for (const auto& [z, n] : por_andar) {
            if (n.first > melhor.first || (n.first == melhor.first && n.second < melhor.second)) {
                melhor = n;
                l->principal = z;
            }
        }
    }
    if (por_andar.count(l->principal)) l->andares.push_back(l->principal);
    // std::map iterates by ascending z: floors 5, 6 and 7 with main floor 7 are listed as 7, 5, 6.
    for (const auto& [z, n] : por_andar)
        if (z != l->principal) l->andares.push_back(z);
    e.leituras[chave] = l;
    return l;
}

Dictionary do_json(const std::string& raiz, const std::string& base) {
    auto txt = dados().read(raiz + base + "/map.json");
    if (!txt) return {};
    engine::JsonResult j = engine::json_parse(*txt);
    if (!j.ok || !j.value.is_dict()) {
        engine::log_warning("MapaFonte", "{}/map.json ilegivel", base);
        return {};
    }
    Dictionary rec = *j.value.get_if<Dictionary>();
    // These keys are set after parsing, so they replace any of the same name in the file. The hash
    // covers the exact file text, so a change of spacing alone changes it.
    rec.set("fonte", "json");
    rec.set("hash", engine::Digest::sha1_hex(*txt));
    rec.set("avisos", Array());
    rec.set("erros", Array());
    return rec;
}

TileRecord tile_de(const Dictionary& e, int64_t id) {
    TileRecord t;
    t.id = id;
    Array a = e.get_array("a"), s = e.get_array("s");
    // A list shorter than two elements is ignored as a whole, leaving the defaults of TileRecord
    // in place.
    if (a.size() >= 2) {
        t.a[0] = a[0].as_int();
        t.a[1] = a[1].as_int();
    }
    if (s.size() >= 2) {
        t.s[0] = s[0].as_int(1);
        t.s[1] = s[1].as_int(1);
    }
    t.p = e.get_int("p", 0);
    t.cob = e.get_float("cob", 1.0);
    t.parede = e.get_bool("parede", false);
    if (const Variant* an = e.find("an"); an && an->is_dict()) t.an = *an->get_if<Dictionary>();
    return t;
}

// Without pedido the main floor is built. An empty result means failure, and carregar does not
// cache it.
Dictionary montar(const std::string& raiz, const std::string& base, std::optional<int64_t> pedido) {
    // A floor asked for by number gives an empty record rather than map.json, so the caller never
    // receives something other than the floor it named.
    auto recuar = [&]() -> Dictionary { return pedido ? Dictionary() : do_json(raiz, base); };
    const auto& d = dados();
    std::string pasta = raiz + base + "/";
    if (!d.exists(pasta + base + ".otbm")) return recuar();
    const Tabelas* tab = tabelas();
    if (!tab) {
        engine::log_warning("MapaFonte", "flags.bin ausente ({}); usando map.json de {}",
                            DICA_TABELAS, base);
        return recuar();
    }
    std::shared_ptr<Leitura> lp = ler_mapa(raiz, base);
    if (!lp) return recuar();
    Leitura& l = *lp;
    const LeituraRecord& r = l.r;

    // The digest depends on the order of the updates: OTBM, side file, andar.bin, then the XML
    // files. Moving one of these calls changes the hash of maps that have those files.
    engine::Digest hash(engine::Digest::Algorithm::SHA1);
    hash.update(l.otbm);
    if (l.tem_lado) hash.update(l.lado_bytes);

    int64_t z = pedido ? *pedido : l.principal;
    if (std::find(l.andares.begin(), l.andares.end(), z) == l.andares.end()) {
        if (pedido) return {};
        engine::log_warning("MapaFonte", "{} sem tiles no andar {}", base, z);
        return recuar();
    }
    bool eh_principal = z == l.principal;
    // andar.bin counts only for maps with several floors, so regenerating it leaves the hash of a
    // single-floor map alone.
    if (l.andares.size() > 1 && !andar_bin().empty()) hash.update(andar_bin());

    // --- cells ---
    const size_t n = static_cast<size_t>(l.cols * l.rows);
    // Row by row from the box's corner: with origin (100, 50) and 32 columns, tile (105, 52) falls
    // in cell 2 * 32 + 5 = 69.
    auto celula = [&](size_t i) {
        return static_cast<size_t>((r.ty[i] - l.oy) * l.cols + (r.tx[i] - l.ox));
    };
    // Every tile of the floor builds its cell, in file order: a second tile
    // at a cell adds its items to the cell's layers.
    std::vector<int32_t> tiles_andar;
    // Ends up with the index of the last tile at each cell, or -1; it is used further down to give
    // MapaSemantica one tile per cell.
    std::vector<int32_t> ultimo(n, -1);
    for (size_t i = 0; i < static_cast<size_t>(r.ntiles); ++i) {
        if (r.tz[i] != z) continue;
        tiles_andar.push_back(static_cast<int32_t>(i));
        ultimo[celula(i)] = static_cast<int32_t>(i);
    }

    // An id outside the table has no flags: it does not block, is not ground and sorts first.
    auto flag = [&](int32_t id) -> uint8_t {
        return id >= 0 && static_cast<size_t>(id) < tab->flags.size()
                   ? static_cast<uint8_t>(tab->flags[static_cast<size_t>(id)])
                   : 0;
    };
    // -1 marks a cell without ground; other values index tiles, as do the entries of baixo and
    // alto.
    std::vector<int32_t> chao(n, -1);
    std::string solid(n, '0');
    engine::PackedByteArray zona;
    zona.resize(n);
    // Writes through zf land in zona, which goes into the record only after the cell loop is done.
    std::vector<uint8_t>& zf = zona.mut_vec();
    std::vector<std::vector<int32_t>> baixo, alto;
    Array tiles;
    std::unordered_map<int32_t, std::pair<int32_t, bool>> indice;  // id -> (tile index, high)
    std::vector<int32_t> sem_sprite;
    // Entry "0" supplies the drawing for ids the tileset does not know.
    std::optional<Dictionary> entrada0;
    if (const Variant* e0 = tab->ids.find("0"); e0 && e0->is_dict())
        entrada0 = *e0->get_if<Dictionary>();
    // Gives an id its index in tiles, adding it on first use, so each id appears once, in order of
    // first use. An unknown id is noted for the warning once, and its record keeps the real id
    // even when drawn from entry "0".
    auto tile = [&](int32_t id) -> std::pair<int32_t, bool> {
        auto it = indice.find(id);
        if (it != indice.end()) return it->second;
        Dictionary e;
        if (const Variant* v = tab->ids.find(std::to_string(id)); v && v->is_dict()) {
            e = *v->get_if<Dictionary>();
        } else {
            sem_sprite.push_back(id);
            if (entrada0) e = *entrada0;
        }
        std::pair<int32_t, bool> res{static_cast<int32_t>(tiles.size()), e.get_bool("alto")};
        tiles.push_back(tile_de(e, id).to_dict());
        indice.emplace(id, res);
        return res;
    };
    // Counts tiles, not cells: two zoned tiles at one cell add two.
    int64_t resumo[5] = {0, 0, 0, 0, 0};
    std::map<int64_t, int64_t> casas;
    std::vector<int32_t> itens;
    // Layers a cell already fills; counted only when a second tile reaches it.
    auto cheias = [&](const std::vector<std::vector<int32_t>>& camadas, size_t c) {
        // Layers of a cell fill from the bottom without gaps, so the first empty one marks the
        // height.
        size_t k = 0;
        while (k < camadas.size() && camadas[k][c] >= 0) ++k;
        return k;
    };
    std::vector<bool> visto(n, false);
    for (int32_t t : tiles_andar) {
        size_t ti = static_cast<size_t>(t), c = celula(ti);
        int32_t f = r.tflags[ti];
        // Packs the tile flags into consecutive bits and adds the house as bit 16. Flags 1 and 8
        // give 1 | 4 = 5, and 21 if the tile also belongs to a house.
        uint8_t zb = 0;
        if (f & 1) zb |= 1;
        if (f & 4) zb |= 2;
        if (f & 8) zb |= 4;
        if (f & 16) zb |= 8;
        if (r.thouse[ti] != 0) zb |= 16;
        // A later tile with zone bits replaces the cell's earlier ones; a tile without them leaves
        // the cell as it was.
        if (zb) zf[c] = zb;
        for (int b = 0; b < 5; ++b)
            if (zb & (1 << b)) ++resumo[b];
        if (r.thouse[ti] != 0) ++casas[r.thouse[ti]];

        itens.clear();
        size_t ini = static_cast<size_t>(r.it_ini[ti]), cnt = static_cast<size_t>(r.it_n[ti]);
        for (size_t j = ini; j < ini + cnt && j < r.it_id.size(); ++j) itens.push_back(r.it_id[j]);
        int32_t g = r.tground[ti];
        if (g == 0) {
            // A tile without its own ground takes its first F_BANK item as ground. The item is
            // erased from the list so that it is not also placed in a layer.
            auto it = std::find_if(itens.begin(), itens.end(),
                                   [&](int32_t id) { return flag(id) & MapaFonte::F_BANK; });
            if (it != itens.end()) {
                g = *it;
                itens.erase(it);
            }
        }
        if (g != 0) {
            chao[c] = tile(g).first;
            // Solidity is only ever set here, so a second tile with walkable ground does not
            // reopen a blocked cell.
            if (flag(g) & MapaFonte::F_UNPASS) solid[c] = '1';
        }
        // Sorts by the order bits and keeps file order on ties. Items with flags 8, 0 and 9 come
        // out as 0, 8, 9, because 9 & 12 is also 8.
        std::stable_sort(itens.begin(), itens.end(), [&](int32_t a, int32_t b) {
            return (flag(a) & MapaFonte::F_ORD_MASK) < (flag(b) & MapaFonte::F_ORD_MASK);
        });
        size_t nb = 0, na = 0;
        // A first tile starts at layer 0 without a scan. A second one continues above what is
        // there; otherwise it would overwrite the first tile's items.
        if (visto[c]) {
            nb = cheias(baixo, c);
            na = cheias(alto, c);
        }
        visto[c] = true;
        for (int32_t id : itens) {
            if (flag(id) & MapaFonte::F_UNPASS) solid[c] = '1';
            auto [idx, eh_alto] = tile(id);
            auto& camadas = eh_alto ? alto : baixo;
            // A reference, so that k++ below advances the counter of the chosen stack.
            size_t& k = eh_alto ? na : nb;
            // A new layer covers the whole grid, with -1 in the cells that do not reach it.
            if (k == camadas.size()) camadas.emplace_back(n, -1);
            camadas[k++][c] = idx;
        }
    }
    std::vector<std::string> avisos, erros;
    int64_t sem_chao = 0;
    // Runs over the full grid, so cells of the box that have no tile on this floor become solid
    // and are counted too.
    for (size_t c = 0; c < n; ++c) {
        if (chao[c] < 0) {
            solid[c] = '1';
            ++sem_chao;
        }
    }
    if (sem_chao) avisos.push_back(fmt::format("{} tile(s) sem chao viraram solidos", sem_chao));
    if (!sem_sprite.empty()) {
        std::sort(sem_sprite.begin(), sem_sprite.end());
        avisos.push_back(fmt::format("ids sem sprite no tileset (desenhados como '?'; {}): [{}]",
                                     DICA_TABELAS, fmt::join(sem_sprite, ", ")));
    }

    // --- XML side files ---
    const std::string* nomes_attr[4] = {&r.md_attrs.monster, &r.md_attrs.npc, &r.md_attrs.zones,
                                        &r.md_attrs.house};
    // The order is shared with nomes_attr, the hash and the xml[0] to xml[2] reads below; change
    // them together.
    const char* tipos[4] = {"monster", "npc", "zones", "house"};
    std::string xml[4];
    bool tem_xml[4] = {false, false, false, false};
    std::string nome_xml[4];
    for (int k = 0; k < 4; ++k) {
        const std::string& a = *nomes_attr[k];
        std::string nome;
        if (!a.empty()) {
            if (!nome_simples(a))
                avisos.push_back(
                    fmt::format("arquivo {} do mapa ignorado: fora da pasta do mapa", tipos[k]));
            else if (d.exists(pasta + a))
                nome = a;
        }
        // The conventional name, such as "base-npc.xml", is tried when the map names no file,
        // names one outside its folder or names one that does not exist.
        if (nome.empty() && d.exists(pasta + base + "-" + tipos[k] + ".xml"))
            nome = base + "-" + tipos[k] + ".xml";
        if (nome.empty()) continue;
        if (auto b = d.read(pasta + nome)) {
            tem_xml[k] = true;
            xml[k] = std::move(*b);
            nome_xml[k] = nome;
            // The house file enters the hash although ctx receives only the other three.
            hash.update(xml[k]);
        }
    }

    // --- semantics ---
    Dictionary rec;
    // ctx points at locals of this call and at the cached reading, so it must not outlive montar.
    MapaSemantica::Contexto ctx;
    ctx.leitura = &r;
    ctx.lado = &l.lado;
    ctx.principal = eh_principal;
    ctx.andar_principal = l.principal;
    ctx.z = z;
    ctx.ox = l.ox;
    ctx.oy = l.oy;
    ctx.cols = l.cols;
    ctx.rows = l.rows;
    // Set after groundless cells were closed, so MapaSemantica works with the finished grid.
    ctx.solid = &solid;
    // The places of the floor come from the last tile at each cell.
    for (int32_t t : tiles_andar)
        if (ultimo[celula(static_cast<size_t>(t))] == t) ctx.tiles.push_back(t);
    ctx.n_andares = l.andares.size();
    ctx.xml_monstros = xml[0];
    ctx.xml_npcs = xml[1];
    ctx.xml_zonas = xml[2];
    ctx.tem_npcs = tem_xml[1];
    ctx.nome_npcs = nome_xml[1];
    ctx.tipos_chefe = tipos_chefe();
    ctx.criatura = [&d](const std::string& slug) {
        return !slug.empty() && d.exists("assets/creatures/" + slug + ".png");
    };
    // Builds the table on the first request and keeps it in the cached reading; a map whose floors
    // never need it does not pay for it.
    ctx.celulas = [&l, tab]() -> const MapaSemantica::TabelaCelulas* {
        if (!l.celulas) l.celulas = MapaSemantica::tabela_celulas(l.r, tab->flags, andar_bin());
        return &*l.celulas;
    };
    Dictionary sem;
    MapaSemantica::montar(ctx, sem, avisos, erros);

    std::string h = hash.hex();
    // All floors hash the same files, so the suffix, such as "@6", is what tells their hashes
    // apart. The main floor has none, even when asked for by number.
    if (!eh_principal) h += "@" + std::to_string(z);

    auto camadas = [](std::vector<std::vector<int32_t>>& v) {
        Array out;
        // Moves the layers out; baixo and alto must not be read after their one conversion.
        for (auto& c : v) out.push_back(engine::PackedInt32Array(std::move(c)));
        return out;
    };
    Array andares;
    for (int64_t a : l.andares) andares.push_back(a);
    Array casas_a;
    for (const auto& [id, cnt] : casas) casas_a.push_back(Dictionary{{"id", id}, {"tiles", cnt}});
    Array av, er;
    for (const auto& m : avisos) av.push_back(m);
    for (const auto& m : erros) er.push_back(m);

    rec.set("v", 1);
    rec.set("cols", l.cols);
    rec.set("rows", l.rows);
    rec.set("tiles", tiles);
    rec.set("chao", engine::PackedInt32Array(std::move(chao)));
    rec.set("baixo", camadas(baixo));
    rec.set("alto", camadas(alto));
    rec.set("solid", solid);
    rec.set("livre", true);
    rec.set("spawns", sem.get("spawns"));
    rec.set("player_start", sem.get("player_start"));
    rec.set("boss", sem.get("boss"));
    rec.set("fonte", "otbm");
    rec.set("hash", h);
    // Map coordinates of cell 0, by which a cell index converts back to a map position.
    rec.set("origem", Array{l.ox, l.oy, z});
    rec.set("andar", z);
    rec.set("avisos", av);
    rec.set("erros", er);
    rec.set("tileset", Dictionary{{"paginas", tab->paginas}});
    if (sem.has("saida")) rec.set("saida", sem.get("saida"));
    rec.set("saidas", sem.get("saidas"));
    rec.set("npcs", sem.get("npcs"));
    rec.set("zona_flags", zona);
    rec.set("flags_resumo", Dictionary{{"pz", resumo[0]},
                                       {"nopvp", resumo[1]},
                                       {"nologout", resumo[2]},
                                       {"pvp", resumo[3]},
                                       {"casa", resumo[4]}});
    rec.set("casas", casas_a);
    rec.set("andares", andares);
    rec.set("principal", l.andares.empty() ? int64_t{-1} : l.andares.front());
    rec.set("degraus", sem.get("degraus"));
    rec.set("teleportes", sem.get("teleportes"));
    rec.set("muda", sem.get("muda"));
    rec.set("portais", sem.get("portais"));
    rec.set("pontos", sem.get("pontos"));
    // Taken from the side file only when present, and turned into text if written as another type.
    for (const char* k : {"nome", "descricao"})
        if (const Variant* v = l.lado.find(k))
            rec.set(k, v->is_string() ? *v : Variant(v->to_string()));
    if (const Variant* v = l.lado.find("nuvens")) rec.set("nuvens", *v);
    if (const Variant* v = l.lado.find("zona"); v && v->is_dict()) rec.set("zona", *v);

    // Logged on assembly, so a cached record does not repeat its messages.
    for (const auto& m : avisos) aviso_log(base, m);
    for (const auto& m : erros)
        engine::log_write(engine::LogLevel::ERROR, "",
                          fmt::format("MapaFonte[{}] ERRO: {}", base, m));
    return rec;
}

// Splits "name@6"; false when the text after "@" is not a floor number.
bool separar(const std::string& slug, std::string& base, std::optional<int64_t>& andar) {
    size_t at = slug.find('@');
    base = slug.substr(0, at);
    andar.reset();
    if (at == std::string::npos) return true;
    std::string resto = slug.substr(at + 1);
    // Nine digits at most keep std::stoll in range. It throws on text that does not start with a
    // number, so slug_valido must accept the slug first, as carregar ensures.
    if (resto.empty() || resto.size() > 9) return false;
    andar = std::stoll(resto);
    return true;
}

}  // namespace

bool MapaFonte::slug_valido(const std::string& slug) {
    size_t at = slug.find('@');
    // Without "@", at is npos and substr yields the whole slug.
    if (!engine::is_base_name(slug.substr(0, at))) return false;
    if (at == std::string::npos) return true;
    std::string resto = slug.substr(at + 1);
    // Digits only, so "name@", "name@-1" and "name@+6" are refused.
    return !resto.empty() && resto.size() <= 9 &&
           std::all_of(resto.begin(), resto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

MapaFonteRecord MapaFonte::carregar(const std::string& slug, const std::string& raiz) {
    if (!slug_valido(slug)) {
        engine::log_warning("MapaFonte", "nome de mapa invalido: '{}'", slug);
        return {};
    }
    std::string base;
    std::optional<int64_t> andar;
    separar(slug, base, andar);
    std::string r = escolher_raiz(base, raiz);
    Estado& e = estado();
    // The key holds the slug as given: "name" and "name@7" are cached separately even when 7 is
    // the main floor.
    std::string chave = r + slug;
    if (auto it = e.registros.find(chave); it != e.registros.end()) return it->second;
    Dictionary rec = montar(r, base, andar);
    if (!rec.empty()) e.registros[chave] = rec;
    return rec;
}

std::string MapaFonte::hash(const std::string& slug, const std::string& raiz) {
    return carregar(slug, raiz).get_string("hash");
}

// Only the base is checked and any text after "@" is ignored. Neither the tileset tables nor
// map.json is consulted.
std::vector<int64_t> MapaFonte::andares(const std::string& slug, const std::string& raiz) {
    std::string base = slug.substr(0, slug.find('@'));
    if (!engine::is_base_name(base)) {
        engine::log_warning("MapaFonte", "nome de mapa invalido: '{}'", slug);
        return {};
    }
    std::shared_ptr<Leitura> l = ler_mapa(escolher_raiz(base, raiz), base);
    return l ? l->andares : std::vector<int64_t>{};
}

int64_t MapaFonte::principal(const std::string& slug, const std::string& raiz) {
    std::vector<int64_t> a = andares(slug, raiz);
    return a.empty() ? -1 : a.front();
}

// The chosen data source stays. Pointers from tabelas() and references to andar_bin() or
// tipos_chefe() contents must not be used across this call.
void MapaFonte::limpar_cache() {
    Estado& e = estado();
    e.registros.clear();
    e.leituras.clear();
    e.tabelas.reset();
    e.andar_bin.clear();
    e.tipos_chefe.reset();
}

const engine::GameData& MapaFonte::dados() {
    return world::dados();
}

// The pointer is stored, not owned, so the object must live until another source is set. Clearing
// the caches keeps maps read from the old source from being served under the same keys.
void MapaFonte::usar_dados(const engine::GameData* d) {
    limpar_cache();
    estado().dados = d;
}

}  // namespace world
