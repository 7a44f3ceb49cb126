/*
 * Runs the start-up as one coroutine: it waits a frame, lets the updater check, then either stops
 * on an outcome or goes on to restore the session and hand over to the router. The widgets are
 * built before the coroutine starts, because its steps write to the status line and add buttons to
 * the row. A stage named on the command line becomes a callback stored in the router, which
 * survives this screen; it is cleared again when no session was restored.
 */
#include "scenes/boot/boot.hpp"

#include "engine/os/os_services.hpp"
#include "engine/scene/wait.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/world/mundo.hpp"
#include "ui/bg_pattern.hpp"
#include "ui/components/icon_glyph.hpp"
#include "ui/servico_atualizador.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_router.hpp"
#include "ui/servico_selecao.hpp"
#include "ui/servico_sessao.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::LayoutPreset;
using engine::MouseFilter;
using ui::UIKit;

Boot::Boot() : engine::Control("Boot") {}

// Each match overwrites the one before, so "--fase=a" followed by "--fase=b" gives "b". A bare
// "--fase=" at the end gives "", which preparar_fase() takes as no request.
std::string Boot::fase_pedida(const std::vector<std::string>& args) {
    const std::string_view chave = CHAVE_FASE;
    std::string id;
    for (const std::string& a : args) {
        // Compares only the first 7 characters; an argument shorter than the key simply does not
        // match.
        if (a.compare(0, chave.size(), chave) == 0) id = a.substr(chave.size());
    }
    return id;
}

// The search goes by the visible text, so callers must pass the same constant the button was made
// with. Before montar() has run there is no row and the result is null.
engine::Button* Boot::botao(std::string_view texto) const {
    if (!botoes_) return nullptr;
    for (engine::Node* n : botoes_->children()) {
        auto* b = dynamic_cast<engine::Button*>(n);
        if (b && b->text() == texto) return b;
    }
    return nullptr;
}

void Boot::on_enter_tree() {
    Control::on_enter_tree();
    // A node can enter the tree more than once; without this guard a second entry would build the
    // widgets again and run a second start-up beside the first.
    if (montada_) return;
    montada_ = true;
    montar();
    start(iniciar());
}

void Boot::montar() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    make_child<ui::BgPattern>("Fundo")->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* centro = make_child<engine::CenterContainer>("Centro");
    centro->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    centro->set_mouse_filter(MouseFilter::Ignore);
    auto* coluna = centro->make_child<engine::VBoxContainer>("Coluna");
    coluna->set_separation(14);
    coluna->set_mouse_filter(MouseFilter::Ignore);

    auto* icone = coluna->make_child<ui::IconGlyph>("swords", "Icone");
    icone->set_custom_minimum_size({160, 160});
    icone->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    auto* titulo = coluna->add(UIKit::titulo(TITULO, 84, UIKit::GOLD));
    titulo->set_name("Titulo");
    status_ = coluna->add(UIKit::lbl(CARREGANDO, 28));
    status_->set_name("Status");
    botoes_ = coluna->make_child<engine::HBoxContainer>("Botoes");
    botoes_->set_separation(16);
    botoes_->set_alignment(engine::BoxContainer::Alignment::Center);
    botoes_->set_mouse_filter(MouseFilter::Ignore);
}

// Needs the row made by montar(). The text also becomes the node's name.
engine::Button* Boot::adicionar_botao(const char* texto, const char* variante,
                                      const char* tamanho) {
    auto* b = botoes_->add(UIKit::make_button(variante, tamanho, texto));
    b->set_name(texto);
    return b;
}

// Three updater states end the sequence here: "reiniciar", "reabrir" and "reinstalar". "erro" only
// delays it, and any other state, like a missing updater, goes straight on to the session.
engine::Task<void> Boot::iniciar() {
    // The title and the status line are drawn before any work starts.
    co_await engine::next_frame();

    if (ui::ServicoAtualizador* at = ui::ServicoAtualizador::de(*this)) {
        // Connected before the check starts so that its first progress text is not lost. The
        // connection stays, so progress signalled while atualizar() runs is written to the same
        // line.
        at->sinal_progresso().connect(
            *this, [this](const std::string& texto, float) { status_->set_text(texto); });
        co_await at->checar();
        const std::string estado = at->estado();
        if (estado == "reiniciar") {
            status_->set_text(REINICIANDO);
            // Set before the wait, so terminou() is already true while the restart is pending. The
            // wait leaves the text on screen for 0.8 s.
            terminou_ = true;
            co_await engine::wait_seconds(ESPERA_REINICIAR_S);
            at->reiniciar();
            co_return;
        }
        if (estado == "reabrir") {
            status_->set_text(REABRIR);
            adicionar_botao(FECHAR, "ouro", "LG")->pressed.connect(*this, [] {
                engine::OsServices::get().quit();
            });
            terminou_ = true;
            co_return;
        }
        if (estado == "reinstalar") {
            status_->set_text(NOVA_VERSAO);
            // The press only starts the task; atualizar() then runs across frames while the screen
            // keeps drawing.
            adicionar_botao(ATUALIZAR, "esmeralda", "LG")->pressed.connect(*this, [this] {
                start(atualizar());
            });
            adicionar_botao(SAIR, "sangue", "MD")->pressed.connect(*this, [] {
                engine::OsServices::get().quit();
            });
            terminou_ = true;
            co_return;
        }
        if (estado == "erro") {
            // The installed version goes on; the text stands for a while.
            status_->set_text(at->mensagem());
            co_await engine::wait_seconds(ESPERA_ERRO_S);
        }
    }

    preparar_fase();
    // Reached only when the check did not stop on an outcome above, so a start that is about to
    // restart or reinstall is not reported as good. An "erro" start does get here.
    if (ui::ServicoAtualizador* at = ui::ServicoAtualizador::de(*this)) at->boot_ok();

    ui::ServicoSessao* sessao = ui::ServicoSessao::de(*this);
    // Without a session service this stays false and the sign-in screen opens.
    bool restaurada = false;
    if (sessao) restaurada = co_await sessao->restore();
    ui::ServicoRouter* router = ui::ServicoRouter::de(*this);
    if (!router) co_return;
    // The change that opened this screen may still be fading in, and the
    // router drops a change asked for meanwhile.
    if (router->busy()) {
        engine::PollWait livre = engine::wait_until([router] { return !router->busy(); });
        co_await livre;
    }
    terminou_ = true;
    if (restaurada) {
        // The router opens the next screen itself, also on failure.
        router->entrar_online();
        co_return;
    }
    // The stage switch only acts together with a restored session.
    router->depois_de_conectar_ref() = nullptr;
    // Left set, the callback would outlive this screen and could open the stage after a later
    // sign-in.
    router->go_to(ui::ServicoRouter::AUTH_SCENE);
}

// The button's disabled state doubles as the "already running" flag: a second call during a
// download returns at once. It is set before the first wait, so there is no gap for another press
// to get through.
engine::Task<void> Boot::atualizar() {
    engine::Button* b = botao(ATUALIZAR);
    ui::ServicoAtualizador* at = ui::ServicoAtualizador::de(*this);
    if (!b || !at || b->is_disabled()) co_return;
    b->set_disabled(true);
    status_->set_text(BAIXANDO);
    co_await at->instalar_completo();
    if (at->estado() == "erro") {
        status_->set_text(at->mensagem());
        // After a failure the button works again and the player can retry; after a success it
        // stays disabled, since the next step is outside the game.
        b->set_disabled(false);
    } else {
        status_->set_text(INSTALE);
    }
}

void Boot::preparar_fase() {
    const engine::OsServices& os = engine::OsServices::get();
    std::vector<std::string> args = os.cmdline_args();
    args.insert(args.end(), os.cmdline_user_args().begin(), os.cmdline_user_args().end());
    const std::string id = fase_pedida(args);
    // With no stage asked for, or one that achar_fase() does not find, the router's callback is
    // left as it was and the start-up goes on normally.
    if (id.empty()) return;
    const world::FaseRef ref = world::Mundo::achar_fase(id);
    ui::ServicoRouter* router = ui::ServicoRouter::de(*this);
    if (ref.vazio() || !router) return;
    // Runs in the router after this screen is gone: it finds the services
    // again through the tree they all live in.
    engine::SceneTree* arvore = tree();
    // The stage and the city id are captured by value and `this` is left out, because the screen
    // that made the callback no longer exists when it runs.
    router->depois_de_conectar_ref() = [arvore, fase = ref.fase,
                                        cidade = ref.cidade.get_string("id")] {
        engine::Node& raiz = *arvore->root();
        // The stage and the city go in before the change of screen: Jogo::iniciar() reads
        // current_fase_ref() to choose its room.
        if (ui::ServicoConta* conta = ui::ServicoConta::de(raiz)) conta->current_fase_ref() = fase;
        if (ui::ServicoSelecao* sel = ui::ServicoSelecao::de(raiz)) sel->set_current_city(cidade);
        if (ui::ServicoRouter* r = ui::ServicoRouter::de(raiz))
            r->go_to(ui::ServicoRouter::GAME_SCENE);
    };
}

}  // namespace scenes
