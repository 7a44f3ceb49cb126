/*
 * Settles the base address of the web API at construction and lets a hidden gesture change it at
 * run time. The build type gives a starting mode, the JSON file may replace it, and "--server=" is
 * read last; calcular_url then turns those fields into server_url_. Ctrl+Shift+F12 or a burst of
 * taps in the top left corner leads to alternar_modo, which recomputes the address, stores the
 * mode, and then tells the other services through optional callbacks. The label and the notice are
 * held through node references, so both are looked up again before each use.
 */
#include "autoload/config.hpp"

#include <fmt/format.h>

#include "engine/core/ascii_text.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/digest.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/user_data.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/os/os_services.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/label.hpp"

#ifndef CLIENTE_HOST_OFICIAL
// The ".invalid" top-level domain is reserved and never resolves, so a build that doesn't define
// the host can't reach a real server in official mode.
#define CLIENTE_HOST_OFICIAL "jogo.invalid"
#endif

namespace autoload {

// The pieces are joined by the preprocessor and compiler, so CLIENTE_HOST_OFICIAL must expand to a
// string literal.
const char* const Config::URL_OFICIAL = "https://" CLIENTE_HOST_OFICIAL "/api";

namespace {

// SDL numbering of the F12 key (scancode, and the layout's key code).
constexpr int KEYCODE_F12 = engine::keys::F12 | (1 << 30);

}  // namespace

Config::Config(bool release, const std::vector<std::string>& args)
    : engine::Node("Config"), modo_(release ? OFICIAL : LOCAL) {
    // The order sets the precedence: the file and the arguments both write url_forcada_, so the
    // one read later wins, and calcular_url needs the final values of both.
    ler_arquivo();
    ler_argumentos(args);
    calcular_url();
}

Config::Config()
    : Config(engine::OsServices::get().flags().release, engine::OsServices::get().all_args()) {}

void Config::ler_arquivo() {
    auto texto = engine::UserData::read(CONFIG_PATH);
    if (!texto) return;
    auto json = engine::json_parse(*texto);
    if (!json.ok || !json.value.is_dict()) {
        engine::log_warning("Config", "{} ignorado: nao e um objeto JSON", CONFIG_PATH);
        return;
    }
    const engine::Dictionary d = json.value.as_dict();
    if (const engine::Variant* v = d.find("server_local"); v && v->is_string()) {
        if (std::string s = v->as_string(); !s.empty()) url_local_ = s;
    }
    if (const engine::Variant* v = d.find("server_url"); v && v->is_string()) {
        if (std::string s = v->as_string(); !s.empty()) url_forcada_ = s;
    }
    // An unknown mode is ignored, which leaves the one chosen from the build type.
    if (const engine::Variant* v = d.find("modo"); v && v->is_string()) {
        std::string m = v->as_string();
        if (m == OFICIAL || m == LOCAL) modo_ = m;
    }
}

void Config::ler_argumentos(const std::vector<std::string>& args) {
    static const std::string chave = "--server=";
    for (const std::string& a : args) {
        // Of several "--server=" arguments the last one that isn't blank wins; a blank one leaves
        // the file's address in place.
        if (a.compare(0, chave.size(), chave) != 0) continue;
        std::string valor = engine::strip_ascii_space(a.substr(chave.size()));
        if (!valor.empty()) url_forcada_ = valor;
    }
}

// A forced address beats the mode. Trailing slashes all go, so an address ending in "/api//" ends
// in "/api" and callers can append paths that start with "/".
void Config::calcular_url() {
    std::string url = !url_forcada_.empty() ? url_forcada_
                      : modo_ == OFICIAL    ? std::string(URL_OFICIAL)
                                            : url_local_;
    while (!url.empty() && url.back() == '/') url.pop_back();
    server_url_ = url;
}

bool Config::modo_oficial() const {
    return modo_ == OFICIAL && url_forcada_.empty();
}

std::string Config::sufixo_sessao() const {
    // Forcing exactly the official address keeps the normal session files. The comparison works on
    // the trimmed address, so a trailing "/" makes no difference.
    if (url_forcada_.empty() || server_url_ == URL_OFICIAL) return {};
    return "_srv" + engine::Digest::sha1_hex(server_url_).substr(0, 12);
}

std::string Config::texto_rotulo() const {
    std::string versao = servicos_.versao_texto ? servicos_.versao_texto() : std::string();
    return versao + "  " + (modo_oficial() ? "OFICIAL" : "LOCAL");
}

std::string Config::texto_aviso() const {
    return fmt::format("Servidor: {}\n{}", modo_ == OFICIAL ? "OFICIAL (VPS)" : "LOCAL (este PC)",
                       server_url_);
}

void Config::salvar_modo() {
    engine::Dictionary d;
    // The file is read again so that its other keys survive; only "modo" is replaced.
    if (auto texto = engine::UserData::read(CONFIG_PATH)) {
        auto json = engine::json_parse(*texto);
        if (json.ok && json.value.is_dict()) d = json.value.as_dict();
    }
    d.set("modo", modo_);
    auto escrito = engine::UserData::write(CONFIG_PATH, engine::json_stringify(d, "\t"));
    if (!escrito.ok) {
        engine::log_warning("Config", "{} nao foi gravado ({}); o modo vale so nesta execucao",
                            CONFIG_PATH, escrito.error);
    }
}

void Config::alternar_modo() {
    modo_ = modo_ == OFICIAL ? LOCAL : OFICIAL;
    // A forced address outranks both modes, so without this the switch would leave server_url_
    // unchanged.
    url_forcada_.clear();
    calcular_url();
    salvar_modo();
    // The address is already final here, so a callback that reads server_url() gets the new one.
    if (servicos_.net_desconectar) servicos_.net_desconectar();
    if (servicos_.session_trocar_modo) servicos_.session_trocar_modo();
    mostrar_aviso();
    atualizar_rotulo();
    engine::log_info("Config", "modo {}: {}", modo_, server_url_);
    modo_mudou.emit(modo_);
    if (servicos_.router_aviso_login) {
        servicos_.router_aviso_login(fmt::format("Servidor trocado para {}.",
                                                 modo_ == OFICIAL ? "o oficial (VPS)" : "o local"));
    }
    if (servicos_.router_ir_para_auth) servicos_.router_ir_para_auth();
}

void Config::on_enter_tree() {
    set_process_input(true);
    // Entering the tree again makes no second label. criar_rotulo repeats the test because the
    // node may have left the tree before the deferred call runs.
    if (!rotulo_.get()) call_deferred([this] { criar_rotulo(); });
}

engine::Label* Config::rotulo() const {
    return rotulo_.get_as<engine::Label>();
}

engine::Label* Config::aviso() const {
    return aviso_.get_as<engine::Label>();
}

void Config::criar_rotulo() {
    if (!tree() || rotulo()) return;
    auto* l = tree()->layer(CAMADA_ROTULO)->make_child<engine::Label>("RotuloVersao");
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    l->set_font_size(12);
    l->set_font_color(engine::Color(1.0f, 1.0f, 1.0f, 0.45f));
    l->set_outline_size(2);
    l->set_outline_color(engine::Color(0.0f, 0.0f, 0.0f, 0.45f));
    l->set_horizontal_alignment(engine::HorizontalAlignment::Right);
    rotulo_ = l->ref();
    atualizar_rotulo();
}

void Config::atualizar_rotulo() {
    engine::Label* l = rotulo();
    if (!l) return;
    l->set_text(texto_rotulo());
    l->set_anchors_and_offsets_preset(engine::LayoutPreset::BottomRight, 6.0f);
}

void Config::mostrar_aviso() {
    if (!tree()) return;
    // Two quick switches would otherwise draw their notices on top of each other.
    if (engine::Label* antigo = aviso()) antigo->queue_free();
    auto* l = tree()->layer(CAMADA_AVISO)->make_child<engine::Label>("AvisoServidor");
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    l->set_font_size(30);
    l->set_font_color(engine::Color(1.0f, 0.82f, 0.3f));
    l->set_outline_size(6);
    l->set_outline_color(engine::Color(0.08f, 0.05f, 0.02f));
    l->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    l->set_text(texto_aviso());
    l->set_anchors_and_offsets_preset(engine::LayoutPreset::CenterBottom, 90.0f);
    aviso_ = l->ref();
    auto tween = l->create_tween();
    // The notice stays opaque for 3.0 s, fades for 0.6 s and is then freed, about 3.6 s in all.
    tween->tween_interval(AVISO_S);
    tween->tween_property<engine::Color>([l] { return l->modulate(); },
                                         [l](engine::Color c) { l->set_modulate(c); },
                                         engine::Color(1, 1, 1, 0), AVISO_FADE_S);
    tween->tween_callback([l] { l->queue_free(); });
}

void Config::toque(float x, float y, uint64_t agora_ms) {
    // One tap outside the corner restarts the count, so ordinary play doesn't add up to a switch.
    if (!(x < CANTO_PX && y < CANTO_PX)) {
        toques_.clear();
        return;
    }
    toques_.push_back(agora_ms);
    while (!toques_.empty() && agora_ms - toques_.front() > JANELA_TOQUES_MS) toques_.pop_front();
    // Seven taps at 0, 500, ... 3000 ms switch the mode, since an age of exactly 3000 is kept. Had
    // the last come at 3001, the first would have been dropped and six would remain.
    if (toques_.size() < TOQUES) return;
    toques_.clear();
    alternar_modo();
}

bool Config::on_input(const engine::InputEvent& ev) {
    if (const auto* k = std::get_if<engine::KeyEvent>(&ev)) {
        bool f12 = k->physical == engine::keys::F12 || k->keycode == KEYCODE_F12;
        // Key repeats are skipped, or holding the keys down would flip the mode over and over.
        if (k->pressed && !k->repeat && f12 && k->mods.ctrl && k->mods.shift) {
            alternar_modo();
            return true;
        }
        return false;
    }
    if (const auto* t = std::get_if<engine::TouchEvent>(&ev)) {
        if (t->phase == engine::TouchEvent::Phase::Press) {
            toque(t->position.x, t->position.y, engine::Clock::ticks_msec());
        }
    }
    // Taps are counted but not taken, so whatever lies under the corner still receives them.
    return false;
}

}  // namespace autoload
