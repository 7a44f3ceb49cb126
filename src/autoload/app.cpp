/*
 * Builds the program and runs its frames. abrir() opens the display, makes the tree, adds the
 * services as children of its root and links them through callbacks, then asks for the first
 * screen. After that, rodar() or rodar_quadros() repeats quadro(), which feeds input and network
 * answers to the tree before the tree advances and draws. The services are owned by the tree and
 * the App holds plain pointers to them, while the updater belongs to the App itself.
 */
#include "autoload/app.hpp"

#include <chrono>
#include <thread>

#include "autoload/api.hpp"
#include "autoload/atualizador.hpp"
#include "autoload/audio.hpp"
#include "autoload/chars.hpp"
#include "autoload/config.hpp"
#include "autoload/net.hpp"
#include "autoload/router.hpp"
#include "autoload/session.hpp"
#include "autoload/telas.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/user_data.hpp"
#include "engine/os/os_services.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/gui.hpp"
#include "game/input/input2.hpp"
#include "game/view/map_view.hpp"
#include "ui/assado_cache.hpp"
#include "ui/luz.hpp"

namespace autoload {

std::string App::problema_dados() {
    const engine::GameData& g = engine::GameData::instance();
    const std::string como = " Escolha outra com --data=PASTA ou com a variável CLIENTE_DATA.";
    if (g.root().empty()) {
        return "Pasta de dados do jogo não encontrada (nem em CLIENTE_DATA, nem em \"data\" ao "
               "lado do programa). Escolha uma com --data=PASTA ou com a variável CLIENTE_DATA.";
    }
    std::string faltam;
    // Missing names are gathered into one list, so the player sees all of them at once, such as
    // "a, b".
    for (const char* f : ARQUIVOS_DADOS) {
        if (g.exists(f)) continue;
        faltam += (faltam.empty() ? "" : ", ") + std::string(f);
    }
    if (faltam.empty()) return {};
    return "A pasta de dados do jogo \"" + g.root().string() +
           "\" não existe ou não tem os arquivos do jogo (faltam: " + faltam + ")." + como;
}

App::App() = default;

App::~App() {
    // No display means that abrir() never got far enough to register anything globally.
    if (!display_) return;
    // This body runs before the members are destroyed, so the cache, the map view and the light
    // settings let go of the display and its renderer while both still exist.
    ui::AssadoCache::desligar();
    view::MapView::usar_renderer(nullptr);
    // Cleared only if it still points at this display; one set by another owner stays.
    if (ui::Luz::get().display == display_.get()) ui::Luz::get().display = nullptr;
}

engine::DisplayOptions App::opcoes_padrao() {
    engine::DisplayOptions o;
    o.fullscreen = false;
    o.window_size = o.base_size;
    return o;
}

App::Aberto App::abrir(const engine::DisplayOptions& opcoes) {
    Aberto r;
    // The tree marks an open program. A failed display leaves it unset, so abrir() may be called
    // again after an error.
    if (tree_) {
        r.erro = "o programa já está aberto";
        return r;
    }
    auto d = engine::Display::open(opcoes);
    if (!d.ok) {
        r.erro = d.error;
        return r;
    }
    display_ = std::move(d.display);
    // Half-written files of a run that was killed mid-write.
    if (int n = engine::UserData::remove_leftover_temps(); n > 0) {
        engine::log_info("App", "{} arquivo(s) temporario(s) de uma execucao anterior removido(s)",
                         n);
    }
    tree_ = std::make_unique<engine::SceneTree>();
    // The pointer over each screen area shows on the window; the tree goes
    // before the display, so the connection never outlives it.
    engine::Gui& gui = engine::Gui::of(*tree_);
    // Set once by hand, because the signal connected below only reports later changes.
    display_->set_cursor_shape(gui.cursor_shape());
    gui.cursor_shape_changed.connect(
        [tela = display_.get()](engine::CursorShape c) { tela->set_cursor_shape(c); });
    tree_->set_draw_hook([this](engine::SceneTree& t) {
        display_->begin_frame(engine::Color(0, 0, 0, 1));
        t.draw(display_->renderer());
        display_->end_frame();
    });
    // Skins are baked at the resolution the screen is drawn at; a display with
    // no window bakes nothing.
    ui::AssadoCache::Ambiente assar;
    assar.tree = tree_.get();
    assar.renderer = display_->headless() ? nullptr : &display_->renderer();
    engine::Display* tela = display_.get();
    // A function rather than a value, so the scale is read from the display when asked and follows
    // a resized window.
    assar.escala = [tela] { return tela->content_scale().raster_scale; };
    ui::AssadoCache::ligar(std::move(assar));
    view::MapView::usar_renderer(display_->headless() ? nullptr : &display_->renderer());
    ui::Luz::get().display = display_.get();

    engine::Node* raiz = tree_->root();
    config_ = raiz->add(std::make_unique<Config>());
    api_ = raiz->add(std::make_unique<Api>(http_));
    // Session receives the Config pointer, so Config has to exist first.
    session_ = raiz->add(std::make_unique<Session>(config_));
    net_ = raiz->add(std::make_unique<Net>());
    chars_ = raiz->add(std::make_unique<Chars>());

    Router::Janela janela;
    janela.tela_cheia = [tela](bool on) { tela->set_fullscreen(on); };
    const engine::OsServices::BuildFlags& flags = engine::OsServices::get().flags();
    // Starting in full screen is for a desktop with a real window: mobile, web and headless runs
    // are left out.
    janela.tela_cheia_ao_iniciar = !flags.mobile && !flags.web && !display_->headless();
    router_ = raiz->add(std::make_unique<Router>(std::move(janela)));
    // Its handler goes ahead of every other in the early input pass.
    input2_ = raiz->add(std::make_unique<input::Input2>());

    audio_ = raiz->add(std::make_unique<Audio>());
    engine::AudioOutput::Result som = saida_som_.open(engine::AudioMixer::of(*tree_));
    if (!som.ok) engine::log_warning("Audio", "sem dispositivo de som: {}", som.error);

    Atualizador::Ambiente amb = Atualizador::Ambiente::do_programa();
    // The official address is cut down to scheme and host, since the updater adds its own paths.
    amb.endpoint = Atualizador::Ambiente::endpoint_de(Config::URL_OFICIAL);
    Config* c = config_;
    amb.modo_oficial = [c] { return c->modo_oficial(); };
    // Its constructor may mount a downloaded pack over the game data, which thus happens before
    // the first screen is requested below.
    atualizador_ = std::make_unique<Atualizador>(http_, std::move(amb));
    // It outlives the tree, so the tree's slot never points at a gone one.
    tree_->attachment<ui::ServicoAtualizador::Vaga>().servico = atualizador_.get();

    // Config reaches the other services through these callbacks alone. They capture plain
    // pointers, so they must not be called once the tree or the updater is gone.
    Config::Servicos s;
    Net* n = net_;
    Session* ss = session_;
    Router* rt = router_;
    Atualizador* a = atualizador_.get();
    s.net_desconectar = [n] { n->desconectar(); };
    s.session_trocar_modo = [ss] { ss->trocar_modo(); };
    s.router_aviso_login = [rt](const std::string& aviso) { rt->aviso_login = aviso; };
    s.router_ir_para_auth = [rt] { rt->go_to(Router::AUTH_SCENE); };
    s.versao_texto = [a] { return a->versao_texto(); };
    config_->set_servicos(std::move(s));

    Telas::registrar(*tree_);
    // Comes after the screens are registered and the services linked, as the first screen may use
    // them all.
    router_->go_to(BOOT_SCENE);

    // Taken last, so the time spent on opening does not count in the first frame's step.
    ultimo_us_ = engine::Clock::ticks_usec();
    r.ok = true;
    return r;
}

bool App::quadro() {
    eventos_.poll(*display_, *tree_);
    engine::Vector2i logico = display_->content_scale().logical_size;
    // Set on each frame, before the tree runs, so that layout follows a window whose size has just
    // changed.
    engine::Gui::of(*tree_).set_viewport_size(
        {static_cast<float>(logico.x), static_cast<float>(logico.y)});
    // Answers that arrived are handed over before the coroutines resume.
    http_.poll();

    uint64_t agora = engine::Clock::ticks_usec();
    // Microseconds to seconds: a gap of 16667 gives a step of 0.016667.
    double dt = static_cast<double>(agora - ultimo_us_) / 1e6;
    ultimo_us_ = agora;
    tree_->frame(dt);
    saida_som_.update();

    // Quitting may be asked during the frame, and then the wait of the frame-rate cap is skipped.
    if (engine::OsServices::get().quit_requested()) return false;
    // The clock is read again so that the time this frame took is taken off the wait.
    uint64_t espera = display_->frame_wait_us(engine::Clock::ticks_usec());
    if (espera > 0) std::this_thread::sleep_for(std::chrono::microseconds(espera));
    return true;
}

int App::rodar_quadros(int n) {
    if (!tree_) return 0;
    int feitos = 0;
    while (feitos < n && !engine::OsServices::get().quit_requested()) {
        // Counted before it runs, so the frame in which quitting is asked is part of the result.
        ++feitos;
        if (!quadro()) break;
    }
    return feitos;
}

int App::rodar() {
    // Without a successful abrir() there is nothing to run, and 1 is the exit code.
    if (!tree_) return 1;
    while (!engine::OsServices::get().quit_requested()) quadro();
    return engine::OsServices::get().exit_code();
}

}  // namespace autoload
