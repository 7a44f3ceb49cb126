/*
 * Shows one form that serves both login and account creation, and carries its request through to
 * the online entry. The widgets are built when the screen first enters the tree, and
 * `register_mode_` then decides which texts and fields show. `submit` checks the input and locks
 * the form through `set_busy`, after which the coroutine `enviar_pedido` talks to the session
 * service and then the router. A failed step unlocks the form again, and a refused request also
 * shows its message.
 */
#include "scenes/auth/auth_screen.hpp"

#include <array>
#include <utility>

#include "engine/core/ascii_text.hpp"
#include "engine/core/utf8.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/later.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/input/input2.hpp"
#include "scenes/auth/caixa_marcacao.hpp"
#include "scenes/auth/showcase_view.hpp"
#include "ui/bg_pattern.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/eye_button.hpp"
#include "ui/med_panel.hpp"
#include "ui/servico_router.hpp"
#include "ui/servico_sessao.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::LayoutPreset;
using engine::MouseFilter;
using ui::UIKit;

namespace {

// Accepts ASCII only. Every byte of an accented letter in UTF-8 fails these ranges, so in a name
// that passes, bytes and characters are the same count.
bool letra_do_nome(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr std::array<std::pair<const char*, const char*>, 5> ERROS = {{
    {"VALIDATION_ERROR", "Dados inválidos. Confira usuário e senha."},
    {"USERNAME_TAKEN", "Este nome de usuário já está em uso."},
    {"INVALID_CREDENTIALS", "Usuário ou senha incorretos."},
    {"RATE_LIMITED", "Muitas tentativas. Aguarde um pouco e tente de novo."},
    {"NETWORK_ERROR", "Não foi possível conectar ao servidor. Verifique sua conexão."},
}};
constexpr const char* ERRO_PADRAO = "Algo deu errado. Tente novamente.";

}  // namespace

AuthScreen::AuthScreen() : engine::Control("AuthScreen") {}

// Gives the text of the first rule broken, in the order name, password, confirmation, or an empty
// string when all hold. The confirmation counts only when registering, so text left in the hidden
// field cannot block a login.
std::string AuthScreen::validate(const std::string& username, const std::string& password,
                                 const std::string& confirm, bool registering) {
    bool nome_ok = username.size() >= 3 && username.size() <= 16;
    for (char c : username) nome_ok = nome_ok && letra_do_nome(c);
    if (!nome_ok) return ERRO_USUARIO;
    // Counts characters, not bytes: "ação1234" has 10 bytes but a length of 8, which just passes
    // the minimum.
    const int n = engine::utf8_length(password);
    if (n < 8 || n > MAX_CAMPO) return ERRO_SENHA;
    if (registering && confirm != password) return ERRO_CONFIRMAR;
    return {};
}

// Codes outside the table get the general message, so the result is never empty.
std::string AuthScreen::error_message(const std::string& code) {
    for (const auto& [c, texto] : ERROS)
        if (code == c) return texto;
    return ERRO_PADRAO;
}

void AuthScreen::on_enter_tree() {
    Control::on_enter_tree();
    // A node can leave the tree and enter it again; without this flag a second entry would build
    // every widget twice.
    if (montada_) return;
    montada_ = true;
    montar();

    engine::Dictionary salvo;
    // With no session service `salvo` stays empty and the fields are left blank, just as when
    // nothing was saved.
    if (ui::ServicoSessao* s = ui::ServicoSessao::de(*this)) salvo = s->load_credentials();
    salvar_->set_pressed_no_signal(true);
    if (!salvo.empty()) {
        usuario_->set_text(salvo.get_string("username"));
        senha_->set_text(salvo.get_string("password"));
    }
    // Must come before the router's notice below, because changing the mode clears the error line.
    set_register_mode(false);
    if (ui::ServicoRouter* r = ui::ServicoRouter::de(*this); r && !r->aviso_login_ref().empty()) {
        mostrar_erro(r->aviso_login_ref());
        // Clears the text inside the router itself, through the reference, so that the notice
        // shows once. It has to follow the call that displays it.
        r->aviso_login_ref().clear();
    }
}

// --- Building ---

void AuthScreen::montar() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // Added first so that it lies behind the columns.
    make_child<ui::BgPattern>("Fundo")->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* colunas = make_child<engine::HBoxContainer>("Colunas");
    colunas->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    colunas->set_separation(0);
    colunas->set_mouse_filter(MouseFilter::Ignore);
    montar_esquerda(colunas);

    auto* rolagem = colunas->make_child<engine::ScrollContainer>("Rolagem");
    // The form column has a minimum width and does not ask to expand, so spare width goes to the
    // left side. Scrolling keeps the whole card within reach in a low window.
    rolagem->set_custom_minimum_size({LARGURA_COLUNA, 0});
    rolagem->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    auto* centro = rolagem->make_child<engine::CenterContainer>("Centro");
    centro->set_mouse_filter(MouseFilter::Ignore);
    montar_cartao(centro);
}

engine::Control* AuthScreen::montar_esquerda(engine::Control* pai) {
    auto* suporte = pai->make_child<engine::Control>("Esquerda");
    suporte->set_custom_minimum_size({0, ALTURA_VITRINE});
    suporte->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    suporte->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    suporte->set_mouse_filter(MouseFilter::Ignore);
    vitrine_ = suporte->make_child<ShowcaseView>();
    vitrine_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    // Drawn over the top of the battle; clicks go through to it.
    auto* logo = suporte->make_child<engine::TextureRect>("Logo");
    logo->set_texture(engine::TextureCache::instance().get(LOGO));
    // Lets the logo shrink to the 150 pixel band set below instead of forcing the picture's own
    // size on the layout.
    logo->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    logo->set_stretch_mode(engine::TextureRect::StretchMode::KeepAspectCentered);
    logo->set_anchors_and_offsets_preset(LayoutPreset::TopWide);
    logo->set_offset(engine::Side::Top, 18);
    logo->set_offset(engine::Side::Bottom, 18 + 150);
    logo->set_mouse_filter(MouseFilter::Ignore);
    return suporte;
}

// Stacks a label over a text field and returns the field. `grupo`, when given, receives the box
// around both, so the caller can hide the label and field together.
engine::LineEdit* AuthScreen::campo(engine::Control* pai, const char* nome, const char* rotulo,
                                    const char* dica, engine::Control** grupo) {
    auto* caixa = pai->make_child<engine::VBoxContainer>(std::string("Grupo") + nome);
    caixa->set_separation(4);
    caixa->set_mouse_filter(MouseFilter::Ignore);
    caixa->add(
        UIKit::lbl(rotulo, 20, UIKit::cor("ouro_brilho"), engine::HorizontalAlignment::Left, 4));
    auto* f = caixa->make_child<engine::LineEdit>(nome);
    f->set_placeholder(dica);
    f->set_max_length(MAX_CAMPO);
    f->set_font(UIKit::FONTE_UI);
    f->set_font_size(22);
    f->set_font_color(UIKit::TEXTO);
    f->set_custom_minimum_size({0, 48});
    auto caixa_normal = [](engine::Color borda) {
        return UIKit::margins(UIKit::box(UIKit::cor("fundo"), 8, borda, 2), 14, 6, 14, 6);
    };
    f->set_style_box("normal", caixa_normal(UIKit::cor("ouro_escuro")));
    f->set_style_box("read_only", caixa_normal(UIKit::cor("metal_velho")));
    // Has no fill, only a gold border.
    f->set_style_box("focus", UIKit::box(engine::Color(0, 0, 0, 0), 8, UIKit::cor("ouro"), 2));
    // Typing here is not playing.
    f->focus_entered.connect(*this, [this] {
        if (input::Input2* in = input::Input2::de(*this)) in->set_typing(true);
    });
    f->focus_exited.connect(*this, [this] {
        if (input::Input2* in = input::Input2::de(*this)) in->set_typing(false);
    });
    if (grupo) *grupo = caixa;
    return f;
}

// Turns a field made by `campo` into a password field. It must run after `campo`, since it
// replaces the "normal" and "read_only" boxes set there with ones that leave room for the eye.
ui::EyeButton* AuthScreen::olho(engine::LineEdit* f) {
    f->set_secret(true);
    f->set_secret_character("•");
    f->set_style_box(
        "normal", UIKit::margins(UIKit::box(UIKit::cor("fundo"), 8, UIKit::cor("ouro_escuro"), 2),
                                 14, 6, MARGEM_OLHO, 6));
    f->set_style_box("read_only", UIKit::margins(UIKit::box(UIKit::cor("fundo"), 8,
                                                            UIKit::cor("metal_velho"), 2),
                                                 14, 6, MARGEM_OLHO, 6));
    auto* o = f->make_child<ui::EyeButton>("Olho");
    o->set_anchors_and_offsets_preset(LayoutPreset::RightWide);
    // The button takes a strip as wide as the margin reserved above, so the typed text does not
    // run under it.
    o->set_offset(engine::Side::Left, -MARGEM_OLHO);
    // Shown only while held; hidden again on release or when the field
    // loses focus.
    engine::LineEdit* campo = f;
    // Captures the two pointers by value: the signal handlers hold copies of this lambda long
    // after `olho` has returned.
    auto mostrar = [campo, o](bool on) {
        campo->set_revealed(on);
        o->set_revealing(on);
    };
    o->button_down.connect(*this, [mostrar] { mostrar(true); });
    o->button_up.connect(*this, [mostrar] { mostrar(false); });
    f->focus_exited.connect(*this, [mostrar] { mostrar(false); });
    return o;
}

// Fills the card from top to bottom in the order of creation and stores the widgets that later
// calls change. Texts and colours that depend on the mode are settled by `refresh_mode`, which
// needs all of these pointers set.
void AuthScreen::montar_cartao(engine::Control* pai) {
    auto* painel = pai->make_child<ui::MedPanel>("Cartao");
    painel->set_custom_minimum_size({480, 0});
    cartao_ = painel;
    auto* margem = painel->make_child<engine::MarginContainer>("Margem");
    margem->set_margin_all(18);
    margem->set_mouse_filter(MouseFilter::Ignore);
    auto* col = margem->make_child<engine::VBoxContainer>("Formulario");
    col->set_separation(12);
    col->set_mouse_filter(MouseFilter::Ignore);

    titulo_ = col->add(UIKit::titulo(ENTRAR, 36, UIKit::cor("ouro_brilho")));
    titulo_->set_name("Titulo");

    auto* abas = col->make_child<engine::HBoxContainer>("Abas");
    abas->set_separation(10);
    abas->set_mouse_filter(MouseFilter::Ignore);
    auto aba = [&](const char* texto, bool registrar) {
        auto b = std::make_unique<engine::Button>(registrar ? "AbaCriar" : "AbaEntrar", texto);
        // The tabs keep their own colours whatever their text says.
        b->set_meta("sem_regra_cor", true);
        b->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        engine::Button* p = abas->add(std::move(b));
        // The mode is captured by value because the handler outlives the `aba` call that made it.
        p->pressed.connect(*this, [this, registrar] {
            if (!busy_) set_register_mode(registrar);
        });
        return p;
    };
    aba_entrar_ = aba(ENTRAR, false);
    aba_criar_ = aba(CRIAR_CONTA, true);

    usuario_ = campo(col, "Usuario", USUARIO, DICA_USUARIO);
    senha_ = campo(col, "Senha", SENHA, DICA_SENHA);
    olho_senha_ = olho(senha_);
    // Only this field hands its group out, as it is the only one that is hidden in login mode.
    confirmar_ = campo(col, "Confirmar", CONFIRMAR, DICA_CONFIRMAR, &grupo_confirmar_);
    olho_confirmar_ = olho(confirmar_);

    // Enter walks through the form: name to password, then straight to `submit` for a login, or by
    // way of the confirmation when registering.
    usuario_->text_submitted.connect(*this, [this](const std::string&) { senha_->grab_focus(); });
    senha_->text_submitted.connect(*this, [this](const std::string&) {
        if (register_mode_)
            confirmar_->grab_focus();
        else
            submit();
    });
    confirmar_->text_submitted.connect(*this, [this](const std::string&) { submit(); });

    salvar_ = col->make_child<CaixaMarcacao>("Salvar", SALVAR_LOGIN);

    erro_ = col->add(UIKit::lbl("", 20, UIKit::ERRO, engine::HorizontalAlignment::Center, 4));
    erro_->set_name("Erro");
    erro_->set_autowrap(true);
    erro_->set_visible(false);

    enviar_ = col->make_child<ui::BigButton>("Enviar", ENTRAR);
    enviar_->variant = "esmeralda";
    enviar_->size_name = "MD";
    enviar_->pressed.connect(*this, [this] { submit(); });
}

// --- Modes and states ---

void AuthScreen::set_register_mode(bool on) {
    // The error line is emptied too, since its message belonged to the form shown before.
    register_mode_ = on;
    mostrar_erro("");
    refresh_mode();
}

// Works from `register_mode_` alone and leaves typed text as it is, so it can be called at any
// time after building. `set_busy` relies on this to bring back the button's text after a wait.
void AuthScreen::refresh_mode() {
    const char* texto = register_mode_ ? CRIAR_CONTA : ENTRAR;
    titulo_->set_text(texto);
    enviar_->set_text(texto);
    grupo_confirmar_->set_visible(register_mode_);
    senha_->set_placeholder(register_mode_ ? DICA_SENHA_NOVA : DICA_SENHA);
    UIKit::style_button(*aba_entrar_, register_mode_ ? "madeira" : "ouro", "SM");
    UIKit::style_button(*aba_criar_, register_mode_ ? "ouro" : "madeira", "SM");
}

// Locks or frees the buttons, tabs and fields together. The save box stays usable, and
// `enviar_pedido` reads it only after the reply, so a change made during the wait still counts.
void AuthScreen::set_busy(bool on) {
    busy_ = on;
    enviar_->set_disabled(on);
    aba_entrar_->set_disabled(on);
    aba_criar_->set_disabled(on);
    for (engine::LineEdit* f : {usuario_, senha_, confirmar_}) f->set_editable(!on);
    if (on)
        enviar_->set_text(AGUARDE);
    else
        refresh_mode();
}

void AuthScreen::mostrar_erro(const std::string& texto) {
    erro_->set_text(texto);
    erro_->set_visible(!texto.empty());
}

void AuthScreen::submit() {
    // The Enter handlers lead here as well, so a disabled button alone would not stop a second
    // request.
    if (busy_) return;
    mostrar_erro("");
    // Trimmed before the check, so " ana " is judged and sent as "ana", which has the minimum of 3
    // letters.
    std::string nome = engine::strip_ascii_space(usuario_->text());
    // The password goes as typed: blanks are part of it.
    const std::string& senha = senha_->text();
    std::string falha = validate(nome, senha, confirmar_->text(), register_mode_);
    if (!falha.empty()) {
        mostrar_erro(falha);
        return;
    }
    // Locks before starting: should the request end inside `start`, its own unlock has to come
    // after this, or the form would stay locked.
    set_busy(true);
    start(enviar_pedido(std::move(nome), senha, register_mode_));
}

// Takes its strings by value because it is suspended while waiting: `submit` passes a reference to
// the field's text, which may change or be cleared before the coroutine is done.
engine::Task<void> AuthScreen::enviar_pedido(std::string username, std::string password,
                                             bool registrar) {
    ui::ServicoSessao* sessao = ui::ServicoSessao::de(*this);
    // This result stands if there is no session service, since neither call below then runs.
    ui::ApiResult r = ui::ApiResult::sem_rede();
    if (sessao && registrar) r = co_await sessao->register_(username, password);
    if (sessao && !registrar) r = co_await sessao->login(username, password);
    // The screen may have left the tree during the wait; then neither the form nor the saved login
    // is touched.
    if (!is_inside_tree()) co_return;
    if (!r.ok) {
        set_busy(false);
        mostrar_erro(error_message(r.error_code));
        co_return;
    }
    // Looked up anew because the pointer taken before the wait may no longer hold.
    sessao = ui::ServicoSessao::de(*this);
    // Reached only after success, so a refused login leaves the stored one alone. An unticked box
    // also removes what an earlier login saved.
    if (sessao && salvar_->is_pressed()) sessao->save_credentials(username, password);
    if (sessao && !salvar_->is_pressed()) sessao->clear_credentials();
    // The passwords are emptied only now, after `save_credentials` has had its copy. The form
    // stays locked, with a new button text, while the router works.
    senha_->set_text("");
    confirmar_->set_text("");
    password.clear();
    enviar_->set_text(CONECTANDO);
    ui::ServicoRouter* router = ui::ServicoRouter::de(*this);
    if (!router) co_return;
    // The router opens the next screen itself, on success and on failure.
    const bool ok = co_await router->entrar_online();
    // Unlocking also restores the button's text through `refresh_mode`. The password fields are
    // empty by now, so another try means typing it again; after success the form stays locked.
    if (!ok && is_inside_tree()) set_busy(false);
}

}  // namespace scenes
