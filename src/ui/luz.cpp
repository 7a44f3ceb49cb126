/*
 * Loads, validates, stores and applies the graphics settings. Construction reads the file first
 * and then settles `leve` from the quality, or from the platform when the quality is "auto".
 * Choosing a quality updates the shared shadow material and saves at once, while the cap, sync and
 * resolution fields reach the display only through `aplicar_motor`.
 */
#include "ui/luz.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "engine/os/display.hpp"
#include "engine/os/os_services.hpp"
#include "engine/render/shadow_material.hpp"

namespace ui {

namespace {

template <class Lista>
bool oferecido(const Lista& lista, const auto& valor) {
    return std::find(lista.begin(), lista.end(), valor) != lista.end();
}

}  // namespace

Luz::Plataforma Luz::Plataforma::desta_maquina() {
    const engine::OsServices& os = engine::OsServices::get();
    const std::string& nome = os.platform_name();
    bool celular = os.flags().mobile || nome == "android" || nome == "ios";
    // In a web build the user agent is searched for case-sensitive marks; a match can only turn
    // `celular` on, never off.
    if (os.flags().web) {
        std::string ua = os.user_agent();
        for (const char* marca : {"Android", "iPhone", "iPad", "iPod"})
            if (ua.find(marca) != std::string::npos) celular = true;
    }
    return Plataforma{celular};
}

// `carregar` has to come first, because the rule below reads `qualidade`; without a file it is
// still "auto" and the platform decides.
Luz::Luz(Plataforma plataforma) {
    carregar();
    if (qualidade == "leve") {
        leve = true;
    } else if (qualidade == "alta") {
        leve = false;
    } else {
        leve = plataforma.celular;
    }
}

Luz& Luz::get() {
    static Luz luz(Plataforma::desta_maquina());
    return luz;
}

// Without a path or a readable file the fields stay untouched. After a successful load each key is
// checked by itself, type before value: a cap of 45 becomes 0 without disturbing a valid "alta"
// beside it.
void Luz::carregar() {
    auto path = engine::UserData::path_of(ARQUIVO);
    if (!path) return;
    engine::SettingsFile f;
    if (!f.load(*path).ok) return;
    engine::Variant q = f.get_value(SECAO, "qualidade", "auto");
    qualidade = q.is_string() && oferecido(QUALIDADES, q.as_string()) ? q.as_string() : "auto";
    engine::Variant fps = f.get_value(SECAO, "limite_fps", 0);
    limite_fps =
        fps.is_int() && oferecido(LIMITES_FPS, fps.as_int()) ? static_cast<int>(fps.as_int()) : 0;
    engine::Variant vs = f.get_value(SECAO, "vsync", true);
    vsync = vs.is_bool() ? vs.as_bool() : true;
    engine::Variant res = f.get_value(SECAO, "resolucao", "nitida");
    resolucao =
        res.is_string() && oferecido(RESOLUCOES, res.as_string()) ? res.as_string() : "nitida";
}

void Luz::salvar() const {
    auto path = engine::UserData::path_of(ARQUIVO);
    if (!path) return;
    engine::SettingsFile f;
    f.set_value(SECAO, "qualidade", qualidade);
    f.set_value(SECAO, "limite_fps", limite_fps);
    f.set_value(SECAO, "vsync", vsync);
    f.set_value(SECAO, "resolucao", resolucao);
    auto w = f.save(*path);
    if (!w.ok) engine::log_warning("Luz", "{} nao foi gravado: {}", ARQUIVO, w.error);
}

// Changes the existing material in place, so those who already hold the shared pointer see it. If
// none exists yet, `material` picks up `leve` when it makes one.
void Luz::aplicar_leve(bool on) {
    leve = on;
    if (material_) material_->suave = on ? 0.0f : 1.0f;
}

// An unknown name changes and saves nothing. "auto" is stored, but the platform rule runs again
// only when a `Luz` is constructed.
void Luz::escolher_qualidade(std::string_view q) {
    if (!oferecido(QUALIDADES, q)) return;
    qualidade = std::string(q);
    if (q == "leve") aplicar_leve(true);
    if (q == "alta") aplicar_leve(false);
    salvar();
}

void Luz::aplicar_motor() {
    if (!display) return;
    display->set_max_fps(limite_fps);
    display->set_vsync(vsync);
    display->set_scale_mode(resolucao == "desempenho" ? engine::ScaleMode::VIEWPORT
                                                      : engine::ScaleMode::CANVAS);
}

const std::shared_ptr<engine::ShadowMaterial>& Luz::material() {
    if (!material_) {
        material_ = std::make_shared<engine::ShadowMaterial>();
        material_->forca = FORCA;
        material_->cor = COR;
        material_->suave = leve ? 0.0f : 1.0f;
    }
    return material_;
}

// With the foot at (100, 200), kx 0.5 and ky 0.48, the point (100, 100) lands at (50, 152): 50
// pixels to the left and 48 above the foot.
engine::Transform2D Luz::cisalhar(engine::Vector2 pe, float kx, float ky) {
    // Columns (1, 0) and (kx, ky), then the translation that keeps the foot in place.
    return engine::Transform2D{{1, 0}, {kx, ky}, {-kx * pe.y, pe.y - ky * pe.y}};
}

}  // namespace ui
