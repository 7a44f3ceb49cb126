#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/audio/audio_output.hpp"
#include "engine/input/event_pump.hpp"
#include "engine/net/http_client.hpp"
#include "engine/os/display.hpp"
#include "engine/scene/scene_tree.hpp"

namespace input {
class Input2;
}

namespace autoload {

class Api;
class Atualizador;
class Audio;
class Chars;
class Config;
class Net;
class Router;
class Session;

// The running program: the window and its renderer, the scene tree and the
// global services, made before the first screen, and the frame loop.
class App {
  public:
    struct Aberto {
        bool ok = false;
        std::string erro;
    };

    // The first screen.
    static constexpr const char* BOOT_SCENE = "scenes/boot/boot";
    // What every start reads from the game data: a folder without them is not
    // the game's.
    static constexpr std::array<const char*, 4> ARQUIVOS_DADOS = {
        "data/versao.json", "game/sim/balance.json", "assets/fonts/LilitaOne-Regular.ttf",
        "assets/fonts/Cinzel-Bold.ttf"};

    // "" when the game data folder in use holds the shipped files; otherwise
    // the message for the player, naming the folder and how to choose another.
    static std::string problema_dados();

    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the display and hands it to the graphics settings and the skin
    // cache, then makes the services in the order their start
    // needs: Config, Atualizador (its pack is mounted before anything reads
    // the game data), Api, Session (reads the mode of Config), Net, Chars,
    // Router, Input2, Audio. Without a sound device the program runs silent.
    Aberto abrir(const engine::DisplayOptions& opcoes = opcoes_padrao());

    // Frames until the window is closed or quitting is asked; the exit code.
    int rodar();
    // At most `n` frames, fewer when quitting is asked; the frames run.
    int rodar_quadros(int n);

    // Windowed at the base size: going full screen is the router's.
    static engine::DisplayOptions opcoes_padrao();

    engine::Display& display() { return *display_; }
    engine::SceneTree& tree() { return *tree_; }
    engine::HttpClient& http() { return http_; }
    Config* config() const { return config_; }
    Atualizador* atualizador() const { return atualizador_.get(); }
    Api* api() const { return api_; }
    Session* session() const { return session_; }
    Net* net() const { return net_; }
    Chars* chars() const { return chars_; }
    Router* router() const { return router_; }
    input::Input2* input2() const { return input2_; }
    Audio* audio() const { return audio_; }

  private:
    // One frame: events, HTTP, the tree's frame (which draws and presents),
    // then the wait of the frame-rate cap. False once quitting is asked.
    bool quadro();

    // Declared so that the tree (and every task in it) goes first, then the
    // updater the tasks may await, then the HTTP client, then the display.
    std::unique_ptr<engine::Display> display_;
    engine::HttpClient http_;
    std::unique_ptr<Atualizador> atualizador_;
    std::unique_ptr<engine::SceneTree> tree_;
    // Feeds the device from the tree's mixer, so it goes before the tree.
    engine::AudioOutput saida_som_;
    engine::EventPump eventos_;
    uint64_t ultimo_us_ = 0;

    Config* config_ = nullptr;
    Api* api_ = nullptr;
    Session* session_ = nullptr;
    Net* net_ = nullptr;
    Chars* chars_ = nullptr;
    Router* router_ = nullptr;
    input::Input2* input2_ = nullptr;
    Audio* audio_ = nullptr;
};

}  // namespace autoload
