// The match's event sounds through the real sound service and the shipped
// sounds: what the service's distance rule makes of the levels they ask for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autoload/audio.hpp"
#include "engine/audio/audio_player.hpp"
#include "game/sim/entity.hpp"
#include "game/view/event_sounds.hpp"
#include "support/scene_harness.hpp"
#include "unit/autoload/pasta_usuario.hpp"

using engine::Vector2;

namespace {

// sounds is declared last and so is destroyed first, while the tree in h that owns audio still
// exists. The lambdas given to it read the fixture's members when called, so a test can change
// orc_atk between events.
class HeardSounds : public ::testing::Test {
  protected:
    void SetUp() override {
        audio = h.root()->add(std::make_unique<autoload::Audio>());
        me.id = 1;
        me.type = "knight";
        me.kind = "player";
        orc.id = 7;
        orc.kind = "monster";
        orc.type = "orc";
        view::EventSounds::Contexto c;
        c.audio = [this]() -> ui::ServicoSom* { return audio; };
        c.local_player = [this]() -> const sim::Entity* { return &me; };
        // Only the orc can be looked up by id, so a sound of id 1 must be recognised through
        // local_player.
        c.entity = [this](int64_t id) -> const sim::Entity* { return id == 7 ? &orc : nullptr; };
        c.creature_sound = [this](std::string_view, std::string_view moment) {
            return moment == "atk" ? orc_atk : std::string();
        };
        sounds = std::make_unique<view::EventSounds>(std::move(c));
    }

    // The levels (dB) of the voices one event started.
    std::vector<float> heard(const engine::Dictionary& ev) {
        // Voices left from an earlier event would still count as playing below, so the result
        // holds this event's voices alone, in pool order.
        for (const auto& p : audio->pool()) p->stop();
        h.clock().advance_ms(500);  // past every name's minimum gap
        sounds->play(ev);
        std::vector<float> out;
        for (const auto& p : audio->pool())
            if (p->is_playing()) out.push_back(p->volume_db());
        return out;
    }
    engine::Dictionary orc_attack_at(float tiles) {
        return {{"t", "cast"}, {"src", 7}, {"kind", "basic"}, {"pos", Vector2(tiles, 0)}};
    }

    autoload_teste::PastaUsuario folder{"event_sounds"};
    testing_support::SceneHarness h;
    autoload::Audio* audio = nullptr;
    sim::Entity me, orc;
    std::string orc_atk = "stomp";
    std::unique_ptr<view::EventSounds> sounds;
};

}  // namespace

TEST_F(HeardSounds, CreatureAttacksFadeWithDistanceAndStopBeyondFifteenTiles) {
    ASSERT_TRUE(audio->tem("stomp"));
    ASSERT_TRUE(audio->tem("swing"));
    struct Case {
        float tiles;
        std::vector<float> db;
    };
    // The levels fit a flat -4 dB up to 2.5 tiles, then 1.6 dB less per tile: at 10 tiles -4 - 7.5
    // * 1.6 = -16, at 15 tiles -24. An empty list means that no voice starts at all.
    const Case cases[] = {
        {0.0f, {-4.0f}}, {2.5f, {-4.0f}}, {10.0f, {-16.0f}}, {15.0f, {-24.0f}}, {16.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        std::vector<float> got = heard(orc_attack_at(c.tiles));
        ASSERT_EQ(got.size(), c.db.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.db[i], 1e-4f);
    }
    // A creature sound the service lacks: the low swing, faded the same way.
    orc_atk = "nao_existe";
    std::vector<float> swing = heard(orc_attack_at(10.0f));
    ASSERT_EQ(swing.size(), 1u);
    // The fade at 10 tiles is the same 12 dB as for stomp, so the swing starts from -9 dB, 5 dB
    // lower than stomp.
    EXPECT_NEAR(swing[0], -21.0f, 1e-4f);
    EXPECT_TRUE(heard(orc_attack_at(16.0f)).empty());
}

TEST_F(HeardSounds, OwnSoundsKeepTheirLevelAtAnyDistance) {
    // src 1 is the local player, so pos has no effect: 40 tiles, far past the cut-off for
    // creatures, still gives one voice at -4 dB.
    for (float tiles : {0.0f, 10.0f, 40.0f}) {
        SCOPED_TRACE(tiles);
        std::vector<float> got =
            heard({{"t", "cast"}, {"src", 1}, {"kind", "basic"}, {"pos", Vector2(tiles, 0)}});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NEAR(got[0], -4.0f, 1e-4f);
    }
}
