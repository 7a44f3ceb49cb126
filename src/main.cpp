#include <cstdio>
#include <string>

#include "autoload/app.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/log.hpp"
#include "engine/os/display.hpp"
#include "engine/os/heap_settings.hpp"
#include "engine/os/os_services.hpp"

int main(int argc, char** argv) {
    engine::HeapSettings::apply();
    engine::OsServices::get().set_command_line(argc, argv);
    auto& data = engine::GameData::instance();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--data=", 0) == 0) data.set_root(a.substr(7));
    }
    if (data.root().empty()) data.find_root(argv[0]);
    // Without the game data there is nothing to show: say so, on the terminal
    // and in a window of the system, and stop.
    if (std::string problema = autoload::App::problema_dados(); !problema.empty()) {
        std::fprintf(stderr, "cliente: %s\n", problema.c_str());
        engine::Display::show_error("cliente", problema);
        return 1;
    }
    std::printf("cliente %s\ndados: %s\n", CLIENTE_VERSION, data.root().string().c_str());

    autoload::App app;
    autoload::App::Aberto aberto = app.abrir();
    if (!aberto.ok) {
        engine::log_error("cliente", "{}", aberto.erro);
        return 1;
    }
    return app.rodar();
}
