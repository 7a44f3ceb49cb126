/*
 * Checks that Sfx builds its tones sample for sample, and that playing a name prefers a file held
 * by the sound service over those tones. The first test reads streams straight from Sfx. The
 * second puts SomFalso in the scene tree, calls Sfx::play on a host node, and tells the two routes
 * apart by the calls SomFalso recorded and by the OneShotPlayer children found on the host. Its
 * steps build on one another: a player left by one step is counted in the next.
 */
#include "ui/sfx.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/one_shot_player.hpp"
#include "support/scene_harness.hpp"
#include "ui/servico_som.hpp"

namespace {

using ui::Sfx;

// Stands in for the global sound service: the files it has, the calls it got.
class SomFalso : public engine::Node, public ui::ServicoSom {
  public:
    SomFalso() : engine::Node(NOME) {}
    bool play(std::string_view, float, float, float, std::string_view) override { return false; }
    bool ui(std::string_view name, float db, float) override {
        uis.emplace_back(std::string(name), db);
        return true;
    }
    bool play_em(std::string_view, float, float, float, float) override { return false; }
    // Files are decided here alone: ui() takes any name and returns true, so a call for a name
    // that is not in arquivos would still show up in uis.
    bool tem(std::string_view name) override { return arquivos.count(std::string(name)) > 0; }

    std::set<std::string> arquivos;
    std::vector<std::pair<std::string, float>> uis;
};

std::vector<engine::OneShotPlayer*> tocadores(engine::Node* host) {
    std::vector<engine::OneShotPlayer*> out;
    for (engine::Node* c : host->children())
        if (auto* p = dynamic_cast<engine::OneShotPlayer*>(c)) out.push_back(p);
    return out;
}

TEST(Sfx, TonesHaveTheirLengthsAndShape) {
    struct Caso {
        const char* nome;
        size_t amostras;
        std::vector<std::pair<size_t, int16_t>> ouro;  // index, sample
    };
    // For "magia", 3 * 1984 + 6615 = 12567, so index 12566 is the last sample a note covers and
    // 12567 is the spare one.
    const std::vector<Caso> casos = {
        {"clique", 1102, {{0, 0}, {1, 19}, {50, -97}, {132, 4463}, {500, -682}, {1101, -154}}},
        // Four notes of 1984 + 1984 + 1984 + 6615 samples in 12568: the last stays 0.
        {"magia",
         12568,
         {{0, 0}, {100, 2307}, {1984, 0}, {5000, -1310}, {12566, -412}, {12567, 0}}},
        {"erro", 7497, {{10, 687}, {3087, 0}, {3088, 5}, {4000, 6272}}},
    };
    for (const Caso& c : casos) {
        auto s = Sfx::stream(c.nome);
        ASSERT_TRUE(s) << c.nome;
        EXPECT_EQ(s->rate(), Sfx::SR);
        EXPECT_EQ(s->channels(), 1);
        // Fatal on a wrong length, because the golden indexes below run up to the last sample.
        ASSERT_EQ(s->frames(), c.amostras) << c.nome;
        for (auto [i, v] : c.ouro) EXPECT_EQ(s->samples()[i], v) << c.nome << " sample " << i;
        EXPECT_EQ(Sfx::stream(c.nome), s) << "made once";
    }
    // A name with an alias still needs tones for when the service lacks the file.
    for (const auto& [nome, alias] : Sfx::ALIAS) EXPECT_TRUE(Sfx::stream(nome)) << nome;
    EXPECT_FALSE(Sfx::stream("apito"));
}

TEST(Sfx, PlaysTheServiceFileWhenThereIsOneElseItsTones) {
    testing_support::SceneHarness h;
    auto* som = h.root()->add(std::make_unique<SomFalso>());
    auto* tela = h.root()->add(std::make_unique<engine::Node>("Tela"));

    som->arquivos = {"level_up"};
    Sfx::play(tela, "marco");
    ASSERT_EQ(som->uis.size(), 1u);
    EXPECT_EQ(som->uis[0], (std::pair<std::string, float>{"level_up", 0.0f}));
    EXPECT_TRUE(tocadores(tela).empty());

    // Without the file: the tones, on a player of the screen's own.
    Sfx::play(tela, "runa");
    EXPECT_EQ(som->uis.size(), 1u);
    auto p = tocadores(tela);
    ASSERT_EQ(p.size(), 1u);
    ASSERT_TRUE(p[0]->player());
    EXPECT_TRUE(p[0]->player()->is_playing());
    EXPECT_EQ(p[0]->player()->stream(), Sfx::stream("runa"));
    EXPECT_FLOAT_EQ(p[0]->player()->volume_db(), -8.0f);
    EXPECT_EQ(p[0]->player()->bus(), "Master");

    // It goes when the sound has played.
    engine::AudioMixer& m = engine::AudioMixer::of(h.tree());
    std::vector<float> bloco(2 * 4096);
    // Bounded at 20 blocks (81920 frames), so a player that does not end fails the check below
    // instead of hanging the test. The mix moves the sound on and the step lets the tree drop the
    // node.
    for (int i = 0; i < 20 && !tocadores(tela).empty(); ++i) {
        m.mix(bloco.data(), 4096);
        h.step();
    }
    EXPECT_TRUE(tocadores(tela).empty());
    EXPECT_EQ(m.player_count(), 0u);

    // No service at all: the tones.
    som->queue_free();
    h.step();
    Sfx::play(tela, "marco", -3.0f);
    ASSERT_EQ(tocadores(tela).size(), 1u);
    EXPECT_FLOAT_EQ(tocadores(tela)[0]->player()->volume_db(), -3.0f);

    // An unknown name, a missing host or one outside the tree play nothing.
    Sfx::play(tela, "apito");
    EXPECT_EQ(tocadores(tela).size(), 1u);
    Sfx::play(nullptr, "marco");
    engine::Node fora;
    Sfx::play(&fora, "marco");
    EXPECT_TRUE(tocadores(&fora).empty());

    // Removing the screen silences its sounds.
    engine::AudioPlayer* v = tocadores(tela)[0]->player();
    EXPECT_TRUE(v->is_playing());
    // solta keeps the detached screen alive. Dropping the returned pointer would destroy the
    // player that v is still asked about.
    std::unique_ptr<engine::Node> solta = h.root()->remove_child(tela);
    EXPECT_FALSE(v->is_playing());
}

}  // namespace
