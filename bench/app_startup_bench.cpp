#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "autoload/app.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/user_data.hpp"
#include "engine/os/os_services.hpp"

// The client's start, measured headless: SDL's dummy video driver and the
// software renderer at 1280x720 (what this machine and CI can run; a real
// window adds the window system's own start). The process itself (loading and
// linking the program) is outside the figures.
namespace {

namespace fs = std::filesystem;

// The data folder the build generated (found from the program, as the client
// finds it) and a user data folder of the benchmark's own.
class Ambiente {
  public:
    Ambiente() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::GameData& g = engine::GameData::instance();
        std::error_code ec;
        if (g.root().empty()) g.find_root(fs::read_symlink("/proc/self/exe", ec));
        usuario_ = fs::temp_directory_path() / ("bench_inicio_" + std::to_string(::getpid()));
        fs::create_directories(usuario_, ec);
        engine::UserData::set_root(usuario_);
    }
    ~Ambiente() {
        std::error_code ec;
        fs::remove_all(usuario_, ec);
    }
    bool com_dados() const { return !engine::GameData::instance().root().empty(); }

  private:
    fs::path usuario_;
};

std::unique_ptr<autoload::App> abrir(benchmark::State& state) {
    engine::OsServices::get().restore_defaults();
    engine::DisplayOptions o = autoload::App::opcoes_padrao();
    o.headless = true;
    auto app = std::make_unique<autoload::App>();
    autoload::App::Aberto a = app->abrir(o);
    if (!a.ok) {
        state.SkipWithError(a.erro.c_str());
        return nullptr;
    }
    app->rodar_quadros(1);
    return app;
}

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double status_mb(const std::string& campo) {
    std::ifstream f("/proc/self/status");
    std::string linha;
    while (std::getline(f, linha)) {
        if (linha.rfind(campo + ":", 0) == 0)
            return std::atof(linha.c_str() + campo.size() + 1) / 1024.0;
    }
    return 0.0;
}

// Resident memory of the client after its first frame with the game data
// folder in place. Runs first and once, so that nothing measured before it
// sits in the process.
void BM_ClienteMemoriaResidente(benchmark::State& state) {
    Ambiente amb;
    if (!amb.com_dados()) {
        state.SkipWithError("pasta de dados do jogo não encontrada (CLIENTE_DATA)");
        return;
    }
    std::unique_ptr<autoload::App> app;
    for (auto _ : state) {
        app = abrir(state);
        if (!app) return;
    }
    state.counters["rss_MB"] = status_mb("VmRSS");
    state.counters["pico_MB"] = status_mb("VmHWM");
}
BENCHMARK(BM_ClienteMemoriaResidente)->Iterations(1)->Unit(benchmark::kMillisecond);

// From nothing to the first frame presented: display and renderer, scene tree,
// global services, one frame. Closing the client is not counted.
void BM_ClienteInicioAtePrimeiroQuadro(benchmark::State& state) {
    Ambiente amb;
    if (!amb.com_dados()) {
        state.SkipWithError("pasta de dados do jogo não encontrada (CLIENTE_DATA)");
        return;
    }
    for (auto _ : state) {
        auto app = abrir(state);
        if (!app) return;
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClienteInicioAtePrimeiroQuadro)->Unit(benchmark::kMillisecond);

}  // namespace
