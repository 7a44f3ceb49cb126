#include "autoload/audio.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/atomic_file.hpp"
#include "engine/core/file_source.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/random.hpp"
#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "pasta_usuario.hpp"
#include "support/log_capturado.hpp"
#include "support/scene_harness.hpp"
#include "ui/button_style.hpp"
#include "ui/components/big_button.hpp"
#include "ui/escolhivel.hpp"
#include "ui/ui_kit.hpp"

namespace {

namespace fs = std::filesystem;
using autoload::Audio;

std::string u16(uint16_t v) {
    return std::string{char(v & 0xff), char(v >> 8)};
}
std::string u32(uint32_t v) {
    return u16(v & 0xffff) + u16(v >> 16);
}

// One short tone encoded once per run; every test sound is a copy of it.
const std::string& ogg_curto() {
    static const std::string bytes = [] {
        fs::path dir =
            fs::temp_directory_path() / ("audio_teste_ogg_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::string pcm;
        for (int i = 0; i < 2205; ++i)
            pcm += u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.12))));
        std::string fmt = u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) + u16(16);
        std::string wav = "RIFF" + u32(36 + pcm.size()) + "WAVE" + "fmt " + u32(16) + fmt + "data" +
                          u32(pcm.size()) + pcm;
        engine::write_file_atomic(dir / "t.wav", wav);
        std::string cmd = "oggenc -Q -s 1 -o '" + (dir / "t.ogg").string() + "' '" +
                          (dir / "t.wav").string() + "'";
        std::string out = std::system(cmd.c_str()) == 0 ? *engine::read_file(dir / "t.ogg") : "";
        fs::remove_all(dir);
        return out;
    }();
    return bytes;
}

// A tree on a hand-driven clock with the service in it, a user folder of its
// own and the sounds a test puts there, laid over the shipped data (which the
// controls read their fonts from).
class AudioTeste : public ::testing::Test {
  protected:
    AudioTeste() : pasta_("audio") {
        dados_ = pasta_.dir() / "dados";
        fs::create_directories(dados_ / "assets/sfx");
        engine::GameData::instance().mount(std::make_shared<engine::DirectorySource>(dados_));
        engine::Random::seed(7);
    }
    ~AudioTeste() override { engine::GameData::instance().unmount_all(); }

    void SetUp() override {
        if (ogg_curto().empty()) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
    }

    void som(const std::string& arquivo) {
        ASSERT_TRUE(engine::write_file_atomic(dados_ / "assets/sfx" / arquivo, ogg_curto()).ok);
    }

    Audio& iniciar() {
        audio_ = h_.root()->add(std::make_unique<Audio>());
        return *audio_;
    }

    engine::AudioMixer& mixer() { return engine::AudioMixer::of(h_.tree()); }

    // The voices now playing a variant of `name`.
    std::vector<engine::AudioPlayer*> tocando(const std::string& name) {
        std::vector<engine::AudioPlayer*> out;
        for (const auto& p : audio_->pool()) {
            if (!p->is_playing()) continue;
            for (const auto& v : audio_->variacoes(name))
                if (p->stream() == v) out.push_back(p.get());
        }
        return out;
    }

    autoload_teste::PastaUsuario pasta_;
    fs::path dados_;
    testing_support::SceneHarness h_;
    Audio* audio_ = nullptr;
};

TEST_F(AudioTeste, GapsPerNameAndMuteLeaveTheClockAlone) {
    for (auto n : {"heal", "clang", "ui_hover", "player_hurt"}) som(std::string(n) + ".ogg");
    Audio& a = iniciar();
    struct Caso {
        const char* nome;
        std::vector<std::pair<uint64_t, bool>> jogadas;  // ms since the first, accepted
    };
    const std::vector<Caso> casos = {
        {"heal", {{0, true}, {200, false}, {250, true}, {499, false}, {500, true}}},
        {"clang", {{0, true}, {30, false}, {45, true}}},
        {"ui_hover", {{0, true}, {29, false}, {30, true}}},
        {"player_hurt", {{0, true}, {219, false}, {220, true}}},
    };
    for (const Caso& c : casos) {
        uint64_t inicio = h_.clock().now_us();
        for (auto [ms, aceita] : c.jogadas) {
            h_.clock().advance_us(inicio + ms * 1000 - h_.clock().now_us());
            EXPECT_EQ(a.play(c.nome), aceita) << c.nome << " at " << ms;
        }
        h_.clock().advance_ms(1000);
    }
    EXPECT_EQ(Audio::gap_ms("coin"), 60);
    EXPECT_EQ(Audio::gap_ms("monster_hurt"), 120);

    // While muted nothing is recorded: the first play after unmuting is taken
    // even within the gap of the last refused one.
    EXPECT_TRUE(a.play("heal"));
    h_.clock().advance_ms(300);
    a.set_mudo(true);
    EXPECT_FALSE(a.play("heal"));
    h_.clock().advance_ms(10);
    a.set_mudo(false);
    EXPECT_TRUE(a.play("heal"));
    // A name without files plays nothing.
    EXPECT_FALSE(a.play("nada"));
}

TEST_F(AudioTeste, VariantsAreFoundOnceAndNeverRepeatWhenThereAreTwo) {
    som("passo.ogg");
    som("passo_3.ogg");  // a gap in the numbers is allowed
    som("unico.ogg");
    Audio& a = iniciar();
    ASSERT_EQ(a.variacoes("passo").size(), 2u);
    EXPECT_TRUE(a.tem("passo"));
    EXPECT_FALSE(a.tem("sumido"));
    som("sumido.ogg");  // the empty list was kept
    EXPECT_FALSE(a.tem("sumido"));

    // Names that could build another path are never looked up.
    som("Maiusculo.ogg");
    for (auto n : {"", "../sfx/passo", "a/b", "Maiusculo", "passo.ogg", "passo\n"}) {
        EXPECT_FALSE(a.tem(n)) << n;
        EXPECT_FALSE(a.play(n)) << n;
    }

    const engine::AudioStream* anterior = nullptr;
    for (int i = 0; i < 10; ++i) {
        h_.clock().advance_ms(100);
        ASSERT_TRUE(a.play("passo"));
        auto v = tocando("passo");
        ASSERT_FALSE(v.empty());
        const engine::AudioStream* agora = v.back()->stream().get();
        EXPECT_NE(agora, anterior) << "play " << i;
        anterior = agora;
        for (auto* p : v) p->stop();
    }
    // One variant: played every time (the "not the last one" rule does not apply).
    for (int i = 0; i < 5; ++i) {
        h_.clock().advance_ms(100);
        EXPECT_TRUE(a.play("unico"));
    }
}

TEST_F(AudioTeste, AllVoicesBusyStealsTheFirst) {
    som("batida.ogg");
    som("outro.ogg");
    Audio& a = iniciar();
    ASSERT_EQ(a.pool().size(), Audio::POOL);
    a.pool()[3]->set_stream(a.variacoes("outro")[0]);
    a.pool()[3]->play();
    // The first voice that is free is used.
    EXPECT_TRUE(a.play("batida"));
    EXPECT_EQ(a.pool()[0]->stream(), a.variacoes("batida")[0]);
    h_.clock().advance_ms(100);
    EXPECT_TRUE(a.play("batida"));
    EXPECT_EQ(a.pool()[1]->stream(), a.variacoes("batida")[0]);

    for (const auto& p : a.pool()) {
        p->set_stream(a.variacoes("outro")[0]);
        p->play();
    }
    h_.clock().advance_ms(100);
    EXPECT_TRUE(a.play("batida", -3.0f));
    EXPECT_EQ(a.pool()[0]->stream(), a.variacoes("batida")[0]);
    EXPECT_FLOAT_EQ(a.pool()[0]->volume_db(), -3.0f);
    for (size_t i = 1; i < a.pool().size(); ++i)
        EXPECT_EQ(a.pool()[i]->stream(), a.variacoes("outro")[0]) << i;
}

TEST_F(AudioTeste, WorldSoundsFadeWithDistance) {
    som("eco.ogg");
    Audio& a = iniciar();
    struct Caso {
        float distancia;
        float db;
        bool toca;
        float esperado;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Caso> casos = {
        {0.0f, 0.0f, true, 0.0f},     {2.5f, 0.0f, true, 0.0f},    {10.0f, 0.0f, true, -12.0f},
        {10.0f, -4.0f, true, -16.0f}, {15.0f, 0.0f, true, -20.0f}, {15.1f, 0.0f, false, 0.0f},
        {nan, 0.0f, false, 0.0f},     {-3.0f, 2.0f, true, 2.0f},
    };
    for (const Caso& c : casos) {
        for (const auto& p : a.pool()) p->stop();
        h_.clock().advance_ms(100);
        ASSERT_EQ(a.play_em("eco", c.distancia, c.db), c.toca) << c.distancia;
        if (!c.toca) continue;
        engine::AudioPlayer& p = *a.pool()[0];
        EXPECT_NEAR(p.volume_db(), c.esperado, 1e-4) << c.distancia;
        EXPECT_EQ(p.bus(), "SFX");
        EXPECT_NEAR(p.pitch_scale(), 1.0f, 0.06f + 1e-6);
    }
    // Interface sounds go to "UI" with a narrower pitch spread.
    for (int i = 0; i < 20; ++i) {
        for (const auto& p : a.pool()) p->stop();
        h_.clock().advance_ms(100);
        ASSERT_TRUE(a.ui("eco", -2.0f, 1.5f));
        EXPECT_EQ(a.pool()[0]->bus(), "UI");
        EXPECT_NEAR(a.pool()[0]->pitch_scale(), 1.5f, 1.5f * 0.02f + 1e-5);
    }
}

TEST_F(AudioTeste, VolumesAreAppliedAndKeptInTheSettingsFile) {
    Audio& a = iniciar();
    for (const auto& [bus, v] : Audio::PADRAO) {
        ASSERT_TRUE(mixer().has_bus(bus)) << bus;
        EXPECT_NEAR(mixer().bus_volume_db(bus), 20 * std::log10(v), 1e-4) << bus;
    }
    a.set_volume("UI", 1.5);
    EXPECT_EQ(a.vol("UI"), 1.0);
    a.set_volume("SFX", 0.0);
    EXPECT_FLOAT_EQ(mixer().bus_volume_db("SFX"), -80.0f);
    a.set_volume("Voz", -2.0);
    EXPECT_EQ(a.vol("Voz"), 0.0);
    a.set_volume("Ambiente", 0.5);
    EXPECT_NEAR(mixer().bus_volume_db("Ambiente"), -6.0206, 1e-3);
    a.set_volume("Nenhum", 0.5);  // not a bus of the service: ignored
    EXPECT_FALSE(a.vol("Nenhum"));
    a.set_volume("Master", std::nan(""));
    EXPECT_EQ(a.vol("Master"), 1.0);
    a.set_mudo(true);
    EXPECT_TRUE(mixer().is_bus_mute("Master"));

    engine::SettingsFile f;
    ASSERT_TRUE(f.load(pasta_.dir() / Audio::PATH).ok);
    EXPECT_EQ(f.get_section_keys("volume"),
              (std::vector<std::string>{"Master", "SFX", "UI", "Voz", "Ambiente"}));
    EXPECT_EQ(f.get_value("volume", "UI").as_float(), 1.0);
    EXPECT_EQ(f.get_value("geral", "mudo").as_bool(), true);

    // A second service reads back what the first saved.
    Audio b;
    EXPECT_EQ(b.vol(), a.vol());
    EXPECT_TRUE(b.mudo());

    a.restaurar_padrao();
    for (const auto& [bus, v] : Audio::PADRAO) EXPECT_EQ(a.vol(bus), v) << bus;
    EXPECT_FALSE(mixer().is_bus_mute("Master"));
    Audio c;
    EXPECT_FALSE(c.mudo());
    EXPECT_EQ(c.vol("SFX"), 0.9);
}

TEST_F(AudioTeste, BadValuesInTheFileCountAsAbsent) {
    ASSERT_TRUE(engine::UserData::write(Audio::PATH,
                                        "[volume]\nMaster=\"alto\"\nSFX=[0.5]\nUI=0.25\n"
                                        "Voz=true\nAmbiente=7\n[geral]\nmudo=1\n")
                    .ok);
    Audio a;
    EXPECT_EQ(a.vol("Master"), 1.0);
    EXPECT_EQ(a.vol("SFX"), 0.9);
    EXPECT_EQ(a.vol("UI"), 0.25);
    EXPECT_EQ(a.vol("Voz"), 1.0);
    EXPECT_EQ(a.vol("Ambiente"), 1.0);  // a whole number, clamped
    EXPECT_FALSE(a.mudo());

    // Missing keys keep their defaults.
    ASSERT_TRUE(engine::UserData::write(Audio::PATH, "[volume]\nUI=0.5\n").ok);
    Audio b;
    EXPECT_EQ(b.vol("UI"), 0.5);
    EXPECT_EQ(b.vol("Ambiente"), 0.8);

    // A file that does not read (a damaged line, a real out of range) gives
    // every default, and says so.
    for (const char* texto :
         {"[volume\nUI=0.5\n", "[volume]\nUI=0.5\nSFX=1e999\n", "[volume]\nUI=0.5\nSFX=nan\n"}) {
        support::LogCapturado log;
        ASSERT_TRUE(engine::UserData::write(Audio::PATH, texto).ok);
        Audio c;
        EXPECT_EQ(c.vol("UI"), 0.7) << texto;
        EXPECT_EQ(c.vol("SFX"), 0.9) << texto;
        ASSERT_EQ(log.linhas.size(), 1u) << texto;
        EXPECT_EQ(log.linhas[0].rfind("Audio: ", 0), 0u) << log.linhas[0];
    }
}

TEST_F(AudioTeste, AFailedSaveIsLogged) {
    Audio& a = iniciar();
    // The settings file's place is taken by a folder: the write cannot succeed.
    fs::create_directories(pasta_.dir() / Audio::PATH / "x");
    support::LogCapturado log;
    a.set_volume("UI", 0.3);
    EXPECT_EQ(a.vol("UI"), 0.3);  // still applied for this run
    ASSERT_EQ(log.linhas.size(), 1u);
    EXPECT_EQ(log.linhas[0].rfind("Audio: ", 0), 0u) << log.linhas[0];
}

// Buttons and clickable controls, as the pointer reaches them.
class AudioCliques : public AudioTeste {
  protected:
    void SetUp() override {
        AudioTeste::SetUp();
        if (IsSkipped()) return;
        for (auto n : {"ui_hover", "ui_click", "ui_select"}) som(std::string(n) + ".ogg");
        iniciar();
        engine::Gui::of(h_.tree()).set_viewport_size({400, 300});
    }

    template <class T>
    T* em(engine::Node* pai, engine::Rect2 r, std::unique_ptr<T> c) {
        T* f = pai->add(std::move(c));
        f->set_rect(r);
        return f;
    }

    void mover(engine::Vector2 p) {
        engine::MouseMotionEvent m;
        m.position = p;
        h_.inject(m);
        h_.step();
    }
    void apertar(engine::Vector2 p) {
        h_.clock().advance_ms(100);
        h_.click(p);
        h_.step();
    }
    size_t sons(const std::string& name) {
        size_t n = tocando(name).size();
        for (auto* p : tocando(name)) p->stop();
        return n;
    }
};

TEST_F(AudioCliques, ButtonsGetHoverAndClickOnce) {
    auto* b = em(h_.root(), {{10, 10}, {100, 40}}, std::make_unique<engine::Button>("B", "Ok"));
    EXPECT_TRUE(b->has_meta("som_ligado"));
    mover({50, 30});
    EXPECT_EQ(sons("ui_hover"), 1u);
    apertar({50, 30});
    EXPECT_EQ(sons("ui_click"), 1u);
    EXPECT_EQ(sons("ui_select"), 0u);

    b->set_meta("sem_som", true);
    apertar({50, 30});
    EXPECT_EQ(sons("ui_click"), 0u);

    b->set_disabled(true);
    mover({300, 250});
    h_.clock().advance_ms(100);
    mover({50, 30});
    EXPECT_EQ(sons("ui_hover"), 0u);

    // A button that was given sounds of its own before it entered keeps only those.
    auto proprio = std::make_unique<engine::Button>("C", "Sim");
    int dele = 0;
    proprio->set_meta("som_ligado", true);
    proprio->button_down.connect([&] { ++dele; });
    auto* c = em(h_.root(), {{200, 10}, {100, 40}}, std::move(proprio));
    apertar({250, 30});
    EXPECT_EQ(dele, 1);
    EXPECT_EQ(sons("ui_click"), 0u);
    EXPECT_TRUE(c->has_meta("som_ligado"));
}

TEST_F(AudioCliques, BigButtonsGetTheServiceSoundsWhateverTheirVariant) {
    som("ui_back.ogg");
    auto* b = em(h_.root(), {{10, 10}, {160, 84}}, std::make_unique<ui::BigButton>("Sair", "Sair"));
    // Styled as "sangue" by its text, yet it entered the tree unstyled.
    EXPECT_EQ(dynamic_cast<ui::ButtonStyle&>(*b->style_box("normal")).face,
              ui::UIKit::BTN_COLORS.at("sangue").face);
    mover({50, 40});
    EXPECT_EQ(sons("ui_hover"), 1u);
    apertar({50, 40});
    EXPECT_EQ(sons("ui_click"), 1u);
    EXPECT_EQ(sons("ui_back"), 0u);
}

TEST_F(AudioCliques, PressesOnClickableControlsPlayTheSelectSound) {
    struct Escolha : engine::Control, ui::Escolhivel {};
    auto cadeia = [&](engine::Node* pai, float x, int niveis) {
        std::vector<engine::Control*> c;
        for (int i = 0; i < niveis; ++i) {
            pai = em(pai, {{i == 0 ? x : 0.0f, 0}, {50, 50}}, std::make_unique<engine::Control>());
            c.push_back(static_cast<engine::Control*>(pai));
        }
        return c;  // outermost first; the last one is under the pointer
    };
    // The hand cursor two levels above the control that was hit.
    auto a = cadeia(h_.root(), 0, 3);
    a[0]->set_default_cursor_shape(engine::CursorShape::PointingHand);
    apertar({10, 10});
    EXPECT_EQ(sons("ui_select"), 1u);
    EXPECT_FLOAT_EQ(audio_->pool()[0]->volume_db(), -4.0f);
    // Only the left button.
    h_.clock().advance_ms(100);
    h_.click({10, 10}, 3);
    h_.step();
    EXPECT_EQ(sons("ui_select"), 0u);

    // Four levels up is too far.
    auto b = cadeia(h_.root(), 60, 5);
    b[0]->set_default_cursor_shape(engine::CursorShape::PointingHand);
    apertar({70, 10});
    EXPECT_EQ(sons("ui_select"), 0u);

    // A button on the way ends the search (it has its own sound).
    auto* botao = em(h_.root(), {{120, 0}, {50, 50}}, std::make_unique<engine::Button>());
    botao->set_default_cursor_shape(engine::CursorShape::PointingHand);
    em(botao, {{0, 0}, {50, 50}}, std::make_unique<engine::Control>());
    apertar({130, 10});
    EXPECT_EQ(sons("ui_select"), 0u);

    // A control that reports a pick of its own.
    auto* e = em(h_.root(), {{180, 0}, {50, 50}}, std::make_unique<Escolha>());
    em(e, {{0, 0}, {50, 50}}, std::make_unique<engine::Control>());
    apertar({190, 10});
    EXPECT_EQ(sons("ui_select"), 1u);

    // Nothing under the pointer, and while paused the service still listens.
    apertar({390, 290});
    EXPECT_EQ(sons("ui_select"), 0u);
    h_.tree().set_paused(true);
    apertar({10, 10});
    EXPECT_EQ(sons("ui_select"), 1u);
}

}  // namespace
