/*
 * Changes screens behind a dark rectangle whose opacity is tweened, and runs the entry to the game
 * server that decides which screen follows. A change is a coroutine that keeps the generation
 * number it started with and compares it with geracao_ after its waits, so a zone transit, which
 * bumps the number and swaps the screen directly, silences it. busy_ spans a change from go_to to
 * the end of the fade-in and makes go_to turn down a second one. Services are held as node
 * references and resolved at the point of use, since nodes may go away while a coroutine waits.
 */
#include "autoload/router.hpp"

#include <cmath>
#include <utility>
#include <variant>

#include "autoload/busca_servico.hpp"
#include "autoload/chars.hpp"
#include "autoload/net.hpp"
#include "autoload/session.hpp"
#include "engine/core/log.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/wait.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/gui.hpp"
#include "ui/servico_som.hpp"
#include "ui/tela_carregando.hpp"

namespace autoload {

using engine::Dictionary;

const engine::Color Router::COR_FADE(0.0706f, 0.0588f, 0.051f, 1.0f);

namespace {

// SDL numbering of Enter and the keypad's Enter (scancodes, then key codes).
constexpr int KEYCODE_RETURN = 13;
// SDL builds the key code of a key without a character by setting bit 30 on its scancode: 88 for
// the keypad's Enter becomes 0x40000058.
constexpr int KEYCODE_KP_ENTER = engine::keys::KP_ENTER | (1 << 30);

}  // namespace

Router::Router() : Router(Janela{}) {}

Router::Router(Janela janela) : engine::Node("Router"), janela_(std::move(janela)) {}

Router::~Router() {
    // The tween's callbacks hold a plain pointer to the rectangle, so it is stopped rather than
    // left running without its owner.
    if (tween_) tween_->kill();
}

void Router::set_session(Session* s) {
    session_ = s ? s->ref() : engine::NodeRef();
}

void Router::set_chars(Chars* c) {
    chars_ = c ? c->ref() : engine::NodeRef();
}

Session* Router::session() const {
    return busca_servico<Session>(*this, session_, "Session");
}

Chars* Router::chars() const {
    return busca_servico<Chars>(*this, chars_, "Chars");
}

Net* Router::net() const {
    return busca_servico<Net>(*this, net_, "Net");
}

engine::ColorRect* Router::fade() const {
    return fade_.get_as<engine::ColorRect>();
}

void Router::on_enter_tree() {
    set_process_input(true);
    criar_camadas();
    // The layers are checked on every entry into a tree, but what follows runs once: coming back
    // must not undo a window mode chosen meanwhile.
    if (primeiro_quadro_) return;
    primeiro_quadro_ = true;
    // At the end of the first frame, so the services may be made in any order.
    call_deferred([this] { tentar_ligar(); });
    if (janela_.tela_cheia_ao_iniciar) {
        want_fullscreen_ = true;
        if (janela_.tela_cheia) janela_.tela_cheia(true);
    }
}

void Router::criar_camadas() {
    // The rectangle stands for both nodes: while it lives, neither it nor the loading overlay is
    // made again.
    if (fade()) return;
    auto* c = tree()->layer(CAMADA_CARREGANDO)->make_child<ui::TelaCarregando>();
    carregando_ = c->ref();
    auto* f = tree()->layer(CAMADA_FADE)->make_child<engine::ColorRect>("Fade", COR_FADE);
    f->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The fade works on the modulate's alpha and leaves COR_FADE opaque. It starts invisible and
    // lets the mouse through to the screens below.
    f->set_modulate(engine::Color(1, 1, 1, 0));
    f->set_mouse_filter(engine::MouseFilter::Ignore);
    fade_ = f->ref();
}

void Router::ligar(Net* n) {
    net_ = n ? n->ref() : engine::NodeRef();
    tentar_ligar();
}

void Router::tentar_ligar() {
    Net* n = net();
    // Both ligar and the deferred call come here, so the Net already attached is remembered;
    // connecting twice would run the handlers twice for one event.
    if (!n || ligado_a_.get() == n) return;
    ligado_a_ = n->ref();
    n->kick.connect(*this, [this](const std::string& m) { ao_kick(m); });
    n->caiu.connect(*this, [this](const std::string& m) { ao_caiu(m); });
    n->zona.connect(*this, [this](const Dictionary& t) { ao_zona(t); });
}

// --- Changing screens ---

engine::Later<bool> Router::go_to(const std::string& path) {
    engine::Later<bool> fim;
    if (busy_ || !tree()) {
        fim.set(false);
        return fim;
    }
    // Set before the coroutine starts, so a second go_to in the same frame is refused. With
    // geracao_ at 4, this change carries 5.
    busy_ = true;
    start(trocar(path, ++geracao_, fim));
    return fim;
}

engine::Task<void> Router::trocar(std::string path, uint64_t geracao, engine::Later<bool> fim) {
    if (ui::ServicoSom* som = ui::ServicoSom::de(*this)) som->ui("ui_open", DB_ABRIR);
    // The mouse is blocked for the whole change, so the screen being left takes no more clicks.
    if (engine::ColorRect* f = fade()) f->set_mouse_filter(engine::MouseFilter::Stop);
    co_await fade_para(1.0f, FADE_SAIDA_S);
    // A transit came during the fade-out. It has already freed busy_ and cleared the rectangle, so
    // neither is touched here, and the answer is false because `path` was not opened.
    if (geracao != geracao_) {
        fim.set(false);
        co_return;
    }
    bool trocou = tree()->change_screen(path);
    // An unknown path is only logged; the fade still opens again, or the player would stay in the
    // dark.
    if (!trocou) engine::log_error("Router", "tela desconhecida: {}", path);
    co_await engine::wait_frames(2);
    if (geracao != geracao_) {
        // Unlike the first check, the screen may already have been changed before the transit
        // replaced it, so the real outcome is given.
        fim.set(trocou);
        co_return;
    }
    co_await fade_para(0.0f, FADE_ENTRADA_S);
    // Checked once more because a transit during the fade-in may have been followed by a newer
    // change, which then owns busy_ and the mouse filter.
    if (geracao == geracao_) {
        if (engine::ColorRect* f = fade()) f->set_mouse_filter(engine::MouseFilter::Ignore);
        busy_ = false;
    }
    fim.set(trocou);
}

engine::Task<void> Router::fade_para(float alpha, double segundos) {
    engine::ColorRect* f = fade();
    if (!f) co_return;
    // One tween at a time, or two would write the same alpha.
    if (tween_) tween_->kill();
    tween_ = f->create_tween();
    tween_->tween_property<float>([f] { return f->modulate().a; },
                                  [f](float a) {
                                      engine::Color c = f->modulate();
                                      c.a = a;
                                      f->set_modulate(c);
                                  },
                                  alpha, segundos);
    // Keeps the tween alive through the wait even if parar_fade drops tween_ meanwhile.
    std::shared_ptr<engine::Tween> t = tween_;
    co_await t->wait_finished();
}

// Puts the rectangle back to its resting state at once, which a change with an outdated number no
// longer does for itself.
void Router::parar_fade() {
    if (tween_) tween_->kill();
    tween_.reset();
    if (engine::ColorRect* f = fade()) {
        f->set_modulate(engine::Color(1, 1, 1, 0));
        f->set_mouse_filter(engine::MouseFilter::Ignore);
    }
}

// --- The loading overlay ---

ui::TelaCarregando* Router::carregando() const {
    return carregando_.get_as<ui::TelaCarregando>();
}

void Router::mostrar_carregando(const std::string& texto, const Dictionary& info_zona,
                                const Dictionary& opcoes) {
    if (ui::TelaCarregando* c = carregando()) c->mostrar(texto, info_zona, opcoes);
}

void Router::progresso_carregando(double f) {
    if (ui::TelaCarregando* c = carregando()) c->progresso(f);
}

void Router::erro_carregando(const std::string& msg, ui::Operacao ao_tentar,
                             ui::Operacao ao_voltar) {
    if (ui::TelaCarregando* c = carregando()) {
        c->erro(msg, std::move(ao_tentar), std::move(ao_voltar));
    }
}

void Router::esconder_carregando(bool imediato) {
    if (ui::TelaCarregando* c = carregando()) c->esconder(imediato);
}

bool Router::carregando_visivel() const {
    ui::TelaCarregando* c = carregando();
    return c && c->visivel();
}

// --- After sign-in ---

std::string Router::destino_apos_login() const {
    Chars* c = chars();
    return c && c->get_flag("intro_cidade") ? LOBBY_SCENE : INTRO_SCENE;
}

void Router::ir_ao_lobby_apos_login() {
    go_to(destino_apos_login());
}

engine::Later<bool> Router::entrar_online() {
    if (entrando_) return *entrando_;
    engine::Later<bool> fim;
    // Stored before the coroutine starts: if it ended without waiting, its reset would have to
    // come after this line, or later calls would share a finished result.
    entrando_ = fim;
    start(rodar_entrada(fim));
    return fim;
}

engine::Task<void> Router::rodar_entrada(engine::Later<bool> fim) {
    Session* s = session();
    bool ok = false;
    if (s) ok = co_await s->conectar_ao_jogo(vista());
    // Cleared before the next screen is chosen, so whatever runs from there can start a new
    // attempt.
    entrando_.reset();
    s = session();
    if (ok) {
        if (depois_de_conectar) {
            // Taken out and emptied before the call, so the callback may set another one without
            // losing it.
            std::function<void()> depois = std::move(depois_de_conectar);
            depois_de_conectar = nullptr;
            depois();
        } else {
            ir_ao_lobby_apos_login();
        }
    } else if (s && s->erro_tipo == "auth") {
        // An "auth" failure needs a new sign-in, so its text goes to that screen; other failures
        // go to the server-unavailable screen. In both cases depois_de_conectar stays set for a
        // later attempt.
        aviso_login = s->erro_msg;
        go_to(AUTH_SCENE);
    } else {
        erro_conexao = s ? s->erro_msg : std::string();
        go_to(INDISPONIVEL_SCENE);
    }
    fim.set(ok);
}

engine::Vector2i Router::vista() const {
    // Needs the router in a tree. Sizes are rounded, not cut: 1279.6 gives 1280.
    engine::Vector2 v = engine::Gui::of(*tree()).viewport_size();
    return {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))};
}

// --- Events of the connection ---

void Router::ao_kick(const std::string& motivo) {
    aviso_login = motivo.empty() ? std::string(AVISO_KICK) : motivo;
    voltar_ao_login();
}

void Router::ao_caiu(const std::string& motivo) {
    if (motivo != CAIU_FINAL) return;
    aviso_login = AVISO_CAIU;
    voltar_ao_login();
}

void Router::voltar_ao_login() {
    // Hidden before the test below, so the overlay also goes when sign-in is already the current
    // screen.
    esconder_carregando(true);
    if (!tree() || tree()->current_screen_path() == AUTH_SCENE) return;
    go_to(AUTH_SCENE);
}

void Router::ao_zona(const Dictionary& transito) {
    if (!tree()) return;
    Chars* c = chars();
    // The same transit pushed again while the match screen is open is ignored: 7 against 7
    // returns, 7 against 8 goes on. The defaults differ (-1 and -2), so two missing numbers do not
    // count as equal.
    if (c && tree()->current_screen_path() == GAME_SCENE &&
        c->zona_alvo.get_int("epoca", -1) == transito.get_int("epoca", -2)) {
        return;
    }
    // Stored before change_screen, so the match screen finds its target when it is made.
    if (c) c->zona_alvo = transito;
    if (transito.get_string("motivo") == "portal") {
        if (ui::ServicoSom* som = ui::ServicoSom::de(*this)) {
            som->play(som->tem("portal") ? "portal" : "cast_magic");
        }
    }
    if (transito.get_string("motivo") == "andar") {
        mostrar_carregando("", transito, Dictionary{{"curto", true}});
    } else {
        // The overlay shows its default text for a missing one.
        mostrar_carregando(transito.get_dict("carregando").get_string("texto"), transito);
    }
    // The server decides: a change still fading toward another screen is dropped.
    ++geracao_;
    // The dropped change leaves without clearing this, and go_to would refuse later changes if it
    // stayed set.
    busy_ = false;
    parar_fade();
    tree()->change_screen(GAME_SCENE);
}

// --- Window ---

void Router::toggle_fullscreen() {
    want_fullscreen_ = !want_fullscreen_;
    if (janela_.tela_cheia) janela_.tela_cheia(want_fullscreen_);
}

bool Router::on_input(const engine::InputEvent& ev) {
    const auto* k = std::get_if<engine::KeyEvent>(&ev);
    // Repeats are skipped, or holding the keys would keep flipping the mode. Returning false
    // leaves the event to others.
    if (!k || !k->pressed || k->repeat || !k->mods.alt) return false;
    bool enter = k->physical == engine::keys::RETURN || k->physical == engine::keys::KP_ENTER ||
                 k->keycode == KEYCODE_RETURN || k->keycode == KEYCODE_KP_ENTER;
    if (!enter) return false;
    toggle_fullscreen();
    return true;
}

}  // namespace autoload
