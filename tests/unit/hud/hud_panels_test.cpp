// The HUD's panels fed by the match screen and its own reactions to the
// local player's events: bars, cooldowns, banners, the quest column, the
// party, the target plate, the badge and the performance lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/atomic_file.hpp"
#include "engine/core/file_source.hpp"
#include "engine/core/game_data.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/hud/hud_icons.hpp"
#include "game/hud/kill_counter.hpp"
#include "hud_fixture.hpp"
#include "support/rede_falsa.hpp"
#include "ui/med_bar.hpp"

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Vector2;
using hud_test::HudTest;
using ui::UIKit;

namespace {

// Reads the direct child labels in order. Rows queued for deletion are still children until the
// tree frees them, so without the check a list just rebuilt would show its old rows too.
std::vector<std::string> label_texts(const engine::Node* n) {
    std::vector<std::string> out;
    for (engine::Node* c : n->children())
        if (auto* l = dynamic_cast<engine::Label*>(c); l && !c->is_queued_for_deletion())
            out.push_back(l->text());
    return out;
}

}  // namespace

TEST(HudTexts, QuestRowsAndTitleCase) {
    struct Quest {
        engine::Variant entry;
        std::string text;
        bool done;
    };
    // A plain string is never done. For a dictionary, an explicit flag wins over the counts: 5 of
    // 2 with "feito" false stays open, while 3 of 3 without a flag is done. A count needs its
    // total to be shown, and a row without any name key reads "?".
    const std::vector<Quest> quests = {
        {"Fale com o ferreiro", "Fale com o ferreiro", false},
        {Dictionary{{"nome", "Lobos"}, {"atual", 3}, {"total", 3}}, "Lobos (3/3)", true},
        {Dictionary{{"nome", "Ursos"}, {"atual", 1}, {"total", 4}}, "Ursos (1/4)", false},
        {Dictionary{{"nome", "Chefe"}, {"feito", false}}, "Chefe", false},
        {Dictionary{{"name", "Portal"}, {"done", true}}, "Portal", true},
        {Dictionary{{"titulo", "Orcs"}, {"cur", 5}, {"max", 2}, {"feito", false}}, "Orcs (5/2)",
         false},
        {Dictionary{{"atual", 1}}, "?", false},
    };
    for (const Quest& q : quests) {
        const auto row = hud::Hud::quest_row(q.entry);
        EXPECT_EQ(row.text, q.text);
        EXPECT_EQ(row.done, q.done) << q.text;
    }
    // Words break at an underscore, before a capital that follows a small letter and before a
    // digit, but not at a hyphen. Each word is then cased again, so "BOSS" becomes "Boss".
    const std::pair<const char*, const char*> names[] = {
        {"orc_warrior", "Orc Warrior"}, {"darkKnight", "Dark Knight"}, {"skeleton2", "Skeleton 2"},
        {"fire-imp", "Fire-imp"},       {"BOSS_rei", "Boss Rei"},      {"", ""}};
    for (const auto& [in, out] : names) EXPECT_EQ(hud::Hud::title_case(in), out) << in;
}

TEST(HudTexts, PerformanceLineAndBands) {
    struct Row {
        int ping, delay;
        const char* line;
    };
    // A ping of -1 means there is none, and it hides the queue as well, even at 500. Zero is a
    // real ping and is shown. The queue appears at 150 but not at 100, and 16.6 ms is rounded to
    // 17.
    const Row rows[] = {{-1, 500, "FPS 60 | 17 ms"},
                        {40, 150, "FPS 60 | 17 ms | 40 ms ping | fila 150"},
                        {40, 100, "FPS 60 | 17 ms | 40 ms ping"},
                        {0, 0, "FPS 60 | 17 ms | 0 ms ping"}};
    for (const Row& r : rows)
        EXPECT_EQ(hud::Hud::performance_line(60, 16.6, r.ping, r.delay), r.line);
    // The pairs 55 and 54, then 30 and 29, pin both edges: band 0 starts at 55, band 1 covers 30
    // to 54 and band 2 is everything below.
    EXPECT_EQ(hud::Hud::performance_band(55), 0);
    EXPECT_EQ(hud::Hud::performance_band(54), 1);
    EXPECT_EQ(hud::Hud::performance_band(30), 1);
    EXPECT_EQ(hud::Hud::performance_band(29), 2);
    EXPECT_EQ(hud::Hud::band_color(2), Color(0.95f, 0.4f, 0.35f, 1));
}

TEST(HudTexts, AllyMarkersOnlyForRowsWithAPlace) {
    const Array party{Dictionary{{"nome", "Ana"}, {"pos", Vector2(3, 4)}},
                      Dictionary{{"name", "Bia"}}, Dictionary{{"pos", Vector2(1, 1)}}};
    const auto m = hud::Hud::ally_markers(party);
    // Bia has no place and is skipped, so marker positions do not match party rows: m[1] comes
    // from the third row. A missing name stays empty here instead of turning into "?".
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].nome, "Ana");
    EXPECT_EQ(m[0].pos, Vector2(3, 4));
    EXPECT_EQ(m[1].nome, "");
}

TEST_F(HudTest, UpdatePlayerFillsBarsCountsAndCostTint) {
    make_hud();
    sim::Entity e = hud_test::player();
    // Entry 1 counts life potions and entry 2 mana potions. The tiered ones are kept apart in
    // pocoes_t, so the life button shows 2 + 3 = 5.
    e.potions = {0, 2, 6};
    e.pocoes_t["strong"] = 3;
    hud->update_player(e);
    auto* hp = dynamic_cast<ui::MedBar*>(ctl("BarraVida"));
    EXPECT_EQ(hp->texto(), "80/120");
    EXPECT_EQ(dynamic_cast<ui::MedBar*>(ctl("BarraMana"))->texto(), "25/60");
    EXPECT_EQ(potion_btn(1)->count(), 5);  // plain life potions and every tier
    EXPECT_EQ(potion_btn(2)->count(), 6);
    EXPECT_EQ(hud->player_id(), 7);
    // 25 mana: slot 1 (10) is affordable, slot 2 (20) too, 3 (30) and 4 (40) are not.
    const int costs[] = {10, 20, 30, 40};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(skill_btn(i)->custo_mana(), costs[i - 1]);
        // The tint is set on self_modulate, and only where the cost is above the 25 mana the
        // player has.
        EXPECT_EQ(skill_btn(i)->self_modulate(), i <= 2 ? Color(1, 1, 1, 1) : hud::Hud::SEM_MANA)
            << i;
    }
}

TEST_F(HudTest, FirstUpdateSyncsCooldownsOnlyOnce) {
    make_hud();
    sim::Entity e = hud_test::player();
    // Entity cooldowns are in ticks, 20 to the second: 60 ticks give 3.0 s and 20 give 1.0 s. The
    // one potion cooldown drives both potion buttons.
    e.set_skill_cd(2, 60);
    e.potion_cd_tk = 20;
    hud->update_player(e);
    EXPECT_DOUBLE_EQ(skill_btn(2)->cooldown_left(), 3.0);
    EXPECT_TRUE(skill_btn(1)->is_ready());
    EXPECT_DOUBLE_EQ(potion_btn(1)->cooldown_left(), 1.0);
    EXPECT_DOUBLE_EQ(potion_btn(2)->cooldown_left(), 1.0);
    h.step(0.5);
    // If the second update synced again, slot 2 would jump to 100 / 20 = 5 s and slot 3 would
    // start at 2 s. Instead slot 2 just runs down, 3.0 - 0.5 = 2.5, and slot 3 stays ready.
    e.set_skill_cd(2, 100);
    e.set_skill_cd(3, 40);
    hud->update_player(e);
    EXPECT_NEAR(skill_btn(2)->cooldown_left(), 2.5, 1e-6);
    EXPECT_TRUE(skill_btn(3)->is_ready());
}

TEST_F(HudTest, EventReactions) {
    make_hud();
    // The HUD learns from this update that the local player is 7. Events are matched against that
    // id, so it has to come first.
    hud->update_player(hud_test::player(7));
    const Color texto = UIKit::TEXTO;
    struct Fail {
        const char* why;
        const char* text;  // null: nothing shown
        Color color;
    };
    const Fail fails[] = {
        {"mana", "Mana insuficiente", UIKit::lightened(UIKit::cor("mana"), 0.4f)},
        {"alvo", "Sem alvo", texto},
        {"estoque", "Sem pocoes", texto},
        {"nivel", "Nivel baixo demais para essas pocoes", UIKit::lightened(UIKit::cor("hp"), 0.3f)},
        {"cheio", "Ja esta cheio", texto},
        {"recarga", nullptr, texto},
        {"vazio", nullptr, texto},
    };
    for (const Fail& f : fails) {
        SCOPED_TRACE(f.why);
        // The generation changes whenever a message is taken up. Comparing it before and after
        // proves that the reasons "recarga" and "vazio" show nothing, even though an older message
        // may still be on screen.
        const uint64_t gen = hud->banner().generation();
        hud->on_event(Dictionary{{"t", "cast_fail"}, {"src", 7}, {"motivo", f.why}});
        if (!f.text) {
            EXPECT_EQ(hud->banner().generation(), gen);
            continue;
        }
        ASSERT_TRUE(hud->banner().shown().has_value());
        EXPECT_EQ(hud->banner().shown()->text, f.text);
        EXPECT_EQ(hud->banner().shown()->color, f.color);
        // All of these share priority 1, and each one is expected on screen at once, so a newer
        // message replaces an older one of the same rank without waiting.
        EXPECT_EQ(hud->banner().shown()->prio, 1);
        EXPECT_FALSE(hud->banner().shown()->big);
        EXPECT_EQ(dynamic_cast<engine::Label*>(ctl("Mensagem"))->text(), f.text);
    }

    // Another player's events change nothing.
    const uint64_t gen = hud->banner().generation();
    // Casts name their player in "src", level-ups and deaths in "alvo". Both keys are tried with a
    // stranger's id.
    hud->on_event(Dictionary{{"t", "cast_fail"}, {"src", 8}, {"motivo", "mana"}});
    hud->on_event(Dictionary{{"t", "cast"}, {"src", 8}, {"skill", 1}});
    hud->on_event(Dictionary{{"t", "levelup"}, {"alvo", 8}, {"nivel", 9}});
    hud->on_event(Dictionary{{"t", "morte"}, {"alvo", 8}, {"jogador", true}});
    EXPECT_EQ(hud->banner().generation(), gen);
    EXPECT_TRUE(skill_btn(1)->is_ready());

    // A cast starts its slot's cooldown (1 s when the slot names none).
    hud->on_event(Dictionary{{"t", "cast"}, {"src", 7}, {"skill", 2}});
    EXPECT_DOUBLE_EQ(skill_btn(2)->cooldown_total(), 4.0);
    // There is no slot 9, so this cast has to pass without touching any button.
    hud->on_event(Dictionary{{"t", "cast"}, {"src", 7}, {"skill", 9}});

    // A potion: both cooldowns, and the count of its kind.
    hud->on_event(Dictionary{{"t", "pocao"}, {"alvo", 7}, {"tipo", "vida"}, {"restam", 3}});
    EXPECT_DOUBLE_EQ(potion_btn(1)->cooldown_total(), 1.5);
    EXPECT_DOUBLE_EQ(potion_btn(2)->cooldown_total(), 1.5);
    EXPECT_EQ(potion_btn(1)->count(), 3);
    hud->on_event(Dictionary{{"t", "pocao"}, {"alvo", 7}, {"tipo", "mana"}});
    EXPECT_EQ(potion_btn(2)->count(), 0);

    // The level-up takes the screen at once and uses the large font. What follows meets a banner
    // that is already showing.
    hud->on_event(Dictionary{{"t", "levelup"}, {"alvo", 7}, {"nivel", 9}});
    EXPECT_EQ(hud->banner().shown()->text, "NIVEL 9!");
    EXPECT_TRUE(hud->banner().shown()->big);
    EXPECT_EQ(dynamic_cast<engine::Label*>(ctl("Mensagem"))->font_size(), 52);
    hud->on_event(Dictionary{{"t", "morte"}, {"alvo", 7}, {"jogador", true}});
    // Death does not cut the level-up short, even with priority 4. It waits in the queue, so the
    // text is read from there and not from the shown message.
    ASSERT_EQ(hud->banner().queue().size(), 1u);
    EXPECT_EQ(hud->banner().queue()[0].text, "Voce morreu");
    EXPECT_EQ(hud->banner().queue()[0].prio, 4);
    hud->on_event(Dictionary{{"t", "xp"}, {"alvo", 7}, {"valor", 12}});  // dropped under a level-up
    EXPECT_EQ(hud->banner().queue().size(), 1u);
}

TEST_F(HudTest, ConfirmedCastDoesNotRestartThePredictedCooldown) {
    make_hud();
    hud->update_player(hud_test::player(7));
    // The "pred" cast is the client's own guess and starts the 2 s cooldown at once. Three steps
    // of 0.1 s leave 1.7 s.
    hud->on_event(Dictionary{{"t", "cast"}, {"src", 7}, {"skill", 1}, {"pred", true}});
    h.step(0.1, 3);
    const double left = skill_btn(1)->cooldown_left();
    EXPECT_NEAR(left, 1.7, 1e-6);
    // The "conf" event is the answer to that guess. Treated as a new cast, it would put the
    // cooldown back to 2 s and make the player wait longer with every delay.
    hud->on_event(Dictionary{{"t", "cast"}, {"src", 7}, {"skill", 1}, {"conf", true}});
    EXPECT_DOUBLE_EQ(skill_btn(1)->cooldown_left(), left);
}

TEST_F(HudTest, BannerFadesOnTheFrameClock) {
    make_hud();
    hud->show_message("Ola");
    auto* label = ctl("Mensagem");
    EXPECT_FLOAT_EQ(label->modulate().a, 1.0f);
    h.step(0.1, 9);  // the 0.9 s hold
    h.step(0.1, 4);
    // The wide tolerance allows for the coarse 0.1 s frames. Only a label about half faded is
    // required here, and a fully clear one six frames later.
    EXPECT_NEAR(label->modulate().a, 0.5f, 0.13f);
    h.step(0.1, 6);
    EXPECT_FLOAT_EQ(label->modulate().a, 0.0f);
}

TEST_F(HudTest, QuestColumnClosesByItselfAfterFiveSeconds) {
    make_hud();
    hud->update_quests(Array{"Fale com o ferreiro"});
    h.step();
    auto* col = ctl("ColunaEsquerda");
    EXPECT_TRUE(hud->quests_open());
    // The column starts 16 pixels from the left and 16 + 106 = 122 from the top, its place while
    // no party panel is shown.
    EXPECT_EQ(col->position(), Vector2(16, 16 + 106));
    EXPECT_TRUE(ctl("MissoesFechar")->is_visible());
    EXPECT_FALSE(ctl("MissoesAbrir")->is_visible());
    // Nine steps of 0.5 s reach 4.5 s, still short of the limit. Two more pass 5 s and start the
    // closing.
    h.step(0.5, 9);
    EXPECT_TRUE(hud->quests_open());
    h.step(0.5, 2);
    EXPECT_FALSE(hud->quests_open());
    h.step(0.05, 6);  // the 0.25 s slide
    // Closed means slid out by the column's full width and 30 pixels more, so that no edge of it
    // stays in view.
    EXPECT_FLOAT_EQ(col->position().x, -(col->size().x + 30));
    EXPECT_TRUE(ctl("MissoesAbrir")->is_visible());
    EXPECT_EQ(ctl("MissoesAbrir")->position(), Vector2(2, 16 + 106));
}

TEST_F(HudTest, QuestTabUsedFirstKeepsTheColumnOpen) {
    make_hud();
    // The first step lays out the controls. The clicks below depend on their global rectangles.
    h.step();
    h.click(ctl("MissoesFechar")->global_rect().position + Vector2(10, 10));
    h.step(0.05, 6);
    EXPECT_FALSE(hud->quests_open());
    h.click(ctl("MissoesAbrir")->global_rect().position + Vector2(10, 10));
    h.step(0.05, 6);
    EXPECT_TRUE(hud->quests_open());
    // Six more seconds go by, past the five of the automatic closing. Once the player has used the
    // tab, that timer must not close the column again.
    h.step(0.5, 12);
    EXPECT_TRUE(hud->quests_open());
    EXPECT_FLOAT_EQ(ctl("ColunaEsquerda")->position().x, 16);
}

TEST_F(HudTest, QuestListRows) {
    make_hud();
    const engine::Node* list = ctl("ColunaEsquerda")->find_child("Lista", true);
    // An empty list still gets one row, which the first real update has to replace.
    EXPECT_EQ(label_texts(list), (std::vector<std::string>{"- Nenhuma missao ativa"}));
    hud->update_quests(Array{Dictionary{{"nome", "Lobos"}, {"atual", 3}, {"total", 3}},
                             Dictionary{{"nome", "Chefe"}, {"feito", false}}});
    // The texts are read with no step in between, so the old row may still be waiting for
    // deletion. A done quest is marked with "x", an open one with "-".
    EXPECT_EQ(label_texts(list), (std::vector<std::string>{"x Lobos (3/3)", "- Chefe"}));
    std::vector<Color> colors;
    for (engine::Node* c : list->children())
        if (!c->is_queued_for_deletion())
            colors.push_back(dynamic_cast<engine::Label*>(c)->font_color());
    EXPECT_EQ(colors, (std::vector<Color>{UIKit::cor("ouro_brilho"), UIKit::TEXTO}));
}

TEST_F(HudTest, PartyPanelRowsMarkersAndQuestColumnShift) {
    make_hud();
    h.step();
    auto* party = ctl("Party");
    EXPECT_FALSE(party->is_visible());
    // Ana has everything; Bia has no place and no "hp_max". The two rows separate what the panel
    // shows from what the maps can mark.
    hud->update_party(
        Array{Dictionary{{"nome", "ana"}, {"hp", 30}, {"hp_max", 60}, {"pos", Vector2(4, 5)}},
              Dictionary{{"name", "Bia"}, {"hp", 10}, {"avatar", 3}}});
    EXPECT_TRUE(party->is_visible());
    // The height is 16 pixels plus 48 for each member, here 112.
    EXPECT_EQ(party->rect(), (engine::Rect2{{16, 110}, {290, 16 + 48 * 2}}));
    ASSERT_EQ(hud->allies().size(), 1u);
    EXPECT_EQ(hud->allies()[0].nome, "ana");
    // Both maps mark the member who has a place.
    ASSERT_EQ(hud->minimap()->allies().size(), 1u);
    EXPECT_EQ(hud->minimap()->allies()[0].pos, Vector2(4, 5));
    EXPECT_EQ(hud->bigmap->allies().size(), 1u);
    // The column moves down by the panel's height and a gap of 8: 122 + 112 + 8 = 242.
    EXPECT_EQ(ctl("ColunaEsquerda")->position().y, 16 + 106 + 16 + 96 + 8);
    // The rows: name over a bar of (hp, hp_max).
    std::vector<std::string> bars, names;
    for (engine::Node* row : party->find_child("Membros")->children()) {
        names.push_back(dynamic_cast<engine::Label*>(row->find_child("Nome", true))->text());
        bars.push_back(dynamic_cast<ui::MedBar*>(row->find_child("Vida", true))->texto());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ana", "Bia"}));
    // Without "hp_max" the maximum is taken as 1 and the 10 hp are cut down to it, so Bia's bar
    // reads "1/1" and stays full.
    EXPECT_EQ(bars, (std::vector<std::string>{"30/60", "1/1"}));

    // An empty party must also clear the markers on both maps; otherwise members who left would
    // stay marked there.
    hud->update_party({});
    EXPECT_FALSE(party->is_visible());
    EXPECT_TRUE(hud->allies().empty());
    EXPECT_TRUE(hud->minimap()->allies().empty());
    EXPECT_TRUE(hud->bigmap->allies().empty());
    EXPECT_EQ(ctl("ColunaEsquerda")->position().y, 16 + 106);
}

TEST_F(HudTest, TargetPlateKillCounterAndBadge) {
    make_hud();
    h.step();
    auto* plate = ctl("AlvoPlaca");
    EXPECT_FALSE(plate->is_visible());
    sim::Entity orc = hud_test::player(9, "orc_warrior");
    orc.level = 12;
    orc.hp = 40;
    orc.hp_max = 90;
    hud->update_target(&orc);
    EXPECT_TRUE(plate->is_visible());
    EXPECT_EQ(dynamic_cast<engine::Label*>(plate->find_child("Nome", true))->text(), "Orc Warrior");
    EXPECT_EQ(dynamic_cast<engine::Label*>(plate->find_child("Nivel", true))->text(), "Nv. 12");
    EXPECT_EQ(dynamic_cast<ui::MedBar*>(plate->find_child("Vida", true))->texto(), "40/90");
    // With no type there is nothing to turn into a name, so the plate falls back to a general
    // word.
    orc.type = "";
    hud->update_target(&orc);
    EXPECT_EQ(dynamic_cast<engine::Label*>(plate->find_child("Nome", true))->text(), "Alvo");
    // A dead target hides the plate even though the caller still passes the entity.
    orc.alive = false;
    hud->update_target(&orc);
    EXPECT_FALSE(plate->is_visible());

    auto* kills = dynamic_cast<hud::KillCounter*>(ctl("ProgressoFase"));
    EXPECT_FALSE(kills->is_visible());
    hud->update_progress(4, 12);
    EXPECT_TRUE(kills->is_visible());
    EXPECT_EQ(kills->text(), "4/12");
    EXPECT_EQ(kills->tooltip_text(), "Monstros derrotados na fase");
    // A total of 0 means there is nothing to count, so the counter disappears instead of reading
    // "0/0".
    hud->update_progress(0, 0);
    EXPECT_FALSE(kills->is_visible());

    auto* badge = ctl("SeloTalentos");
    EXPECT_FALSE(badge->is_visible());
    hud->set_talent_points(3);
    EXPECT_TRUE(badge->is_visible());
    EXPECT_EQ(dynamic_cast<engine::Label*>(badge->child(0))->text(), "3");
    // It sits on the Talentos button's top right corner and pulses three times.
    const engine::Rect2 tal = ctl("Menu_talentos")->global_rect();
    EXPECT_TRUE(tal.has_point(badge->global_rect().position + Vector2(6, 6)))
        << tal.position.x << "," << tal.position.y << " badge " << badge->global_rect().position.x
        << "," << badge->global_rect().position.y << " " << badge->size().x;
    // One pulse takes 0.36 s, with its peak at 0.18 s. The third peak comes at 2 * 0.36 + 0.18 =
    // 0.90 s, which is 18 + 18 + 54 steps of 0.01 s.
    h.step(0.01, 18);
    EXPECT_NEAR(badge->scale().x, 1.35f, 0.01f);
    h.step(0.01, 18);
    EXPECT_NEAR(badge->scale().x, 1.0f, 0.01f);
    h.step(0.01, 54);  // the peak of the third pulse
    EXPECT_NEAR(badge->scale().x, 1.35f, 0.01f);
    // The time is now 1.20 s, past the end of the third pulse at 1.08 s, so the scale must rest at
    // exactly 1.
    h.step(0.01, 30);
    EXPECT_FLOAT_EQ(badge->scale().x, 1.0f);
    hud->set_talent_points(0);
    EXPECT_FALSE(badge->is_visible());
}

TEST_F(HudTest, PerformanceLineRefreshesAndF3PanelShowsTheMapWarning) {
    auto* net = h.root()->add(std::make_unique<support::RedeFalsa>());
    net->mapa_aviso = "mapa local difere do servidor";
    make_hud();
    auto* line = dynamic_cast<engine::Label*>(ctl("Desempenho"));
    h.step(1.0 / 60, 100);
    EXPECT_EQ(hud->fps(), 60);
    EXPECT_EQ(line->text(), "FPS 60 | 17 ms");
    EXPECT_EQ(line->font_color(), hud::Hud::band_color(0));
    // The line changes on the call itself, with no frame in between.
    hud->set_ping(40, 150);
    EXPECT_EQ(line->text(), "FPS 60 | 17 ms | 40 ms ping | fila 150");
    // Slow frames: the smoothed time climbs and the colour band turns red.
    h.step(0.05, 40);
    EXPECT_EQ(hud->fps(), 20);
    EXPECT_EQ(line->font_color(), hud::Hud::band_color(2));
    EXPECT_GT(hud->frame_ms(), 45);

    auto* det = dynamic_cast<engine::Label*>(ctl("DesempenhoDetalhe"));
    EXPECT_FALSE(det->is_visible());
    hud->set_pz(true, Dictionary{{"pz", 12}, {"casa", 2}});
    // The flag and the counts are separate: this call repeats the zone state without counts, and
    // the 12 and 2 from the line above must still be printed below.
    hud->set_pz(true);  // an empty summary keeps the last one
    // F1 + 2 is the key code of F3. The key stays down after this call, which is why the later
    // presses release it first.
    h.key(engine::keys::F1 + 2, true);
    h.step();
    EXPECT_TRUE(det->is_visible());
    EXPECT_TRUE(hud->measuring_render());
    // The target plate makes room for the panel on a narrow screen.
    sim::Entity orc = hud_test::player(9, "orc");
    hud->update_target(&orc);
    EXPECT_FALSE(ctl("AlvoPlaca")->rect().intersects(det->rect()));
    EXPECT_FALSE(ctl("AlvoPlaca")->rect().intersects(ctl("Desempenho")->rect()));
    const std::string text = det->text();
    EXPECT_NE(text.find("CPU 0.0 ms | GPU 0.0 ms | 0 draws | "), std::string::npos) << text;
    EXPECT_NE(text.find("\nAVISO: mapa local difere do servidor"), std::string::npos) << text;
    // Kinds that the summary does not name are printed as 0, so the line always has the same
    // fields.
    EXPECT_NE(
        text.find("\nZona: PZ (protegida) | tiles PZ 12, no-pvp 0, no-logout 0, pvp 0, casa 2"),
        std::string::npos)
        << text;
    // A repeat does nothing; a press while typing does nothing; a press toggles back.
    engine::KeyEvent rep;
    rep.physical = engine::keys::F1 + 2;
    rep.pressed = true;
    rep.repeat = true;
    // The event is injected by hand because it needs the repeat flag. If repeats counted, holding
    // the key would make the panel flicker on and off.
    h.inject(rep);
    h.step();
    EXPECT_TRUE(det->is_visible());
    in->set_typing(true);
    h.key(engine::keys::F1 + 2, false);
    h.key(engine::keys::F1 + 2, true);
    h.step();
    EXPECT_TRUE(det->is_visible());
    in->set_typing(false);
    hud->set_bloqueado(true);  // F3 still works while the HUD is blocked
    h.key(engine::keys::F1 + 2, false);
    h.key(engine::keys::F1 + 2, true);
    h.step();
    EXPECT_FALSE(det->is_visible());
}

TEST_F(HudTest, VoiceLineFollowsPushToTalk) {
    make_hud();
    auto* voz = ctl("VozAtiva");
    EXPECT_FALSE(voz->is_visible());
    // The HUD listens to the input node's signal, so emitting it is enough and no key has to be
    // pressed.
    in->voice_changed.emit(true);
    EXPECT_TRUE(voz->is_visible());
    EXPECT_EQ(dynamic_cast<engine::Label*>(voz)->text(), "Voz ativa - falando...");
    in->voice_changed.emit(false);
    EXPECT_FALSE(voz->is_visible());
    hud->set_reconectando(true);
    EXPECT_TRUE(ctl("Reconectando")->is_visible());
}

// Slot pictures from a data folder of the test's own.
class HudIconTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        // A data root of its own: the shipped data has every slot's picture.
        dir_ = folder.dir() / "dados";
        std::filesystem::create_directories(dir_ / "assets/icons");
        before_ = engine::GameData::instance().root();
        engine::GameData::instance().set_root(dir_);
        // The cache is asked by relative path, so a picture loaded under the old root would
        // otherwise be returned for the same name under the new one.
        engine::TextureCache::instance().clear();
    }
    void TearDown() override {
        // The root is restored before the base class tears down, so the tests that follow find the
        // usual data again.
        engine::GameData::instance().set_root(before_);
        engine::TextureCache::instance().clear();
        HudTest::TearDown();
    }
    // Writes a small plain picture under the given name. ASSERT_TRUE leaves only this helper on
    // failure; the calling test goes on.
    void picture(const std::string& name) {
        engine::Image img(8, 8, Color(1, 0, 1, 1));
        ASSERT_TRUE(img.save_png((dir_ / "assets/icons" / name).string()));
    }
    std::filesystem::path dir_;
    std::filesystem::path before_;
};

TEST_F(HudIconTest, IconFallbacksAndSlotRefresh) {
    // Slot 3 gets no picture on purpose. It is the one that can fall through to the flask, or to
    // nothing.
    picture("knight_1.png");
    picture("skill_2.png");
    picture("skill_4.png");
    auto& cache = engine::TextureCache::instance();
    // Class picture, else the flask for a heal, else the slot's picture, else none.
    EXPECT_EQ(hud::HudIcons::skill(1, "knight", "single"), cache.get("assets/icons/knight_1.png"));
    EXPECT_EQ(hud::HudIcons::skill(2, "knight", "wave"), cache.get("assets/icons/skill_2.png"));
    EXPECT_EQ(hud::HudIcons::skill(3, "knight", "heal"), hud::HudIcons::flask(1));
    EXPECT_EQ(hud::HudIcons::skill(3, "knight", "single"), nullptr);
    EXPECT_EQ(hud::HudIcons::skill(1, "../knight", "single"), nullptr);
    EXPECT_NE(hud::HudIcons::flask(1), hud::HudIcons::flask(2));
    // Kinds beyond the known ones share the second flask.
    EXPECT_EQ(hud::HudIcons::flask(2), hud::HudIcons::flask(7));

    make_hud();
    sim::Entity e = hud_test::player();
    hud->update_player(e);
    EXPECT_EQ(skill_btn(1)->icon(), cache.get("assets/icons/knight_1.png"));
    EXPECT_EQ(skill_btn(3)->icon(), hud::HudIcons::flask(1));  // the knight's slot 3 heals
    EXPECT_EQ(skill_btn(4)->icon(), cache.get("assets/icons/skill_4.png"));
    EXPECT_EQ(skill_btn(1)->glyph(), "");
    // The sorcerer uses the top-level skills: none heals, so slot 3 has only its number.
    e.type = "sorcerer";
    hud->update_player(e);
    EXPECT_EQ(hud->player_class(), "sorcerer");
    EXPECT_EQ(skill_btn(3)->icon(), nullptr);
    EXPECT_EQ(skill_btn(3)->glyph(), "3");
    EXPECT_EQ(skill_btn(1)->custo_mana(), 5);
    // An unknown class keeps the current one.
    e.type = "orc";
    hud->update_player(e);
    EXPECT_EQ(hud->player_class(), "sorcerer");

    // A resolved spell in slot 5 shows the button and grows the bar at once;
    // the same spells again refresh nothing.
    e.resolved[5] = sim::make_spell_rec(Dictionary{{"id", "raio"}, {"mana", 12}});
    hud->update_player(e);
    // The signature lists the resolved slots with their spell ids. An update compares it to decide
    // whether the bar needs a refresh.
    EXPECT_EQ(hud->slot_signature(), "5:raio;");
    EXPECT_TRUE(skill_btn(5)->is_visible());
    EXPECT_FALSE(skill_btn(6)->is_visible());
    EXPECT_EQ(skill_btn(5)->glyph(), "5");
    EXPECT_EQ(skill_btn(5)->custo_mana(), 12);
    // The potion buttons move along as the bar grows, keeping 14 pixels after the last visible
    // skill.
    EXPECT_FLOAT_EQ(potion_btn(1)->rect().position.x - skill_btn(5)->rect().end().x, 14);
    // This text works as a marker: a refresh would write "5" over it, so its survival proves that
    // the second update left the slot alone.
    skill_btn(5)->set_glyph("changed");
    hud->update_player(e);
    EXPECT_EQ(skill_btn(5)->glyph(), "changed");
}
