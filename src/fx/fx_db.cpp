/*
 * Loads the effect table from JSON into one static table and serves its entries and sheet
 * textures. The first info call reads the file through recarregar, which hands the text to
 * carregar; there each entry goes through ler_entrada and is kept only if it is sound. Later calls
 * just look up the map of the section. Loading again replaces the table, so references returned by
 * info must not be held across it.
 */
#include "fx/fx_db.hpp"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/texture_cache.hpp"

namespace fx {

namespace {

// Returned by reference for unknown ids, so it has to outlive the callers' use of it. Its empty
// cum makes valid() false.
const FxInfo VAZIO;

// The entry, or an empty one with `erro` set: frames without a duration would
// never end, and a frame without a size cannot be cut.
FxInfo ler_entrada(const engine::Variant& v, std::string& erro) {
    // cum is filled last, so a record returned early with an error is not valid().
    FxInfo info;
    if (!v.is_dict()) {
        erro = "nao e um objeto";
        return info;
    }
    const engine::Dictionary& d = v.as_dict();
    const engine::Variant* dur = d.find("dur");
    if (!dur || !dur->is_array() || dur->as_array().empty()) {
        erro = "\"dur\" vazio ou ausente";
        return info;
    }
    for (const engine::Variant& ms : dur->as_array()) {
        if (!ms.is_number() || !std::isfinite(ms.as_float()) || ms.as_float() < 0.0) {
            erro = "\"dur\" com valor invalido";
            return info;
        }
        info.dur.push_back(ms.as_float());
    }
    const engine::Variant* w = d.find("w");
    const engine::Variant* h = d.find("h");
    // Written as a negated >= so that NaN is refused too. The upper limit keeps the casts to int
    // in range.
    if (!w || !h || !w->is_number() || !h->is_number() || !(w->as_float() >= 1.0) ||
        !(h->as_float() >= 1.0) || w->as_float() > 65536.0 || h->as_float() > 65536.0) {
        erro = "tamanho invalido";
        info.dur.clear();
        return info;
    }
    info.w = static_cast<int>(w->as_float());
    info.h = static_cast<int>(h->as_float());
    // Without a stated count, the number of durations is used.
    info.fr = static_cast<int>(d.get_int("fr", static_cast<int64_t>(info.dur.size())));
    // Durations of 100 and 50 ms give cum 0.1 and 0.15, the times in seconds at which each frame
    // ends.
    double soma = 0.0;
    for (double ms : info.dur) {
        soma += ms / 1000.0;
        info.cum.push_back(soma);
    }
    return info;
}

std::string caminho(std::string_view section, int64_t id) {
    return std::string(section == "m" ? "assets/fx/missiles/" : "assets/fx/effects/") +
           std::to_string(id) + ".png";
}

}  // namespace

FxDb::Tabela& FxDb::tabela() {
    static Tabela t;
    return t;
}

std::vector<std::string> FxDb::carregar(std::string_view json) {
    Tabela& t = tabela();
    t = Tabela();
    // Set before parsing, so a text that fails leaves an empty table and info does not read the
    // file again on each call.
    t.carregada = true;
    std::vector<std::string> erros;
    engine::JsonResult r = engine::json_parse(json);
    if (!r.ok || !r.value.is_dict()) {
        erros.push_back(std::string(ARQUIVO) + ": nao e um objeto JSON");
        return erros;
    }
    const engine::Dictionary& raiz = r.value.as_dict();
    for (const char* sec : {"e", "m"}) {
        const engine::Variant& s = raiz.get(sec);
        if (!s.is_dict()) {
            erros.push_back(std::string(ARQUIVO) + ": sem a secao \"" + sec + "\"");
            continue;
        }
        auto& destino = std::string_view(sec) == "e" ? t.e : t.m;
        for (const auto& [chave, valor] : s.as_dict()) {
            std::string nome =
                chave.is_string() ? chave.as_string() : engine::json_stringify(chave);
            char* fim = nullptr;
            long long id = std::strtoll(nome.c_str(), &fim, 10);
            std::string erro;
            // The whole key must be a positive number: "12x" stops at the x and is refused. Keys
            // such as "7" and "07" name the same id, and the one visited last stays.
            if (nome.empty() || *fim != '\0' || id <= 0) erro = "id invalido";
            FxInfo info = erro.empty() ? ler_entrada(valor, erro) : FxInfo();
            if (!erro.empty()) {
                erros.push_back(std::string(ARQUIVO) + ": \"" + sec + "\" \"" + nome +
                                "\": " + erro);
                continue;
            }
            destino[id] = std::move(info);
        }
    }
    for (const std::string& e : erros) engine::log_error("Fx", "{}", e);
    return erros;
}

std::vector<std::string> FxDb::recarregar() {
    std::optional<std::string> texto = engine::GameData::instance().read(ARQUIVO);
    if (!texto) {
        // A missing file also counts as loaded, which stops repeated reads and warnings.
        tabela() = Tabela();
        tabela().carregada = true;
        engine::log_warning("Fx", "{} ausente: sem efeitos de folha", ARQUIVO);
        return {std::string(ARQUIVO) + " ausente"};
    }
    return carregar(*texto);
}

const FxInfo& FxDb::info(std::string_view section, int64_t id) {
    if (!tabela().carregada) recarregar();
    const Tabela& t = tabela();
    const auto& mapa = section == "m" ? t.m : t.e;
    // Needed because the choice above treats any section but "m" as "e".
    if (section != "e" && section != "m") return VAZIO;
    auto it = mapa.find(id);
    return it == mapa.end() ? VAZIO : it->second;
}

std::shared_ptr<engine::Texture> FxDb::tex(std::string_view section, int64_t id) {
    // Ids without an entry stop here and never reach the texture cache.
    if (!info(section, id).valid()) return nullptr;
    // The texture cache keeps each path once, misses included.
    return engine::TextureCache::instance().get(caminho(section, id));
}

}  // namespace fx
